/*
 * Holds a table or view with its fields, indexes, relations, triggers and constraints, and copies,
 * compares and renames it as a whole. Triggers, constraints, aggregate links and the definition
 * text are made on first use, so code that merely asks about them reads the members, not the
 * getters. Aggregate links are derived data, built for the whole schema in one pass; renaming,
 * updating or destroying a table marks them as not built. Each table caches its schema and forgets
 * it on leaving its collection. Finding an index and applying domains across the schema are done
 * here too.
 */
#include "schema/model/objects/tabledefinition.h"

#include "rtl/objects/stringlist.h"
#include "rtl/streams/filer.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"
#include "schema/model/core/compareitem.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/definitionkey.h"
#include "schema/model/core/definitiontext.h"
#include "schema/model/core/keynames.h"
#include "schema/model/core/routinetext.h"
#include "schema/model/objects/relationship.h"
#include "schema/model/objects/triggerdefinition.h"

#include <algorithm>

namespace {

const QString SObjectTypeMustBeUnique = QStringLiteral("Object type must be unique: %1");

} // namespace

// --- TAggregateLink ---

TAggregateLink::TAggregateLink(TCollection *Collection) : TTableCollectionItem(Collection) {}

TAggregateLinks::TAggregateLinks(TPersistent *AOwner)
    : TTableDefItemsCollection(AOwner, &TAggregateLink::staticMetaObject)
{}

// --- TTableDefinition ---

TTableDefinition::TTableDefinition(TCollection *Collection)
    : TSchemaCollectionItem(Collection), FIndexDefs(new TIndexDefinitions(this)),
      FFieldDefs(new TFieldDefinitions(this)), FRelations(new TRelations(this))
{}

TTableDefinition::~TTableDefinition()
{
    // The schema may be going: whatever the destruction asks finds it afresh.
    FSchema = nullptr;
    // Runs while the members still exist, since other tables may hold links made from this one's
    // fields.
    DropLinks();
    delete FAggregateLinks;
    delete FRelations;
    delete FTriggers;
    delete FConstraints;
    delete FIndexDefs;
    delete FFieldDefs;
    delete FDefinition;
}

TDatabaseSchema *TTableDefinition::GetSchema() const
{
    // A null result is not kept: a table outside a schema asks again on each call until it has
    // one. After that the pointer holds until Notify or the destructor resets it.
    if (!FSchema)
        FSchema = TSchemaCollectionItem::GetSchema();
    return FSchema;
}

void TTableDefinition::DropLinks() const
{
    // The flag is the schema's, not this table's, because a change here can affect links held by
    // other tables. Without a schema there is nothing to mark.
    if (TDatabaseSchema *schema = GetSchema())
        schema->SetLinksBuilt(false);
}

void TTableDefinition::SetFieldDefs(TFieldDefinitions *Value)
{
    FFieldDefs->Assign(Value);
}

void TTableDefinition::SetIndexDefs(TIndexDefinitions *Value)
{
    FIndexDefs->Assign(Value);
}

namespace {

template <class T> T *MadeOnFirstUse(T *&Field, TTableDefinition *Owner)
{
    // Field is a reference to the table's member, so the new collection is stored there and later
    // calls return the same one. Const getters use it too, as making an empty collection does not
    // change what the table says.
    if (!Field)
        Field = new T(Owner);
    return Field;
}

} // namespace

TTriggerDefinitions *TTableDefinition::GetTriggers() const
{
    return MadeOnFirstUse(FTriggers, const_cast<TTableDefinition *>(this));
}

void TTableDefinition::SetTriggers(TTriggerDefinitions *Value)
{
    GetTriggers()->Assign(Value);
}

TTableConstraints *TTableDefinition::GetConstraints() const
{
    return MadeOnFirstUse(FConstraints, const_cast<TTableDefinition *>(this));
}

TAggregateLinks *TTableDefinition::GetAggregateLinks() const
{
    return MadeOnFirstUse(FAggregateLinks, const_cast<TTableDefinition *>(this));
}

void TTableDefinition::SetConstraints(TTableConstraints *Value)
{
    GetConstraints()->Assign(Value);
}

TStrings *TTableDefinition::GetDefinition() const
{
    if (!FDefinition)
        FDefinition = new TStringList;
    return FDefinition;
}

QString TTableDefinition::DefinitionText() const
{
    return FDefinition ? FDefinition->Text() : QString();
}

QString TTableDefinition::GetReplacingDefinition() const
{
    return ReplacingViewText(DefinitionText());
}

void TTableDefinition::SetDefinition(TStrings *Value)
{
    GetDefinition()->Assign(Value);
}

bool TTableDefinition::IsFieldDefsStored() const
{
    return FFieldDefs->Count() > 0;
}

bool TTableDefinition::IsIndexDefsStored() const
{
    return FIndexDefs->Count() > 0;
}

bool TTableDefinition::IsTriggersStored() const
{
    // Reads the member, because GetTriggers would make a collection just to find it empty.
    return FTriggers && FTriggers->Count() > 0;
}

bool TTableDefinition::IsConstraintsStored() const
{
    return FConstraints && FConstraints->Count() > 0;
}

bool TTableDefinition::IsObjectTypeStored() const
{
    return !FObjectType.isEmpty();
}

void TTableDefinition::CheckObjectType(const QString &Value) const
{
    TDatabaseSchema *schema = GetSchema();
    // Any number of tables may have no type, and a table outside a schema has nothing to clash
    // with.
    if (Value.isEmpty() || !schema)
        return;
    TTableDefinitions *tables = schema->GetTableDefs();
    for (int i = 0; i < tables->Count(); ++i) {
        TTableDefinition *table = tables->GetItem(i);
        // This table is skipped, so it may change the case of its own type; for the others case
        // does not count, and "order" clashes with "Order".
        if (table != this && AnsiSameText(table->FObjectType, Value))
            throw EDatabaseError(SObjectTypeMustBeUnique.arg(Value));
    }
}

void TTableDefinition::SetObjectType(const QString &Value)
{
    if (Value == FObjectType)
        return;
    // Checked before the assignment, so a refused value leaves the old type in place.
    CheckObjectType(Value);
    FObjectType = Value;
}

QList<TSchemaItemsCollection *> TTableDefinition::VisitedCollections() const
{
    // Relations and aggregate links are not among the visited ones, and triggers or constraints
    // appear only if already made.
    QList<TSchemaItemsCollection *> visited{FFieldDefs, FIndexDefs};
    for (TSchemaItemsCollection *collection : {static_cast<TSchemaItemsCollection *>(FTriggers),
                                               static_cast<TSchemaItemsCollection *>(FConstraints)})
        if (collection)
            visited.append(collection);
    return visited;
}

// --- keys and lookups ---

TIndexDefinition *TTableDefinition::FindPrimaryIndex() const
{
    for (int i = 0; i < FIndexDefs->Count(); ++i)
        if (FIndexDefs->GetItem(i)->GetPrimaryKey())
            return FIndexDefs->GetItem(i);
    return nullptr;
}

QString TTableDefinition::GetPrimaryKeyFields() const
{
    TIndexDefinition *primary = FindPrimaryIndex();
    return primary ? primary->GetFields() : QString();
}

bool TTableDefinition::HasIndexForFields(const QString &Fields, bool CaseInsensitive) const
{
    return FIndexDefs->GetIndexForFields(Fields, CaseInsensitive) != nullptr;
}

namespace {

// Whether List (the upper-case field list between semicolons) has the text
// ";" + Name.toUpper() + ";". An ASCII name, the usual one, is compared in
// place, without making its upper-case copy.
bool ListHasField(const QString &List, const QString &Name)
{
    const char16_t *name = reinterpret_cast<const char16_t *>(Name.utf16());
    const qsizetype size = Name.size();
    // Outside ASCII the upper-case form can even differ in length, so such a name takes the slower
    // search with a real upper-case copy.
    if (std::any_of(name, name + size, [](char16_t c) { return c >= 0x80; }))
        return List.contains(QLatin1Char(';') + Name.toUpper() + QLatin1Char(';'));
    const char16_t *list = reinterpret_cast<const char16_t *>(List.utf16());
    // The bound keeps the closing semicolon inside List. For ";ID;NAME;" and "name" the size is 4:
    // at 0 fails because position 5 is A, and at 3 fits, with semicolons at 3 and 8 and equal
    // letters between them.
    for (qsizetype at = 0; at + size + 1 < List.size(); ++at) {
        if (list[at] != u';' || list[at + size + 1] != u';')
            continue;
        qsizetype i = 0;
        while (i < size &&
               list[at + 1 + i] == (name[i] >= u'a' && name[i] <= u'z' ? name[i] - 0x20 : name[i]))
            ++i;
        if (i == size)
            return true;
    }
    return false;
}

} // namespace

// A key is unique when it contains all fields of some unique or primary index; further fields do
// no harm. With a primary index on ID, "ID;Name" gives true; with just a unique index on ID and
// Code it gives false.
bool TTableDefinition::IsUniqueKey(const QString &Fields, bool CaseInsensitive) const
{
    const QString list = QLatin1Char(';') + Fields.toUpper() + QLatin1Char(';');
    for (int i = 0; i < FIndexDefs->Count(); ++i) {
        TIndexDefinition *index = FIndexDefs->GetItem(i);
        const TIndexOptions options = index->GetOptions();
        TIndexFields *fields = index->GetIndexFields();
        // An index whose field list is empty: no field, or one without a name.
        const bool noFields = fields->Count() == 0 ||
                              (fields->Count() == 1 && fields->GetItem(0)->GetName().isEmpty());
        // An index without fields would count as covered by any key, so it is passed over. A
        // case-insensitive key needs an index that ignores case too, since one that tells case
        // apart admits both "a" and "A".
        if (!options.testAnyFlags(ixUnique | ixPrimary) ||
            (CaseInsensitive && !options.testFlag(ixCaseInsensitive)) || noFields)
            continue;
        bool covered = true;
        for (int f = 0; f < fields->Count() && covered; ++f)
            covered = ListHasField(list, fields->GetItem(f)->GetName());
        if (covered)
            return true;
    }
    return false;
}

void TTableDefinition::GetFieldList(TStrings *List, const QString &Fields) const
{
    for (const QString &item : SplitFieldList(Fields)) {
        const QString name = item.trimmed();
        // A name without a field is still added, with a null object, so List keeps the number and
        // order of the names.
        List->AddObject(name, FFieldDefs->Find(name));
    }
}

TSchemaCollectionItem *TTableDefinition::FindConstraint(const QString &Name) const
{
    // A plain index is no constraint: one found under Name is passed over and the search goes on
    // to relations, then to check constraints if the table has made any.
    if (TIndexDefinition *index = FIndexDefs->Find(Name);
        index && (index->GetPrimaryKey() || index->GetUniqueConstraint()))
        return index;
    if (TRelation *relation = FRelations->Find(Name))
        return relation;
    return FConstraints ? FConstraints->Find(Name) : nullptr;
}

bool TTableDefinition::HasIdentityField() const
{
    for (int i = 0; i < FFieldDefs->Count(); ++i)
        if (FFieldDefs->GetItem(i)->GetIdentity())
            return true;
    return false;
}

bool TTableDefinition::HasLegacyRelations() const
{
    TDatabaseSchema *schema = GetSchema();
    // The relations count as the table's own data to store or copy only while its schema holds
    // legacy relationships.
    return FRelations->Count() > 0 && schema && schema->LegacyRelationships()->Count() > 0;
}

// --- aggregate links ---

void TTableDefinition::AddAggregateLink(TTableDefinition *Table, TFieldDefinition *Field,
                                        TRelation *Relation)
{
    // The link takes the settings as they are now, so later changes to the field or relation show
    // up only in rebuilt links.
    TAggregateLink *link = GetAggregateLinks()->Add();
    link->AggregateType = Field->GetAggregateType();
    link->FieldName = Field->GetName();
    link->AggregateExpression = Field->GetAggregateExpression();
    link->ForeignKeyFields = Relation->GetForeignKeyFields();
    link->KeyFields = Relation->GetKeyFields();
    // The link lies in the table the relation points at, and TableName leads back to the one with
    // the aggregate: for a total in Customers over Orders, Orders gets a link that names
    // Customers.
    link->TableName = Table->GetName();
    link->RelationType = Relation->GetRelationType();
    link->RelationKind = Relation->GetRelationKind();
    link->ForeignCondition = Relation->GetForeignCondition();
    link->Condition = Relation->GetCondition();
    link->CaseInsensitive = Relation->GetCaseInsensitive();
}

void TTableDefinition::BuildAllLinks(TDatabaseSchema *Schema)
{
    // For every table T in order and every field F of T with an aggregate:
    // the table that F's relation end points at gets the link. One pass over
    // the fields builds the links of all tables, in the order a scan per
    // table would give them.
    TTableDefinitions *tables = Schema->GetTableDefs();
    // Cleared in a pass of its own: a link can land in any table, so clearing inside the next loop
    // would drop links just added.
    for (int t = 0; t < tables->Count(); ++t)
        tables->GetItem(t)->ClearLinks();
    for (int t = 0; t < tables->Count(); ++t) {
        TTableDefinition *table = tables->GetItem(t);
        for (int f = 0; f < table->FFieldDefs->Count(); ++f) {
            TFieldDefinition *field = table->FFieldDefs->GetItem(f);
            if (field->GetAggregateType() == aNone)
                continue;
            TRelation *relation = table->FRelations->Find(field->GetRelationName());
            if (!relation)
                continue;
            for (TSchemaCollectionItem *target : tables->FindAll(relation->GetForeignTable()))
                static_cast<TTableDefinition *>(target)->AddAggregateLink(table, field, relation);
        }
    }
}

void TTableDefinition::ClearLinks()
{
    if (FAggregateLinks)
        FAggregateLinks->Clear();
}

// --- virtual operations ---

void TTableDefinition::DefineProperties(TFiler *Filer)
{
    TSchemaCollectionItem::DefineProperties(Filer);
    // The reader is registered in any case, so a stored collection can be read whatever the schema
    // holds; the collection is written only when HasLegacyRelations is true.
    Filer->DefineProperty(
        QStringLiteral("Relations"),
        [this](TReader *Reader) {
            Reader->CheckValue(TValueType::vaCollection);
            Reader->ReadCollection(FRelations);
        },
        [this](TWriter *Writer) { Writer->WriteCollection(FRelations); }, HasLegacyRelations());
}

void TTableDefinition::NameChanged(const QString &OldName)
{
    // A table getting its first name takes over no relationship.
    TDatabaseSchema *schema = GetSchema();
    if (!schema || GetName().isEmpty() || OldName.isEmpty())
        return;
    if (FIsView)
        RenameInDefinitionHeader(FDefinition, OldName, GetName());
    TTriggerDefinitions *triggers = GetTriggers();
    for (int i = 0; i < triggers->Count(); ++i)
        triggers->GetItem(i)->TableRenamed(OldName, GetName());
    TRelationships *relationships = schema->GetRelationships();
    for (int i = 0; i < relationships->Count(); ++i) {
        TRelationship *relationship = relationships->GetItem(i);
        // Both flags are taken before either name is set, because they are used again below, when
        // the old name is gone.
        const bool master = relationship->GetMasterTableName() == OldName;
        const bool detail = relationship->GetDetailTableName() == OldName;
        if (master)
            relationship->SetMasterTableName(GetName());
        if (detail)
            relationship->SetDetailTableName(GetName());
        // The end on the other table named after this one follows its name;
        // the ends of a table that references itself follow in the order
        // they are named when made, the master's first, so that they read
        // back alike.
        if (detail)
            relationship->FollowTableName(rsMaster, OldName);
        if (master)
            relationship->FollowTableName(rsDetail, OldName);
    }
    // Links hold table names, so those built before are out of date.
    schema->SetLinksBuilt(false);
}

void TTableDefinition::SetPropValue(const QString &PropName, const QString &Value)
{
    if (AnsiSameText(PropName, QStringLiteral("AddDefinition")))
        GetDefinition()->SetText(GetDefinition()->Text() + Value);
    else
        TSchemaCollectionItem::SetPropValue(PropName, Value);
}

QString TTableDefinition::GetSchemaClassName() const
{
    return FIsView ? QStringLiteral("View") : QStringLiteral("Table");
}

void TTableDefinition::UpdateDefinition(const QString &QuoteStyle)
{
    if (!FIsView || !FDefinition || FDefinition->Count() == 0)
        return;
    TDatabaseSchema *schema = GetSchema();
    const QString name = schema ? schema->QuoteObjectName(GetName(), QuoteStyle) : GetName();
    FDefinition->Insert(0, QStringLiteral("CREATE VIEW ") + name);
}

bool TTableDefinition::Compare(TCompareItem *Node)
{
    auto *dest = qobject_cast<TTableDefinition *>(Node->Dest());
    // Collections that neither side has made yet are left alone.
    const bool triggers = FTriggers || (dest && dest->FTriggers);
    const bool constraints = FConstraints || (dest && dest->FConstraints);
    // The children are compared first and in any case, so their differences reach Node even when
    // the table itself differs. If one side has triggers or constraints, the other side's empty
    // collection is made to compare against.
    const bool childrenDiffer = CompareChildCollections(
        Node,
        {{FFieldDefs, dest ? dest->FFieldDefs : nullptr},
         {FIndexDefs, dest ? dest->FIndexDefs : nullptr},
         {FRelations, dest ? dest->FRelations : nullptr},
         {triggers ? GetTriggers() : nullptr, triggers && dest ? dest->GetTriggers() : nullptr},
         {constraints ? GetConstraints() : nullptr,
          constraints && dest ? dest->GetConstraints() : nullptr}},
        MatchItemsByName(this, dest));
    const bool equal =
        TSchemaCollectionItem::Compare(Node) && SameDefinition(dest) && FIsView == dest->FIsView;
    // Node is marked for the table's own settings alone, while the result also covers the
    // children: if just one field differs, Node is equal but the method returns false.
    Node->SetEqual(equal);
    return equal && !childrenDiffer;
}

bool TTableDefinition::SameDefinition(const TTableDefinition *Other) const
{
    if (FDefinition && Other->FDefinition) {
        const QString mine = FDefinition->Text();
        const QString theirs = Other->FDefinition->Text();
        return mine == theirs || DefinitionKey(mine) == DefinitionKey(theirs);
    }
    // At most one side has a list here. A list without lines equals one never made.
    const TStringList *made = FDefinition ? FDefinition : Other->FDefinition;
    return !made || made->Count() == 0;
}

void TTableDefinition::CopySettings(TTableDefinition *Source)
{
    SetCategory(Source->GetCategory());
    FTypePrefix = Source->FTypePrefix;
    FReplicate = Source->FReplicate;
    // Written to the member directly: SetObjectType would throw when Source is in the same schema
    // and still has this type.
    FObjectType = Source->FObjectType;
    ClearLinks();
}

void TTableDefinition::AssignState(TSchemaCollectionItem *Source)
{
    auto *source = qobject_cast<TTableDefinition *>(Source);
    if (!source)
        return;
    FObjectType = source->FObjectType;
    ClearLinks();
    if (source->HasLegacyRelations())
        FRelations->Assign(source->FRelations);
    DropLinks();
}

void TTableDefinition::UpdateFrom(TSchemaCollectionItem *Source, bool Merge)
{
    auto *source = qobject_cast<TTableDefinition *>(Source);
    if (!source)
        return;
    SetNameDirect(source->GetName());
    SetDescription(source->GetDescription());
    GetProps()->Assign(source->GetProps());
    CopySettings(source);
    // Without Merge the table keeps its own fields, indexes, relations, triggers and constraints,
    // and just its settings and definition follow the source.
    if (Merge) {
        FFieldDefs->MergeItems(source->FFieldDefs);
        FIndexDefs->MergeItems(source->FIndexDefs);
        if (source->HasLegacyRelations())
            FRelations->MergeItems(source->FRelations);
        // Triggers, constraints and a definition that neither table has
        // are not made for the copy.
        if (FTriggers || source->FTriggers)
            GetTriggers()->MergeItems(source->GetTriggers());
        if (FConstraints || source->FConstraints)
            GetConstraints()->MergeItems(source->GetConstraints());
    }
    SetProduceSQL(source->GetProduceSQL());
    SetExternal(source->GetExternal());
    // When just this table has a definition, the source's empty one is assigned and the old text
    // goes.
    if (FDefinition || source->FDefinition)
        GetDefinition()->Assign(source->GetDefinition());
    FIsView = source->FIsView;
    DropLinks();
}

// --- TTableDefinitions ---

TTableDefinitions::TTableDefinitions(TPersistent *AOwner)
    : TSchemaItemsCollection(AOwner, &TTableDefinition::staticMetaObject)
{
    MakeItemsOf<TTableDefinition>();
}

void TTableDefinitions::Notify(TCollectionItem *Item, TCollectionNotification Action)
{
    // A table that leaves is in no schema, or in another one, from now on. A
    // table being destroyed has forgotten its schema already and is no
    // table any more by now.
    if (Action == TCollectionNotification::cnExtracting)
        if (auto *table = qobject_cast<TTableDefinition *>(Item))
            table->FSchema = nullptr;
    TDatabaseSchema *schema = GetSchema();
    // Names not gathered yet need no upkeep. An added table extends the gathered ones, while one
    // that leaves makes the schema forget them as a whole.
    if (TKeyNames *names = schema ? schema->KeyNamesIfGathered() : nullptr) {
        if (Action == TCollectionNotification::cnAdded)
            names->TableAdded(Item);
        else if (Action == TCollectionNotification::cnExtracting)
            schema->ForgetKeyNames();
    }
    TSchemaItemsCollection::Notify(Item, Action);
}

TTableDefinition *TTableDefinitions::Add(bool IsView)
{
    auto *table = static_cast<TTableDefinition *>(TCollection::Add());
    table->SetIsView(IsView);
    return table;
}

// --- schema-wide operations over tables ---

TIndexDefinition *
TDatabaseSchema::FindIndex(const QString &IndexName,
                           const std::function<bool(const TIndexDefinition *)> &Accept) const
{
    // Tables are asked in order, and one whose index Accept refuses does not end the search. An
    // empty Accept takes the first index of that name.
    for (int t = 0; t < GetTableDefs()->Count(); ++t)
        if (TIndexDefinition *index = GetTableDefs()->GetItem(t)->GetIndexDefs()->Find(IndexName);
            index && (!Accept || Accept(index)))
            return index;
    return nullptr;
}

void TDatabaseSchema::ApplyDomains()
{
    // Views are kept among the tables, so their fields are covered too.
    for (int t = 0; t < GetTableDefs()->Count(); ++t) {
        TFieldDefinitions *fields = GetTableDefs()->GetItem(t)->GetFieldDefs();
        for (int f = 0; f < fields->Count(); ++f)
            fields->GetItem(f)->ApplyDomain();
    }
}
