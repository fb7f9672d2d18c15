// TDatabaseSchema: the root of one schema. It owns every object collection,
// the schema-wide settings and the bookkeeping that keeps the model whole:
// ItemIDs, the schema's identity GUID, the derived version, the tables'
// run-time links and the conversion of older stored forms after loading.
#pragma once

#include "schema/model/export.h"

#include "rtl/objects/component.h"
#include "rtl/streams/filer.h"
#include "schema/model/core/keynames.h"
#include "schema/model/core/schemaroutines.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QIODevice;
class TStrings;
class TStringList;
class TSchemaCollectionItem;
class TSchemaItemsCollection;
class TDatabaseUpdates;
class TDomains;
class TSequences;
class TViewDefinitions;
class TStoredProcDefinitions;
class TModuleDefinitions;
class TTableDefinitions;
class TTableDefinition;
class TIndexDefinition;
class TRelationships;
class TEnumerations;
class TCustomObjects;
class TSQLScripts;
class TCompareItem;

Q_MOC_INCLUDE("schema/model/core/schemaobjects.h")

class TDatabaseSchema;

// Callback of ForEachItem; setting Stop ends the iteration.
using TSchemaItemProc = std::function<void(TDatabaseSchema *Schema, TSchemaCollectionItem *Item,
                                           void *Data, bool &Stop)>;
// Sets an object's data type from its SQL type (see TDatabaseSchema::SQLFieldTypeHook).
using TSQLFieldTypeHook = std::function<void(TDatabaseSchema *Schema, TSchemaCollectionItem *Item,
                                             const QString &SQLType)>;

class ORVANE_SCHEMA_MODEL_EXPORT TDatabaseSchema : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(QString TargetDB READ GetTargetDB WRITE SetTargetDB)
    Q_PROPERTY(TDatabaseUpdates *Updates READ GetUpdates WRITE SetUpdates)
    Q_PROPERTY(TDomains *Domains READ GetDomains WRITE SetDomains)
    Q_PROPERTY(TSequences *Sequences READ GetSequences WRITE SetSequences)
    Q_PROPERTY(TViewDefinitions *ViewDefs READ GetViewDefs WRITE SetViewDefs)
    Q_PROPERTY(TStoredProcDefinitions *StoredProcs READ GetStoredProcs WRITE SetStoredProcs)
    Q_PROPERTY(TModuleDefinitions *Modules READ GetModules WRITE SetModules)
    Q_PROPERTY(TCustomObjects *CustomObjects READ GetCustomObjects WRITE SetCustomObjects)
    Q_PROPERTY(TRelationships *Relationships READ GetRelationships WRITE SetRelationships)
    Q_PROPERTY(TTableDefinitions *TableDefs READ GetTableDefs WRITE SetTableDefs)
    Q_PROPERTY(TEnumerations *Enumerations READ GetEnumerations WRITE SetEnumerations)
    Q_PROPERTY(TSQLScripts *Scripts READ GetScripts WRITE SetScripts)
    Q_PROPERTY(QString SchemaName READ GetSchemaName WRITE SetSchemaName)
    Q_PROPERTY(QString VersionLabel READ GetVersionLabel WRITE SetVersionLabel STORED false)
    Q_PROPERTY(QString Description READ GetDescription WRITE SetDescription)
    Q_PROPERTY(QString Author READ GetAuthor WRITE SetAuthor)
    Q_PROPERTY(QString CompanyName READ GetCompanyName WRITE SetCompanyName)
    Q_PROPERTY(QString LegalCopyright READ GetLegalCopyright WRITE SetLegalCopyright)
    Q_PROPERTY(TStrings *CustomProps READ GetCustomProps WRITE SetCustomProps)
    Q_PROPERTY(int LibVersion READ GetLibVersion WRITE SetLibVersion)
    Q_PROPERTY(QString DSDFileName READ GetDSDFileName WRITE SetDSDFileName)
    Q_PROPERTY(bool EncloseIdentifiersInQuotes READ GetEncloseIdentifiersInQuotes WRITE
                   SetEncloseIdentifiersInQuotes)
    Q_PROPERTY(TStrings *DefaultValues READ GetDefaultValues WRITE SetDefaultValues)
    Q_PROPERTY(QString NameTemplates READ GetNameTemplates WRITE SetNameTemplates)
    Q_PROPERTY(QString SystemTableName READ GetSystemTableName WRITE SetSystemTableName)
    Q_CLASSINFO("default:EncloseIdentifiersInQuotes", "True")
    Q_CLASSINFO("stored:Updates", "IsCollectionStored")
    Q_CLASSINFO("stored:Domains", "IsCollectionStored")
    Q_CLASSINFO("stored:Sequences", "IsCollectionStored")
    Q_CLASSINFO("stored:ViewDefs", "IsCollectionStored")
    Q_CLASSINFO("stored:StoredProcs", "IsCollectionStored")
    Q_CLASSINFO("stored:Modules", "IsCollectionStored")
    Q_CLASSINFO("stored:CustomObjects", "IsCollectionStored")
    Q_CLASSINFO("stored:Relationships", "IsCollectionStored")
    Q_CLASSINFO("stored:TableDefs", "IsCollectionStored")
    Q_CLASSINFO("stored:Enumerations", "IsCollectionStored")
    Q_CLASSINFO("stored:Scripts", "IsCollectionStored")
public:
    // The library version that every stream written carries.
    static constexpr int CurrentLibVersion = 329;

    Q_INVOKABLE explicit TDatabaseSchema(TComponent *AOwner = nullptr);
    ~TDatabaseSchema() override;

    // Published properties.
    const QString &GetTargetDB() const { return FTargetDB; }
    void SetTargetDB(const QString &Value) { FTargetDB = Value; }
    TDatabaseUpdates *GetUpdates() const { return FUpdates; }
    void SetUpdates(TDatabaseUpdates *Value);
    TDomains *GetDomains() const { return FDomains; }
    void SetDomains(TDomains *Value);
    TSequences *GetSequences() const { return FSequences; }
    void SetSequences(TSequences *Value);
    TViewDefinitions *GetViewDefs() const { return FViewDefs; }
    void SetViewDefs(TViewDefinitions *Value);
    TStoredProcDefinitions *GetStoredProcs() const { return FStoredProcs; }
    void SetStoredProcs(TStoredProcDefinitions *Value);
    TModuleDefinitions *GetModules() const { return FModules; }
    void SetModules(TModuleDefinitions *Value);
    TCustomObjects *GetCustomObjects() const { return FCustomObjects; }
    void SetCustomObjects(TCustomObjects *Value);
    TRelationships *GetRelationships() const { return FRelationships; }
    void SetRelationships(TRelationships *Value);
    TTableDefinitions *GetTableDefs() const { return FTableDefs; }
    void SetTableDefs(TTableDefinitions *Value);
    TEnumerations *GetEnumerations() const { return FEnumerations; }
    void SetEnumerations(TEnumerations *Value);
    TSQLScripts *GetScripts() const { return FScripts; }
    void SetScripts(TSQLScripts *Value);
    const QString &GetSchemaName() const { return FSchemaName; }
    void SetSchemaName(const QString &Value) { FSchemaName = Value; }
    QString GetVersionLabel() const { return VersionToStr(FSchemaVersion); }
    void SetVersionLabel(const QString &) {}
    const QString &GetDescription() const { return FDescription; }
    void SetDescription(const QString &Value) { FDescription = Value; }
    const QString &GetAuthor() const { return FAuthor; }
    void SetAuthor(const QString &Value) { FAuthor = Value; }
    const QString &GetCompanyName() const { return FCompanyName; }
    void SetCompanyName(const QString &Value) { FCompanyName = Value; }
    const QString &GetLegalCopyright() const { return FLegalCopyright; }
    void SetLegalCopyright(const QString &Value) { FLegalCopyright = Value; }
    TStrings *GetCustomProps() const;
    void SetCustomProps(TStrings *Value);
    int GetLibVersion() const { return CurrentLibVersion; }
    // Remembered only while the schema is being read from a stream.
    void SetLibVersion(int Value);
    const QString &GetDSDFileName() const { return FDSDFileName; }
    void SetDSDFileName(const QString &Value) { FDSDFileName = Value; }
    bool GetEncloseIdentifiersInQuotes() const { return FEncloseIdentifiersInQuotes; }
    void SetEncloseIdentifiersInQuotes(bool Value) { FEncloseIdentifiersInQuotes = Value; }
    TStrings *GetDefaultValues() const;
    void SetDefaultValues(TStrings *Value);
    const QString &GetNameTemplates() const { return FNameTemplates; }
    void SetNameTemplates(const QString &Value) { FNameTemplates = Value; }
    const QString &GetSystemTableName() const { return FSystemTableName; }
    void SetSystemTableName(const QString &Value) { FSystemTableName = Value; }

    TRelationships *LegacyRelationships() const { return FLegacyRelationships; }
    TSchemaVersion SchemaVersion() const { return FSchemaVersion; }
    void SetSchemaVersion(TSchemaVersion Value) { FSchemaVersion = Value; }
    int StoredLibVersion() const { return FStoredLibVersion; }
    bool LinksBuilt() const { return FLinksBuilt; }

    // Called for every error while a stream is read into the schema.
    TReaderError OnReadError;
    // Keeps the data types of this schema's fields and domains in step with
    // their SQL types (ApplySQLFieldTypes, NotifySQLFieldTypeChanged); set by
    // whoever owns the schema, none by default. It belongs to this object,
    // not to its content: Assign and reading a stream leave it as it is.
    TSQLFieldTypeHook SQLFieldTypeHook;

    // Virtual operations.
    virtual void SchemaChanged();
    virtual void UpgradeLibVersion();
    virtual void ConvertViewDefs();
    virtual void SaveToStream(QIODevice *Stream);
    virtual void LoadFromStream(QIODevice *Stream);
    virtual void UpdateSchemaVersion();
    // True for version checkpoints, whose names are not checked.
    virtual bool IsVersionCheckpoint() const { return false; }

    void Assign(TPersistent *Source) override;
    void Loaded() override;
    void DefineProperties(TFiler *Filer) override;

    void Clear();
    void BeginUpdate();
    void EndUpdate();
    bool IsUpdating() const { return FUpdateCount > 0; }

    int NextItemID() { return ++FHighestItemID; }
    int HighestItemID() const { return FHighestItemID; }
    void RaiseHighestItemID(int Value);
    QString GetSchemaGUID();
    void ResetSchemaGUID() { FSchemaGUID.clear(); }
    // Sets the GUID as read from a stream.
    void SetSchemaGUID(const QString &Value) { FSchemaGUID = Value; }

    TTableDefinition *FindTable(const QString &TableName) const;
    // The first index of that name in any table, in table order; with
    // Accept, the first that it accepts.
    TIndexDefinition *
    FindIndex(const QString &IndexName,
              const std::function<bool(const TIndexDefinition *)> &Accept = {}) const;
    // Copies the domains' settings into every field that follows one.
    void ApplyDomains();
    TSchemaCollectionItem *FindItemByID(int ItemID);
    // Whether no table, view or routine but Item has the name; routines of
    // the name that are overloads of Item (TStoredProcDefinition::IsOverloadOf)
    // leave it free for a routine, and so do all routines for one whose
    // parameters are not known yet.
    bool IsTopLevelNameUnique(const TSchemaCollectionItem *Item, const QString &Name) const;
    // Tables, legacy views (and modules) and stored procedures share one name space.
    static bool IsTopLevelObject(const TSchemaCollectionItem *Item);
    // Visits the collections in schema order; True when a callback stopped it.
    bool ForEachItem(const QMetaObject *ItemClass, bool Exact, void *Data,
                     const TSchemaItemProc &Proc);
    // A TSchemaItemProc that names an unnamed object after its kind.
    static void AssignMissingName(TDatabaseSchema *Schema, TSchemaCollectionItem *Item, void *Data,
                                  bool &Stop);
    QString QuoteObjectName(const QString &Name, const QString &QuoteStyle) const;

    // The names of the tables' keys, indexes and checks, gathered when
    // first asked for and kept up to date from then on.
    TKeyNames &KeyNames();
    TKeyNames *KeyNamesIfGathered() const { return FKeyNames.get(); }
    void ForgetKeyNames() { FKeyNames.reset(); }

    void SetLinksBuilt(bool Value);
    void BuildLinks();
    void ClearLinks();
    void ApplySQLFieldTypes();
    // While ApplySQLFieldTypes runs, a number no other run of it has had;
    // else 0. Within one run the schema's target stays as it is, so the hook
    // may keep what it found (or did not find) for it until the next run.
    quint64 SQLFieldTypesRun() const { return FSQLFieldTypesRun; }
    void NotifySQLFieldTypeChanged(TSchemaCollectionItem *Item, const QString &SQLType);
    bool IsEmpty() const;
    // Appends comparison nodes for every object collection against Other
    // (none: every object is listed as missing); objects are matched by
    // ItemID when the two SchemaGUIDs agree, else by kind and name.
    void Compare(TDatabaseSchema *Other, QList<TCompareItem *> &List,
                 TCompareItem *Parent = nullptr);
    void FixupRelationships();
    // The ends of a table named after one other table ("STORE", "STORE2")
    // take those names in an order of their own, whatever the order in which
    // their relationships were read: a script and a catalog meet the foreign
    // keys of two tables that refer to each other in other orders.
    void NameRelationEndsInOrder();
    void UpdateDetailCardinality();

    // Schema files.
    void SaveToFile(const QString &FileName);
    void LoadFromFile(const QString &FileName);
    void LoadFromSchemaFile(const QString &FileName);
    void LoadFromDiagramFile(const QString &FileName);
    QByteArray SaveToString();
    void LoadFromString(const QByteArray &Data);

    // The objects that whoever filled the schema (a script's reader, a
    // catalog import) could not read or left out, by name. They are not
    // stored: a comparison passes over an object that only the other side
    // holds when this side names it, so that an update never drops or makes
    // again what one side could not see.
    void AddObjectNotRead(const QString &Name);
    // Whether the schema was read from a live database's catalog, which
    // gives back only what an engine keeps: a comparison with it passes over
    // what the designer alone knows (see IsKeptByNoEngine). Not stored; a
    // cleared schema is none.
    bool GetFromDatabase() const { return FFromDatabase; }
    void SetFromDatabase(bool Value) { FFromDatabase = Value; }
    bool IsObjectNotRead(const QString &Name) const;
    const QStringList &ObjectsNotRead() const { return FObjectsNotRead; }
    // Views (and legacy views) whose statement names an object not read
    // would break a script made from the schema: each is taken out and named
    // not read in turn, and Report is told of it with the object it names.
    void LeaveOutViewsOverObjectsNotRead(
        const std::function<void(const QString &View, const QString &Object)> &Report);

private:
    // The stored test of the object collections: stored when not empty.
    Q_INVOKABLE bool IsCollectionStored(const QString &Property) const;
    // Takes the objects of a version checkpoint (not its updates, scripts or settings).
    void AssignCheckpoint(TDatabaseSchema *Checkpoint);
    void DoReadError(TReader *Reader, const QString &Message, bool &Handled);

    TRelationships *FLegacyRelationships;
    TDatabaseUpdates *FUpdates;
    TDomains *FDomains;
    TSequences *FSequences;
    TViewDefinitions *FViewDefs;
    TStoredProcDefinitions *FStoredProcs;
    TModuleDefinitions *FModules;
    TTableDefinitions *FTableDefs;
    TRelationships *FRelationships;
    TEnumerations *FEnumerations;
    TCustomObjects *FCustomObjects;
    TSQLScripts *FScripts;
    TSchemaVersion FSchemaVersion = 0;
    QString FSchemaName;
    QString FDescription;
    bool FLinksBuilt = false;
    TStringList *FCustomProps;
    TStringList *FDefaultValues;
    QString FNameTemplates;
    int FHighestItemID = 0;
    QString FSchemaGUID;
    QString FTargetDB;
    quint64 FSQLFieldTypesRun = 0;
    QString FSystemTableName;
    QString FCompanyName;
    QString FLegalCopyright;
    QString FAuthor;
    int FUpdateCount = 0;
    QStringList FObjectsNotRead;
    bool FFromDatabase = false;
    QString FDSDFileName;
    int FStoredLibVersion = 0;
    bool FLibVersionRead = false;
    bool FEncloseIdentifiersInQuotes = true;
    std::unique_ptr<TKeyNames> FKeyNames;
};
