/*
 * Holds the entries as weak pointers, and raises EListError for an index outside the list before
 * the Qt container is touched, since QList checks its bounds by assertion alone.
 */
#include "script/packages/objectlist.h"

#include "rtl/text/exceptions.h"

namespace {
// Lists of more entries than this are refused, so that a script cannot ask
// for all the memory at once.
constexpr int MaxListCount = 8 * 1024 * 1024;
} // namespace

void TList::CheckIndex(int Index, int Limit) const
{
    // Limit is the highest index allowed. For an existing entry it is Count - 1, which is -1 on an
    // empty list, so there each index fails.
    if (Index < 0 || Index > Limit)
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

void TList::SetCount(int Value)
{
    if (Value < 0 || Value > MaxListCount)
        throw EListError(QStringLiteral("List count out of bounds (%1)").arg(Value));
    FItems.resize(Value);
}

QObject *TList::Items(int Index) const
{
    CheckIndex(Index, Count() - 1);
    return FItems.at(Index);
}

void TList::Put(int Index, QObject *Item)
{
    CheckIndex(Index, Count() - 1);
    FItems[Index] = Item;
}

int TList::Add(QObject *Item)
{
    if (Count() >= MaxListCount)
        throw EListError(QStringLiteral("List count out of bounds (%1)").arg(Count() + 1));
    FItems.append(Item);
    return Count() - 1;
}

void TList::Insert(int Index, QObject *Item)
{
    // An index equal to Count is allowed and appends.
    CheckIndex(Index, Count());
    FItems.insert(Index, Item);
}

void TList::Delete(int Index)
{
    CheckIndex(Index, Count() - 1);
    FItems.removeAt(Index);
}
