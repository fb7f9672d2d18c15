/*
 * Holds the rows and categories of the property view and works out which of them are shown, and in
 * what order. Rows and categories are separate collections, but both end up in the visible list of
 * the rows, and a category rebuild is handed on to it. A row keeps a direct pointer to its
 * category, found by name when the name is set, so the category must be added first. Changes made
 * during an update only mark the list as pending.
 */
#include "ui/grids/propitems.h"

#include "ui/grids/objectview.h"

#include <algorithm>

TDovPropItem::TDovPropItem(TCollection *Collection) : TDovGridItem(Collection)
{
    TItemCollection::ItemConstructed(this);
}

TDovPropItem::~TDovPropItem() = default;

TDovObjectView *TDovPropItem::View() const
{
    TDovGridItems *items = GridItems();
    return items ? static_cast<TDovObjectView *>(items->View()) : nullptr;
}

void TDovPropItem::SetCategoryName(const QString &Value)
{
    // An unchanged name returns early without a new lookup, so a category added later under that
    // name isn't picked up. A category named like the row itself is ignored.
    if (Value == FCategoryName || Value == Name())
        return;
    FCategoryName = Value;
    TDovObjectView *view = View();
    FCategory = view && !Value.isEmpty()
                    ? static_cast<TDovCategoryItem *>(FindGridItem(view->Categories(), Value))
                    : nullptr;
}

void TDovPropItem::SetExpanded(bool) {}

bool TDovPropItem::GetExpanded() const
{
    return false;
}

void TDovPropItem::SetKey(bool Value)
{
    if (Value == FKey)
        return;
    FKey = Value;
    NotifyChanged(false);
}

bool TDovPropItem::GetHasRows() const
{
    return false;
}

void TDovPropItem::SetHasRows(bool) {}

bool TDovPropItem::IsCategory() const
{
    return false;
}

void TDovPropItem::SetValueEx(const QString &Value, TDovCellStates States, int Mode)
{
    // Nothing happens when value and states are both as before, whatever the mode.
    if (Value == FValue && States == this->States())
        return;
    if (Value != FValue || Mode != 0) {
        // Mode 1 keeps the replaced value and mode 2 brings it back, ignoring Value: from "10",
        // setting "20" with mode 1 remembers "10", and a later "0" with mode 2 gives "10" again.
        // With mode 0 and an equal value only the states change, and the row isn't marked as
        // modified.
        QString newValue = Value;
        if (Mode == 2)
            newValue = FOldValue;
        else if (Mode == 1)
            FOldValue = FValue;
        FValue = newValue;
        FModified = true;
    }
    SetStates(States);
    if (TDovObjectView *view = View())
        view->viewport()->update();
}

void TDovPropItem::Assign(TPersistent *Source)
{
    if (auto *source = qobject_cast<TDovPropItem *>(Source)) {
        SetCategoryName(source->FCategoryName);
        SetKey(source->FKey);
    }
    TDovGridItem::Assign(Source);
}

TDovCategoryItem::TDovCategoryItem(TCollection *Collection) : TDovPropItem(Collection)
{
    TItemCollection::ItemConstructed(this);
}

TDovCategoryItem::~TDovCategoryItem() = default;

// Categories don't nest: a category never belongs to another one.
void TDovCategoryItem::SetCategoryName(const QString &) {}

void TDovCategoryItem::SetExpanded(bool Value)
{
    if (Value == FExpanded)
        return;
    FExpanded = Value;
    NotifyChanged(false);
}

void TDovCategoryItem::Assign(TPersistent *Source)
{
    if (auto *source = qobject_cast<TDovCategoryItem *>(Source))
        FExpanded = source->FExpanded;
    TDovPropItem::Assign(Source);
    FCategoryName.clear();
    FCategory = nullptr;
}

// Rows -------------------------------------------------------------------------

TDovPropItems::TDovPropItems(TDovObjectView *View)
    : TDovGridItems(View, &TDovPropItem::staticMetaObject)
{}

TDovPropItems::~TDovPropItems() = default;

void TDovPropItems::SetByCategory(bool Value)
{
    FByCategory = Value;
    RebuildVisible();
}

void TDovPropItems::SetSorted(bool Value)
{
    FSorted = Value;
    RebuildVisible();
}

void TDovPropItems::SetHideEmptyCategory(bool Value)
{
    FHideEmptyCategory = Value;
    RebuildVisible();
}

namespace {

void SortByCaption(QList<TDovGridItem *> &Items)
{
    // The sort is stable, so rows whose captions differ only in case keep their order in the
    // collection.
    std::stable_sort(Items.begin(), Items.end(), [](TDovGridItem *A, TDovGridItem *B) {
        return A->Caption().compare(B->Caption(), Qt::CaseInsensitive) < 0;
    });
}

} // namespace

void TDovPropItems::RebuildVisible()
{
    // Leaves the old list in place and notes that a rebuild is due.
    if (IsUpdating()) {
        SetRebuildPending(true);
        return;
    }
    FVisibleItems.clear();
    auto *view = static_cast<TDovObjectView *>(View());
    if (!FByCategory || !view) {
        for (TCollectionItem *item : ItemList())
            if (auto *row = static_cast<TDovPropItem *>(item); row->Visible() && !row->IsCategory())
                FVisibleItems.append(row);
        if (FSorted)
            SortByCaption(FVisibleItems);
    } else {
        TDovCategoryItems *categories = view->Categories();
        QList<TDovGridItem *> work;
        // When empty categories are shown, all visible ones are entered first, in their own order.
        // Otherwise each is entered below, with the first visible row that belongs to it.
        if (!FHideEmptyCategory)
            for (TCollectionItem *item : categories->ItemList())
                if (auto *category = static_cast<TDovCategoryItem *>(item); category->Visible())
                    work.append(category);
        for (TCollectionItem *item : ItemList()) {
            auto *row = static_cast<TDovPropItem *>(item);
            TDovCategoryItem *category = row->Category();
            if (!row->Visible() || (category && !category->Visible()))
                continue;
            if (!category || category->GetExpanded())
                work.append(row);
            // Also reached for a closed category: its rows are left out, but its own line must
            // remain so that it can be opened again.
            if (FHideEmptyCategory && category && !work.contains(category)) {
                category->SetVisibleQuietly(true);
                category->SetHasRows(true);
                work.append(category);
            }
        }
        if (FSorted)
            SortByCaption(work);
        for (TDovGridItem *item : std::as_const(work))
            if (static_cast<TDovPropItem *>(item)->IsCategory())
                FVisibleItems.append(item);
        // Each row goes directly below its category, so walking backwards keeps the order. From A,
        // a1, a2 and a loose x, the list grows from A to x A, then x A a2, then x A a1 a2. Rows
        // without a category thus come first.
        for (auto it = work.crbegin(); it != work.crend(); ++it) {
            auto *row = static_cast<TDovPropItem *>(*it);
            if (row->IsCategory())
                continue;
            if (TDovCategoryItem *category = row->Category()) {
                const qsizetype at = FVisibleItems.indexOf(category);
                if (at >= 0)
                    FVisibleItems.insert(at + 1, row);
            } else {
                FVisibleItems.insert(0, row);
            }
        }
    }
    SetRebuildPending(false);
    if (view)
        view->LayoutChanged();
}

// Categories -------------------------------------------------------------------

TDovCategoryItems::TDovCategoryItems(TDovObjectView *View)
    : TDovGridItems(View, &TDovCategoryItem::staticMetaObject)
{}

TDovCategoryItems::~TDovCategoryItems() = default;

TDovCategoryItem *TDovCategoryItems::FindOrAddCategory(const QString &Name)
{
    // An empty name is never looked up, so each such call adds another nameless category.
    if (!Name.isEmpty())
        if (auto *found = static_cast<TDovCategoryItem *>(FindGridItem(this, Name)))
            return found;
    auto *category = static_cast<TDovCategoryItem *>(TCollection::Add());
    if (!Name.isEmpty()) {
        category->SetName(Name);
        category->SetCaption(Name);
    }
    category->SetExpanded(true);
    return category;
}

TDovCategoryItem *TDovCategoryItems::AddCategoryByDef(QString &Name)
{
    QChar sign;
    if (Name.startsWith(QLatin1Char('+')) || Name.startsWith(QLatin1Char('-'))) {
        sign = Name.at(0);
        Name.remove(0, 1);
    }
    TDovCategoryItem *category = FindOrAddCategory(Name);
    // The state is set on every call, so the last definition decides: "-Storage" followed by
    // "Storage" leaves the category open.
    category->SetExpanded(sign != QLatin1Char('-'));
    return category;
}

void TDovCategoryItems::RebuildVisible()
{
    auto *view = static_cast<TDovObjectView *>(View());
    if (view)
        view->Props()->RebuildVisible();
}
