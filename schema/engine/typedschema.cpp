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
    // The run of ApplySQLFieldTypes in which the target named no profile.
    static quint64 missedRun = 0;
    TEngineProfilePtr profile;
    const TPropInfo *info = nullptr;
    {
        std::lock_guard guard(lock);
        // This runs for every field read: the target usually names the kept
        // profile letter for letter, which is quicker to see than its case.
        // A target that names none (a schema without one) is looked up once
        // for all the fields of a run.
        const QString &target = Schema->GetTargetDB();
        const quint64 run = Schema->SQLFieldTypesRun();
        if (!kept || (kept->GetEngineName() != target && !SameText(kept->GetEngineName(), target))) {
            if (kept || run == 0 || run != missedRun) {
                kept = FindEngineProfile(target);
                missedRun = kept ? 0 : run;
            }
        }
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
