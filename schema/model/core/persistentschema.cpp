/*
 * Gives a schema stream one root object whose properties reach into a TDatabaseSchema. Collections
 * and lists are passed through to the schema at once, by getters that return its own objects and
 * setters that assign into them. Plain settings are held in the root's members instead, so they
 * need a separate step: TakeSettingsFrom before the root is written, GiveSettingsTo after it is
 * read.
 */
#include "schema/model/core/persistentschema.h"

#include "rtl/objects/stringlist.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"

TPersistentDatabaseSchema::TPersistentDatabaseSchema(TDatabaseSchema *Schema) : FSchema(Schema) {}

// Defines the getter and setter of one property. The setter copies the contents of Value into the
// schema's object through Assign and does not keep the pointer, so the schema's object stays the
// same one. Prop must be the name used by the schema's own getter as well.
#define ORVANE_ROOT_COLLECTION(Type, Prop)                                                         \
    Type *TPersistentDatabaseSchema::Get##Prop() const                                             \
    {                                                                                              \
        return FSchema->Get##Prop();                                                               \
    }                                                                                              \
    void TPersistentDatabaseSchema::Set##Prop(Type *Value)                                         \
    {                                                                                              \
        FSchema->Get##Prop()->Assign(Value);                                                       \
    }

ORVANE_ROOT_COLLECTION(TDomains, Domains)
ORVANE_ROOT_COLLECTION(TSequences, Sequences)
ORVANE_ROOT_COLLECTION(TViewDefinitions, ViewDefs)
ORVANE_ROOT_COLLECTION(TStoredProcDefinitions, StoredProcs)
ORVANE_ROOT_COLLECTION(TModuleDefinitions, Modules)
ORVANE_ROOT_COLLECTION(TCustomObjects, CustomObjects)
ORVANE_ROOT_COLLECTION(TRelationships, Relationships)
ORVANE_ROOT_COLLECTION(TTableDefinitions, TableDefs)
ORVANE_ROOT_COLLECTION(TEnumerations, Enumerations)
ORVANE_ROOT_COLLECTION(TDatabaseUpdates, Updates)
ORVANE_ROOT_COLLECTION(TSQLScripts, Scripts)
ORVANE_ROOT_COLLECTION(TStrings, DefaultValues)

#undef ORVANE_ROOT_COLLECTION

TStrings *TPersistentDatabaseSchema::GetCustomFieldProps() const
{
    // Written out by hand because the schema calls this list CustomProps, which the macro's single
    // name cannot express.
    return FSchema->GetCustomProps();
}

void TPersistentDatabaseSchema::SetCustomFieldProps(TStrings *Value)
{
    FSchema->GetCustomProps()->Assign(Value);
}

void TPersistentDatabaseSchema::TakeSettingsFrom(TDatabaseSchema *Schema)
{
    // The values come from the argument and not from FSchema. MinorVersion and MajorVersion are
    // not among them and must be set on the root separately.
    NameTemplates = Schema->GetNameTemplates();
    SchemaName = Schema->GetSchemaName();
    Description = Schema->GetDescription();
    Author = Schema->GetAuthor();
    CompanyName = Schema->GetCompanyName();
    LegalCopyright = Schema->GetLegalCopyright();
    EncloseIdentifiersInQuotes = Schema->GetEncloseIdentifiersInQuotes();
    SystemTableName = Schema->GetSystemTableName();
    SchemaID = Schema->GetSchemaGUID();
    TargetDB = Schema->GetTargetDB();
}

void TPersistentDatabaseSchema::GiveSettingsTo(TDatabaseSchema *Schema) const
{
    // Each setting is written whether or not the stream held it, so on a new root a property that
    // was left out overwrites the schema's value with the member's initial one.
    Schema->SetSchemaName(SchemaName);
    Schema->SetDescription(Description);
    Schema->SetSchemaGUID(SchemaID);
    Schema->SetTargetDB(TargetDB);
    Schema->SetAuthor(Author);
    Schema->SetCompanyName(CompanyName);
    Schema->SetLegalCopyright(LegalCopyright);
    Schema->SetEncloseIdentifiersInQuotes(EncloseIdentifiersInQuotes);
    Schema->SetSystemTableName(SystemTableName);
    Schema->SetNameTemplates(NameTemplates);
}
