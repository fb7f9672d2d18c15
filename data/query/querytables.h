// The FROM side of a statement: tables (or sub-selects) with their aliases,
// the joins of each FROM table with their ON conditions, and the statements
// joined by UNION.
#pragma once

#include "data/query/export.h"

#include "data/query/queryitems.h"
#include "data/query/querytypes.h"

class TDovQueryStatement;
class TDovRootFilterExpressions;
class TDovTableJoins;

class ORVANE_DATA_QUERY_EXPORT TDovQueryUnion : public TDovQueryCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(TDovQueryStatement *Statement READ GetUnionStatement WRITE SetUnionStatement)
    Q_PROPERTY(bool UnionAll READ GetUnionAll WRITE SetUnionAll)
    Q_CLASSINFO("default:UnionAll", "True")
public:
    Q_INVOKABLE explicit TDovQueryUnion(TCollection *Collection = nullptr);
    ~TDovQueryUnion() override;

    TDovQueryStatement *GetUnionStatement() const { return FStatement; }
    void SetUnionStatement(TDovQueryStatement *Value);
    bool GetUnionAll() const { return FUnionAll; }
    void SetUnionAll(bool Value) { FUnionAll = Value; }

    void Assign(TPersistent *Source) override;

private:
    TDovQueryStatement *FStatement;
    bool FUnionAll = true;
};

class ORVANE_DATA_QUERY_EXPORT TDovQueryUnions : public TDovQueryItemsCollection
{
    Q_OBJECT
public:
    explicit TDovQueryUnions(TPersistent *AOwner);
    TDovQueryUnion *Add() { return static_cast<TDovQueryUnion *>(TCollection::Add()); }
    TDovQueryUnion *GetItem(int Index) const { return static_cast<TDovQueryUnion *>(Items(Index)); }
};

// A FROM table or a join: a table of the database or a sub-select, with its alias.
class ORVANE_DATA_QUERY_EXPORT TDovTableItem : public TDovQueryCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString TableAlias READ GetTableAlias WRITE SetTableAlias)
    Q_PROPERTY(QString TableName READ GetTableName WRITE SetTableName)
    Q_PROPERTY(bool IsSubSelect READ GetIsSubSelect WRITE SetIsSubSelect)
    Q_PROPERTY(TDovQueryStatement *SubSelect READ GetSubSelect WRITE SetSubSelect)
    Q_CLASSINFO("stored:SubSelect", "IsSubSelectStored")
public:
    Q_INVOKABLE explicit TDovTableItem(TCollection *Collection = nullptr);
    // Deletes the statement's columns that name this item's alias.
    ~TDovTableItem() override;

    const QString &GetTableAlias() const { return FTableAlias; }
    // The trimmed text, or TableName when empty; a new alias must be free
    // in the root statement and is passed on to the statement's references.
    void SetTableAlias(const QString &Value);
    const QString &GetTableName() const { return FTableName; }
    // A new name of an item without alias proposes a unique alias.
    void SetTableName(const QString &Value);
    bool GetIsSubSelect() const { return FSubSelect != nullptr; }
    // Creates or frees the sub-select.
    void SetIsSubSelect(bool Value);
    TDovQueryStatement *GetSubSelect() const { return FSubSelect; }
    // Switches the item to a sub-select and copies Value; none does nothing.
    void SetSubSelect(TDovQueryStatement *Value);
    Q_INVOKABLE bool IsSubSelectStored() const { return FSubSelect != nullptr; }

    // "Subquery: " and the sub-select's description, or the table name; the
    // alias after a blank; the class name when that is empty.
    QString GetDisplayName() const override;
    // The item itself for a FROM table, else the FROM table of the join.
    TDovTableItem *GetFromTable() const;
    // Base (trimmed), else the table name, else "SubQuery" or "Table", made
    // unique in the root statement by appending 1, 2, 3 ...
    void MakeUniqueAlias(const QString &Base, QString &Alias) const;
    // Raises "Duplicate table alias: %s" when another item of the root
    // statement has that alias.
    void CheckAlias(const QString &Alias) const;

    void Assign(TPersistent *Source) override;

private:
    QString FTableAlias;
    QString FTableName;
    TDovQueryStatement *FSubSelect = nullptr;
};

class ORVANE_DATA_QUERY_EXPORT TDovFromTable : public TDovTableItem
{
    Q_OBJECT
    Q_PROPERTY(TDovTableJoins *Joins READ GetJoins WRITE SetJoins)
    Q_CLASSINFO("stored:Joins", "IsJoinsStored")
public:
    Q_INVOKABLE explicit TDovFromTable(TCollection *Collection = nullptr);
    ~TDovFromTable() override;

    TDovTableJoins *GetJoins() const { return FJoins; }
    void SetJoins(TDovTableJoins *Value);
    Q_INVOKABLE bool IsJoinsStored() const;

    void Assign(TPersistent *Source) override;

private:
    TDovTableJoins *FJoins;
};

class ORVANE_DATA_QUERY_EXPORT TDovFromTables : public TDovQueryItemsCollection
{
    Q_OBJECT
public:
    explicit TDovFromTables(TPersistent *AOwner);
    TDovFromTable *Add() { return static_cast<TDovFromTable *>(TCollection::Add()); }
    TDovFromTable *GetItem(int Index) const { return static_cast<TDovFromTable *>(Items(Index)); }
};

class ORVANE_DATA_QUERY_EXPORT TDovTableJoin : public TDovTableItem
{
    Q_OBJECT
    Q_PROPERTY(QueryTypes::TDovTableJoinType JoinType READ GetJoinType WRITE SetJoinType)
    Q_PROPERTY(
        TDovRootFilterExpressions *OnExpressions READ GetOnExpressions WRITE SetOnExpressions)
public:
    Q_INVOKABLE explicit TDovTableJoin(TCollection *Collection = nullptr);
    ~TDovTableJoin() override;

    TDovTableJoinType GetJoinType() const { return FJoinType; }
    void SetJoinType(TDovTableJoinType Value) { FJoinType = Value; }
    TDovRootFilterExpressions *GetOnExpressions() const { return FOnExpressions; }
    void SetOnExpressions(TDovRootFilterExpressions *Value);

    void Assign(TPersistent *Source) override;
    void DefineProperties(TFiler *Filer) override;

private:
    TDovTableJoinType FJoinType = jtInnerJoin;
    TDovRootFilterExpressions *FOnExpressions;
};

class ORVANE_DATA_QUERY_EXPORT TDovTableJoins : public TDovQueryItemsCollection
{
    Q_OBJECT
public:
    explicit TDovTableJoins(TPersistent *AOwner);
    TDovTableJoin *Add() { return static_cast<TDovTableJoin *>(TCollection::Add()); }
    TDovTableJoin *GetItem(int Index) const { return static_cast<TDovTableJoin *>(Items(Index)); }
};
