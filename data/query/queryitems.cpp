/*
 * Gives query nodes their registry number, passes rename notifications down and finds what stands
 * above a node. A rename enters at a collection, which hands it to its items in order; the base
 * item ignores it, and derived items override the handlers to update their own names. The upward
 * searches differ: GetStatement looks at the owner of the item's collection and recurses through
 * items, while FindStatementOwner climbs the owner chain to the component.
 */
#include "data/query/queryitems.h"

#include "data/query/query.h"
#include "data/query/queryobjects.h"
#include "data/query/querystatement.h"
#include "rtl/objects/typinfo.h"

// The number is taken in the constructor, so a node has it before any link to it can be formatted.
// The registry keeps a bare pointer, which the destructor has to withdraw.
TDovQueryItemsCollection::TDovQueryItemsCollection(TPersistent *AOwner,
                                                   const QMetaObject *ItemClass)
    : TOwnedCollection(AOwner, ItemClass), FObjectId(RegisterQueryObject(this))
{}

TDovQueryItemsCollection::~TDovQueryItemsCollection()
{
    UnregisterQueryObject(FObjectId);
}

void TDovQueryItemsCollection::ParameterRenamed(TDovQueryOperand *Parameter, const QString &OldName)
{
    // The static_cast relies on ItemClass being TDovQueryCollectionItem or a class derived from
    // it; a collection created with another item class would break here.
    for (TCollectionItem *item : ItemList())
        static_cast<TDovQueryCollectionItem *>(item)->ParameterRenamed(Parameter, OldName);
}

void TDovQueryItemsCollection::TableAliasRenamed(TDovTableItem *TableItem, const QString &OldAlias)
{
    for (TCollectionItem *item : ItemList())
        static_cast<TDovQueryCollectionItem *>(item)->TableAliasRenamed(TableItem, OldAlias);
}

TDovQueryCollectionItem::TDovQueryCollectionItem(TCollection *Collection)
    : TCollectionItem(Collection), FObjectId(RegisterQueryObject(this))
{}

TDovQueryCollectionItem::~TDovQueryCollectionItem()
{
    UnregisterQueryObject(FObjectId);
}

TDovQueryStatement *TDovQueryCollectionItem::GetStatement() const
{
    // An item without a collection has a null owner. qobject_cast turns that into null in each
    // test below, so the method ends with no statement.
    TPersistent *owner = Collection() ? Collection()->GetOwner() : nullptr;
    if (auto *statement = qobject_cast<TDovQueryStatement *>(owner))
        return statement;
    // A filter statement is not itself the answer: its items belong to the statement of the query
    // that the filter is attached to, and to none while the filter has no query.
    if (auto *filterStatement = qobject_cast<TDovFilterStatement *>(owner)) {
        TDovQuery *query = filterStatement->GetFilter()->GetQuery();
        return query ? query->GetStatement() : nullptr;
    }
    // The collection can belong to another item, as the operands of a filter expression do. That
    // item then answers for its own collection, one level further up.
    if (auto *item = qobject_cast<TDovQueryCollectionItem *>(owner))
        return item->GetStatement();
    if (auto *component = qobject_cast<TDovQueryStatementOwner *>(owner)) {
        TDovQuery *query = component->GetQuery();
        return query ? query->GetStatement() : nullptr;
    }
    return nullptr;
}

TDovQueryStatement *TDovQueryCollectionItem::GetRootStatement() const
{
    // The query is asked first because GetStatement can return a nested statement. Without a
    // query, the nearest statement continues the climb to its own root.
    if (TDovQuery *query = GetQuery())
        return query->GetStatement();
    TDovQueryStatement *statement = GetStatement();
    return statement ? statement->GetRootStatement() : nullptr;
}

void TDovQueryCollectionItem::ParameterRenamed(TDovQueryOperand *, const QString &) {}

void TDovQueryCollectionItem::TableAliasRenamed(TDovTableItem *, const QString &) {}

void TDovQueryCollectionItem::GetPropertyValue(const QString &PropName, QString &Text) const
{
    // Class properties hold objects and have no single text, so they read as empty here and
    // SetPropertyValue leaves them alone.
    const TPropInfo *info = GetPropInfo(this, PropName);
    Text = info && info->Kind != TTypeKind::tkClass ? GetPropText(this, *info) : QString();
}

void TDovQueryCollectionItem::SetPropertyValue(const QString &PropName, const QString &Text)
{
    if (const TPropInfo *info = GetPropInfo(this, PropName);
        info && info->Kind != TTypeKind::tkClass)
        SetPropText(this, *info, Text);
}

TDovQueryStatementOwner *TDovQueryCollectionItem::GetStatementOwner() const
{
    return FindStatementOwner(this);
}

TDovQuery *TDovQueryCollectionItem::GetQuery() const
{
    TDovQueryStatementOwner *owner = GetStatementOwner();
    return owner ? owner->GetQuery() : nullptr;
}

bool TDovQueryCollectionItem::IsOwnerLoading() const
{
    TDovQueryStatementOwner *owner = GetStatementOwner();
    return owner && owner->IsLoading();
}

TDovQueryStatementOwner *FindStatementOwner(const TPersistent *Node)
{
    // The walk starts at the owner of Node, so a component passed in is not returned as its own
    // owner.
    for (TPersistent *owner = Node ? Node->GetOwner() : nullptr; owner; owner = owner->GetOwner()) {
        if (auto *component = qobject_cast<TDovQueryStatementOwner *>(owner))
            return component;
    }
    return nullptr;
}
