/*
 * Keeps checkpoints as owned components, oldest first, and rebuilds the state of an older one on
 * request. Adding a version replaces the former newest full copy with a delta and appends a new
 * full copy. Rebuilding starts from the last checkpoint and applies deltas backwards. The
 * component order is the only record of the version order, so it must not be disturbed.
 */
#include "schema/versions/versionhistory.h"

#include "rtl/objects/classregistry.h"
#include "rtl/text/exceptions.h"
#include "schema/versions/schemaversion.h"

#include <memory>

TSchemaVersionHistory::TSchemaVersionHistory(TComponent *AOwner) : TComponent(AOwner) {}

QList<TDBSchemaVersion *> TSchemaVersionHistory::Versions() const
{
    // Built anew on each call; components of other classes are skipped.
    QList<TDBSchemaVersion *> versions;
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto *version = qobject_cast<TDBSchemaVersion *>(Components(i)))
            versions.append(version);
    return versions;
}

int TSchemaVersionHistory::GetVersionCount() const
{
    return int(Versions().size());
}

TDBSchemaVersion *TSchemaVersionHistory::GetVersion(int Index) const
{
    const QList<TDBSchemaVersion *> versions = Versions();
    if (Index < 0 || Index >= versions.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    // Index 0 is the newest, but the list starts with the oldest: of three versions, index 0 is at
    // position 2 and index 2 at position 0.
    return versions.at(versions.size() - 1 - Index);
}

TDBSchemaVersion *TSchemaVersionHistory::GetLatestVersion() const
{
    const QList<TDBSchemaVersion *> versions = Versions();
    return versions.isEmpty() ? nullptr : versions.last();
}

TDBSchemaVersion *TSchemaVersionHistory::AddVersion(TDatabaseSchema *Schema)
{
    std::unique_ptr<TDBSchemaVersion> delta;
    // The delta has to be made first, as it is compared against the newest version, which
    // InsertVersion deletes.
    if (TDBSchemaVersion *latest = GetLatestVersion())
        delta.reset(TDBSchemaVersion::CreateDelta(latest, Schema));
    TDBSchemaVersion *snapshot = TDBSchemaVersion::CreateSnapshot(Schema);
    InsertVersion(snapshot, delta.release());
    return snapshot;
}

// Takes over both objects. With no earlier version the delta is deleted unused; with an earlier
// version but no delta, that version stays as it is.
void TSchemaVersionHistory::InsertVersion(TDBSchemaVersion *Snapshot, TDBSchemaVersion *Delta)
{
    TDBSchemaVersion *latest = GetLatestVersion();
    if (latest && Delta) {
        // The name is saved before the deletion and given to the delta afterwards, when it is free
        // again. The deleted version was the last one, so appending the delta keeps its place in
        // the order.
        const QString name = latest->GetName();
        Delta->SetSchemaVersion(latest->SchemaVersion());
        Delta->SetDate(latest->GetDate());
        Delta->SetDescription(latest->GetDescription());
        delete latest;
        InsertComponent(Delta);
        Delta->SetName(name);
    } else {
        delete Delta;
    }
    QString name;
    // Takes the first free number: with ver1 and ver3 present the new name is ver2. Names
    // therefore do not tell the order.
    for (int n = 1;; ++n) {
        name = QStringLiteral("ver%1").arg(n);
        if (!FindComponent(name))
            break;
    }
    Snapshot->SetName(name);
    InsertComponent(Snapshot);
}

TDatabaseSchema *TSchemaVersionHistory::GetVersionSchema(TDBSchemaVersion *Version,
                                                         TDatabaseSchema *Schema) const
{
    // Owns the result only if it is created here, so an exception frees it but leaves a schema
    // passed in alone.
    std::unique_ptr<TDatabaseSchema> created(Schema ? nullptr : new TDatabaseSchema);
    TDatabaseSchema *result = Schema ? Schema : created.get();
    const QList<TDBSchemaVersion *> versions = Versions();
    // Without a version, or with an empty history, the result is returned as it is.
    if (Version && !versions.isEmpty()) {
        // With v1, v2 and v3, asking for v1 starts from v3 and applies v2, then v1; asking for v3
        // applies nothing.
        TDBSchemaVersion *latest = versions.last();
        result->SetSchemaGUID(latest->GetSchemaGUID());
        result->Assign(latest);
        result->SetSchemaVersion(latest->SchemaVersion());
        // Older checkpoints follow each other backwards from the newest.
        for (qsizetype i = versions.size() - 2; i >= 0 && versions.at(i + 1) != Version; --i)
            versions.at(i)->ApplyTo(result);
    }
    created.release();
    return result;
}

TDatabaseSchema *TSchemaVersionHistory::GetLastUpdateSchema(TDatabaseSchema *Schema) const
{
    auto result = std::make_unique<TDatabaseSchema>();
    const QString guid = Schema->GetSchemaGUID();
    result->SetSchemaGUID(guid);
    const QList<TDBSchemaVersion *> versions = Versions();
    if (!versions.isEmpty()) {
        result->Assign(versions.last());
        result->SetSchemaVersion(versions.last()->SchemaVersion());
        // The flag is tested before stepping back, so the result holds the state of the newest
        // version with an update. If even the oldest has none, the result is emptied and gets its
        // GUID again.
        for (qsizetype i = versions.size() - 1;; --i) {
            if (versions.at(i)->GetUpdateAdded())
                break;
            if (i == 0) {
                result->Clear();
                result->SetSchemaGUID(guid);
                break;
            }
            versions.at(i - 1)->ApplyTo(result.get());
        }
    }
    return result.release();
}

void TSchemaVersionHistory::FixupLatestVersion()
{
    TDBSchemaVersion *latest = GetLatestVersion();
    // Both Loaded methods lead here, and the work waits until neither side is loading.
    if (latest && !latest->IsLoading() && !IsLoading())
        latest->FixupRelationships();
}

void TSchemaVersionHistory::GetChildren(const std::function<void(TComponent *)> &Proc, TComponent *)
{
    // Passing the versions on oldest first lets a reader that adds them in stream order restore
    // the version order.
    for (TDBSchemaVersion *version : Versions())
        Proc(version);
}

void TSchemaVersionHistory::Loaded()
{
    TComponent::Loaded();
    FixupLatestVersion();
}

void RegisterVersionHistoryClasses()
{
    RegisterClass<TDBSchemaVersion>();
    RegisterClass<TSchemaVersionHistory>();
}
