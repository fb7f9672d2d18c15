/*
 * Buffers a whole collection as a tree: each item holds a TANode and may own child collections,
 * one for each nested collection property. Loading makes one buffered item per real item. Applying
 * deletes the real items that have no buffered counterpart, adds the missing ones, writes values
 * and children, and finally restores the order. The set, the filter and the error handler live in
 * the collection, and items fetch them from there, so an item without a collection works with
 * neither set nor filter.
 */
#include "ui/props/nodecollection.h"

#include "ui/props/properties.h"

#include "rtl/objects/typinfo.h"
#include "rtl/objects/updateguard.h"
#include "rtl/text/sysutils.h"

#include <QStringList>

namespace {

const QString SNumberTag = QStringLiteral("<N>");

bool HasNumberTag(const QString &Template)
{
    return Template.contains(SNumberTag, Qt::CaseInsensitive);
}

QString ReplaceNumberTag(const QString &Template, const QString &Number)
{
    // An empty Number just removes the tag, as GetUniqueName needs.
    return QString(Template).replace(SNumberTag, Number, Qt::CaseInsensitive);
}

// The collection held by the published property PropName of Item, or null.
TCollection *CollectionProp(QObject *Item, const QString &PropName)
{
    // The object is read only from a property of class kind, and the cast turns an object of
    // another class into null.
    const TPropInfo *info = Item ? GetPropInfo(Item, PropName) : nullptr;
    if (!info || info->Kind != TTypeKind::tkClass)
        return nullptr;
    return qobject_cast<TCollection *>(GetObjectProp(Item, *info));
}

} // namespace

// ---------------------------------------------------------------------------
// TANodeCollectionItem

TANodeCollectionItem::TANodeCollectionItem(TCollection *Collection) : TCollectionItem(Collection)
{
    // The collection could not give the set while the base was being made.
    if (TANodeCollection *owner = GetNodeCollection())
        FNode.SetProps(owner->GetProps());
}

TANodeCollectionItem::~TANodeCollectionItem()
{
    // The list is emptied and each back link cut before the delete, because a child's destructor
    // would otherwise remove itself from FChildren.
    const QList<TANodeCollection *> children = std::exchange(FChildren, {});
    for (TANodeCollection *child : children) {
        child->FOwnerItem = nullptr;
        delete child;
    }
}

TANodeCollection *TANodeCollectionItem::GetNodeCollection() const
{
    return qobject_cast<TANodeCollection *>(Collection());
}

TDovProperties *TANodeCollectionItem::GetProps() const
{
    TANodeCollection *owner = GetNodeCollection();
    return owner ? owner->GetProps() : nullptr;
}

void TANodeCollectionItem::Assign(TPersistent *Source)
{
    auto *source = qobject_cast<TANodeCollectionItem *>(Source);
    if (!source) {
        TCollectionItem::Assign(Source);
        return;
    }
    // The fields are copied directly, not through SetProps, so texts and marks arrive as they are
    // in the source and no defaults come in.
    FNode.Source = source->FNode.Source;
    FNode.Props = source->FNode.Props;
    FNode.Values = source->FNode.Values;
    FNode.Modified = true;
    AssignChildren(source);
}

TANodeCollection *TANodeCollectionItem::AddChild(const QString &PropName, TDovProperties *Props,
                                                 const QMetaObject *ItemClass)
{
    // The item owns the child and deletes it in its destructor. A null ItemClass makes the child
    // hold plain TANodeCollectionItem objects.
    auto *child = new TANodeCollection(PropName, ItemClass, Props);
    child->FOwnerItem = this;
    FChildren.append(child);
    return child;
}

TANodeCollection *TANodeCollectionItem::AddChildCollection(const QString &PropName,
                                                           TDovProperties *Props)
{
    return AddChild(PropName, Props, nullptr);
}

void TANodeCollectionItem::AssignChildren(const TANodeCollectionItem *Source)
{
    // The present children are deleted, not merged; the new ones are built afresh from the
    // source's list.
    const QList<TANodeCollection *> old = std::exchange(FChildren, {});
    for (TANodeCollection *child : old) {
        child->FOwnerItem = nullptr;
        delete child;
    }
    for (TANodeCollection *sourceChild : Source->FChildren) {
        TANodeCollection *child =
            AddChild(sourceChild->FPropName, sourceChild->GetProps(), sourceChild->ItemClass());
        child->FPropFilter = sourceChild->FPropFilter;
        child->FSource = sourceChild->FSource;
        child->OnApplyError = sourceChild->OnApplyError;
        child->Assign(sourceChild);
    }
}

bool TANodeCollectionItem::ApplyToItem(QObject *Item, const TNotifyEvent &AfterApply)
{
    // Fixed before anything is written, since the node clears its Source while it applies.
    QObject *target = Item ? Item : FNode.Source.data();
    bool applied = true;
    // Children are applied before the item's own values. A child whose property holds no
    // collection is skipped and does not count as a failure. The call stands left of the && so
    // that it still runs after an earlier child has failed.
    for (TANodeCollection *child : std::as_const(FChildren))
        if (TCollection *collection = CollectionProp(target, child->FPropName))
            applied = child->ApplyToCollection(collection, AfterApply) && applied;
    const TANodeCollection *owner = GetNodeCollection();
    // Also called first, so the item's own values are written even when a child reported a
    // refusal.
    return FNode.ApplyToItem(Item, AfterApply,
                             owner ? owner->GetApplyErrorHandler() : TApplyErrorEvent()) &&
           applied;
}

bool TANodeCollectionItem::IsValueTaken(const QString &PropName, const QString &Value,
                                        const TANodeCollectionItem *Except) const
{
    const TANodeCollection *owner = GetNodeCollection();
    // Without a collection there are no neighbours, so the item can only clash with its own value.
    if (!owner)
        return Except != this && AnsiSameText(FNode.GetValue(PropName), Value);
    return FindNodeByValue(owner, PropName, Value, Except) != nullptr;
}

QString TANodeCollectionItem::NameTemplate(const QString &Template) const
{
    if (!Template.isEmpty())
        return Template;
    const TDovProperties *props = GetProps();
    // With an object class "TField" the default template is "TField<N>"; without a set it is the
    // tag alone, which gives bare numbers.
    return (props ? props->GetObjClass() : QString()) + SNumberTag;
}

QString TANodeCollectionItem::NumberedName(const QString &PropName, const QString &Template) const
{
    // A template without the tag is returned even when taken: every round of the loop would try
    // the same text and never end.
    if (!HasNumberTag(Template))
        return Template;
    for (int n = 1;; ++n) {
        const QString candidate = ReplaceNumberTag(Template, QString::number(n));
        // No item is excepted, so this item's own present value counts as taken. With Item1 and
        // Item2 in the collection, "Item<N>" gives Item3.
        if (!IsValueTaken(PropName, candidate, nullptr))
            return candidate;
    }
}

void TANodeCollectionItem::MakeUniqueName(const QString &PropName, const QString &Template)
{
    const QString current = FNode.GetValue(PropName);
    // A name that is set and unique among the other items stays, so repeated calls do not renumber
    // it.
    if (!current.isEmpty() && !IsValueTaken(PropName, current, this))
        return;
    FNode.SetValue(PropName, NumberedName(PropName, NameTemplate(Template)));
}

// Only returns a name and stores nothing. The template is tried without a number first: "Field<N>"
// gives "Field" when no other item has it, and otherwise the first free one of Field1, Field2 and
// so on.
QString TANodeCollectionItem::GetUniqueName(const QString &PropName, const QString &Template) const
{
    const QString name = NameTemplate(Template);
    const QString plain = ReplaceNumberTag(name, QString());
    if (!plain.isEmpty() && !IsValueTaken(PropName, plain, this))
        return plain;
    return NumberedName(PropName, name);
}

void TANodeCollectionItem::LoadFromItem(QObject *Item)
{
    const TANodeCollection *owner = GetNodeCollection();
    FNode.LoadFromItem(Item, owner ? owner->GetProps() : nullptr,
                       owner ? owner->GetPropFilter() : QString());
}

// ---------------------------------------------------------------------------
// TANodeCollection

TANodeCollection::TANodeCollection(const QString &PropName, const QMetaObject *ItemClass,
                                   TDovProperties *Props)
    : TCollection(ItemClass ? ItemClass : &TANodeCollectionItem::staticMetaObject), FProps(Props),
      FPropName(PropName)
{}

TANodeCollection::~TANodeCollection()
{
    // A child deleted on its own must leave its owner's list, or the owner would delete it a
    // second time. Owners that delete children themselves clear FOwnerItem beforehand.
    if (FOwnerItem)
        FOwnerItem->FChildren.removeOne(this);
}

TDovProperties *TANodeCollection::GetProps() const
{
    return FProps;
}

void TANodeCollection::SetProps(TDovProperties *Value)
{
    if (FProps == Value)
        return;
    // The buffered values are indexed by the old set's definitions, so the items go before the set
    // changes.
    Clear();
    FProps = Value;
}

TANodeCollectionItem *TANodeCollection::GetItem(int Index) const
{
    // The cast is unchecked: an item class given to the constructor must derive from
    // TANodeCollectionItem.
    return static_cast<TANodeCollectionItem *>(Items(Index));
}

void TANodeCollection::Notify(TCollectionItem *Item, TCollectionNotification Action)
{
    TCollection::Notify(Item, Action);
    // While an item is still being made it is not yet a buffered item; its
    // constructor takes the set itself.
    if (Action == TCollectionNotification::cnAdded)
        if (auto *item = qobject_cast<TANodeCollectionItem *>(Item))
            item->FNode.SetProps(FProps);
}

QString TANodeCollection::GetValueList(const QString &PropName, const QString &Separator) const
{
    QStringList values;
    for (int i = 0; i < Count(); ++i)
        values.append(GetItem(i)->FNode.GetValue(PropName));
    return values.join(Separator);
}

TANodeCollectionItem *TANodeCollection::FindBySource(const QObject *Item) const
{
    // A null Item finds the first buffered item that has no live object.
    for (int i = 0; i < Count(); ++i)
        if (GetItem(i)->FNode.Source == Item)
            return GetItem(i);
    return nullptr;
}

void TANodeCollection::DeleteEmpty(const QString &PropName)
{
    // Runs from the end, since a deletion shifts the items behind it.
    for (int i = Count() - 1; i >= 0; --i)
        if (GetItem(i)->FNode.GetValue(PropName).isEmpty())
            Delete(i);
}

void TANodeCollection::LoadFromCollection(TCollection *Collection, const QString &PropFilter)
{
    // Remembered so that ApplyToCollection can be called with null and still reach this
    // collection.
    FSource = Collection;
    Clear();
    if (!Collection)
        return;
    // Must be set before the items are loaded, because each item asks its collection for the
    // filter.
    FPropFilter = PropFilter;
    const TUpdateGuard update(this);
    for (int i = 0; i < Collection->Count(); ++i)
        static_cast<TANodeCollectionItem *>(Add())->LoadFromItem(Collection->Items(i));
}

bool TANodeCollection::ApplyToCollection(TCollection *Collection, const TNotifyEvent &AfterApply)
{
    if (Collection)
        FSource = Collection;
    // The collection passed, or else the one last loaded or applied; with neither, there is
    // nothing to do and the result is true.
    TCollection *real = FSource;
    if (!real)
        return true;
    // A real item that no buffered item names as its Source is deleted, including one added to the
    // real collection after loading.
    for (int i = real->Count() - 1; i >= 0; --i)
        if (!FindBySource(real->Items(i)))
            real->Delete(i);
    bool applied = true;
    // Guarded pointers, since an item may be deleted by a callback or a setter while later ones
    // are still being applied.
    QList<QPointer<TCollectionItem>> order;
    for (int i = 0; i < Count(); ++i) {
        TANodeCollectionItem *item = GetItem(i);
        auto *target = qobject_cast<TCollectionItem *>(item->FNode.Source.data());
        // A buffered item without a live object in this collection gets a new one. The reload
        // after writing makes it the item's Source, so the next apply finds it instead of adding
        // another.
        if (!target || target->Collection() != real)
            target = real->Add();
        applied = item->ApplyToItem(target, AfterApply) && applied;
        order.append(target);
    }
    // Ascending, so that each move leaves the places already settled alone. If the buffer holds B,
    // A, C and the real items stand as A, B, C, moving B to 0 gives B, A, C and the other two
    // calls change nothing.
    for (int i = 0; i < order.size(); ++i)
        if (order[i] && order[i]->Collection() == real)
            order[i]->SetIndex(i);
    return applied;
}

TApplyErrorEvent TANodeCollection::GetApplyErrorHandler() const
{
    // The collection's own handler wins; otherwise the search climbs through the owning items to
    // the outer collections. At the top the result may be empty, and a refusal then shows only in
    // the false result.
    if (OnApplyError || !FOwnerItem || !FOwnerItem->GetNodeCollection())
        return OnApplyError;
    return FOwnerItem->GetNodeCollection()->GetApplyErrorHandler();
}

// Gives the first match in item order, ignoring letter case. Except lets an item look for others
// with its value without finding itself; null excepts none.
TANodeCollectionItem *FindNodeByValue(const TANodeCollection *Collection, const QString &PropName,
                                      const QString &Value, const TANodeCollectionItem *Except)
{
    for (int i = 0; i < Collection->Count(); ++i) {
        TANodeCollectionItem *item = Collection->GetItem(i);
        if (item != Except && AnsiSameText(item->GetNode().GetValue(PropName), Value))
            return item;
    }
    return nullptr;
}
