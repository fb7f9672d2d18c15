/*
 * Holds a domain's SQL type and name and passes their changes on: a new type is reported to the
 * schema, a new name is written into the fields that refer to the old one. Both work without a
 * schema, when there is nobody to tell.
 */
#include "schema/model/domain.h"

#include "schema/model/databaseschema.h"
#include "schema/model/fielddefinition.h"
#include "schema/model/schemaroutines.h"

TDomain::TDomain(TCollection *Collection) : TSchemaCollectionItem(Collection) {}

void TDomain::SetSQLFieldType(const QString &Value)
{
    const QString sqlType = ExtractTypeName(Value);
    if (sqlType == FSQLFieldType)
        return;
    FSQLFieldType = sqlType;
    if (TDatabaseSchema *schema = GetSchema())
        schema->NotifySQLFieldTypeChanged(this, FSQLFieldType);
}

void TDomain::AssignState(TSchemaCollectionItem *Source)
{
    // Written straight to the field, because the setter would notify the schema.
    if (auto *source = qobject_cast<TDomain *>(Source))
        FSQLFieldType = source->FSQLFieldType;
}

void TDomain::NameChanged(const QString &OldName)
{
    TDatabaseSchema *schema = GetSchema();
    if (OldName.isEmpty() || !schema)
        return;
    RenameFieldReferences(schema, &TFieldDefinition::GetDomain, &TFieldDefinition::SetDomain,
                          OldName, GetName());
}

QString TDomain::GetSchemaClassName() const
{
    return QStringLiteral("Domain");
}

TDomains::TDomains(TPersistent *AOwner) : TSchemaItemsCollection(AOwner, &TDomain::staticMetaObject)
{}
