/*
 * Stores the settings of a grid column or property row and turns a change to one into a refresh of
 * the owning collection. Several setters store their value and call NotifyChanged, which goes to
 * ItemChanged and, outside an update batch, on to Update and RebuildVisible. RebuildVisible is
 * empty here, so filling the visible list is left to an override. BeginUpdate empties that list,
 * and the outermost EndUpdate rebuilds it if a rebuild is pending.
 */
#include "ui/grids/griditems.h"

#include "rtl/text/exceptions.h"
#include "ui/grids/gridview.h"

TDovGridItem::TDovGridItem(TCollection *Collection) : TCollectionItem(Collection)
{
    // The starting colours are copies of the view's colours at this moment; an item without a grid
    // collection or view gets black on white.
    if (TDovGridItems *items = GridItems(); items && items->View()) {
        FColor = items->View()->Color();
        FTextColor = items->View()->palette().color(QPalette::Text);
    } else {
        FColor = Qt::white;
        FTextColor = Qt::black;
    }
    TItemCollection::ItemConstructed(this);
}

TDovGridItem::~TDovGridItem() = default;

TDovGridItems *TDovGridItem::GridItems() const
{
    return qobject_cast<TDovGridItems *>(Collection());
}

void TDovGridItem::NotifyChanged(bool All)
{
    // A null item stands for the whole list. An item outside a grid collection has nobody to tell.
    if (TDovGridItems *items = GridItems())
        items->ItemChanged(All ? nullptr : this);
}

void TDovGridItem::SetCaption(const QString &Value)
{
    FCaption = Value;
    NotifyChanged(false);
}

void TDovGridItem::SetName(const QString &Value)
{
    if (TDovGridItem *other = FindGridItem(Collection(), Value);
        other && (other != this || FName != Value))
        throw Exception(QStringLiteral("Duplicate name: %1").arg(Value));
    FName = Value;
    // The name serves as the caption only while there is none, so a caption set earlier survives.
    if (FCaption.isEmpty())
        SetCaption(Value);
}

void TDovGridItem::SetAlignment(TAlignment Value)
{
    FAlignment = Value;
    NotifyChanged(false);
}

void TDovGridItem::SetTextAlignment(TAlignment Value)
{
    FTextAlignment = Value;
    NotifyChanged(false);
}

void TDovGridItem::SetVisible(bool Value)
{
    FVisible = Value;
    NotifyChanged(true);
}

namespace {
const TDovCellState StateByIndex[] = {csReadOnly, csDisabled, csEmpty};
}

bool TDovGridItem::GetState(int Index) const
{
    // Index must be 0, 1 or 2, as nothing checks it; the order of the table has to match ReadOnly,
    // Disabled and Empty.
    return FStates.testFlag(StateByIndex[Index]);
}

void TDovGridItem::SetState(int Index, bool Value)
{
    FStates.setFlag(StateByIndex[Index], Value);
}

void TDovGridItem::SetColor(const QColor &Value)
{
    FColor = Value;
    // A colour set explicitly ends the use of default colours.
    FDefaultColors = false;
    NotifyChanged(false);
}

void TDovGridItem::SetTextColor(const QColor &Value)
{
    FTextColor = Value;
    NotifyChanged(false);
}

void TDovGridItem::SetDefaultColors(bool Value)
{
    FDefaultColors = Value;
    NotifyChanged(false);
}

void TDovGridItem::SetValueList(const QStringList &Value)
{
    FValueList = Value;
    if (FValueListSorted)
        FValueList.sort(Qt::CaseInsensitive);
}

void TDovGridItem::SetValueListSorted(bool Value)
{
    FValueListSorted = Value;
    // Passing the list through its own setter sorts it when sorting was turned on; turning sorting
    // off keeps the present order.
    SetValueList(FValueList);
}

void TDovGridItem::Assign(TPersistent *Source)
{
    auto *source = qobject_cast<TDovGridItem *>(Source);
    if (!source) {
        TCollectionItem::Assign(Source);
        return;
    }
    // The name is not copied, so assigning between items of one collection cannot make a
    // duplicate.
    FCaption = source->FCaption;
    FAlignment = source->FAlignment;
    FVisible = source->FVisible;
    FColor = source->FColor;
    FTextColor = source->FTextColor;
    FStates = source->FStates;
    FEditType = source->FEditType;
    FValueList = source->FValueList;
    FHint = source->FHint;
    NotifyChanged(false);
}

TDovGridItems::TDovGridItems(TDovGridView *View, const QMetaObject *ItemClass)
    : TItemCollection(ItemClass), FView(View)
{}

TDovGridItems::~TDovGridItems() = default;

void TDovGridItems::ClearNonCustom()
{
    BeginUpdate();
    // Runs backwards because deleting an item shifts those after it down.
    for (int i = Count() - 1; i >= 0; --i)
        if (!GetItem(i)->Custom())
            delete GetItem(i);
    EndUpdate();
}

void TDovGridItems::BeginUpdate()
{
    FVisibleItems.clear();
    TCollection::BeginUpdate();
}

void TDovGridItems::EndUpdate()
{
    TCollection::EndUpdate();
    if (UpdateCount() == 0 && FRebuildPending)
        RebuildVisible();
}

void TDovGridItems::ItemChanged(TDovGridItem *Item)
{
    if (!IsUpdating())
        Update(Item);
}

void TDovGridItems::RebuildVisible() {}

void TDovGridItems::Update(TCollectionItem *Item)
{
    // While an item is being constructed the rebuild is only noted, as the item is not yet
    // complete enough to be listed.
    if (ItemConstructing()) {
        SetRebuildPending(true);
        return;
    }
    TCollection::Update(Item);
    RebuildVisible();
}

TDovGridItem *FindGridItem(const TCollection *Collection, const QString &Name)
{
    if (!Collection)
        return nullptr;
    for (TCollectionItem *item : Collection->ItemList())
        if (auto *gridItem = qobject_cast<TDovGridItem *>(item);
            gridItem && gridItem->Name().compare(Name, Qt::CaseInsensitive) == 0)
            return gridItem;
    return nullptr;
}
