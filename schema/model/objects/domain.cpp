#include "schema/model/objects/domain.h"

#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaroutines.h"
#include "schema/model/objects/fielddefinition.h"
#include "schema/model/objects/scaleinsize.h"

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

void TDomain::SetPropValue(const QString &PropName, const QString &Value)
{
    if (IsScaleInSize(PropName, FDataType))
        TSchemaCollectionItem::SetPropValue(QStringLiteral("Size"), ScaleSizeText(Value));
    else
        TSchemaCollectionItem::SetPropValue(PropName, Value);
}

QString TDomain::GetPropValue(const QString &PropName, const TPropInfo *Info)
{
    if (!Info && IsScaleInSize(PropName, FDataType))
        return QString::number(FSize);
    return TSchemaCollectionItem::GetPropValue(PropName, Info);
}

TDomains::TDomains(TPersistent *AOwner) : TSchemaItemsCollection(AOwner, &TDomain::staticMetaObject)
{}
