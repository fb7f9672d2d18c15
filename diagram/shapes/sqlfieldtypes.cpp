#include "diagram/shapes/sqlfieldtypes.h"

#include "diagram/document/diagram.h"
#include "rtl/text/sysutils.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/dbtypes.h"
#include "schema/model/core/schemaitem.h"
#include "schema/versions/schemaversion.h"
#include "schema/versions/versionhistory.h"

#include <QVariant>

#include <mutex>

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
        Item->setProperty("DataType", QVariant::fromValue(profile->SQLTypeToDataType(SQLType)));
}
