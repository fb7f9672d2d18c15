/*
 * Builds, fills, copies and tears down a database schema, and brings its derived state back in
 * step after a load or a batch of changes. Loading ends in Loaded and a batch in the outermost
 * EndUpdate; both run SchemaChanged, which settles data types, relationships, views and links in
 * that order. Clearing, visiting and the test for emptiness walk one table of object kinds instead
 * of naming each collection. BeginUpdate drops the links between tables and the matching EndUpdate
 * restores them, so the calls must pair up; Clear and AssignCheckpoint leave that to a
 * TUpdateGuard.
 */
#include "schema/model/core/databaseschema.h"

#include "rtl/objects/cachedcast.h"
#include "rtl/objects/classregistry.h"
#include "rtl/objects/stringlist.h"
#include "rtl/objects/updateguard.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"
#include "schema/model/core/destroyeditems.h"
#include "schema/model/core/schemakinds.h"
#include "schema/model/core/schemaobjects.h"

#include <QBuffer>
#include <QScopeGuard>
#include <algorithm>
#include <atomic>

namespace {

// The constant exists to run the registration during static initialisation, so that the class is
// known by name before a stream asks for it.
const bool Registered = [] {
    RegisterClass<TDatabaseSchema>();
    return true;
}();

} // namespace

// The collections receive this while the schema is still under construction: members declared
// after them, such as FSchemaName and FKeyNames, are not initialised yet, so a collection's
// constructor must do no more than keep the pointer.
TDatabaseSchema::TDatabaseSchema(TComponent *AOwner)
    : TComponent(AOwner), FLegacyRelationships(new TRelationships(this)),
      FUpdates(new TDatabaseUpdates(this)), FDomains(new TDomains(this)),
      FSequences(new TSequences(this)), FViewDefs(new TViewDefinitions(this)),
      FStoredProcs(new TStoredProcDefinitions(this)), FModules(new TModuleDefinitions(this)),
      FTableDefs(new TTableDefinitions(this)), FRelationships(new TRelationships(this)),
      FEnumerations(new TEnumerations(this)), FCustomObjects(new TCustomObjects(this)),
      FScripts(new TSQLScripts(this)), FSchemaName(QStringLiteral("Database")),
      FCustomProps(new TStringList), FDefaultValues(new TStringList)
{
    ForgetDestroyedSchemaItem(this);
    FCustomProps->SetSorted(true);
    FCustomProps->SetDuplicates(TDuplicates::dupIgnore);
}

TDatabaseSchema::~TDatabaseSchema()
{
    // The gathered names were built over this schema, so they go first, while the collections they
    // describe still exist.
    FKeyNames.reset();
    // The legacy relationships are not among the object kinds, so they need their own delete here
    // and their own Clear in Clear. The relationships then go before the tables they join.
    delete FLegacyRelationships;
    for (const TSchemaObjectKind *kind : SchemaKindsRelationshipsFirst(false))
        delete kind->Collection(this);
    delete FCustomProps;
    delete FDefaultValues;
}

// Like the other collection setters, this hands the content to the owned collection and never
// replaces the pointer, so one obtained from GetUpdates stays valid.
void TDatabaseSchema::SetUpdates(TDatabaseUpdates *Value)
{
    FUpdates->Assign(Value);
}
void TDatabaseSchema::SetDomains(TDomains *Value)
{
    FDomains->Assign(Value);
}
void TDatabaseSchema::SetSequences(TSequences *Value)
{
    FSequences->Assign(Value);
}
void TDatabaseSchema::SetViewDefs(TViewDefinitions *Value)
{
    FViewDefs->Assign(Value);
}
void TDatabaseSchema::SetStoredProcs(TStoredProcDefinitions *Value)
{
    FStoredProcs->Assign(Value);
}
void TDatabaseSchema::SetModules(TModuleDefinitions *Value)
{
    FModules->Assign(Value);
}
void TDatabaseSchema::SetCustomObjects(TCustomObjects *Value)
{
    FCustomObjects->Assign(Value);
}
void TDatabaseSchema::SetRelationships(TRelationships *Value)
{
    FRelationships->Assign(Value);
}
void TDatabaseSchema::SetTableDefs(TTableDefinitions *Value)
{
    FTableDefs->Assign(Value);
}
void TDatabaseSchema::SetEnumerations(TEnumerations *Value)
{
    FEnumerations->Assign(Value);
}
void TDatabaseSchema::SetScripts(TSQLScripts *Value)
{
    FScripts->Assign(Value);
}

TStrings *TDatabaseSchema::GetCustomProps() const
{
    return FCustomProps;
}

void TDatabaseSchema::SetCustomProps(TStrings *Value)
{
    FCustomProps->Assign(Value);
}

TStrings *TDatabaseSchema::GetDefaultValues() const
{
    return FDefaultValues;
}

void TDatabaseSchema::SetDefaultValues(TStrings *Value)
{
    FDefaultValues->Assign(Value);
}

// Called by name through the "stored:" class infos in the header. A property that belongs to no
// object kind falls through to True and is written.
bool TDatabaseSchema::IsCollectionStored(const QString &Property) const
{
    for (const TSchemaObjectKind &kind : SchemaObjectKinds())
        if (Property == QLatin1String(kind.PropertyName))
            return kind.Collection(this)->Count() > 0;
    return true;
}

void TDatabaseSchema::SetLibVersion(int Value)
{
    // Outside reading the value is dropped, since GetLibVersion reports the current version
    // whatever is set. The flag lets Loaded tell a stream that held a version from one that held
    // none.
    if (ComponentState().testFlag(csReading)) {
        FStoredLibVersion = Value;
        FLibVersionRead = true;
    }
}

// Only ever raises the mark, so that NextItemID cannot give out a number already in use: with the
// mark at 7, a value of 12 makes the next ID 13, while a value of 5 changes nothing.
void TDatabaseSchema::RaiseHighestItemID(int Value)
{
    if (Value > FHighestItemID)
        FHighestItemID = Value;
}

QString TDatabaseSchema::GetSchemaGUID()
{
    // The GUID is made on first request and then kept; after Clear or ResetSchemaGUID the next
    // request makes a new one, and comparisons with earlier copies then match objects by name, not
    // by ItemID.
    if (FSchemaGUID.isEmpty())
        FSchemaGUID = CreateGUIDString();
    return FSchemaGUID;
}

void TDatabaseSchema::DefineProperties(TFiler *Filer)
{
    TComponent::DefineProperties(Filer);
    // Writing goes through GetSchemaGUID, so a schema without a GUID gets one when it is saved.
    // Reading sets the field directly and so keeps the identity that the stream carries.
    Filer->DefineProperty(
        QStringLiteral("SchemaGUID"), [this](TReader *r) { FSchemaGUID = r->ReadString(); },
        [this](TWriter *w) { w->WriteString(GetSchemaGUID()); }, true);
}

void TDatabaseSchema::Loaded()
{
    TComponent::Loaded();
    // A stream without a version counts as 200, which is below 204 and therefore takes every
    // upgrade step. The flag is then reset so that the next load starts afresh.
    if (!FLibVersionRead)
        FStoredLibVersion = 200;
    FLibVersionRead = false;
    // The upgrade comes before SchemaChanged, which must work on texts already in their current
    // form.
    if (FStoredLibVersion < CurrentLibVersion)
        UpgradeLibVersion();
    SchemaChanged();
}

void TDatabaseSchema::UpgradeLibVersion()
{
    if (FStoredLibVersion < 204) {
        // Older files kept view, procedure and trigger texts without their
        // SQL header line.
        ForEachItem(nullptr, false, nullptr,
                    [](TDatabaseSchema *, TSchemaCollectionItem *Item, void *, bool &) {
                        // Modules also inherit from the view class, so they have to be excluded by
                        // name.
                        const bool legacyView = Item->inherits("TViewDefinition") &&
                                                !Item->inherits("TModuleDefinition");
                        if (legacyView || Item->inherits("TStoredProcDefinition") ||
                            Item->inherits("TTriggerDefinition"))
                            Item->UpdateDefinition(QString());
                    });
    }
    FStoredLibVersion = CurrentLibVersion;
}

void TDatabaseSchema::SchemaChanged()
{
    // BuildLinks comes last because the links rest on the relationships and views as the earlier
    // steps leave them. It does nothing when links already stand.
    ApplySQLFieldTypes();
    FixupRelationships();
    ConvertViewDefs();
    BuildLinks();
}

void TDatabaseSchema::BeginUpdate()
{
    ++FUpdateCount;
    ClearLinks();
}

void TDatabaseSchema::EndUpdate()
{
    // Only the outermost call does the work: after two BeginUpdate calls the first EndUpdate
    // merely lowers the count to 1. A surplus call at 0 is ignored.
    if (FUpdateCount > 0) {
        --FUpdateCount;
        if (FUpdateCount == 0)
            SchemaChanged();
    }
}

bool TDatabaseSchema::ForEachItem(const QMetaObject *ItemClass, bool Exact, void *Data,
                                  const TSchemaItemProc &Proc)
{
    if (!ItemClass)
        ItemClass = &TSchemaCollectionItem::staticMetaObject;
    bool stop = false;
    auto visit = [&](TSchemaItemsCollection *collection) {
        const QMetaObject *cls = collection->ItemClass();
        // The test is on the class a collection declares for its items, not on each item. Without
        // Exact, asking for a base class also visits collections of its descendants, and a null
        // class visits them all.
        const bool matches = Exact ? cls == ItemClass : cls->inherits(ItemClass);
        if (!matches)
            return false;
        for (int i = 0; i < collection->Count() && !stop; ++i)
            Proc(this, collection->GetItem(i), Data, stop);
        return stop;
    };
    for (const TSchemaObjectKind &kind : SchemaObjectKinds()) {
        TSchemaItemsCollection *collection = kind.Collection(this);
        if (visit(collection))
            return true;
        // Collections owned by tables follow directly after the tables, one table at a time, even
        // when the tables themselves did not match the class.
        if (collection == FTableDefs) {
            for (int t = 0; t < FTableDefs->Count(); ++t)
                for (TSchemaItemsCollection *owned : FTableDefs->GetItem(t)->VisitedCollections())
                    if (visit(owned))
                        return true;
        }
    }
    return false;
}

TSchemaCollectionItem *TDatabaseSchema::FindItemByID(int ItemID)
{
    TSchemaCollectionItem *found = nullptr;
    ForEachItem(nullptr, false, nullptr,
                [&](TDatabaseSchema *, TSchemaCollectionItem *Item, void *, bool &Stop) {
                    // Takes the first match in visiting order, objects inside tables included; the
                    // result stays null when no item has the ID.
                    if (Item->GetItemID() == ItemID) {
                        found = Item;
                        Stop = true;
                    }
                });
    return found;
}

TKeyNames &TDatabaseSchema::KeyNames()
{
    // The reference returned holds until ForgetKeyNames or the destructor frees the object.
    if (!FKeyNames)
        FKeyNames = std::make_unique<TKeyNames>(this);
    return *FKeyNames;
}

void TDatabaseSchema::AssignMissingName(TDatabaseSchema *, TSchemaCollectionItem *Item, void *,
                                        bool &)
{
    if (Item->GetName().isEmpty())
        Item->SetName(Item->GetUniqueName(QString()));
}

TTableDefinition *TDatabaseSchema::FindTable(const QString &TableName) const
{
    return FTableDefs->Find(TableName);
}

bool TDatabaseSchema::IsTopLevelObject(const TSchemaCollectionItem *Item)
{
    // The answer depends on the class alone, so one static cache serves every schema. A null item
    // is no top-level object.
    static TClassAnswers topLevel;
    return Item && topLevel(Item->metaObject(), [](const QMetaObject *Class) {
               return Class->inherits(&TTableDefinition::staticMetaObject) ||
                      Class->inherits(&TViewDefinition::staticMetaObject) ||
                      Class->inherits(&TStoredProcDefinition::staticMetaObject);
           });
}

bool TDatabaseSchema::IsTopLevelNameUnique(const TSchemaCollectionItem *Item,
                                           const QString &Name) const
{
    for (const TSchemaItemsCollection *collection :
         {static_cast<TSchemaItemsCollection *>(FTableDefs),
          static_cast<TSchemaItemsCollection *>(FViewDefs)})
        if (collection->HasOtherNamed(Name, Item))
            return false;
    if (!FStoredProcs->HasOtherNamed(Name, Item))
        return true;
    // Routines of one name with different parameters are overloads; a
    // routine whose parameters are not known yet (a new one, or one being
    // read, which is named before it gets its text) may take the name too.
    const auto *routine = qobject_cast<const TStoredProcDefinition *>(Item);
    // Only a routine can share a name with routines; a table or view is refused as soon as one has
    // it.
    if (!routine)
        return false;
    if (routine->GetArguments().isEmpty())
        return true;
    return routine->IsOverloadOfEach(FStoredProcs->FindAll(Name));
}

QString TDatabaseSchema::QuoteObjectName(const QString &Name, const QString &QuoteStyle) const
{
    return FEncloseIdentifiersInQuotes ? ApplyQuoteStyle(Name, QuoteStyle) : Name;
}

void TDatabaseSchema::SetLinksBuilt(bool Value)
{
    if (Value)
        BuildLinks();
    else
        ClearLinks();
}

void TDatabaseSchema::BuildLinks()
{
    // Links that stand are not refreshed. To have them rebuilt after a change, clear them first,
    // as BeginUpdate does.
    if (FLinksBuilt)
        return;
    TTableDefinition::BuildAllLinks(this);
    FLinksBuilt = true;
}

void TDatabaseSchema::ClearLinks()
{
    if (!FLinksBuilt)
        return;
    for (int i = 0; i < FTableDefs->Count(); ++i)
        FTableDefs->GetItem(i)->ClearLinks();
    FLinksBuilt = false;
}

void TDatabaseSchema::ApplySQLFieldTypes()
{
    if (!SQLFieldTypeHook)
        return;
    static std::atomic<quint64> runs{0};
    // The counter is shared by all schemas and starts at 1, so no two runs get the same number and
    // 0 remains free to mean that none is running. The scope guard restores 0 even when the hook
    // throws.
    FSQLFieldTypesRun = ++runs;
    const auto done = qScopeGuard([this] { FSQLFieldTypesRun = 0; });
    for (int t = 0; t < FTableDefs->Count(); ++t) {
        TFieldDefinitions *fields = FTableDefs->GetItem(t)->GetFieldDefs();
        for (int f = 0; f < fields->Count(); ++f) {
            // A field read or loaded with its SQL type has the size that came
            // with it (none for VARCHAR or NUMERIC alone, a scale of 0 for
            // NUMERIC(10,0)): the data type brings no default size here.
            TFieldDefinition *field = fields->GetItem(f);
            const int size = field->GetSize();
            SQLFieldTypeHook(this, field, field->GetSQLFieldType());
            field->SetSize(size);
        }
    }
    for (int d = 0; d < FDomains->Count(); ++d)
        SQLFieldTypeHook(this, FDomains->GetItem(d), FDomains->GetItem(d)->GetSQLFieldType());
}

void TDatabaseSchema::NotifySQLFieldTypeChanged(TSchemaCollectionItem *Item, const QString &SQLType)
{
    // During a load or an update nothing is lost by returning, because SchemaChanged applies the
    // hook to all fields and domains at the end.
    if (IsLoading() || IsUpdating() || !SQLFieldTypeHook)
        return;
    SQLFieldTypeHook(this, Item, SQLType);
}

void TDatabaseSchema::UpdateSchemaVersion()
{
    // The highest version wins wherever it stands in the list; without updates the result is
    // NoSchemaVersion.
    TSchemaVersion version = NoSchemaVersion;
    for (int i = 0; i < FUpdates->Count(); ++i) {
        const TSchemaVersion v = FUpdates->GetItem(i)->GetVersion();
        if (CompareVersions(v, version) > 0)
            version = v;
    }
    FSchemaVersion = version;
}

bool TDatabaseSchema::IsEmpty() const
{
    return std::none_of(SchemaObjectKinds().begin(), SchemaObjectKinds().end(),
                        [this](const TSchemaObjectKind &Kind) {
                            return Kind.CountsAsContent && Kind.Collection(this)->Count() > 0;
                        });
}

void TDatabaseSchema::Clear()
{
    // The guard drops the links before the tables go, and runs SchemaChanged when it leaves scope,
    // after the fields below are reset, unless an outer update is still open.
    const TUpdateGuard update(this);
    FLegacyRelationships->Clear();
    for (const TSchemaObjectKind *kind : SchemaKindsRelationshipsFirst(false))
        kind->Collection(this)->Clear();
    FDefaultValues->Clear();
    FNameTemplates.clear();
    FSchemaGUID.clear();
    FObjectsNotRead.clear();
    FFromDatabase = false;
    // Numbering may restart at 1 only because every collection has just been emptied.
    FHighestItemID = 0;
    FSchemaName = QStringLiteral("Database");
    FSchemaVersion = 0;
}

void TDatabaseSchema::Assign(TPersistent *Source)
{
    if (!Source) {
        Clear();
        return;
    }
    if (auto *source = qobject_cast<TDatabaseSchema *>(Source)) {
        if (source == this)
            return;
        // A checkpoint hands over its collections directly and leaves this schema's settings
        // alone; the stream copy below would replace them.
        if (source->IsVersionCheckpoint()) {
            AssignCheckpoint(source);
            return;
        }
        // A source still being loaded is finished first, so that its upgraded form is what gets
        // copied.
        if (source->IsLoading())
            source->Loaded();
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        source->SaveToStream(&buffer);
        // Writing leaves the position at the end of the buffer; without the rewind the load would
        // find nothing to read.
        buffer.seek(0);
        LoadFromStream(&buffer);
        FixupRelationships();
        return;
    }
    TComponent::Assign(Source);
}

void TDatabaseSchema::AssignCheckpoint(TDatabaseSchema *Checkpoint)
{
    const TUpdateGuard update(this);
    FDescription = Checkpoint->FDescription;
    for (const TSchemaObjectKind *kind : SchemaKindsRelationshipsFirst(true))
        kind->Collection(this)->Assign(kind->Collection(Checkpoint));
}
