/*
 * Finds the engine profile by the target database of the diagram's bound schema and lets it update
 * that schema first, then each version in the history. The versions are updated with this same
 * profile, whatever target they name themselves.
 */
#include "diagram/shapes/sqlfieldtypes.h"

#include "diagram/document/diagram.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/versions/schemaversion.h"
#include "schema/versions/versionhistory.h"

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
