#include "schema/versions/versiondelta.h"

#include "schema/model/core/compareitem.h"
#include "schema/model/core/schemaobjects.h"
#include "schema/model/core/schemaroutines.h"

#include <algorithm>
#include <cstdlib>

namespace {

// True when the delta collection holds an item with that ItemID as stored.
bool HoldsDeltaItem(const TSchemaItemsCollection *Delta, int ItemID)
{
    for (int i = 0; i < Delta->Count(); ++i)
        if (Delta->GetItem(i)->RawItemID() == ItemID)
            return true;
    return false;
}

// Restores the state kept by a delta item into the target object of the
// same ItemID, re-creating it when the target no longer has it.
void RestoreDeltaItem(TSchemaCollectionItem *Item, TSchemaItemsCollection *Target, int ItemID)
{
    TSchemaCollectionItem *target = Target->FindByID(ItemID);
    if (!target)
        target = static_cast<TSchemaCollectionItem *>(Target->Add());
    target->SetItemID(ItemID);
    auto *table = qobject_cast<TTableDefinition *>(Item);
    if (!table) {
        target->Assign(Item);
        return;
    }
    auto *targetTable = static_cast<TTableDefinition *>(target);
    targetTable->UpdateFrom(table, false);
    ApplyVersionDelta(table->GetFieldDefs(), targetTable->GetFieldDefs());
    ApplyVersionDelta(table->GetIndexDefs(), targetTable->GetIndexDefs());
    ApplyVersionDelta(table->GetTriggers(), targetTable->GetTriggers());
    ApplyVersionDelta(table->GetConstraints(), targetTable->GetConstraints());
    if (table->HasLegacyRelations())
        ApplyVersionDelta(table->GetRelations(), targetTable->GetRelations());
}

// Removes the target object that did not exist yet in the older state,
// unless the delta also keeps an older state under that ItemID.
void RemoveNewerItem(const TSchemaItemsCollection *Delta, TSchemaItemsCollection *Target,
                     int ItemID)
{
    TSchemaCollectionItem *target = Target->FindByID(ItemID);
    if (!target || HoldsDeltaItem(Delta, ItemID))
        return;
    // Relation ends belong to their relationship unless they carry their
    // own settings (the older per-table form).
    if (auto *relation = qobject_cast<TRelation *>(target);
        relation && !relation->IsRelationStored())
        return;
    delete target;
}

} // namespace

void StoreVersionDelta(TPersistent *Owner, QList<TCompareItem *> Nodes)
{
    std::stable_sort(Nodes.begin(), Nodes.end(), [](const TCompareItem *A, const TCompareItem *B) {
        return CompareItemsByIndex(A, B) < 0;
    });
    for (TCompareItem *node : std::as_const(Nodes)) {
        auto *object = qobject_cast<TSchemaCollectionItem *>(node->GetObject());
        if (!object || qobject_cast<TRelation *>(object))
            continue;
        TSchemaItemsCollection *collection = GetItemCollection(Owner, object->metaObject());
        if (!collection)
            continue;
        auto *source = qobject_cast<TSchemaCollectionItem *>(node->Source());
        if (!source) {
            // A new object: remembered as not existing yet, unless the list
            // also keeps an older state under its ItemID.
            const int itemID = object->GetItemID();
            if (FindDeltaItemByID(Nodes, itemID) >= 0)
                continue;
            auto *marker = static_cast<TSchemaCollectionItem *>(collection->Add());
            marker->SetItemID(-itemID);
            marker->SetName(object->GetName());
            continue;
        }
        auto *item = static_cast<TSchemaCollectionItem *>(collection->Add());
        item->SetItemID(source->GetItemID());
        item->SetOldIndex(source->Index());
        if (auto *table = qobject_cast<TTableDefinition *>(source)) {
            // The table's own settings; its parts only as far as they differ.
            static_cast<TTableDefinition *>(item)->UpdateFrom(table, false);
            if (node->Items())
                StoreVersionDelta(item, *node->Items());
        } else {
            item->Assign(source);
        }
    }
}

void ApplyVersionDelta(TSchemaItemsCollection *Delta, TSchemaItemsCollection *Target)
{
    for (int i = 0; i < Delta->Count(); ++i) {
        TSchemaCollectionItem *item = Delta->GetItem(i);
        const int itemID = item->RawItemID();
        if (itemID > 0)
            RestoreDeltaItem(item, Target, itemID);
        else if (itemID < 0)
            RemoveNewerItem(Delta, Target, -itemID);
    }
    for (int i = 0; i < Delta->Count(); ++i) {
        TSchemaCollectionItem *item = Delta->GetItem(i);
        if (item->RawItemID() <= 0 || item->OldIndex() < 0)
            continue;
        if (TSchemaCollectionItem *target = Target->FindByID(item->RawItemID()))
            target->SetIndex(std::min(item->OldIndex(), Target->Count() - 1));
    }
}

int FindDeltaItemByID(const QList<TCompareItem *> &Nodes, int ItemID)
{
    for (qsizetype i = 0; i < Nodes.size(); ++i) {
        auto *source = qobject_cast<TSchemaCollectionItem *>(Nodes.at(i)->Source());
        if (source && source->GetItemID() == ItemID)
            return int(i);
    }
    return -1;
}
