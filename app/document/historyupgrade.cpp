#include "app/document/historyupgrade.h"

#include "diagram/document/diagram.h"
#include "rtl/text/sysutils.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/relationship.h"
#include "schema/versions/schemaversion.h"
#include "schema/versions/versionhistory.h"

#include <memory>

namespace {

bool SameRelationship(const TRelationship *A, const TRelationship *B)
{
    for (int side : {rsDetail, rsMaster})
        if (!SameText(A->GetTableName(side), B->GetTableName(side)) ||
            !SameText(A->GetKeyFields(side), B->GetKeyFields(side)))
            return false;
    return true;
}

// The checkpoint's relationships take the settings of the document's
// relationships of the same name that link the same tables and fields.
void CopyRelationshipOptions(TDatabaseSchema *Document, TDatabaseSchema *Checkpoint)
{
    if (!Document)
        return;
    TRelationships *relationships = Checkpoint->GetRelationships();
    for (int i = 0; i < relationships->Count(); ++i) {
        auto *target = static_cast<TRelationship *>(relationships->Items(i));
        auto *source =
            static_cast<TRelationship *>(Document->GetRelationships()->Find(target->GetName()));
        if (source && SameRelationship(source, target))
            target->Assign(source);
    }
}

} // namespace

void UpgradeVersionHistory(TDiagram *Diagram)
{
    TSchemaVersionHistory *old = Diagram->VersionHistory(false);
    if (!old || old->HistoryVersionRead() >= old->GetHistoryVersion())
        return;
    auto *document = qobject_cast<TDatabaseSchema *>(Diagram->GetDocument());
    auto fresh = std::make_unique<TSchemaVersionHistory>(Diagram);
    const int count = old->GetVersionCount();
    for (int i = count - 1; i >= 0; --i) {
        const std::unique_ptr<TDatabaseSchema> scratch(old->GetVersionSchema(old->GetVersion(i)));
        CopyRelationshipOptions(document, scratch.get());
        fresh->AddVersion(scratch.get());
    }
    // Adding a checkpoint hands the date and description of the one before
    // on to its delta, but not its flag: all three are set at the end.
    for (int i = 0; i < count; ++i) {
        TDBSchemaVersion *source = old->GetVersion(i);
        TDBSchemaVersion *target = fresh->GetVersion(i);
        target->SetDate(source->GetDate());
        target->SetUpdateAdded(source->GetUpdateAdded());
        target->SetDescription(source->GetDescription());
    }
    fresh->SetHistoryVersion(fresh->GetHistoryVersion());
    Diagram->SetStoredComponent(TDiagram::VersionHistoryName, fresh.release());
}
