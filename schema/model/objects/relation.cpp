// Relation ends: the view of a relationship from one of its two tables.
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"
#include "schema/model/core/compareitem.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/relationship.h"
#include "schema/model/objects/tabledefinition.h"

#include <utility>

namespace {

const QString SInvalidRelation =
    QStringLiteral("Internal error: attempt to access invalid relation. Table: %1; Relation: %2");

// The type the other end of a relationship has.
TRelationType PeerRelationType(TRelationType Type)
{
    // One-to-one and many-to-many read the same from both ends, so they fall to the default and
    // come back unchanged.
    switch (Type) {
    case rtOneToMany:
        return rtManyToOne;
    case rtManyToOne:
        return rtOneToMany;
    default:
        return Type;
    }
}

// Reference ends pair with reference ends, parent ends with children ends.
bool KindsMatch(TRelationKind A, TRelationKind B)
{
    // Two references match; a reference and a parent do not. Past this test both values are parent
    // or children, and they match when they differ.
    if (A == rkReference || B == rkReference)
        return A == B;
    return A != B;
}

} // namespace

TRelation::TRelation(TCollection *Collection) : TTableCollectionItem(Collection) {}

TRelation::~TRelation()
{
    // The field is cleared and the relationship's slot emptied before the delete, because a
    // relationship destroys the ends it still holds and would otherwise delete this one a second
    // time. Deleting a legacy relationship takes its other end along; one in the regular list
    // stays, without this end.
    if (TRelationship *relationship = std::exchange(FRelationship, nullptr)) {
        relationship->DetachRelation(this);
        if (relationship->IsLegacy())
            delete relationship;
    }
    // Losing a named end clears the schema's links-built flag; an end without a name leaves the
    // flag as it is.
    if (TDatabaseSchema *schema = GetSchema(); schema && !GetName().isEmpty())
        schema->SetLinksBuilt(false);
}

TRelationship *TRelation::GetRelationship()
{
    // The link is kept in FRelationship, so the search below runs only while the end is unlinked.
    // When the search finds nothing a relationship is added, so even a plain getter that comes
    // through here can put a new item into the schema.
    if (FRelationship)
        return FRelationship;
    TDatabaseSchema *schema = GetSchema();
    // Without a schema there is no list to search or to add to, so every accessor that needs the
    // relationship throws here.
    if (!schema)
        throw Exception(SInvalidRelation.arg(GetTableName(), GetName()));
    // An end without a name has nothing to be matched by, so it skips the search and gets a
    // relationship of its own.
    if (!GetName().isEmpty()) {
        TRelationships *relationships = schema->GetRelationships();
        for (int i = 0; i < relationships->Count(); ++i) {
            TRelationship *relationship = relationships->GetItem(i);
            for (int side : {rsDetail, rsMaster}) {
                TRelation *end = relationship->GetRelation(side);
                // The slot already holds this end and just the pointer back was missing, so no
                // attaching is needed.
                if (end == this) {
                    FRelationship = relationship;
                    return relationship;
                }
                // Only an empty slot is claimed, so a relationship that has its end in place is
                // not taken over by another end of the same name. Case does not count, and the
                // detail side is tried first.
                if (!end && SameText(relationship->GetTableName(side), GetTableName()) &&
                    SameText(relationship->GetRelationName(side), GetName())) {
                    relationship->AttachRelation(side, this);
                    return relationship;
                }
            }
        }
    }
    // While a schema is read or built, a relationship made up from an end is
    // one of the older form; the schema pairs it with its peer end afterwards.
    const bool legacy =
        schema->IsVersionCheckpoint() || schema->IsUpdating() || schema->IsLoading();
    TRelationships *target = legacy ? schema->LegacyRelationships() : schema->GetRelationships();
    TRelationship *relationship = target->Add();
    // A made-up relationship starts with this end on the detail side; SetRelationType and
    // SetRequireOneRecord swap the ends later if the values written call for it. The names go
    // straight into the fields, since SetRelationName would turn back to the end and set its name
    // again.
    relationship->AttachRelation(rsDetail, this);
    relationship->FRelationName[rsDetail] = GetName();
    relationship->FTableName[rsDetail] = GetTableName();
    return relationship;
}

int TRelation::GetSide()
{
    return GetRelationship()->IndexOfRelation(this);
}

TRelation *TRelation::GetPeerRelation()
{
    TRelationship *relationship = GetRelationship();
    // The sides are 0 and 1, so one minus a side is the other. The result is null while no end is
    // attached there.
    return relationship->GetRelation(1 - relationship->IndexOfRelation(this));
}

int TRelation::GetStoredIndex()
{
    return GetRelationship()->GetStoredIndex(GetSide());
}

bool TRelation::IsRelationStored() const
{
    // Reads the field and not GetRelationship, so that asking does not create a relationship. An
    // end that is not linked yet answers false.
    return FRelationship && FRelationship->IsLegacy();
}

TRelation *TRelation::FindPeerRelation()
{
    const QString foreignTable = GetForeignTable();
    TDatabaseSchema *schema = GetSchema();
    TTableDefinition *table =
        foreignTable.isEmpty() || !schema ? nullptr : schema->FindTable(foreignTable);
    if (!table)
        return nullptr;
    TRelations *candidates = table->GetRelations();
    const QString peerName = GetPeerRelationName();
    // A known peer name decides alone: if the foreign table has no end of that name, the
    // properties are not tried.
    if (!peerName.isEmpty())
        return candidates->Find(peerName);
    const TRelationType peerType = PeerRelationType(GetRelationType());
    for (int i = 0; i < candidates->Count(); ++i) {
        TRelation *candidate = candidates->GetItem(i);
        // The candidate must mirror this end. An end in ORDERS with key CUSTOMER_ID and foreign
        // key ID pairs with one in CUSTOMERS with key ID and foreign key CUSTOMER_ID that points
        // back to ORDERS. A table that refers to itself lists this end too, hence the first test.
        // Reading a candidate's properties links it to its relationship if it was not linked.
        if (candidate != this && SameText(candidate->GetKeyFields(), GetForeignKeyFields()) &&
            SameText(candidate->GetForeignKeyFields(), GetKeyFields()) &&
            SameText(candidate->GetForeignTable(), GetTableName()) &&
            candidate->GetCaseInsensitive() == GetCaseInsensitive() &&
            KindsMatch(candidate->GetRelationKind(), GetRelationKind()) &&
            candidate->GetRelationType() == peerType)
            return candidate;
    }
    return nullptr;
}

// --- properties ---

QString TRelation::GetRelationDescription()
{
    return GetRelationship()->GetSideDescription(GetSide());
}

void TRelation::SetRelationDescription(const QString &Value)
{
    GetRelationship()->SetSideDescription(GetSide(), Value);
}

void TRelation::SetAddKeyField(const QString &Value)
{
    GetRelationship()->AddKeyField(GetSide(), Value);
}

void TRelation::SetAddForeignKeyField(const QString &Value)
{
    GetRelationship()->AddKeyField(GetOtherSide(), Value);
}

QString TRelation::GetRelationshipName()
{
    return GetRelationship()->GetName();
}

void TRelation::SetRelationshipName(const QString &Value)
{
    GetRelationship()->SetName(Value);
}

QString TRelation::GetKeyFields()
{
    return GetRelationship()->GetKeyFields(GetSide());
}

void TRelation::SetKeyFields(const QString &Value)
{
    GetRelationship()->SetKeyFields(GetSide(), Value);
}

QString TRelation::GetForeignTable()
{
    return GetRelationship()->GetTableName(GetOtherSide());
}

void TRelation::SetForeignTable(const QString &Value)
{
    // Changing the other side's table can destroy the peer end there, so a pointer taken from
    // GetPeerRelation before this call must not be used after it.
    GetRelationship()->SetTableName(GetOtherSide(), Value);
}

QString TRelation::GetForeignKeyFields()
{
    return GetRelationship()->GetKeyFields(GetOtherSide());
}

void TRelation::SetForeignKeyFields(const QString &Value)
{
    GetRelationship()->SetKeyFields(GetOtherSide(), Value);
}

bool TRelation::GetCaseInsensitive()
{
    return GetRelationship()->GetCaseInsensitive();
}

void TRelation::SetCaseInsensitive(bool Value)
{
    GetRelationship()->SetCaseInsensitive(Value);
}

QString TRelation::GetForeignCondition()
{
    return GetRelationship()->GetCondition(GetOtherSide());
}

void TRelation::SetForeignCondition(const QString &Value)
{
    GetRelationship()->SetCondition(GetOtherSide(), Value);
}

QString TRelation::GetCondition()
{
    return GetRelationship()->GetCondition(GetSide());
}

void TRelation::SetCondition(const QString &Value)
{
    GetRelationship()->SetCondition(GetSide(), Value);
}

TRelationType TRelation::GetRelationType()
{
    // One-to-one and logical links look alike from both ends; for the remaining cardinality the
    // side decides, so the master end reads one-to-many and the detail end many-to-one.
    switch (GetRelationship()->GetDetailCardinality()) {
    case dcOne:
        return rtOneToOne;
    case dcLogical:
        return rtManyToMany;
    default:
        return GetSide() == rsMaster ? rtOneToMany : rtManyToOne;
    }
}

void TRelation::SetRelationType(TRelationType Value)
{
    TRelationship *relationship = GetRelationship();
    // Set first for the two directed types, which need no other cardinality; the symmetrical types
    // overwrite it below.
    relationship->SetDetailCardinality(dcMany);
    switch (Value) {
    case rtOneToOne:
        relationship->SetDetailCardinality(dcOne);
        break;
    case rtOneToMany:
        // A one-to-many end has to be the master. An end read from an older schema starts as
        // detail, so it is moved by swapping; its table, fields and name move with it.
        if (GetSide() == rsDetail)
            relationship->SwapEnds();
        break;
    case rtManyToOne:
        if (GetSide() == rsMaster)
            relationship->SwapEnds();
        break;
    case rtManyToMany:
        relationship->SetDetailCardinality(dcLogical);
        break;
    }
}

TRelationKind TRelation::GetRelationKind()
{
    // Ownership is one flag of the relationship, so both ends turn into references together, and
    // otherwise the side tells parent from children.
    if (!GetRelationship()->GetMasterOwnsDetails())
        return rkReference;
    return GetSide() == rsMaster ? rkParent : rkChildren;
}

void TRelation::SetRelationKind(TRelationKind Value)
{
    // Parent and children both just set the flag; which of the two is read back depends on the
    // side the end is on.
    GetRelationship()->SetMasterOwnsDetails(Value != rkReference);
}

bool TRelation::GetRequireOneRecord()
{
    // Only the detail end can require a record. The master end answers false even when the foreign
    // key is enforced.
    return GetSide() == rsDetail && GetRelationship()->GetEnforceForeignKey();
}

void TRelation::SetRequireOneRecord(bool Value)
{
    TRelationship *relationship = GetRelationship();
    TDatabaseSchema *schema = GetSchema();
    // While loading or updating, a true value also tells which side the end is on. Outside of that
    // the side is settled, and a write to the master end changes nothing. A false value on the
    // master end is ignored in both cases, so it does not undo what the detail end set.
    if (Value && schema && (schema->IsLoading() || schema->IsUpdating())) {
        // An end read or built as requiring a record is the detail end.
        if (GetSide() == rsMaster)
            relationship->SwapEnds();
        relationship->SetEnforceForeignKey(true);
    } else if (GetSide() == rsDetail) {
        relationship->SetEnforceForeignKey(Value);
    }
}

TRelationAction TRelation::GetDeleteAction()
{
    return GetRelationship()->GetDeleteAction();
}

void TRelation::SetDeleteAction(TRelationAction Value)
{
    GetRelationship()->SetDeleteAction(Value);
}

TRelationAction TRelation::GetUpdateAction()
{
    return GetRelationship()->GetUpdateAction();
}

void TRelation::SetUpdateAction(TRelationAction Value)
{
    GetRelationship()->SetUpdateAction(Value);
}

QString TRelation::GetPeerRelationName()
{
    // The name comes from the relationship's own field, so it is known even before the peer end
    // exists.
    return GetRelationship()->GetRelationName(GetOtherSide());
}

void TRelation::SetPeerRelationName(const QString &Value)
{
    GetRelationship()->SetRelationName(GetOtherSide(), Value);
}

QString TRelation::GetDeleteErrorMessage()
{
    return GetRelationship()->GetDeleteErrorMessage();
}

void TRelation::SetDeleteErrorMessage(const QString &Value)
{
    GetRelationship()->SetDeleteErrorMessage(Value);
}

QString TRelation::GetUpdateErrorMessage()
{
    return GetRelationship()->GetUpdateErrorMessage();
}

void TRelation::SetUpdateErrorMessage(const QString &Value)
{
    GetRelationship()->SetUpdateErrorMessage(Value);
}

QString TRelation::GetRequireRecordErrorMessage()
{
    return GetRelationship()->GetRequireRecordErrorMessage();
}

void TRelation::SetRequireRecordErrorMessage(const QString &Value)
{
    GetRelationship()->SetRequireRecordErrorMessage(Value);
}

int TRelation::GetCardinality()
{
    // The master end gives 1 when its record is mandatory and 2 when it is optional. The detail
    // end of a one-to-one link also gives 2, and a many-to-one end gives 3 before the optional
    // flag is looked at.
    switch (GetRelationType()) {
    case rtManyToMany:
        return 0;
    case rtManyToOne:
        return 3;
    default:
        return GetSide() == rsMaster && !GetRelationship()->GetMasterRecordOptional() ? 1 : 2;
    }
}

// --- virtual operations ---

void TRelation::Assign(TPersistent *Source)
{
    auto *source = qobject_cast<TRelation *>(Source);
    if (!source) {
        TTableCollectionItem::Assign(Source);
        return;
    }
    if (source == this)
        return;
    // The end finds its relationship under the name it takes here, so the
    // inherited properties come first (the end's Description is its side's:
    // the item's own is copied, the side's is not).
    AssignItem(source, &TTableCollectionItem::staticMetaObject);
    TRelationship *relationship = GetRelationship();
    const int side = GetSide();
    // Both names are written while side is still right: SetRequireOneRecord below may swap the
    // ends, after which this index would point at the peer. An attached peer is renamed along, so
    // that it agrees with its slot.
    relationship->FRelationName[side] = GetName();
    relationship->FRelationName[1 - side] = source->GetPeerRelationName();
    if (TRelation *peer = relationship->GetRelation(1 - side))
        peer->SetNameDirect(relationship->FRelationName[1 - side]);
    // Writing RequireOneRecord may move the end to the detail side: before the
    // other properties, and again among them.
    SetRequireOneRecord(source->GetRequireOneRecord());
    AssignPublishedProps(this, source, &staticMetaObject, &TTableCollectionItem::staticMetaObject);
    if (TDatabaseSchema *schema = GetSchema())
        schema->SetLinksBuilt(false);
}

void TRelation::NameChanged(const QString &)
{
    // An end that is not linked yet is linked by this call, under its new name. SetRelationName
    // then stores the name the end holds.
    GetRelationship()->SetRelationName(GetSide(), GetName());
}

int TRelation::GetItemID()
{
    // Both ends of a relationship report the same ID, that of the relationship, so it does not
    // tell them apart.
    return GetRelationship()->GetItemID();
}

void TRelation::SetPropValue(const QString &PropName, const QString &Value)
{
    // The value is written to the end and, if it is linked, to the relationship. The field is used
    // directly, so writing a property does not create a relationship.
    TTableCollectionItem::SetPropValue(PropName, Value);
    if (FRelationship)
        FRelationship->SetPropValue(PropName, Value);
}

QString TRelation::GetPropValue(const QString &PropName, const TPropInfo *Info)
{
    // The end's own value wins; the relationship is asked only when that value is empty.
    const QString value = TTableCollectionItem::GetPropValue(PropName, Info);
    if (value.isEmpty() && FRelationship)
        return FRelationship->GetPropValue(PropName);
    return value;
}

bool TRelation::PropValueAsStored(const QString &, const TPropInfo *) const
{
    // An empty value may be the relationship's.
    return false;
}

QString TRelation::GetSchemaClassName() const
{
    // Asking for the kind links the end to its relationship like any access.
    TRelation *self = const_cast<TRelation *>(this);
    // Enforcement and side give four names: an enforced link is a ForeignKey in the detail table
    // and a Reference in the master table, a link that is not enforced a DetailRelation and a
    // MasterRelation.
    const bool enforced = self->GetRelationship()->GetEnforceForeignKey();
    if (self->GetSide() == rsMaster)
        return enforced ? QStringLiteral("Reference") : QStringLiteral("MasterRelation");
    return enforced ? QStringLiteral("ForeignKey") : QStringLiteral("DetailRelation");
}

bool TRelation::Compare(TCompareItem *Node)
{
    auto *dest = qobject_cast<TRelation *>(Node->Dest());
    // What is compared is the whole relationship, not just this end's half. A missing counterpart
    // is unequal, and the test for it comes first because the next call needs dest.
    const bool equal =
        dest && SameRelationshipProps(GetRelationship(), dest->GetRelationship(), Node);
    Node->SetEqual(equal);
    return equal;
}

QString TRelation::GetMatchName()
{
    // An end is its relationship's, whose name the engine keeps (the name of
    // the foreign key): the end's own name, which no catalog gives back, does
    // not count.
    const TRelationship *relationship = GetRelationship();
    if (!relationship)
        return TTableCollectionItem::GetMatchName();
    // Mark, the side (0 or 1) and Text, in one allocation.
    const int side = GetSide();
    // The mark keeps names built from content apart from names built from a relationship's name,
    // and the side keeps the two ends of one relationship apart. For a name of 9 characters, 11
    // are reserved.
    const auto matchName = [side](char16_t Mark, const QString &Text) {
        QString name;
        name.reserve(Text.size() + 2);
        return name.append(QChar(Mark)).append(QChar(char16_t(u'0' + side))).append(Text);
    };
    // This form is built on each call: it depends on tables and key fields, which the check of the
    // kept name below does not watch.
    if (relationship->IsEngineNamed())
        return matchName(1, relationship->ContentKey());
    // Made again only when the relationship's name or the end's side changed.
    const QString &name = relationship->GetName();
    // Both inputs of the kept text are compared, so a rename or a swap of the ends makes it anew
    // without anyone having to reset it.
    if (side != FMatchedSide || name != FMatchedName) {
        FMatchName = matchName(2, AnsiCaseFolded(name));
        FMatchedName = name;
        FMatchedSide = side;
    }
    return FMatchName;
}

// --- TRelations ---

TRelations::TRelations(TPersistent *AOwner)
    : TTableDefItemsCollection(AOwner, &TRelation::staticMetaObject)
{
    MakeItemsOf<TRelation>();
}
