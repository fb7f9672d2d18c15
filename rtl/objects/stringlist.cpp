// TStringList of rtl/stringlist.h: lines kept in a list of its own, with
// sorting, duplicate control and change events.
#include "rtl/objects/stringlist.h"

#include "rtl/text/sysutils.h"

#include <algorithm>
#include <numeric>

namespace {

// Error fills the %d with the index; the other two messages take no number, so their callers pass
// 0.
const QString SListIndexError = QStringLiteral("List index out of bounds (%d)");
const QString SDuplicateString = QStringLiteral("String list does not allow duplicates");
const QString SSortedListError = QStringLiteral("Operation not allowed on sorted list");

} // namespace

// Accepts 0 to Count() - 1. Callers run it before Changing, so a refused index fires no event and
// leaves the lines as they were.
void TStringList::CheckIndex(int Index) const
{
    if (Index < 0 || Index >= FList.size())
        Error(SListIndexError, Index);
}

QString TStringList::Get(int Index) const
{
    CheckIndex(Index);
    return FList[Index].FString;
}

void TStringList::Put(int Index, const QString &S)
{
    // Find searches by halves and needs the lines in order, which a replaced text could break.
    if (FSorted)
        Error(SSortedListError, 0);
    CheckIndex(Index);
    Changing();
    FList[Index].FString = S;
    Changed();
}

QObject *TStringList::GetObject(int Index) const
{
    CheckIndex(Index);
    return FList[Index].FObject;
}

void TStringList::PutObject(int Index, QObject *AObject)
{
    CheckIndex(Index);
    Changing();
    FList[Index].FObject = AObject;
    Changed();
}

void TStringList::Insert(int Index, const QString &S)
{
    InsertObject(Index, S, nullptr);
}

void TStringList::InsertObject(int Index, const QString &S, QObject *AObject)
{
    if (FSorted)
        Error(SSortedListError, 0);
    // An Index equal to the size is accepted and appends.
    if (Index < 0 || Index > FList.size())
        Error(SListIndexError, Index);
    InsertItem(Index, S, AObject);
}

void TStringList::InsertItem(int Index, const QString &S, QObject *AObject)
{
    Changing();
    FList.insert(Index, TStringItem{S, AObject});
    Changed();
}

void TStringList::Delete(int Index)
{
    CheckIndex(Index);
    Changing();
    FList.removeAt(Index);
    Changed();
}

void TStringList::Clear()
{
    if (FList.isEmpty())
        return;
    Changing();
    FList.clear();
    Changed();
}

int TStringList::Add(const QString &S)
{
    return AddObject(S, nullptr);
}

// Find replaces index by the sorted place: adding "b" to a sorted "a", "c" gives 1. With dupIgnore
// the existing line keeps its own object and AObject is dropped; with dupAccept the new line goes
// before its equals. It calls InsertItem because InsertObject refuses a sorted list.
int TStringList::AddObject(const QString &S, QObject *AObject)
{
    int index = int(FList.size());
    if (FSorted && Find(S, index)) {
        if (FDuplicates == dupIgnore)
            return index;
        if (FDuplicates == dupError)
            Error(SDuplicateString, 0);
    }
    InsertItem(index, S, AObject);
    return index;
}

void TStringList::Exchange(int Index1, int Index2)
{
    CheckIndex(Index1);
    CheckIndex(Index2);
    Changing();
    FList.swapItemsAt(Index1, Index2);
    Changed();
}

void TStringList::Move(int CurIndex, int NewIndex)
{
    if (CurIndex == NewIndex)
        return;
    if (FSorted)
        Error(SSortedListError, 0);
    CheckIndex(CurIndex);
    CheckIndex(NewIndex);
    Changing();
    FList.move(CurIndex, NewIndex);
    Changed();
}

int TStringList::IndexOf(const QString &S) const
{
    if (!FSorted)
        return TStrings::IndexOf(S);
    int index;
    return Find(S, index) ? index : -1;
}

// Meaningful only while the lines are ordered by CompareStrings. Index is set on a miss too: in
// "a", "c", "c", looking for "c" gives 1 and for "d" gives 3, the end.
bool TStringList::Find(const QString &S, int &Index) const
{
    const auto at = std::lower_bound(FList.cbegin(), FList.cend(), S,
                                     [this](const TStringItem &item, const QString &s) {
                                         return CompareStrings(item.FString, s) < 0;
                                     });
    Index = int(at - FList.cbegin());
    return at != FList.cend() && CompareStrings(at->FString, S) == 0;
}

void TStringList::Sort()
{
    CustomSort([](TStringList *List, int Index1, int Index2) {
        return List->CompareStrings(List->FList[Index1].FString, List->FList[Index2].FString);
    });
}

void TStringList::CustomSort(const TStringListSortCompare &Compare)
{
    if (FSorted || FList.size() < 2)
        return;
    // The comparison reads the list by index, so the list stays as it is while
    // an order of its indexes is sorted, and is rearranged afterwards.
    QList<int> order(FList.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return Compare(this, a, b) < 0; });
    // Every comparison is done by now, so one that throws leaves the list untouched and no event
    // fired.
    Changing();
    QList<TStringItem> sorted;
    sorted.reserve(FList.size());
    // Each entry of order names the old place of a line: "c", "a", "b" gives 1, 2, 0.
    for (int index : order)
        sorted.append(FList[index]);
    FList.swap(sorted);
    Changed();
}

void TStringList::SetSorted(bool Value)
{
    if (FSorted == Value)
        return;
    // Sorting comes before the flag is set, since CustomSort returns at once on a list marked
    // sorted.
    if (Value)
        Sort();
    FSorted = Value;
}

void TStringList::SetCaseSensitive(bool Value)
{
    if (FCaseSensitive == Value)
        return;
    FCaseSensitive = Value;
    // The flag is dropped first because both SetSorted and CustomSort would otherwise take the
    // list as already sorted and keep the old order.
    if (FSorted) {
        FSorted = false;
        SetSorted(true);
    }
}

int TStringList::CompareStrings(const QString &S1, const QString &S2) const
{
    return FCaseSensitive ? AnsiCompareStr(S1, S2) : AnsiCompareText(S1, S2);
}

void TStringList::SetUpdateState(bool Updating)
{
    // EndUpdate has already brought the count to 0 here, so Changed does fire OnChange, once for
    // the whole block.
    if (!Updating && FChangedInUpdate) {
        FChangedInUpdate = false;
        Changed();
    }
}

void TStringList::Changing()
{
    if (UpdateCount() > 0) {
        // The first change in a block sets the flag and fires OnChanging; later ones stop here.
        // The flag also tells SetUpdateState that an OnChange is owed.
        if (FChangedInUpdate)
            return;
        FChangedInUpdate = true;
    }
    if (OnChanging)
        OnChanging(this);
}

void TStringList::Changed()
{
    if (UpdateCount() == 0 && OnChange)
        OnChange(this);
}
