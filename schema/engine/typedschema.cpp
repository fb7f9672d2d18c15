#include "schema/engine/typedschema.h"

#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"

#include "rtl/objects/typinfo.h"
#include "rtl/text/sysutils.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/dbtypes.h"
#include "schema/model/core/schemaitem.h"

#include <mutex>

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
    if (!profile || SQLType.isEmpty())
        return;
    // Through the property's direct access: this runs for every field read.
    static const QString dataType = QStringLiteral("DataType");
    if (const TPropInfo *info = GetPropInfo(Item, dataType))
        SetOrdProp(Item, *info, profile->SQLTypeToDataType(SQLType));
}

std::unique_ptr<TDatabaseSchema> NewTypedSchema()
{
    auto schema = std::make_unique<TDatabaseSchema>();
    schema->SQLFieldTypeHook = SetDataTypeFromSQLType;
    return schema;
}
