/*
 * Holds items outside their collections, remembering where each stood, until they are put back or
 * deleted.
 */
#include "schema/ddl/ddlsetaside.h"

#include "schema/model/core/schemaitem.h"

TDDLSetAside::~TDDLSetAside()
{
    Drop();
}

void TDDLSetAside::Take(TSchemaCollectionItem *Item)
{
    FEntries.append({Item, Item->Collection(), Item->Index()});
    Item->SetCollection(nullptr);
}

void TDDLSetAside::PutBack(qsizetype Count)
{
    while (FEntries.size() > Count) {
        // Each index was taken after the earlier removals, so only undoing them backwards makes it
        // fit.
        const TEntry entry = FEntries.takeLast();
        entry.Item->SetCollection(entry.Collection);
        entry.Item->SetIndex(entry.Index);
    }
}

void TDDLSetAside::Drop()
{
    for (const TEntry &entry : std::as_const(FEntries))
        delete entry.Item;
    FEntries.clear();
}
