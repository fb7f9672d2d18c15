// The query builder that the program uses: it answers a visual query's
// metadata questions from a schema held in memory and opens the query
// builder dialogs of the SQL tools, which those windows hand it as hooks.
#pragma once

#include "data/query/export.h"

#include "data/query/querybuilder.h"

#include <functional>

class TDatabaseSchema;

// The dialogs that edit a query, supplied by the windows of the SQL tools.
// An unset hook answers as a cancelled dialog (false).
struct TDovQueryDialogs
{
    // "Select Table": the query's table names sorted, TableName preselected
    // and set to the choice on OK.
    std::function<bool(TDovQuery *Query, QString &TableName)> SelectQueryTable;
    // "Select Columns": the statement's tables and the chosen table's
    // columns; the chosen columns are written back into the statement on OK.
    std::function<bool(TDovQuery *Query, TDovQueryStatement *Statement, const QString &TableAlias)>
        SelectQueryColumns;
    // "Query Builder" on a copy of the whole query (no statement), or
    // "Subquery Builder" on a copy of a sub-statement; assigned back on OK.
    std::function<bool(TDovQuery *Query, TDovQueryStatement *Statement)> ShowQueryBuilder;
    // "Edit Query Filter" on a copy of the filter; assigned back on OK.
    std::function<bool(TDovQueryFilter *Filter)> EditQueryFilter;
};

class ORVANE_DATA_QUERY_EXPORT TDovSchemaSQLBuilder : public TDovQueryBuilder
{
    Q_OBJECT
    Q_PROPERTY(TDatabaseSchema *Schema READ GetSchema WRITE SetSchema)
public:
    Q_INVOKABLE explicit TDovSchemaSQLBuilder(TComponent *AOwner = nullptr);
    ~TDovSchemaSQLBuilder() override;

    TDatabaseSchema *GetSchema() const { return FSchema; }
    // Kept with a free notification: none once the schema goes away.
    void SetSchema(TDatabaseSchema *Value);

    // The dialogs this builder opens.
    TDovQueryDialogs Dialogs;

    bool SelectTable(TDovQuery *Query, QString &TableName) override;
    bool SelectColumns(TDovQuery *Query, TDovQueryStatement *Statement,
                       const QString &TableAlias) override;
    bool EditStatement(TDovQuery *Query, TDovQueryStatement *Statement) override;
    bool EditFilter(TDovQueryFilter *Filter) override;
    bool HasMetadata() const override { return true; }

    // Tables in order, then views (category "Views").
    void GetTables(const TDovTableInfoProc &Proc) override;
    // The constants for an empty name, else the fields of that table.
    void GetColumns(const QString &TableName, const TDovColumnInfoProc &Proc) override;
    // The relationships whose detail table is TableName.
    void GetRelations(const QString &TableName, const TDovRelationInfoProc &Proc) override;
    // The items of the enumeration of that name ("value=identifier" lines).
    void GetLookupValues(const QString &LookupName, TStrings *Strings) override;
    // The value of an enumeration's identifier; Text itself when unknown.
    void GetLookupText(const QString &LookupName, const QString &Text, QString &Value) override;

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    TDatabaseSchema *FSchema = nullptr;
};

// The value type of a field's data type (an ordinal of TFieldDataType).
ORVANE_DATA_QUERY_EXPORT TDovValueType FieldTypeToValueType(int DataType);
