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
    // Schema files may be read on a worker thread too: the kept profile, and
    // the property of the last kind of item, are shared.
    static std::mutex lock;
    static TEngineProfilePtr kept;
    static const QMetaObject *keptClass = nullptr;
    static const TPropInfo *keptInfo = nullptr;
    TEngineProfilePtr profile;
    const TPropInfo *info = nullptr;
    {
        std::lock_guard guard(lock);
        // This runs for every field read: the target usually names the kept
        // profile letter for letter, which is quicker to see than its case.
        const QString &target = Schema->GetTargetDB();
        if (!kept || (kept->GetEngineName() != target && !SameText(kept->GetEngineName(), target)))
            kept = FindEngineProfile(target);
        profile = kept;
        // Through the property's direct access, looked up once for each kind
        // of item in a row (fields, then domains).
        if (const QMetaObject *itemClass = Item->metaObject(); itemClass != keptClass) {
            static const QString dataType = QStringLiteral("DataType");
            keptInfo = GetPropInfo(itemClass, dataType);
            keptClass = itemClass;
        }
        info = keptInfo;
    }
    if (!profile || SQLType.isEmpty() || !info)
        return;
    SetOrdProp(Item, *info, profile->SQLTypeToDataType(SQLType));
}

std::unique_ptr<TDatabaseSchema> NewTypedSchema()
{
    auto schema = std::make_unique<TDatabaseSchema>();
    schema->SQLFieldTypeHook = SetDataTypeFromSQLType;
    return schema;
}
