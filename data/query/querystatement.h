// One SELECT statement of a visual query: its FROM tables with their joins,
// its result columns with the ORDER BY list, its WHERE and HAVING trees and
// the statements joined to it by UNION.
#pragma once

#include "data/query/export.h"

#include "data/query/querytypes.h"
#include "rtl/objects/persistent.h"

class TDovFromTables;
class TDovQueryColumns;
class TDovQueryOperand;
class TDovQueryStatementOwner;
class TDovQueryUnions;
class TDovRootFilterExpressions;
class TDovTableItem;
class TStrings;

class ORVANE_DATA_QUERY_EXPORT TDovQueryStatement : public TPersistent
{
    Q_OBJECT
    Q_PROPERTY(QueryTypes::TDovQueryType QueryType READ GetQueryType WRITE SetQueryType)
    Q_PROPERTY(TDovFromTables *FromTables READ GetFromTables WRITE SetFromTables)
    Q_PROPERTY(TDovQueryColumns *Columns READ GetColumns WRITE SetColumns)
    Q_PROPERTY(TDovRootFilterExpressions *WhereFilters READ GetWhereFilters WRITE SetWhereFilters)
    Q_PROPERTY(
        TDovRootFilterExpressions *HavingFilters READ GetHavingFilters WRITE SetHavingFilters)
    Q_PROPERTY(TDovQueryUnions *Unions READ GetUnions WRITE SetUnions)
    Q_PROPERTY(QString PlanClause READ GetPlanClause WRITE SetPlanClause)
    Q_PROPERTY(bool IsSingleton READ GetIsSingleton WRITE SetIsSingleton)
    Q_PROPERTY(QString Description READ GetDescription WRITE SetDescription)
    Q_PROPERTY(QString CustomSQL READ GetCustomSQL WRITE SetCustomSQL)
    Q_PROPERTY(QString QueryName READ GetQueryName WRITE SetQueryName)
public:
    // AOwner: the query component, table item, operand or union that owns
    // the statement (none for a free-standing one).
    explicit TDovQueryStatement(TPersistent *AOwner = nullptr);
    ~TDovQueryStatement() override;

    int ObjectId() const { return FObjectId; }
    TPersistent *GetOwner() const override { return FOwner; }

    TDovQueryType GetQueryType() const { return FQueryType; }
    // Switching to custom SQL with no custom text yet, in a query, first
    // fills CustomSQL with the SQL text the query makes of the statement.
    void SetQueryType(TDovQueryType Value);
    TDovFromTables *GetFromTables() const { return FFromTables; }
    void SetFromTables(TDovFromTables *Value);
    TDovQueryColumns *GetColumns() const { return FColumns; }
    void SetColumns(TDovQueryColumns *Value);
    TDovRootFilterExpressions *GetWhereFilters() const { return FWhereFilters; }
    void SetWhereFilters(TDovRootFilterExpressions *Value);
    TDovRootFilterExpressions *GetHavingFilters() const { return FHavingFilters; }
    void SetHavingFilters(TDovRootFilterExpressions *Value);
    TDovQueryUnions *GetUnions() const { return FUnions; }
    void SetUnions(TDovQueryUnions *Value);
    const QString &GetPlanClause() const { return FPlanClause; }
    void SetPlanClause(const QString &Value) { FPlanClause = Value; }
    bool GetIsSingleton() const { return FIsSingleton; }
    void SetIsSingleton(bool Value) { FIsSingleton = Value; }
    const QString &GetDescription() const { return FDescription; }
    void SetDescription(const QString &Value) { FDescription = Value; }
    const QString &GetCustomSQL() const { return FCustomSQL; }
    void SetCustomSQL(const QString &Value) { FCustomSQL = Value; }
    const QString &GetQueryName() const { return FQueryName; }
    void SetQueryName(const QString &Value) { FQueryName = Value; }

    // Whether the expression panel shows the statement's SQL expanded (not stored).
    bool GetExpanded() const { return FExpanded; }
    void SetExpanded(bool Value) { FExpanded = Value; }

    // True when the statement has no owner or a query or filter component owns it.
    bool IsRoot() const;
    // The top statement of the owning query, or this one when it is a root
    // or belongs to no query.
    virtual TDovQueryStatement *GetRootStatement() const;
    // The query or filter component above the statement, or none.
    TDovQueryStatementOwner *GetStatementOwner() const;

    // Appends each FROM table's display name with the table, then its joins.
    void GetTableList(TStrings *Strings) const;
    // The first FROM table or join (each FROM table before its joins) whose
    // alias equals Alias (case-insensitive), or none.
    TDovTableItem *FindTableByAlias(const QString &Alias) const;
    // The same by alias, else the first whose table name equals Name.
    TDovTableItem *FindTableByName(const QString &Name) const;
    // Empties the names, texts and all five collections.
    void Clear();
    // QueryName, or "Query statement".
    QString GetCaption() const;

    void TableAliasRenamed(TDovTableItem *TableItem, const QString &OldAlias);
    void ParameterRenamed(TDovQueryOperand *Parameter, const QString &OldName);

    void Assign(TPersistent *Source) override;
    void DefineProperties(TFiler *Filer) override;

private:
    TPersistent *FOwner;
    int FObjectId;
    TDovQueryType FQueryType = qtAllRecords;
    TDovFromTables *FFromTables;
    TDovQueryColumns *FColumns;
    TDovRootFilterExpressions *FWhereFilters;
    TDovRootFilterExpressions *FHavingFilters;
    TDovQueryUnions *FUnions;
    QString FPlanClause;
    bool FIsSingleton = false;
    QString FDescription;
    QString FCustomSQL;
    QString FQueryName;
    bool FExpanded = false;
};
