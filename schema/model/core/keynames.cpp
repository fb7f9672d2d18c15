/*
 * Indexes the names of a schema's indexes and constraints by case-folded name, so a name is
 * checked by one hash look-up. Gather feeds a table's items through Renamed as joining items, and
 * IsTaken first gathers the tables still waiting.
 */
#include "schema/model/core/keynames.h"

#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"

TKeyNames::TKeyNames(const TDatabaseSchema *Schema)
{
    const TTableDefinitions *tables = Schema->GetTableDefs();
    for (int t = 0; t < tables->Count(); ++t)
        Gather(tables->GetItem(t));
}

void TKeyNames::Gather(const TTableDefinition *Table)
{
    for (const TSchemaItemsCollection *items :
         {static_cast<const TSchemaItemsCollection *>(Table->GetIndexDefs()),
          static_cast<const TSchemaItemsCollection *>(Table->ConstraintsIfMade())})
        for (int i = 0; items && i < items->Count(); ++i) {
            // The constraints collection may be null, which the loop condition checks.
            const TSchemaCollectionItem *item = items->GetItem(i);
            Renamed(item, QString(), item->GetName());
        }
}

bool TKeyNames::IsTaken(const QString &Name, const TSchemaCollectionItem *Except)
{
    for (const TCollectionItem *table : std::as_const(FTablesToGather))
        Gather(static_cast<const TTableDefinition *>(table));
    FTablesToGather.clear();
    const QString key = AnsiCaseFolded(Name);
    // Items sharing a name lie next to each other in the hash, so the walk ends at the first other
    // key.
    for (auto it = FNames.constFind(key); it != FNames.cend() && it.key() == key; ++it)
        if (it.value() != Except)
            return true;
    return false;
}

void TKeyNames::Renamed(const TSchemaCollectionItem *Item, const QString &OldName,
                        const QString &NewName)
{
    if (!OldName.isEmpty()) {
        FNames.remove(AnsiCaseFolded(OldName), Item);
        // A freed name may make a lower number available again, so the remembered minimums no
        // longer hold.
        FNextNumbers.clear();
    }
    if (NewName.isEmpty())
        return;
    const QString key = AnsiCaseFolded(NewName);
    // Gathering an item already indexed must not enter it twice, as one removal takes out a single
    // pair's entries by name and item.
    if (!FNames.contains(key, Item))
        FNames.insert(key, Item);
}
