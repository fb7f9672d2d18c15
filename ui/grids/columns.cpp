/*
 * Holds the columns of a collection view and works out which of them show, in what order, at which
 * position and how wide. SetVisibleNames only stores the wanted order and marks a rebuild as
 * pending. RebuildVisible then fills FVisibleItems, applies the order, lets CalcWidths place the
 * columns and tells the view that its layout changed. Positions, widths and FTotal are therefore
 * only as fresh as the last CalcWidths.
 */
#include "ui/grids/columns.h"

#include "rtl/text/exceptions.h"
#include "ui/grids/collectionview.h"
#include "ui/grids/propbinding.h"
#include "ui/props/propinfo.h"

#include <algorithm>

TDovColumn::TDovColumn(TCollection *Collection) : TDovGridItem(Collection)
{
    TItemCollection::ItemConstructed(this);
}

TDovColumn::~TDovColumn() = default;

void TDovColumn::SetWidth(int Value)
{
    FWidth = Value;
    NotifyChanged(true);
}

void TDovColumn::SetPropInfo(TDovPropInfo *Def)
{
    FPropInfo = Def;
    // A null Def only drops the binding: name, caption, read-only state and edit type stay as the
    // last definition left them.
    if (Def) {
        SetName(Def->GetName());
        SetCaption(Def->GetDisplayName());
        SetReadOnly(Def->IsReadOnly());
        SetVisibleQuietly(true);
        ApplyDefinitionEditType(*this, *Def);
    }
    NotifyChanged(false);
}

bool TDovColumn::IsCellEnabled(QObject *Item) const
{
    auto *columns = qobject_cast<TDovColumns *>(Collection());
    if (!FPropInfo || !columns || FPropInfo->GetEnabled().isEmpty())
        return true;
    const QString condition = FPropInfo->GetEnabled();
    auto *other = static_cast<TDovColumn *>(FindGridItem(columns, ConditionProperty(condition)));
    const auto *view = static_cast<TDovCollectionView *>(columns->View());
    // Without a matching column or a view the condition is tested against an empty text, not
    // skipped.
    const QString value = other && view ? view->GetColumnValue(Item, other) : QString();
    return EnabledByValue(condition, value);
}

void TDovColumn::Assign(TPersistent *Source)
{
    if (auto *source = qobject_cast<TDovColumn *>(Source)) {
        FWidth = source->FWidth;
        FSizingOption = source->FSizingOption;
        FSortOption = source->FSortOption;
    }
    TDovGridItem::Assign(Source);
}

TDovColumns::TDovColumns(TDovCollectionView *View)
    : TDovGridItems(View, &TDovColumn::staticMetaObject)
{}

TDovColumns::~TDovColumns() = default;

TDovColumn *TDovColumns::GetVisibleColumn(int Index) const
{
    if (Index < 0 || Index >= FVisibleItems.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return static_cast<TDovColumn *>(FVisibleItems[Index]);
}

void TDovColumns::SetSorted(bool Value)
{
    FSorted = Value;
    if (Value)
        RebuildVisible();
}

void TDovColumns::SetVisibleNames(const QString &Text)
{
    // Stored in upper case with a closing separator: " name;code " becomes "NAME;CODE;".
    FColumnOrder = Text.trimmed().toUpper();
    if (!FColumnOrder.isEmpty() && !FColumnOrder.endsWith(QLatin1Char(';')))
        FColumnOrder += QLatin1Char(';');
    SetRebuildPending(true);
}

void TDovColumns::RebuildVisible()
{
    if (IsUpdating()) {
        SetRebuildPending(true);
        return;
    }
    FVisibleItems.clear();
    for (TCollectionItem *item : ItemList())
        if (auto *column = static_cast<TDovColumn *>(item); column->Visible())
            FVisibleItems.append(column);
    // Each name found moves to the next front place, and the rest keep their relative order: A, B,
    // C, D with "C;A;" becomes C, A, B, D. The search starts at front, so columns already placed
    // stay put; unknown names are skipped.
    if (!FColumnOrder.isEmpty()) {
        int front = 0;
        for (const QString &name : FColumnOrder.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            for (int i = front; i < FVisibleItems.size(); ++i) {
                if (FVisibleItems[i]->Name().compare(name, Qt::CaseInsensitive) == 0) {
                    FVisibleItems.move(i, front++);
                    break;
                }
            }
        }
    }
    SetRebuildPending(false);
    if (TDovGridView *view = View()) {
        CalcWidths(view->DataWidth());
        view->LayoutChanged();
    }
}

void TDovColumns::CalcWidths(int ClientWidth)
{
    FTotal = 0;
    int fixed = 0, autoCount = 0;
    for (TDovGridItem *item : std::as_const(FVisibleItems)) {
        auto *column = static_cast<TDovColumn *>(item);
        column->SetLeft(FTotal);
        FTotal += column->Width();
        if (column->AutoWidth())
            ++autoCount;
        else
            fixed += column->Width();
    }
    if (autoCount == 0)
        return;
    // With 300 pixels, 100 of them fixed, and three auto-width columns, share is 66 and rest is 2,
    // giving 68, 66 and 66.
    const int share = (ClientWidth - fixed) / autoCount;
    int rest = (ClientWidth - fixed) % autoCount;
    FTotal = 0;
    for (TDovGridItem *item : std::as_const(FVisibleItems)) {
        auto *column = static_cast<TDovColumn *>(item);
        column->SetLeft(FTotal);
        if (column->AutoWidth()) {
            // Set quietly because SetWidth would notify the collection in the middle of its own
            // layout.
            column->SetWidthQuietly(std::max(16, share + rest));
            rest = 0;
        }
        FTotal += column->Width();
    }
}
