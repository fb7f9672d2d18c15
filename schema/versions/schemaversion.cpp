/*
 * Creates the checkpoints of a version history and applies them to a schema. A snapshot is a full
 * copy, while a delta comes from comparing an older schema with a newer one. A delta fits only the
 * state of the next newer checkpoint, so several must be applied one after another, newest first.
 */
#include "schema/versions/schemaversion.h"

#include "rtl/objects/updateguard.h"
#include "schema/model/core/compareitem.h"
#include "schema/model/core/schemakinds.h"
#include "schema/model/core/schemaobjects.h"
#include "schema/versions/versiondelta.h"
#include "schema/versions/versionhistory.h"

#include <memory>

TDBSchemaVersion::TDBSchemaVersion(TComponent *AOwner) : TDatabaseSchema(AOwner) {}

short TDBSchemaVersion::GetMinorVersion() const
{
    return short(VersionMinor(SchemaVersion()));
}

void TDBSchemaVersion::SetMinorVersion(short Value)
{
    // Keeps the major half: version 2.5 with minor 7 becomes 2.7.
    SetSchemaVersion(MakeVersion(VersionMajor(SchemaVersion()), Value));
}

short TDBSchemaVersion::GetMajorVersion() const
{
    return short(VersionMajor(SchemaVersion()));
}

void TDBSchemaVersion::SetMajorVersion(short Value)
{
    SetSchemaVersion(MakeVersion(Value, VersionMinor(SchemaVersion())));
}

TDBSchemaVersion *TDBSchemaVersion::CreateSnapshot(TDatabaseSchema *Schema)
{
    auto snapshot = std::make_unique<TDBSchemaVersion>();
    snapshot->SetDate(Date());
    snapshot->SetSchemaGUID(Schema->GetSchemaGUID());
    // A full copy through the schema stream; assigning a schema also
    // converts its relationships and builds their ends.
    snapshot->Assign(Schema);
    // Updates and version are settled after Assign, so that nothing the copy brings along
    // overrides them.
    snapshot->GetUpdates()->Clear();
    snapshot->SetSchemaVersion(Schema->SchemaVersion());
    return snapshot.release();
}

TDBSchemaVersion *TDBSchemaVersion::CreateDelta(TDatabaseSchema *Previous, TDatabaseSchema *Schema)
{
    auto delta = std::make_unique<TDBSchemaVersion>();
    delta->SetDate(Date());
    // The delta stands for the older state, so its GUID and version come from Previous.
    delta->SetSchemaGUID(Previous->GetSchemaGUID());
    delta->SetSchemaVersion(Previous->SchemaVersion());
    if (auto *previous = qobject_cast<TDBSchemaVersion *>(Previous))
        delta->SetUpdateAdded(previous->GetUpdateAdded());
    // Previous must be the source side, because the stored items take their state from there;
    // swapped, the delta would keep the newer state.
    const TCompareSchema comparison(Previous, Schema);
    if (comparison.Items())
        StoreVersionDelta(delta.get(), *comparison.Items());
    return delta.release();
}

void TDBSchemaVersion::ApplyTo(TDatabaseSchema *Schema)
{
    const TUpdateGuard update(Schema);
    for (const TSchemaObjectKind *kind : SchemaKindsRelationshipsFirst(true))
        ApplyVersionDelta(kind->Collection(this), kind->Collection(Schema));
    Schema->SetSchemaVersion(SchemaVersion());
    Schema->SetDescription(GetDescription());
    // Only a checkpoint has a date, so a plain schema takes just version and description.
    if (auto *checkpoint = qobject_cast<TDBSchemaVersion *>(Schema))
        checkpoint->SetDate(FDate);
}

int TDBSchemaVersion::GetVersionIndex() const
{
    auto *history = qobject_cast<TSchemaVersionHistory *>(Owner());
    if (!history)
        return -1;
    for (int i = 0; i < history->GetVersionCount(); ++i)
        if (history->GetVersion(i) == this)
            return i;
    return -1;
}

void TDBSchemaVersion::Loaded()
{
    TDatabaseSchema::Loaded();
    // Has no effect while the history or its newest version is still loading; the history repeats
    // the call in its own Loaded.
    if (auto *history = qobject_cast<TSchemaVersionHistory *>(Owner()))
        history->FixupLatestVersion();
}
