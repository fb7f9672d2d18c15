#include "schema/catalog/serverviewtext.h"
#include "schema/catalog/servervalues.h"

#include "rtl/data/dataset.h"
#include "rtl/text/exceptions.h"
#include "schema/engine/engineprofile.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/definitionkey.h"
#include "schema/model/objects/tabledefinition.h"

#include <QJsonArray>
#include <QJsonObject>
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

// A view of the schema whose text the server is to read, with the catalog's
// view of its name.
struct TAsked
{
    TTableDefinition *View;
    TTableDefinition *Held;
    TViewParts Parts;
};

// The server's texts of the queries of Asked by their index, read in one
// statement after the statements Before on a session apart; views it did
// not read have none.
QHash<int, QString> ServerTexts(const QStringList &Before, const QString &Read,
                                const QList<TAsked> &Asked, const TServerStatements &Run)
{
    QJsonArray views;
    for (int i = 0; i < Asked.size(); ++i)
        views.append(QJsonObject{
            {QStringLiteral("n"), i},
            {QStringLiteral("query"), Asked[i].Parts.Query},
            {QStringLiteral("columns"), QJsonArray::fromStringList(Asked[i].Parts.Columns)}});
    const QString value = ServerHexValues(views);
    QHash<int, QString> texts;
    try {
        const std::unique_ptr<TDataSet> rows =
            Run(Before + QStringList{QString(Read).replace(QStringLiteral("%s"), value)});
        if (!rows || rows->FieldCount() < 2)
            return texts;
        if (!rows->GetActive())
            rows->Open();
        for (rows->First(); !rows->Eof(); rows->Next())
            if (!rows->Fields(1)->IsNull())
                texts.insert(rows->Fields(0)->AsInteger(), rows->Fields(1)->AsString());
    } catch (const Exception &) {
        texts.clear();
    }
    return texts;
}

} // namespace

TServerViewTexts TakeServerViewTexts(const TDBEngineProfile &Profile, TDatabaseSchema *Schema,
                                     TDatabaseSchema *Catalog, const TServerStatements &Run)
{
    TServerViewTexts result;
    const QString make = Profile.EngineValue(QStringLiteral("ServerViewMake"));
    const QString read = Profile.EngineValue(QStringLiteral("ServerViewText"));
    TTableDefinitions *tables = Schema && Catalog ? Schema->GetTableDefs() : nullptr;
    if (make.isEmpty() || read.isEmpty() || !tables)
        return result;
    QStringList before{make};
    if (const QString limits = Profile.EngineValue(QStringLiteral("ServerViewLimits"));
        !limits.isEmpty())
        before.prepend(limits);
    QList<TAsked> asked;
    for (int i = 0; i < tables->Count(); ++i) {
        TTableDefinition *view = tables->GetItem(i);
        TTableDefinition *held = IsPlainView(view) ? Catalog->FindTable(view->GetName()) : nullptr;
        if (!IsPlainView(held))
            continue;
        const QString text = view->GetDefinition()->Text();
        if (DefinitionKey(text) == DefinitionKey(held->GetDefinition()->Text()))
            continue;
        TAsked next{view, held, {}};
        if (ReadViewParts(text, next.Parts))
            asked << next;
        else
            result.NotRead << view->GetName();
    }
    const QHash<int, QString> texts =
        asked.isEmpty() ? QHash<int, QString>() : ServerTexts(before, read, asked, Run);
    for (int i = 0; i < asked.size(); ++i) {
        const TAsked &view = asked[i];
        if (!texts.contains(i)) {
            result.NotRead << view.View->GetName();
            continue;
        }
        // The server's text under the catalog's own head, which names the
        // view as the engine holds it, whatever quotes the schema's text uses.
        const QString held = view.Held->GetDefinition()->Text();
        TViewParts heldParts;
        if (!ReadViewParts(held, heldParts))
            continue;
        if (DefinitionKey(heldParts.Head + u'\n' + texts[i]) == DefinitionKey(held)) {
            view.Held->GetDefinition()->SetText(view.View->GetDefinition()->Text());
            ++result.Taken;
        }
    }
    result.NotRead.sort(Qt::CaseInsensitive);
    return result;
}
