// The transient root object of a schema stream: it exists only while a .dbs
// stream is written or read, and points at the schema's own collections.
#pragma once

#include "schema/model/export.h"

#include "rtl/objects/component.h"

// Names are enough here, since the header uses these classes only through pointers; the source
// file includes the full definitions.
class TDatabaseSchema;
class TStrings;
class TDatabaseUpdates;
class TDomains;
class TSequences;
class TViewDefinitions;
class TStoredProcDefinitions;
class TModuleDefinitions;
class TTableDefinitions;
class TRelationships;
class TEnumerations;
class TCustomObjects;
class TSQLScripts;

// The code that moc generates for the pointer properties needs the complete types. These lines
// make it include them, without every user of this header doing so. A new property of another
// pointer type needs its header here too, unless one of these brings it in.
Q_MOC_INCLUDE("schema/model/core/schemaobjects.h")
Q_MOC_INCLUDE("rtl/objects/stringlist.h")

class ORVANE_SCHEMA_MODEL_EXPORT TPersistentDatabaseSchema : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(QString TargetDB MEMBER TargetDB)
    Q_PROPERTY(QString SchemaID MEMBER SchemaID)
    Q_PROPERTY(TDomains *Domains READ GetDomains WRITE SetDomains)
    Q_PROPERTY(TSequences *Sequences READ GetSequences WRITE SetSequences)
    Q_PROPERTY(TViewDefinitions *ViewDefs READ GetViewDefs WRITE SetViewDefs)
    Q_PROPERTY(TStoredProcDefinitions *StoredProcs READ GetStoredProcs WRITE SetStoredProcs)
    Q_PROPERTY(TModuleDefinitions *Modules READ GetModules WRITE SetModules)
    Q_PROPERTY(TCustomObjects *CustomObjects READ GetCustomObjects WRITE SetCustomObjects)
    Q_PROPERTY(TRelationships *Relationships READ GetRelationships WRITE SetRelationships)
    Q_PROPERTY(TTableDefinitions *TableDefs READ GetTableDefs WRITE SetTableDefs)
    Q_PROPERTY(TEnumerations *Enumerations READ GetEnumerations WRITE SetEnumerations)
    Q_PROPERTY(TDatabaseUpdates *Updates READ GetUpdates WRITE SetUpdates)
    Q_PROPERTY(TSQLScripts *Scripts READ GetScripts WRITE SetScripts)
    Q_PROPERTY(TStrings *CustomFieldProps READ GetCustomFieldProps WRITE SetCustomFieldProps)
    Q_PROPERTY(TStrings *DefaultValues READ GetDefaultValues WRITE SetDefaultValues)
    Q_PROPERTY(QString NameTemplates MEMBER NameTemplates)
    Q_PROPERTY(QString SchemaName MEMBER SchemaName)
    Q_PROPERTY(QString Description MEMBER Description)
    Q_PROPERTY(QString Author MEMBER Author)
    Q_PROPERTY(QString CompanyName MEMBER CompanyName)
    Q_PROPERTY(QString LegalCopyright MEMBER LegalCopyright)
    Q_PROPERTY(bool EncloseIdentifiersInQuotes MEMBER EncloseIdentifiersInQuotes)
    Q_PROPERTY(QString SystemTableName MEMBER SystemTableName)
    Q_PROPERTY(short MinorVersion MEMBER MinorVersion)
    Q_PROPERTY(short MajorVersion MEMBER MajorVersion)
    Q_CLASSINFO("default:EncloseIdentifiersInQuotes", "True")
public:
    // Points the root at the schema's collections and lists.
    explicit TPersistentDatabaseSchema(TDatabaseSchema *Schema);

    // The getters return the schema's live objects and not copies, so a change made through them
    // is a change to the schema. The setters replace the contents of those objects and leave Value
    // with the caller.
    TDomains *GetDomains() const;
    void SetDomains(TDomains *Value);
    TSequences *GetSequences() const;
    void SetSequences(TSequences *Value);
    TViewDefinitions *GetViewDefs() const;
    void SetViewDefs(TViewDefinitions *Value);
    TStoredProcDefinitions *GetStoredProcs() const;
    void SetStoredProcs(TStoredProcDefinitions *Value);
    TModuleDefinitions *GetModules() const;
    void SetModules(TModuleDefinitions *Value);
    TCustomObjects *GetCustomObjects() const;
    void SetCustomObjects(TCustomObjects *Value);
    TRelationships *GetRelationships() const;
    void SetRelationships(TRelationships *Value);
    TTableDefinitions *GetTableDefs() const;
    void SetTableDefs(TTableDefinitions *Value);
    TEnumerations *GetEnumerations() const;
    void SetEnumerations(TEnumerations *Value);
    TDatabaseUpdates *GetUpdates() const;
    void SetUpdates(TDatabaseUpdates *Value);
    TSQLScripts *GetScripts() const;
    void SetScripts(TSQLScripts *Value);
    // The schema's own name for this list is CustomProps; the property name here is the one the
    // stream sees.
    TStrings *GetCustomFieldProps() const;
    void SetCustomFieldProps(TStrings *Value);
    TStrings *GetDefaultValues() const;
    void SetDefaultValues(TStrings *Value);

    // Copies the settings between the root and the schema.
    void TakeSettingsFrom(TDatabaseSchema *Schema);
    // Call this once reading is done, as the settings reach the schema in no other way. The
    // collections need no such call.
    void GiveSettingsTo(TDatabaseSchema *Schema) const;

    // These members back the MEMBER properties directly. Changing one has no effect on the schema
    // until GiveSettingsTo runs.
    QString TargetDB;
    // Exchanged with the schema's SchemaGUID.
    QString SchemaID;
    QString NameTemplates;
    QString SchemaName;
    QString Description;
    QString Author;
    QString CompanyName;
    QString LegalCopyright;
    // The initial value must agree with the default:EncloseIdentifiersInQuotes class info above,
    // so that a root just made and the declared default say the same.
    bool EncloseIdentifiersInQuotes = true;
    QString SystemTableName;
    // Neither version number is copied by TakeSettingsFrom or GiveSettingsTo, so whoever writes or
    // reads the stream has to set or check them on the root.
    short MinorVersion = 0;
    short MajorVersion = 0;

private:
    // Set once by the constructor and used without a null check by the collection getters and
    // setters, so it must be a valid schema that outlives their use. The root does not delete it.
    TDatabaseSchema *FSchema;
};
