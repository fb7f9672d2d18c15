/*
 * Keeps the data of a link between two tables, mostly in pairs indexed by side, and up to two end
 * objects that live in the tables' own collections. Setters change the pairs; UpdateRelations then
 * creates missing ends, settles their names, fills in default key fields and derives the optional
 * flag and the relationship's name. While the item or its schema is updating or loading that work
 * is put off, and Updated runs it later. FRelation here and FRelationship in the end must agree,
 * so ends are linked and destroyed through the helper methods.
 */
#include "schema/model/objects/relationship.h"

#include "rtl/objects/stringlist.h"
#include "rtl/objects/updateguard.h"
#include "rtl/streams/filer.h"
#include "rtl/text/sysutils.h"
#include "schema/model/core/compareitem.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaroutines.h"
#include "schema/model/objects/tabledefinition.h"

#include <utility>

namespace {

// The defined property that keeps the ends' places in their tables.
const QString SRelationIndexName = QStringLiteral("RelationIndex");

} // namespace

TRelationship::TRelationship(TCollection *Collection) : TSchemaCollectionItem(Collection) {}

TRelationship::~TRelationship()
{
    // The ends sit in their tables' collections but do not outlive the relationship.
    DestroyRelation(rsDetail);
    DestroyRelation(rsMaster);
}

void TRelationship::DestroyRelation(int Side)
{
    // Both pointers are cleared before the delete, so the end's destructor finds no relationship
    // and does not call back into this one or delete it.
    TRelation *relation = std::exchange(FRelation[Side], nullptr);
    if (!relation)
        return;
    relation->FRelationship = nullptr;
    delete relation;
}

void TRelationship::DropLinks() const
{
    if (TDatabaseSchema *schema = GetSchema())
        schema->SetLinksBuilt(false);
}

bool TRelationship::IsRebuildDeferred() const
{
    // The item's own update is checked first; without a schema it is the only thing that can put
    // the rebuild off.
    if (IsUpdating())
        return true;
    TDatabaseSchema *schema = GetSchema();
    return schema && (schema->IsUpdating() || schema->IsLoading());
}

TTableDefinition *TRelationship::GetTable(int Side) const
{
    // The table is looked up by name on each call and not kept. Null means no schema or no table
    // of that name.
    TDatabaseSchema *schema = GetSchema();
    return schema ? schema->FindTable(FTableName[Side]) : nullptr;
}

bool TRelationship::ApplyTableName(int Side, const QString &Value)
{
    FTableName[Side] = Value;
    TRelation *relation = FRelation[Side];
    // An end belongs to its table's collection, so it is not moved to another table: it is
    // destroyed here and UpdateRelation makes a new one. True tells the caller that this happened;
    // a side without an end gives false.
    if (!relation || SameText(relation->GetTableName(), Value))
        return false;
    DestroyRelation(Side);
    return true;
}

void TRelationship::SetTableName(int Side, const QString &Value)
{
    const QString name = Trim(Value);
    if (name == FTableName[Side])
        return;
    // A change of case alone, such as Orders to ORDERS, still means the same table, so the end and
    // the schema's links are kept.
    if (SameText(name, FTableName[Side])) {
        FTableName[Side] = name;
    } else {
        if (ApplyTableName(Side, name))
            UpdateRelations();
        DropLinks();
    }
    // A new master table may supply its primary key, but only to key fields that are still empty.
    if (Side == rsMaster && !IsRebuildDeferred())
        SetDefaultKeyFields();
}

void TRelationship::SetRelationName(int Side, const QString &Value)
{
    TRelation *relation = FRelation[Side];
    if (!relation) {
        FRelationName[Side] = Value;
        return;
    }
    // The end validates the name first; only a name it took is stored.
    relation->SetName(Value);
    FRelationName[Side] = relation->GetName();
}

void TRelationship::FollowTableName(int Side, const QString &OldName)
{
    // Only a name that was made from the old table name follows the rename; one chosen otherwise
    // is kept.
    if (!IsMadeUniqueFrom(FRelationName[Side], OldName))
        return;
    // An end is named after the table on the other side, so that side's new table name must be
    // stored before this call. An existing end also makes the name unique within its own table.
    const QString &table = FTableName[1 - Side];
    TRelation *relation = FRelation[Side];
    RenameEnd(Side, relation ? relation->GetUniqueName(table) : table, true);
}

void TRelationship::RenameEnd(int Side, const QString &Value, bool FollowEnds)
{
    // Must be asked before the name below changes, since it compares the relationship's name with
    // the present ends. With ends ORDERS and CUSTOMERS and the name ORDERS_CUSTOMERS, renaming the
    // first to SALES gives SALES_CUSTOMERS, if that is free.
    const bool madeUp = FollowEnds && IsNamedAfterEnds();
    FRelationName[Side] = Value;
    if (TRelation *relation = FRelation[Side])
        relation->SetNameDirect(Value);
    // A name made up from the ends, as an engine that keeps none gives it,
    // follows them.
    if (madeUp)
        NameAfterEnds();
}

bool TRelationship::IsNamedAfterEnds() const
{
    return IsMadeUniqueFrom(GetName(), NameOfEnds());
}

void TRelationship::NameAfterEnds()
{
    SetName(GetUniqueName(NameOfEnds()));
}

void TRelationship::AddKeyField(int Side, const QString &FieldName)
{
    // An empty name would leave a stray separator. Otherwise names are appended in call order: ID,
    // then LINE, gives ID;LINE.
    if (FieldName.isEmpty())
        return;
    if (FKeyFields[Side].isEmpty())
        SetKeyFields(Side, FieldName);
    else
        SetKeyFields(Side, FKeyFields[Side] + QLatin1Char(';') + FieldName);
}

void TRelationship::SetDefaultKeyFields()
{
    // The master side comes first because the detail side copies from it: with a master key of ID,
    // an empty detail side becomes ID too. Fields already given are not overwritten.
    if (FKeyFields[rsMaster].isEmpty() && !FTableName[rsMaster].isEmpty())
        if (TTableDefinition *master = GetTable(rsMaster))
            FKeyFields[rsMaster] = master->GetPrimaryKeyFields();
    if (FKeyFields[rsDetail].isEmpty() && !FKeyFields[rsMaster].isEmpty())
        FKeyFields[rsDetail] = FKeyFields[rsMaster];
}

std::optional<TTableDefinition *> TRelationship::UpdateRelation(int Side)
{
    const int other = 1 - Side;
    TRelation *relation = FRelation[Side];
    // An empty optional means that no table was looked up; otherwise it holds the result of the
    // search, which may be null. This saves the caller a second search.
    if (!relation) {
        if (FTableName[Side].isEmpty())
            return std::nullopt;
        TTableDefinition *table = GetTable(Side);
        if (!table)
            return table;
        relation = table->GetRelations()->Add();
        // Attached before it is named, so that a GetRelationship call from the new end finds this
        // object and does not make another.
        AttachRelation(Side, relation);
        QString name = FRelationName[Side];
        // A stored name is kept if no other end of the table has it; otherwise the end is named
        // after the table on the other side.
        if (name.isEmpty() || relation->SchemaCollection()->HasOtherNamed(name, relation))
            name = relation->GetUniqueName(FTableName[other]);
        relation->SetNameDirect(name);
        FRelationName[Side] = name;
        return table;
    }
    if (FRelationName[Side].isEmpty())
        FRelationName[Side] = relation->GetUniqueName(FTableName[other]);
    // For an end that already exists the stored name wins, and the end is brought in line with it.
    if (relation->GetName() != FRelationName[Side])
        relation->SetNameDirect(FRelationName[Side]);
    return std::nullopt;
}

void TRelationship::UpdateRelations()
{
    if (IsRebuildDeferred())
        return;
    UpdateRelation(rsMaster);
    // Nothing renames a table in between: the detail table found for its
    // end is the one whose key fields are asked about.
    const std::optional<TTableDefinition *> detail = UpdateRelation(rsDetail);
    // The order counts: the optional flag is derived from the detail key fields, so their defaults
    // must be in place first. The master record is optional unless those fields are required.
    SetDefaultKeyFields();
    FMasterRecordOptional =
        !AreFieldsRequired(detail ? *detail : GetTable(rsDetail), FKeyFields[rsDetail]);
    // Comes after the ends have their names, from which this one is made. A name already given
    // stays.
    if (GetName().isEmpty())
        SetName(GetUniqueName(NameOfEnds()));
}

QString TRelationship::NameOfEnds() const
{
    QStringList parts;
    // An end without a name is left out, so the result has no leading or trailing underscore.
    for (const QString &part : {FRelationName[rsMaster], FRelationName[rsDetail]})
        if (!part.isEmpty())
            parts.append(part);
    return parts.join(QLatin1Char('_'));
}

const QString &TRelationship::RareText(int Which) const
{
    static const QString none;
    return FRare ? (*FRare)[Which] : none;
}

void TRelationship::SetRareText(int Which, const QString &Value)
{
    // The texts are allocated with the first one that is not empty, so clearing a text that was
    // never set costs nothing.
    if (!FRare && Value.isEmpty())
        return;
    if (!FRare)
        FRare = std::make_unique<TRareTexts>();
    (*FRare)[Which] = Value;
}

void TRelationship::SwapEnds()
{
    // All that belongs to a side moves together with its end, so each end keeps its table, fields
    // and name. Cardinality, actions and flags describe the whole link and stay.
    std::swap(FTableName[0], FTableName[1]);
    std::swap(FKeyFields[0], FKeyFields[1]);
    std::swap(FRelationName[0], FRelationName[1]);
    if (FRare) {
        // A condition and a side description each take two neighbouring slots, one per side.
        std::swap((*FRare)[rtCondition], (*FRare)[rtCondition + 1]);
        std::swap((*FRare)[rtSideDescription], (*FRare)[rtSideDescription + 1]);
    }
    std::swap(FRelation[0], FRelation[1]);
}

void TRelationship::DetachRelation(const TRelation *Relation)
{
    // Clears only this side of the link. The end's own pointer is the caller's concern: the end's
    // destructor has cleared it already, and AttachRelation overwrites it.
    for (TRelation *&relation : FRelation)
        if (relation == Relation)
            relation = nullptr;
}

void TRelationship::AttachRelation(int Side, TRelation *Relation)
{
    // Detaching first also covers an end that changes sides within this relationship: its old slot
    // is empty before the new one is filled.
    if (TRelationship *former = Relation->FRelationship)
        former->DetachRelation(Relation);
    FRelation[Side] = Relation;
    Relation->FRelationship = this;
}

void TRelationship::AdoptRelations(TRelationship *Source)
{
    for (int side : {rsDetail, rsMaster}) {
        TRelation *relation = Source->FRelation[side];
        if (!relation)
            continue;
        // Attaching empties the slot in Source, so destroying Source later leaves the end alive.
        // The end then takes the name stored here, which must be set beforehand.
        AttachRelation(side, relation);
        relation->SetNameDirect(FRelationName[side]);
    }
}

void TRelationship::AssignSameSchema(TRelationship *Source)
{
    SetItemID(Source->GetItemID());
    SetNameDirect(Source->GetName());
    SetDescription(Source->GetDescription());
    // Assigning an empty list to an item without custom properties changes
    // nothing that can be seen.
    if (Source->IsPropsStored() || IsPropsStored())
        SetProps(Source->GetProps());
    SetProduceSQL(Source->GetProduceSQL());
    SetExternal(Source->GetExternal());
    for (int side : {rsDetail, rsMaster}) {
        FKeyFields[side] = Source->FKeyFields[side];
        SetCondition(side, Source->GetCondition(side));
        SetSideDescription(side, Source->GetSideDescription(side));
    }
    FDetailCardinality = Source->FDetailCardinality;
    FMasterRecordOptional = Source->FMasterRecordOptional;
    FMasterOwnsDetails = Source->FMasterOwnsDetails;
    FDeleteAction = Source->FDeleteAction;
    FUpdateAction = Source->FUpdateAction;
    FEnforceForeignKey = Source->FEnforceForeignKey;
    FCaseInsensitive = Source->FCaseInsensitive;
    SetDeleteErrorMessage(Source->GetDeleteErrorMessage());
    SetUpdateErrorMessage(Source->GetUpdateErrorMessage());
    SetRequireRecordErrorMessage(Source->GetRequireRecordErrorMessage());
    // Comes last because it may run UpdateRelations, which reads the key fields copied above.
    AssignState(Source);
}

void TRelationship::CopySide(int Side, const TRelationship *Source, int SourceSide)
{
    // The two sides may differ, so a link can be copied turned round. Only data is copied; the end
    // objects stay where they are.
    FTableName[Side] = Source->FTableName[SourceSide];
    FRelationName[Side] = Source->FRelationName[SourceSide];
    FKeyFields[Side] = Source->FKeyFields[SourceSide];
    SetCondition(Side, Source->GetCondition(SourceSide));
    SetSideDescription(Side, Source->GetSideDescription(SourceSide));
}

void TRelationship::FixKeyFieldNames(int Side)
{
    TTableDefinition *table = GetTable(Side);
    if (!table)
        return;
    TStringList names;
    table->GetFieldList(&names, FKeyFields[Side]);
    QStringList fixed;
    for (int i = 0; i < names.Count(); ++i) {
        const auto *field = qobject_cast<TSchemaCollectionItem *>(names.Objects(i));
        // A name that resolves to a field takes that field's spelling, so id becomes ID; a name
        // without a field is kept as written.
        const QString name = field ? field->GetName() : names.Strings(i);
        if (!name.isEmpty())
            fixed.append(name);
    }
    SetKeyFields(Side, fixed.join(QLatin1Char(';')));
}

bool TRelationship::CanProduceSQL() const
{
    TTableDefinition *detail = GetTable(rsDetail);
    TTableDefinition *master = GetTable(rsMaster);
    // Both tables must exist and produce SQL, but only an external detail table rules it out; an
    // external master does not.
    return detail && master && detail->GetProduceSQL() && master->GetProduceSQL() &&
           !detail->GetExternal();
}

bool TRelationship::IsLegacy() const
{
    TDatabaseSchema *schema = GetSchema();
    return schema && Collection() == schema->LegacyRelationships();
}

void TRelationship::AssignState(TSchemaCollectionItem *Source)
{
    auto *source = qobject_cast<TRelationship *>(Source);
    if (!source)
        return;
    for (int side : {rsDetail, rsMaster}) {
        // The result is not needed, as the rebuild below runs once for both sides. It is skipped
        // when no end is left, so a relationship without ends does not get any here.
        ApplyTableName(side, source->FTableName[side]);
        FRelationName[side] = source->FRelationName[side];
    }
    if (FRelation[rsDetail] || FRelation[rsMaster])
        UpdateRelations();
}

void TRelationship::Updated()
{
    UpdateRelations();
}

void TRelationship::SetPropValue(const QString &PropName, const QString &Value)
{
    // These two names append to the key fields instead of replacing them, so a compound key can be
    // written one field at a time.
    if (SameText(PropName, QStringLiteral("AddDetailKeyField")))
        AddKeyField(rsDetail, Value);
    else if (SameText(PropName, QStringLiteral("AddMasterKeyField")))
        AddKeyField(rsMaster, Value);
    else
        TSchemaCollectionItem::SetPropValue(PropName, Value);
}

bool TRelationship::Compare(TCompareItem *Node)
{
    const bool equal =
        SameRelationshipProps(this, qobject_cast<TRelationship *>(Node->Dest()), Node);
    Node->SetEqual(equal);
    return equal;
}

bool TRelationship::IsEngineNamed() const
{
    return PropsValue(QStringLiteral("EngineNamed")) == QLatin1String("True");
}

QString TRelationship::ContentKey() const
{
    // The separator keeps the parts apart: without it AB with C and A with BC would give the same
    // key.
    return AnsiCaseFolded(QStringList{GetDetailTableName(), GetDetailKeyFields(),
                                      GetMasterTableName(), GetMasterKeyFields()}
                              .join(QChar(1)));
}

QString TRelationship::GetMatchName()
{
    // The leading mark keeps a key made from content from being taken for an ordinary name.
    return IsEngineNamed() ? QChar(1) + ContentKey() : TSchemaCollectionItem::GetMatchName();
}

void TRelationship::DefineProperties(TFiler *Filer)
{
    TSchemaCollectionItem::DefineProperties(Filer);
    Filer->DefineProperty(
        SRelationIndexName, [this](TReader *Reader) { ReadRelationIndex(Reader); },
        [this](TWriter *Writer) { WriteRelationIndex(Writer); }, true);
}

bool TRelationship::ReadDefinedProperty(TReader *Reader, const QString &Name)
{
    if (TSchemaCollectionItem::ReadDefinedProperty(Reader, Name))
        return true;
    if (!IsDefinedPropName(Name, SRelationIndexName))
        return false;
    ReadRelationIndex(Reader);
    return true;
}

// The list holds the master end's position, then the detail end's.
void TRelationship::ReadRelationIndex(TReader *Reader)
{
    Reader->ReadListBegin();
    // A short list leaves the remaining position as it was, and surplus values are skipped, so the
    // list end is reached in either case.
    for (int side : {rsMaster, rsDetail})
        if (!Reader->EndOfList())
            FStoredIndex[side] = Reader->ReadInteger();
    while (!Reader->EndOfList())
        Reader->SkipValue();
    Reader->ReadListEnd();
}

void TRelationship::WriteRelationIndex(TWriter *Writer)
{
    // Attached ends supply their present position; a side without an end writes the one it had
    // before. The order must stay that of ReadRelationIndex.
    for (int side : {rsMaster, rsDetail})
        if (FRelation[side])
            FStoredIndex[side] = FRelation[side]->Index();
    Writer->WriteListBegin();
    Writer->WriteInteger(FStoredIndex[rsMaster]);
    Writer->WriteInteger(FStoredIndex[rsDetail]);
    Writer->WriteListEnd();
}

// --- TRelationships ---

TRelationships::TRelationships(TPersistent *AOwner)
    : TSchemaItemsCollection(AOwner, &TRelationship::staticMetaObject)
{
    MakeItemsOf<TRelationship>();
}

TRelationship *TRelationships::AddRelationship(const QString &DetailTableName,
                                               const QString &MasterTableName)
{
    TRelationship *relationship = Add();
    // The guard holds the rebuild back until both tables are set, because each end is named after
    // the other side's table.
    const TUpdateGuard update(relationship);
    relationship->SetDetailTableName(DetailTableName);
    relationship->SetMasterTableName(MasterTableName);
    relationship->SetEnforceForeignKey(true);
    return relationship;
}
