// The version history of a schema document: its checkpoints, oldest first as
// owned components, the newest a full copy of the schema and every older one
// a delta against the next newer one. Any checkpoint's schema is rebuilt from
// the newest copy by applying the deltas backwards.
#pragma once

#include "schema/versions/export.h"

#include "rtl/objects/component.h"

class TDatabaseSchema;
class TDBSchemaVersion;

class ORVANE_SCHEMA_VERSIONS_EXPORT TSchemaVersionHistory : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(int HistoryVersion READ GetHistoryVersion WRITE SetHistoryVersion)
public:
    // The current history format.
    static constexpr int CurrentHistoryVersion = 2;

    Q_INVOKABLE explicit TSchemaVersionHistory(TComponent *AOwner = nullptr);

    int GetHistoryVersion() const { return CurrentHistoryVersion; }
    void SetHistoryVersion(int Value) { FHistoryVersion = Value; }
    // The format read from a stream; 1 for a history that read none.
    int HistoryVersionRead() const { return FHistoryVersion; }

    // Adds a checkpoint of the schema as the newest (the previous newest
    // becomes a delta) and returns it.
    TDBSchemaVersion *AddVersion(TDatabaseSchema *Schema);
    // Puts a new snapshot in as the newest checkpoint; Delta (the delta of
    // the previous newest against the snapshot, none for an empty history)
    // replaces the previous newest and takes its name, version, date and
    // description. The history takes both.
    void InsertVersion(TDBSchemaVersion *Snapshot, TDBSchemaVersion *Delta);
    TDBSchemaVersion *GetLatestVersion() const;
    int GetVersionCount() const;
    // The checkpoint at Index, 0 the newest; raises EListError outside the list.
    TDBSchemaVersion *GetVersion(int Index) const;
    // The schema as of the checkpoint, built into Schema or, when none is
    // given, into a new schema that the caller owns. A checkpoint that is
    // not in the history gives the oldest state.
    TDatabaseSchema *GetVersionSchema(TDBSchemaVersion *Version,
                                      TDatabaseSchema *Schema = nullptr) const;
    // A new schema (owned by the caller) as of the newest checkpoint flagged
    // UpdateAdded, with the given schema's SchemaGUID; empty when no
    // checkpoint is flagged.
    TDatabaseSchema *GetLastUpdateSchema(TDatabaseSchema *Schema) const;
    // Converts the relationships of the newest checkpoint once it and the
    // history have both finished loading.
    void FixupLatestVersion();

    void GetChildren(const std::function<void(TComponent *)> &Proc, TComponent *Root) override;
    TComponent *GetChildOwner() override { return this; }
    void Loaded() override;

private:
    QList<TDBSchemaVersion *> Versions() const;

    int FHistoryVersion = 1;
};

// Registers TDBSchemaVersion and TSchemaVersionHistory with the component
// streaming, so that documents holding a version history can be read; the
// program calls it at start.
ORVANE_SCHEMA_VERSIONS_EXPORT void RegisterVersionHistoryClasses();
