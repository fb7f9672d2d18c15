#pragma once

#include "rtl/text/sysutils.h"

#include <QHash>
#include <QList>
#include <QMultiHash>
#include <QString>

class TCollectionItem;
class TDatabaseSchema;
class TSchemaCollectionItem;
class TTableDefinition;

// The names of the keys, indexes and checks of a schema's tables, case
// folded, so that making up a free name for one does not go through every
// table. Gathered once, then kept up to date by the collections as items
// join, leave or are renamed; a table that joins is gathered when next
// asked (it joins before it is built), and one that leaves drops the whole
// index (it may leave half destroyed).
class TKeyNames
{
public:
    explicit TKeyNames(const TDatabaseSchema *Schema);

    // True when an item other than Except has the name, case ignored.
    bool IsTaken(const QString &Name, const TSchemaCollectionItem *Except);
    // Also an item that joins (no OldName) or leaves (no NewName).
    void Renamed(const TSchemaCollectionItem *Item, const QString &OldName,
                 const QString &NewName);
    // The number a name made from the pattern is known to need at least
    // (see MakeUniqueName), while no name is given up; 0 when not known.
    int &NextNumber(const QString &Pattern) { return FNextNumbers[AnsiCaseFolded(Pattern)]; }
    // Table is not built yet: it is taken for a table only when gathered.
    void TableAdded(const TCollectionItem *Table) { FTablesToGather.append(Table); }

private:
    void Gather(const TTableDefinition *Table);

    QMultiHash<QString, const TSchemaCollectionItem *> FNames;
    QList<const TCollectionItem *> FTablesToGather;
    QHash<QString, int> FNextNumbers;
};
