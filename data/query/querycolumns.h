// The result columns of a statement and its ORDER BY list.
#pragma once

#include "data/query/export.h"

#include "data/query/queryitems.h"
#include "data/query/querytypes.h"

#include <QList>

class TDovQueryColumns;

class ORVANE_DATA_QUERY_EXPORT TDovQueryColumn : public TDovQueryCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString DisplayExpression READ GetDisplayExpression WRITE SetDisplayExpression)
    Q_PROPERTY(QString ColumnAlias READ GetColumnAlias WRITE SetColumnAlias)
    Q_PROPERTY(QString TableAlias READ GetTableAlias WRITE SetTableAlias)
    Q_PROPERTY(QString Expression READ GetExpression WRITE SetExpression)
    Q_PROPERTY(bool IsExpression READ GetIsExpression WRITE SetIsExpression)
    Q_PROPERTY(bool Visible READ GetVisible WRITE SetVisible)
    Q_PROPERTY(QString AggregateFunction READ GetAggregateFunction WRITE SetAggregateFunction)
    Q_PROPERTY(QString DisplayLabel READ GetDisplayLabel WRITE SetDisplayLabel)
    Q_PROPERTY(QueryTypes::TDovValueType ValueType READ GetValueType WRITE SetValueType)
    Q_PROPERTY(QString LookupContext READ GetLookupContext WRITE SetLookupContext)
    Q_PROPERTY(int OrderByIndex READ GetOrderByIndex WRITE SetOrderByIndex)
    Q_PROPERTY(bool Descending READ GetDescending WRITE SetDescending)
    Q_CLASSINFO("default:IsExpression", "False")
    Q_CLASSINFO("default:Visible", "True")
    Q_CLASSINFO("default:OrderByIndex", "-1")
    Q_CLASSINFO("default:Descending", "False")
public:
    Q_INVOKABLE explicit TDovQueryColumn(TCollection *Collection = nullptr);
    // Leaves the columns while still a whole column, so that they take it
    // off their ORDER BY list.
    ~TDovQueryColumn() override;

    TDovQueryColumns *Columns() const;

    // TableAlias "." Expression, or Expression without an alias. Setting a
    // different text stores it as Expression and clears TableAlias.
    QString GetDisplayExpression() const;
    void SetDisplayExpression(const QString &Value);
    const QString &GetColumnAlias() const { return FColumnAlias; }
    // An empty text raises "Invalid column alias", a text that another
    // column has (case-insensitive) "Duplicate column alias: %s".
    void SetColumnAlias(const QString &Value);
    const QString &GetTableAlias() const { return FTableAlias; }
    void SetTableAlias(const QString &Value) { FTableAlias = Value; }
    const QString &GetExpression() const { return FExpression; }
    void SetExpression(const QString &Value) { FExpression = Value; }
    bool GetIsExpression() const { return FIsExpression; }
    void SetIsExpression(bool Value) { FIsExpression = Value; }
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value) { FVisible = Value; }
    const QString &GetAggregateFunction() const { return FAggregateFunction; }
    void SetAggregateFunction(const QString &Value) { FAggregateFunction = Value; }
    const QString &GetDisplayLabel() const { return FDisplayLabel; }
    void SetDisplayLabel(const QString &Value) { FDisplayLabel = Value; }
    TDovValueType GetValueType() const { return FValueType; }
    void SetValueType(TDovValueType Value) { FValueType = Value; }
    const QString &GetLookupContext() const { return FLookupContext; }
    void SetLookupContext(const QString &Value) { FLookupContext = Value; }
    int GetOrderByIndex() const { return FOrderByIndex; }
    // A new position renumbers the ORDER BY list.
    void SetOrderByIndex(int Value);
    bool GetDescending() const { return FDescending; }
    void SetDescending(bool Value) { FDescending = Value; }

    // ColumnAlias, else DisplayExpression, else the class name.
    QString GetDisplayName() const override;
    // Visible and without an aggregate function.
    bool IsGroupByColumn() const { return FVisible && FAggregateFunction.isEmpty(); }
    // Hands this column's ORDER BY position to Column.
    void TransferOrderBy(TDovQueryColumn *Column);
    // Base (trimmed), else MakeIdentifier (Expression), else "Column", made
    // unique among the columns by appending 1, 2, 3 ...
    void MakeUniqueAlias(const QString &Base, QString &Alias) const;

    void Assign(TPersistent *Source) override;

private:
    friend class TDovQueryColumns;
    // Another column of the collection with that alias (case-insensitive).
    bool AliasTaken(const QString &Alias, bool CountSelf) const;

    QString FColumnAlias;
    QString FTableAlias;
    QString FExpression;
    bool FIsExpression = false;
    bool FVisible = true;
    QString FAggregateFunction;
    QString FDisplayLabel;
    TDovValueType FValueType = vtUndefined;
    QString FLookupContext;
    int FOrderByIndex = -1;
    bool FDescending = false;
};

class ORVANE_DATA_QUERY_EXPORT TDovQueryColumns : public TDovQueryItemsCollection
{
    Q_OBJECT
public:
    explicit TDovQueryColumns(TPersistent *AOwner);

    TDovQueryColumn *Add() { return static_cast<TDovQueryColumn *>(TCollection::Add()); }
    TDovQueryColumn *GetItem(int Index) const
    {
        return static_cast<TDovQueryColumn *>(Items(Index));
    }

    int GetOrderByCount() const { return int(FOrderBy.size()); }
    TDovQueryColumn *GetOrderByItem(int Index) const { return FOrderBy.at(Index); }
    // The column with both equal (case-insensitive), or none.
    TDovQueryColumn *FindColumn(const QString &TableAlias, const QString &Expression) const;
    TDovQueryColumn *FindColumnByAlias(const QString &Alias) const;
    // The first column that is not ordered becomes the last in ORDER BY.
    void AddOrderByColumn();
    // Rebuilds the ORDER BY list from the columns' positions and numbers
    // them 0, 1, 2 ...; nothing while the collection is updating.
    void UpdateOrderBy();

protected:
    void Update(TCollectionItem *Item) override;
    void Notify(TCollectionItem *Item, TCollectionNotification Action) override;

private:
    QList<TDovQueryColumn *> FOrderBy;
};
