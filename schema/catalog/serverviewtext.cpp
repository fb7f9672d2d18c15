#include "schema/catalog/serverviewtext.h"

#include "rtl/data/dataset.h"
#include "rtl/text/exceptions.h"
#include "schema/engine/engineprofile.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/definitionkey.h"
#include "schema/model/objects/tabledefinition.h"
#include "sql/sqltext.h"

#include <QRegularExpression>

namespace {

// The part of a view's text after its name (its columns, AS and the
// query), without the terminators that end it; empty when the text is no
// single CREATE VIEW statement.
QString ViewAfterName(const QString &Definition, QString &Name)
{
    static const QRegularExpression header(
        QStringLiteral(R"(^\s*CREATE\s+(?:OR\s+REPLACE\s+)?VIEW\s+)"
                       R"(((?:"(?:[^"]|"")*"|[\w$]+)(?:\.(?:"(?:[^"]|"")*"|[\w$]+))?))"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = header.match(Definition);
    if (!match.hasMatch())
        return QString();
    Name = match.captured(1);
    QString rest = Definition.mid(match.capturedEnd()).trimmed();
    while (rest.endsWith(u';'))
        rest = rest.chopped(1).trimmed();
    // Whatever follows a ";" would be a statement of its own.
    for (qsizetype i = 0; i < rest.size(); ++i) {
        const QChar c = rest[i];
        if (c == u'\'' || c == u'"')
            i = SQLQuotedEnd(rest, i, c) - 1;
        else if (const qsizetype end = SQLCommentEnd(rest, i); end > i)
            i = end - 1;
        else if (c == u';' || c == u'$')
            return QString();
    }
    return rest;
}

bool IsPlainView(const TTableDefinition *Table)
{
    return Table && Table->GetIsView() &&
           Table->PropsValue(QStringLiteral("Materialized"))
                   .compare(u"True", Qt::CaseInsensitive) != 0;
}

} // namespace

QString ServerViewText(const TDBEngineProfile &Profile, const QString &Definition,
                       const TServerStatement &Run)
{
    const QString make = Profile.EngineValue(QStringLiteral("ServerViewMake"));
    const QString read = Profile.EngineValue(QStringLiteral("ServerViewText"));
    const QString start = Profile.EngineValue(QStringLiteral("StartTransaction"));
    QString name;
    const QString rest = ViewAfterName(Definition, name);
    if (make.isEmpty() || read.isEmpty() || start.isEmpty() || rest.isEmpty())
        return QString();
    QString text;
    try {
        Run(start);
        try {
            Run(make + u' ' + rest);
            const std::unique_ptr<TDataSet> rows = Run(read);
            if (rows) {
                if (!rows->GetActive())
                    rows->Open();
                rows->First();
                if (!rows->IsEmpty() && rows->FieldCount() > 0)
                    text = QStringLiteral("CREATE VIEW ") + name + QStringLiteral(" AS\n") +
                           rows->Fields(0)->AsString();
            }
        } catch (const Exception &) {
            text.clear();
        }
        Run(QStringLiteral("ROLLBACK"));
    } catch (const Exception &) {
        return QString();
    }
    return text;
}

int TakeServerViewTexts(const TDBEngineProfile &Profile, TDatabaseSchema *Schema,
                        TDatabaseSchema *Catalog, const TServerStatement &Run)
{
    int taken = 0;
    TTableDefinitions *tables = Schema && Catalog ? Schema->GetTableDefs() : nullptr;
    for (int i = 0; tables && i < tables->Count(); ++i) {
        TTableDefinition *view = tables->GetItem(i);
        TTableDefinition *held = IsPlainView(view) ? Catalog->FindTable(view->GetName()) : nullptr;
        if (!IsPlainView(held))
            continue;
        const QString text = view->GetDefinition()->Text();
        const QString catalogKey = DefinitionKey(held->GetDefinition()->Text());
        if (DefinitionKey(text) == catalogKey)
            continue;
        const QString server = ServerViewText(Profile, text, Run);
        if (!server.isEmpty() && DefinitionKey(server) == catalogKey) {
            held->GetDefinition()->SetText(text);
            ++taken;
        }
    }
    return taken;
}
