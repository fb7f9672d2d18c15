// The schema's relationship upkeep: turning relationships read in the older
// per-table form into ordinary ones, and deriving the detail cardinality from
// the detail tables' keys.
#include "rtl/objects/updateguard.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/relationship.h"
#include "schema/model/objects/tabledefinition.h"

#include <QHash>
#include <QMap>

#include <algorithm>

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

// One end of a table among those named after one other table.
struct TNamedEnd
{
    TRelationship *Relationship;
    int Side;
    QString Name;
};

// The order in which ends named after one table take their names: ends of
// the master side first (as a relationship makes its ends, so that the ends
// of a table that references itself keep their names), then by their own
// key fields, the other side's and the relationship's name.
bool EndComesFirst(const TNamedEnd &A, const TNamedEnd &B)
{
    if (A.Side != B.Side)
        return A.Side == rsMaster;
    const auto compare = [](const QString &X, const QString &Y) {
        return X.compare(Y, Qt::CaseInsensitive);
    };
    for (const int side : {A.Side, 1 - A.Side})
        if (const int order =
                compare(A.Relationship->GetKeyFields(side), B.Relationship->GetKeyFields(side)))
            return order < 0;
    return compare(A.Relationship->GetName(), B.Relationship->GetName()) < 0;
}

// The names made up from one table's name in the order they are made:
// "STORE", then "STORE2", "STORE3" and so on.
bool NameComesFirst(const QString &A, const QString &B)
{
    return A.size() != B.size() ? A.size() < B.size() : A.compare(B, Qt::CaseInsensitive) < 0;
}

} // namespace

void TDatabaseSchema::NameRelationEndsInOrder()
{
    QList<TRelationship *> renamed;
    for (int t = 0; t < FTableDefs->Count(); ++t) {
        const TRelations *ends = FTableDefs->GetItem(t)->GetRelations();
        QMap<QString, QList<TNamedEnd>> groups;
        for (int i = 0; i < ends->Count(); ++i) {
            TRelation *end = ends->GetItem(i);
            TRelationship *relationship = end->GetRelationship();
            const int side = relationship ? relationship->IndexOfRelation(end) : -1;
            if (side < 0)
                continue;
            const QString &other = relationship->GetTableName(1 - side);
            if (IsMadeUniqueFrom(end->GetName(), other))
                groups[other.toUpper()].append({relationship, side, end->GetName()});
        }
        for (QList<TNamedEnd> &group : groups) {
            QStringList names;
            for (const TNamedEnd &end : std::as_const(group))
                names.append(end.Name);
            std::sort(names.begin(), names.end(), NameComesFirst);
            std::stable_sort(group.begin(), group.end(), EndComesFirst);
            for (qsizetype i = 0; i < group.size(); ++i) {
                if (group.at(i).Name == names.at(i))
                    continue;
                TRelationship *relationship = group.at(i).Relationship;
                if (relationship->IsNamedAfterEnds() && !renamed.contains(relationship))
                    renamed.append(relationship);
                relationship->RenameEnd(group.at(i).Side, names.at(i), false);
            }
        }
    }
    // Relationships named after their ends follow them; each first takes a
    // name of its own, so that none finds its new name taken by another.
    for (TRelationship *relationship : std::as_const(renamed))
        relationship->SetName(relationship->GetUniqueName(relationship->GetName() + u'_'));
    for (TRelationship *relationship : std::as_const(renamed))
        relationship->NameAfterEnds();
}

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
