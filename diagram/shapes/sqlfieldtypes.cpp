#include "diagram/shapes/sqlfieldtypes.h"

#include "diagram/document/diagram.h"
#include "rtl/text/sysutils.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/dbtypes.h"
#include "schema/model/core/schemaitem.h"
#include "schema/model/objects/domain.h"
#include "schema/model/objects/fielddefinition.h"
#include "schema/versions/schemaversion.h"
#include "schema/versions/versionhistory.h"

#include <QHash>

#include <mutex>

namespace {

// Sets the data type of a field or domain by its name. A name written as the
// data type is spelt sets it directly: setting it through the property by
// name costs more than the rest of reading a field's type.
void SetDataTypeByName(TSchemaCollectionItem *Item, const QString &Name)
{
    static const QHash<QString, TFieldDataType> types = [] {
        QHash<QString, TFieldDataType> names;
        for (int i = 0; i < FieldDataTypeCount; ++i)
            names.insert(QString::fromLatin1(FieldDataTypeNames.at(i)), TFieldDataType(i));
        return names;
    }();
    if (const auto type = types.constFind(Name); type != types.cend()) {
        if (auto *field = qobject_cast<TFieldDefinition *>(Item)) {
            field->SetDataType(*type);
            return;
        }
        if (auto *domain = qobject_cast<TDomain *>(Item)) {
            domain->SetDataType(*type);
            return;
        }
    }
    Item->SetPropValue(QStringLiteral("DataType"), Name);
}

} // namespace

void UpdateDiagramSQLFieldTypes(TDiagram *Diagram)
{
    auto *schema = qobject_cast<TDatabaseSchema *>(Diagram->GetDocument());
    if (!schema)
        return;
    const TEngineProfilePtr profile = FindEngineProfile(schema->GetTargetDB());
    if (!profile)
        return;
    profile->UpdateSQLFieldTypes(schema);
    const TSchemaVersionHistory *history = Diagram->VersionHistory();
    for (int i = 0; i < history->GetVersionCount(); ++i)
        profile->UpdateSQLFieldTypes(history->GetVersion(i));
}

void SetDataTypeFromSQLType(TDatabaseSchema *Schema, TSchemaCollectionItem *Item,
                            const QString &SQLType)
{
    // Schema files may be read on a worker thread too: the kept profile is shared.
    static std::mutex lock;
    static TEngineProfilePtr kept;
    TEngineProfilePtr profile;
    {
        std::lock_guard guard(lock);
        if (!kept || !SameText(kept->GetEngineName(), Schema->GetTargetDB()))
            kept = FindEngineProfile(Schema->GetTargetDB());
        profile = kept;
    }
    if (profile && !SQLType.isEmpty())
        SetDataTypeByName(Item, profile->SQLTypeToFieldType(SQLType));
}
