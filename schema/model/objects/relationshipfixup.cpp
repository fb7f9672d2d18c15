// The schema's relationship upkeep: turning relationships read in the older
// per-table form into ordinary ones, and deriving the detail cardinality from
// the detail tables' keys.
#include "rtl/objects/updateguard.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/relationship.h"
#include "schema/model/objects/tabledefinition.h"

#include <QHash>

namespace {

// Pairs a relationship of the older form with the peer end that the other
// table stored for it, and copies it into Relationships with its ends. The
// relationship of the older form stays behind without ends; a peer's owner
// that gave up its end goes at once.
void ConvertLegacyRelationship(TRelationships *Relationships, TRelationship *Legacy)
{
    TRelation *end = Legacy->GetRelation(rsDetail);
    if (!end)
        end = Legacy->GetRelation(rsMaster);
    TRelationship *peerOwner = nullptr;
    if (end) {
        const int other = 1 - Legacy->IndexOfRelation(end);
        TRelation *peer = end->FindPeerRelation();
        if (peer && peer->GetPeerRelationName().compare(end->GetName(), Qt::CaseInsensitive) != 0)
            peer = nullptr;
        // A peer end that was read with its own settings made a relationship
        // of its own: its side joins this relationship and its owner goes.
        if (peer && peer->IsRelationStored() && !peer->GetPeerRelation() &&
            !Legacy->GetRelation(other)) {
            peerOwner = peer->GetRelationship();
            const int peerSide = peerOwner->IndexOfRelation(peer);
            Legacy->AttachRelation(other, peer);
            Legacy->CopySide(other, peerOwner, peerSide);
            if (peerOwner->GetEnforceForeignKey())
                Legacy->SetEnforceForeignKey(true);
        }
    }
    TRelationship *converted = Relationships->Add();
    converted->AssignSameSchema(Legacy);
    if (end && end->RawItemID() > 0)
        converted->SetItemID(end->RawItemID());
    converted->AdoptRelations(Legacy);
    delete peerOwner;
}

// Puts a table's relation ends back in the order in which they were stored.
// An end whose position was never stored keeps its present one; ends of equal
// position keep their present order.
void SortByStoredIndex(TRelations *Relations)
{
    if (Relations->Count() < 2)
        return;
    // Ends already in their stored order, the usual case, stay where they
    // are; the collection still hears of the sort.
    bool inOrder = true;
    for (int i = 0, last = -1; i < Relations->Count() && inOrder; ++i) {
        const int stored = Relations->GetItem(i)->GetStoredIndex();
        const int position = stored >= 0 ? stored : i;
        inOrder = position >= last;
        last = position;
    }
    if (inOrder) {
        const TUpdateGuard update(Relations);
        return;
    }
    QHash<const TSchemaCollectionItem *, int> present;
    QHash<const TSchemaCollectionItem *, int> position;
    for (int i = 0; i < Relations->Count(); ++i) {
        TRelation *relation = Relations->GetItem(i);
        const int stored = relation->GetStoredIndex();
        present.insert(relation, i);
        position.insert(relation, stored >= 0 ? stored : i);
    }
    Relations->Sort([&](TSchemaCollectionItem *A, TSchemaCollectionItem *B) {
        if (position.value(A) != position.value(B))
            return position.value(A) < position.value(B) ? -1 : 1;
        return present.value(A) - present.value(B);
    });
}

} // namespace

void TDatabaseSchema::FixupRelationships()
{
    // Each one is converted in place; the emptied ones go together at the end.
    for (int i = 0; i < FLegacyRelationships->Count(); ++i)
        ConvertLegacyRelationship(FRelationships, FLegacyRelationships->GetItem(i));
    FLegacyRelationships->Clear();
    for (int i = 0; i < FRelationships->Count(); ++i)
        FRelationships->GetItem(i)->UpdateRelations();
    for (int i = 0; i < FTableDefs->Count(); ++i)
        SortByStoredIndex(FTableDefs->GetItem(i)->GetRelations());
}

void TDatabaseSchema::UpdateDetailCardinality()
{
    for (int i = 0; i < FRelationships->Count(); ++i) {
        TRelationship *relationship = FRelationships->GetItem(i);
        const bool unique =
            TableHasUniqueKey(relationship->GetTable(rsDetail), relationship->GetDetailKeyFields(),
                              relationship->GetCaseInsensitive());
        relationship->SetDetailCardinality(unique ? dcOne : dcMany);
    }
}
