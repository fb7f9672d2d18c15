/*
 * Rebuilds a view's field list from the columns of a query's statement. The old fields are cleared
 * first, then the query columns are walked in order, and each one kept adds a field before its
 * type is looked up through the table alias. A column with no matching table field, such as a
 * computed one, still yields a field, with only its name set here.
 */
#include "tools/querybuilder/viewcolumns.h"

#include "data/query/query.h"
#include "data/query/querycolumns.h"
#include "data/query/querystatement.h"
#include "data/query/querytables.h"
#include "data/query/schemasqlbuilder.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/fielddefinition.h"
#include "schema/model/objects/tabledefinition.h"

namespace {

const QString SViewColumnScale = QStringLiteral("Scale");

// Leaves the name alone, because the caller has already set it to the column's alias, which may
// differ from the source field's name.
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

} // namespace

void SetViewColumnsFromQuery(TTableDefinition *View, TDovQuery *Query)
{
    // The query's tables are those its builder offered.
    const auto *builder = qobject_cast<TDovSchemaSQLBuilder *>(Query->GetQueryBuilder());
    TDatabaseSchema *schema =
        builder && builder->GetSchema() ? builder->GetSchema() : View->GetSchema();
    TDovQueryStatement *statement = Query->GetStatement();
    TFieldDefinitions *fields = View->GetFieldDefs();
    fields->Clear();
    TDovQueryColumns *columns = statement->GetColumns();
    for (int i = 0; i < columns->Count(); ++i) {
        TDovQueryColumn *column = columns->GetItem(i);
        // An alias with a star stands for a set of columns and cannot name one field.
        if (!column->GetVisible() || column->GetColumnAlias().contains(QLatin1Char('*')))
            continue;
        TFieldDefinition *field = fields->Add();
        field->SetName(column->GetColumnAlias());
        const TDovTableItem *table = statement->FindTableByAlias(column->GetTableAlias());
        TTableDefinition *source =
            table && schema ? schema->GetTableDefs()->Find(table->GetTableName()) : nullptr;
        // The whole expression is looked up as a field name, so a plain column finds its source.
        if (TFieldDefinition *sourceField =
                source ? source->GetFieldDefs()->Find(column->GetExpression()) : nullptr)
            CopyColumnType(sourceField, field);
    }
}
