/*
 * Holds one select statement as a tree of tables with joins, columns, where and having conditions,
 * and unions. The statement creates these parts once and deletes them itself; the setters and
 * Assign copy into them, so the part objects stay the same for its whole life. Its owner decides
 * whether it is a root or nested, and through the owner it reaches the query that writes its SQL.
 * Renames of table aliases and parameters enter here and are handed down to the parts that refer
 * to them by name.
 */
#include "data/query/querystatement.h"

#include "data/query/filterexpression.h"
#include "data/query/query.h"
#include "data/query/querycolumns.h"
#include "data/query/queryobjects.h"
#include "data/query/queryoperand.h"
#include "data/query/querytables.h"
#include "rtl/objects/stringlist.h"
#include "rtl/objects/updateguard.h"

TDovQueryStatement::TDovQueryStatement(TPersistent *AOwner)
    : FOwner(AOwner), FObjectId(RegisterQueryObject(this)), FFromTables(new TDovFromTables(this)),
      FColumns(new TDovQueryColumns(this)),
      FWhereFilters(new TDovRootFilterExpressions(this, fsWhereFilter)),
      FHavingFilters(new TDovRootFilterExpressions(this, fsHavingFilter)),
      FUnions(new TDovQueryUnions(this))
{}

TDovQueryStatement::~TDovQueryStatement()
{
    // The columns go first: a table item that goes away takes the columns of
    // its alias along, and there are none left to take then.
    delete FColumns;
    // Deleting the tables below can lead back to this statement's columns, and the null keeps that
    // path from meeting a deleted object.
    FColumns = nullptr;
    delete FUnions;
    delete FHavingFilters;
    delete FWhereFilters;
    delete FFromTables;
    UnregisterQueryObject(FObjectId);
}

void TDovQueryStatement::SetQueryType(TDovQueryType Value)
{
    // Switching to custom SQL starts from the text generated so far, unless custom text already
    // exists. It must be fetched before FQueryType changes, since the writer then returns
    // FCustomSQL, which is still empty. Without a reachable query the text stays empty.
    if (Value == qtCustomSQL && FCustomSQL.isEmpty() && FQueryType != qtCustomSQL) {
        if (TDovQueryStatementOwner *owner = GetStatementOwner())
            if (TDovQuery *query = owner->GetQuery())
                FCustomSQL = query->StatementSQL(this);
    }
    FQueryType = Value;
}

void TDovQueryStatement::SetFromTables(TDovFromTables *Value)
{
    FFromTables->Assign(Value);
}

void TDovQueryStatement::SetColumns(TDovQueryColumns *Value)
{
    FColumns->Assign(Value);
}

void TDovQueryStatement::SetWhereFilters(TDovRootFilterExpressions *Value)
{
    FWhereFilters->Assign(Value);
}

void TDovQueryStatement::SetHavingFilters(TDovRootFilterExpressions *Value)
{
    FHavingFilters->Assign(Value);
}

void TDovQueryStatement::SetUnions(TDovQueryUnions *Value)
{
    FUnions->Assign(Value);
}

bool TDovQueryStatement::IsRoot() const
{
    // Owned by nothing or directly by a statement owner means root. Any other owner makes the
    // statement nested, and its SQL then continues the outer indentation.
    return !FOwner || qobject_cast<TDovQueryStatementOwner *>(FOwner);
}

TDovQueryStatement *TDovQueryStatement::GetRootStatement() const
{
    auto *self = const_cast<TDovQueryStatement *>(this);
    if (IsRoot())
        return self;
    TDovQueryStatementOwner *owner = GetStatementOwner();
    TDovQuery *query = owner ? owner->GetQuery() : nullptr;
    // A nested statement that cannot reach a query falls back on itself.
    return query ? query->GetStatement() : self;
}

TDovQueryStatementOwner *TDovQueryStatement::GetStatementOwner() const
{
    if (auto *component = qobject_cast<TDovQueryStatementOwner *>(FOwner))
        return component;
    // A nested statement has no statement owner directly above it, so the search goes on from
    // here. Callers must expect null.
    return FindStatementOwner(this);
}

void TDovQueryStatement::GetTableList(TStrings *Strings) const
{
    const TUpdateGuard update(Strings);
    for (int i = 0; i < FFromTables->Count(); ++i) {
        TDovFromTable *table = FFromTables->GetItem(i);
        // Entries are added to what Strings already holds. Each carries its table item as the
        // object, which tells apart items with equal names and is valid only as long as the item
        // exists.
        Strings->AddObject(table->GetDisplayName(), table);
        for (int j = 0; j < table->GetJoins()->Count(); ++j) {
            TDovTableJoin *join = table->GetJoins()->GetItem(j);
            Strings->AddObject(join->GetDisplayName(), join);
        }
    }
}

// The first FROM table or join, each FROM table before its joins, for
// which Name is the text that Text gives.
static TDovTableItem *FindTable(const TDovFromTables *Tables, const QString &Name,
                                const QString &(TDovTableItem::*Text)() const)
{
    const auto matches = [&](TDovTableItem *Item) {
        // Case does not matter. An empty Name matches the first item whose text is empty too.
        return (Item->*Text)().compare(Name, Qt::CaseInsensitive) == 0;
    };
    for (int i = 0; i < Tables->Count(); ++i) {
        TDovFromTable *table = Tables->GetItem(i);
        if (matches(table))
            return table;
        for (int j = 0; j < table->GetJoins()->Count(); ++j)
            if (TDovTableJoin *join = table->GetJoins()->GetItem(j); matches(join))
                return join;
    }
    return nullptr;
}

TDovTableItem *TDovQueryStatement::FindTableByAlias(const QString &Alias) const
{
    return FindTable(FFromTables, Alias, &TDovTableItem::GetTableAlias);
}

TDovTableItem *TDovQueryStatement::FindTableByName(const QString &Name) const
{
    // Aliases are searched across all tables before any table name. With "Orders o" and "Items
    // Orders" in the statement, the name Orders finds the Items table.
    if (TDovTableItem *table = FindTableByAlias(Name))
        return table;
    return FindTable(FFromTables, Name, &TDovTableItem::GetTableName);
}

void TDovQueryStatement::Clear()
{
    FQueryName.clear();
    FDescription.clear();
    FPlanClause.clear();
    FCustomSQL.clear();
    FFromTables->Clear();
    FColumns->Clear();
    FWhereFilters->Clear();
    FHavingFilters->Clear();
    FUnions->Clear();
    // Runs after the columns are gone so that the sort order follows the emptied collection.
    FColumns->UpdateOrderBy();
}

QString TDovQueryStatement::GetCaption() const
{
    return FQueryName.isEmpty() ? SQueryStatementCaption : FQueryName;
}

void TDovQueryStatement::TableAliasRenamed(TDovTableItem *TableItem, const QString &OldAlias)
{
    // Columns with an empty alias hold free expressions. Going on with an empty old alias would
    // match all of them and tie them to this table.
    if (OldAlias.isEmpty())
        return;
    // The new alias is read from the item, so the item must already carry it when this is called.
    const QString newAlias = TableItem->GetTableAlias();
    for (int i = 0; i < FColumns->Count(); ++i) {
        TDovQueryColumn *column = FColumns->GetItem(i);
        if (column->GetTableAlias().compare(OldAlias, Qt::CaseInsensitive) == 0)
            column->SetTableAlias(newAlias);
    }
    for (int i = 0; i < FFromTables->Count(); ++i) {
        TDovTableJoins *joins = FFromTables->GetItem(i)->GetJoins();
        for (int j = 0; j < joins->Count(); ++j)
            joins->GetItem(j)->GetOnExpressions()->TableAliasRenamed(TableItem, OldAlias);
    }
    FWhereFilters->TableAliasRenamed(TableItem, OldAlias);
    FHavingFilters->TableAliasRenamed(TableItem, OldAlias);
}

void TDovQueryStatement::ParameterRenamed(TDovQueryOperand *Parameter, const QString &OldName)
{
    FWhereFilters->ParameterRenamed(Parameter, OldName);
    FHavingFilters->ParameterRenamed(Parameter, OldName);
    for (int i = 0; i < FFromTables->Count(); ++i) {
        TDovTableJoins *joins = FFromTables->GetItem(i)->GetJoins();
        for (int j = 0; j < joins->Count(); ++j)
            joins->GetItem(j)->GetOnExpressions()->ParameterRenamed(Parameter, OldName);
    }
    // A parameter can be used in several statements, while a table alias belongs to one. The
    // rename therefore goes on into the unions, and each union statement passes it to its own.
    for (int i = 0; i < FUnions->Count(); ++i)
        FUnions->GetItem(i)->GetUnionStatement()->ParameterRenamed(Parameter, OldName);
}

void TDovQueryStatement::Assign(TPersistent *Source)
{
    auto *source = qobject_cast<TDovQueryStatement *>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    FQueryName = source->FQueryName;
    FDescription = source->FDescription;
    // Set directly rather than through SetQueryType, which could generate custom SQL from the old
    // contents still held here. The owner and the object id are not copied; they belong to this
    // object.
    FQueryType = source->FQueryType;
    FCustomSQL = source->FCustomSQL;
    // The tables first: the old tables take the columns of their aliases along.
    FFromTables->Assign(source->FFromTables);
    FColumns->Assign(source->FColumns);
    FWhereFilters->Assign(source->FWhereFilters);
    FHavingFilters->Assign(source->FHavingFilters);
    FUnions->Assign(source->FUnions);
    FPlanClause = source->FPlanClause;
    FIsSingleton = source->FIsSingleton;
    // Needed once the new columns are in place, so that the sort order is theirs.
    FColumns->UpdateOrderBy();
}

void TDovQueryStatement::DefineProperties(TFiler *Filer)
{
    TPersistent::DefineProperties(Filer);
    // The group operator of each root filter is stored as an extra property, under a separate name
    // for where and having.
    DefineGroupOperator(Filer, QStringLiteral("WhereFilters"), FWhereFilters);
    DefineGroupOperator(Filer, QStringLiteral("HavingFilters"), FHavingFilters);
}

#include "moc_querystatement.cpp"
