#include "app/pages/objects/viewbuilder.h"

#include "data/query/query.h"
#include "data/query/querycolumns.h"
#include "data/query/querystatement.h"
#include "data/query/querytables.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/fielddefinition.h"
#include "schema/model/objects/tabledefinition.h"

namespace {

const QString SViewColumnScale = QStringLiteral("Scale");

void CopyColumnType(TFieldDefinition *Source, TFieldDefinition *Target)
{
    Target->SetSQLFieldType(Source->GetSQLFieldType());
    Target->SetDataType(Source->GetDataType());
    Target->SetDescription(Source->GetDescription());
    Target->SetSize(Source->GetSize());
    Target->SetPrecision(Source->GetPrecision());
    Target->SetEnumeration(Source->GetEnumeration());
    Target->SetDisplayFormat(Source->GetDisplayFormat());
    Target->SetDisplayWidth(Source->GetDisplayWidth());
    Target->SetRequired(Source->GetRequired());
    if (const QString scale = Source->GetPropValue(SViewColumnScale); !scale.isEmpty())
        Target->SetPropValue(SViewColumnScale, scale);
}

// Text upper-cased except between quotes ("", ``, [] and ''), where the
// case of a name or a string is what it means.
QString UpperOutsideQuotes(const QString &Text)
{
    QString result;
    result.reserve(Text.size());
    char16_t closing = 0;
    for (const QChar c : Text) {
        if (closing) {
            result += c;
            if (c.unicode() == closing)
                closing = 0;
            continue;
        }
        if (c == u'"' || c == u'`' || c == u'\'')
            closing = c.unicode();
        else if (c == u'[')
            closing = u']';
        result += closing ? c : c.toUpper();
    }
    return result;
}

} // namespace

QString ViewStatementHead(const QString &Definition, const QString &QuotedName)
{
    const qsizetype select = Definition.toUpper().indexOf(QStringLiteral("SELECT"));
    if (select >= 0)
        return UpperOutsideQuotes(Definition.left(select));
    return QStringLiteral("CREATE VIEW %1 AS (").arg(QuotedName) + QStringLiteral("\n");
}

QString BuildViewStatement(const QString &Head, const QString &QuerySQL)
{
    const bool open = Head.count(QLatin1Char('(')) > Head.count(QLatin1Char(')'));
    return Head + QuerySQL + (open ? QStringLiteral(")") : QString());
}

void SetViewColumnsFromQuery(TTableDefinition *View, TDovQuery *Query)
{
    TDatabaseSchema *schema = View->GetSchema();
    TDovQueryStatement *statement = Query->GetStatement();
    TFieldDefinitions *fields = View->GetFieldDefs();
    fields->Clear();
    TDovQueryColumns *columns = statement->GetColumns();
    for (int i = 0; i < columns->Count(); ++i) {
        TDovQueryColumn *column = columns->GetItem(i);
        if (!column->GetVisible() || column->GetColumnAlias().contains(QLatin1Char('*')))
            continue;
        TFieldDefinition *field = fields->Add();
        field->SetName(column->GetColumnAlias());
        const TDovTableItem *table = statement->FindTableByAlias(column->GetTableAlias());
        TTableDefinition *source =
            table && schema ? schema->GetTableDefs()->Find(table->GetTableName()) : nullptr;
        if (TFieldDefinition *sourceField =
                source ? source->GetFieldDefs()->Find(column->GetExpression()) : nullptr)
            CopyColumnType(sourceField, field);
    }
}
