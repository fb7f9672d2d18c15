// The base classes of every node of a visual query: the collection of query
// items and the collection item, with the rename notifications that keep
// table aliases and parameter names consistent and the walks up to the
// statement and the query component that an item belongs to.
#pragma once

#include "data/query/export.h"

#include "rtl/objects/collection.h"

class TDovQuery;
class TDovQueryOperand;
class TDovQueryStatement;
class TDovQueryStatementOwner;
class TDovTableItem;

class ORVANE_DATA_QUERY_EXPORT TDovQueryItemsCollection : public TOwnedCollection
{
    Q_OBJECT
    Q_PROPERTY(bool Expanded READ GetExpanded WRITE SetExpanded)
    Q_CLASSINFO("default:Expanded", "True")
public:
    TDovQueryItemsCollection(TPersistent *AOwner, const QMetaObject *ItemClass);
    ~TDovQueryItemsCollection() override;

    // The number that links of mini-HTML sentences name this collection by.
    int ObjectId() const { return FObjectId; }

    // Remembered tree-node state of the editors.
    bool GetExpanded() const { return FExpanded; }
    void SetExpanded(bool Value) { FExpanded = Value; }

    // Forwarded to every item in order.
    virtual void ParameterRenamed(TDovQueryOperand *Parameter, const QString &OldName);
    virtual void TableAliasRenamed(TDovTableItem *TableItem, const QString &OldAlias);

private:
    int FObjectId;
    bool FExpanded = true;
};

class ORVANE_DATA_QUERY_EXPORT TDovQueryCollectionItem : public TCollectionItem
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TDovQueryCollectionItem(TCollection *Collection = nullptr);
    ~TDovQueryCollectionItem() override;

    // The number that links of mini-HTML sentences name this item by.
    int ObjectId() const { return FObjectId; }

    // The statement that contains the item, decided by the owner of its
    // collection; none outside a statement.
    virtual TDovQueryStatement *GetStatement() const;
    // The top statement of the query that the item belongs to; outside a
    // query the top statement above the item, or none.
    virtual TDovQueryStatement *GetRootStatement() const;
    virtual void ParameterRenamed(TDovQueryOperand *Parameter, const QString &OldName);
    virtual void TableAliasRenamed(TDovTableItem *TableItem, const QString &OldAlias);
    // The published property of that name as text (enumerations and sets by
    // name); empty when there is none.
    virtual void GetPropertyValue(const QString &PropName, QString &Text) const;
    // Sets the published property of that name from text; nothing when there is none.
    virtual void SetPropertyValue(const QString &PropName, const QString &Text);

    // The query or filter component above the item, or none.
    TDovQueryStatementOwner *GetStatementOwner() const;
    // That component's query, or none.
    TDovQuery *GetQuery() const;
    // True while the component above is being read from a stream.
    bool IsOwnerLoading() const;

private:
    int FObjectId;
};

// The owner of a query node in the streaming sense, walked upward through
// items, collections, statements and operands to the query or filter
// component; none when the node belongs to no component.
ORVANE_DATA_QUERY_EXPORT TDovQueryStatementOwner *FindStatementOwner(const TPersistent *Node);
