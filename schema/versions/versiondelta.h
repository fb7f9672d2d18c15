// Delta items of version checkpoints. A delta item is an ordinary schema
// object in a checkpoint's collection (or in a table of a checkpoint):
// - ItemID above 0: the object existed in that checkpoint with the state
//   stored here; OldIndex is its position in its collection there;
// - ItemID below 0: the object with the opposite ItemID did not exist yet;
//   only its Name is kept.
// A delta item without ItemID carries no identity and is skipped.
#pragma once

#include "schema/versions/export.h"

#include <QList>

class TCompareItem;
class TPersistent;
class TSchemaItemsCollection;

// Writes delta items for the comparison nodes (old state as Source) into the
// collections of Owner, a checkpoint or a table of a checkpoint.
ORVANE_SCHEMA_VERSIONS_EXPORT void StoreVersionDelta(TPersistent *Owner,
                                                     QList<TCompareItem *> Nodes);
// Applies the delta items of Delta to Target: old states are restored (or
// re-created), objects that did not exist yet are removed, and restored
// objects go back to their old positions.
ORVANE_SCHEMA_VERSIONS_EXPORT void ApplyVersionDelta(TSchemaItemsCollection *Delta,
                                                     TSchemaItemsCollection *Target);
// Index of the node whose Source has that ItemID, or -1.
ORVANE_SCHEMA_VERSIONS_EXPORT int FindDeltaItemByID(const QList<TCompareItem *> &Nodes, int ItemID);
