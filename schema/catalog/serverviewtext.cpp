#include "schema/catalog/serverviewtext.h"
#include "schema/catalog/servervalues.h"

#include "rtl/text/exceptions.h"
#include "schema/engine/engineprofile.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/definitionkey.h"
#include "schema/model/objects/tabledefinition.h"

#include <QRegularExpression>

namespace {

// A view's text read as CREATE [OR REPLACE] VIEW name [(columns)] AS query
// [WITH [CASCADED | LOCAL] CHECK OPTION] (which the catalog's text leaves out
// too). Only the server reads the query; how the text is read here decides
// no more than what the server is asked.
struct TViewParts
{
    QStringList Columns;
    QString Query;
    // The text up to and with the AS before the query.
    QString Head;
};

// False when Definition is no such text, or holds a character no server
// text holds.
bool ReadViewParts(const QString &Definition, TViewParts &Parts)
{
    static const QString name = QStringLiteral(R"((?:"(?:[^"]|"")*"|[\w$]+))");
    static const QRegularExpression head(
        QStringLiteral(R"(^\s*CREATE\s+(?:OR\s+REPLACE\s+)?VIEW\s+(%1(?:\.%1)?)\s*)"
                       R"((?:\(\s*(%1(?:\s*,\s*%1)*)\s*\)\s*)?AS\b)")
            .arg(name),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression columnName(name);
    static const QRegularExpression checkOption(
        QStringLiteral(R"(\s+WITH\s+(?:CASCADED\s+|LOCAL\s+)?CHECK\s+OPTION\s*;?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = head.match(Definition);
    if (!match.hasMatch() || Definition.contains(QChar(0)))
        return false;
    Parts.Head = Definition.left(match.capturedEnd());
    Parts.Columns.clear();
    for (const QRegularExpressionMatch &column : columnName.globalMatch(match.captured(2)))
        Parts.Columns << ServerHeldName(column.captured());
    Parts.Query = Definition.mid(match.capturedEnd()).remove(checkOption).trimmed();
    return !Parts.Query.isEmpty();
}

bool IsPlainView(const TTableDefinition *Table)
{
    return Table && Table->GetIsView() &&
           Table->PropsValue(QStringLiteral("Materialized"))
                   .compare(u"True", Qt::CaseInsensitive) != 0;
}

bool WithinLimit(const QString &Text)
{
    return Text.size() <= ServerViewTextLimit && Text.toUtf8().size() <= ServerViewTextLimit;
}

// The statement that makes the view of Parts: Create, the column names
// quoted, AS and the query, which comes last so that nothing follows it.
QString CreateStatement(const QString &Create, const TViewParts &Parts)
{
    QString statement = Create;
    if (!Parts.Columns.isEmpty()) {
        QStringList columns;
        for (const QString &column : Parts.Columns)
            columns << AnsiQuotedStr(column, u'"');
        statement += QStringLiteral(" (") + columns.join(QStringLiteral(", ")) + u')';
    }
    return statement + QStringLiteral(" AS ") + Parts.Query;
}

// A view of the schema whose text the server is to read, with the catalog's
// view of its name.
struct TAsked
{
    TTableDefinition *View;
    TTableDefinition *Held;
    TViewParts Parts;
};

} // namespace

TServerViewTexts TakeServerViewTexts(const TDBEngineProfile &Profile, TDatabaseSchema *Schema,
                                     TDatabaseSchema *Catalog, const TServerRuns &Run)
{
    TServerViewTexts result;
    const QString create = Profile.EngineValue(QStringLiteral("ServerViewCreate"));
    const QString read = Profile.EngineValue(QStringLiteral("ServerViewRead"));
    TTableDefinitions *tables = Schema && Catalog ? Schema->GetTableDefs() : nullptr;
    if (create.isEmpty() || read.isEmpty() || !tables)
        return result;
    QStringList before;
    if (const QString limits = Profile.EngineValue(QStringLiteral("ServerViewLimits"));
        !limits.isEmpty())
        before << limits;
    QList<TAsked> asked;
    QList<QStringList> runs;
    for (int i = 0; i < tables->Count(); ++i) {
        TTableDefinition *view = tables->GetItem(i);
        TTableDefinition *held = IsPlainView(view) ? Catalog->FindTable(view->GetName()) : nullptr;
        if (!IsPlainView(held))
            continue;
        const QString text = view->GetDefinition()->Text();
        const QString heldText = held->GetDefinition()->Text();
        // A text over the limit is neither sent nor keyed here.
        if (!WithinLimit(text)) {
            if (text != heldText)
                result.NotRead << view->GetName();
            continue;
        }
        if (text == heldText || DefinitionKey(text) == DefinitionKey(heldText))
            continue;
        TAsked next{view, held, {}};
        if (ReadViewParts(text, next.Parts)) {
            asked << next;
            runs << before + QStringList{CreateStatement(create, next.Parts), read};
        } else
            result.NotRead << view->GetName();
    }
    QStringList texts;
    try {
        if (!runs.isEmpty())
            texts = Run(runs);
    } catch (const Exception &) {
        texts.clear();
    }
    for (int i = 0; i < asked.size(); ++i) {
        const TAsked &view = asked[i];
        const QString text = texts.value(i);
        if (text.isNull()) {
            result.NotRead << view.View->GetName();
            continue;
        }
        // The server's text under the catalog's own head, which names the
        // view as the engine holds it, whatever quotes the schema's text uses.
        const QString held = view.Held->GetDefinition()->Text();
        TViewParts heldParts;
        if (!ReadViewParts(held, heldParts))
            continue;
        if (DefinitionKey(heldParts.Head + u'\n' + text) == DefinitionKey(held)) {
            view.Held->GetDefinition()->SetText(view.View->GetDefinition()->Text());
            ++result.Taken;
        }
    }
    result.NotRead.sort(Qt::CaseInsensitive);
    return result;
}
