/*
 * Walks a sequence by an integer position that can rest one step before the first entry or one
 * step past the last. The moves of the base class change that position and then ask the subclass
 * for its Current, which tests the position against a fresh Count before it reads the container.
 * The containers are held weakly: once one is destroyed, Count gives 0 and Current gives null.
 */
#include "script/packages/iterators.h"

#include "rtl/objects/collection.h"
#include "rtl/objects/component.h"
#include "rtl/objects/stringlist.h"
#include "script/packages/objectlist.h"

QObject *TDovObjectIterator::First()
{
    FPosition = 0;
    return Current();
}

QObject *TDovObjectIterator::Next()
{
    // Stops one past the last entry: with 3 entries the position goes from 2 to 3 and stays there,
    // so one Prior returns to the last.
    if (FPosition < Count())
        ++FPosition;
    return Current();
}

QObject *TDovObjectIterator::Prior()
{
    // Stops at -1, from where one Next returns to the first entry.
    if (FPosition >= 0)
        --FPosition;
    return Current();
}

TDovCollectionIterator::TDovCollectionIterator(TCollection *ACollection) : FCollection(ACollection)
{}

QObject *TDovCollectionIterator::Current() const
{
    return InRange() ? FCollection->Items(FPosition) : nullptr;
}

int TDovCollectionIterator::Count() const
{
    return FCollection ? FCollection->Count() : 0;
}

TDovComponentIterator::TDovComponentIterator(TComponent *AComponent) : FComponent(AComponent) {}

QObject *TDovComponentIterator::Current() const
{
    return InRange() ? FComponent->Components(FPosition) : nullptr;
}

int TDovComponentIterator::Count() const
{
    return FComponent ? FComponent->ComponentCount() : 0;
}

TDovListIterator::TDovListIterator(TList *AList) : FList(AList) {}

QObject *TDovListIterator::Current() const
{
    return InRange() ? FList->Items(FPosition) : nullptr;
}

int TDovListIterator::Count() const
{
    return FList ? FList->Count() : 0;
}

TDovStringsIterator::TDovStringsIterator(TStrings *AStrings) : FStrings(AStrings) {}

QObject *TDovStringsIterator::Current() const
{
    return InRange() ? const_cast<TDovStringsIterator *>(this) : nullptr;
}

int TDovStringsIterator::Count() const
{
    return FStrings ? FStrings->Count() : 0;
}

QString TDovStringsIterator::GetItem() const
{
    return InRange() ? FStrings->Get(FPosition) : QString();
}

QString TDovStringsIterator::GetKey() const
{
    return InRange() ? FStrings->Names(FPosition) : QString();
}

QString TDovStringsIterator::GetValue() const
{
    return InRange() ? FStrings->ValueFromIndex(FPosition) : QString();
}
