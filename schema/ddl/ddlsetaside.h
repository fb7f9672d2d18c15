// Objects that a statement makes anew (RECREATE) are taken out of their
// collections rather than deleted until the statement has been read whole: a
// statement that fails puts them back where they were, as the engine keeps
// an object whose RECREATE failed.
#pragma once

#include "schema/ddl/export.h"

#include <QList>

class TCollection;
class TSchemaCollectionItem;

class ORVANE_SCHEMA_DDL_EXPORT TDDLSetAside
{
public:
    TDDLSetAside() = default;
    TDDLSetAside(const TDDLSetAside &) = delete;
    TDDLSetAside &operator=(const TDDLSetAside &) = delete;
    // Deletes the items still set aside.
    ~TDDLSetAside();

    // Takes the item out of its collection; it is the set-aside's own until
    // it is put back or dropped.
    void Take(TSchemaCollectionItem *Item);
    qsizetype Count() const { return FEntries.size(); }
    // Puts the items set aside after the first Count back into their
    // collections at their places, the one set aside last first.
    void PutBack(qsizetype Count);
    // Deletes the items set aside.
    void Drop();

private:
    struct TEntry
    {
        TSchemaCollectionItem *Item;
        // The collection of an object older than the statement, which the
        // statement does not delete.
        TCollection *Collection;
        int Index;
    };
    QList<TEntry> FEntries;
};
