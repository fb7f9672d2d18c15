// One checkpoint of a schema's version history. The newest checkpoint of a
// history is a full copy of the schema; every older one holds only a delta:
// the older state of each object that differs from the next newer checkpoint
// and markers for the objects that did not exist yet.
#pragma once

#include "schema/versions/export.h"

#include "rtl/text/sysutils.h"
#include "schema/model/core/databaseschema.h"

Q_MOC_INCLUDE("schema/model/core/schemaobjects.h")
Q_MOC_INCLUDE("rtl/objects/stringlist.h")

class ORVANE_SCHEMA_VERSIONS_EXPORT TDBSchemaVersion : public TDatabaseSchema
{
    Q_OBJECT
    // Settings a checkpoint does not keep in its stream.
    Q_PROPERTY(QString TargetDB READ GetTargetDB WRITE SetTargetDB STORED false)
    Q_PROPERTY(TDatabaseUpdates *Updates READ GetUpdates WRITE SetUpdates STORED false)
    Q_PROPERTY(QString SchemaName READ GetSchemaName WRITE SetSchemaName STORED false)
    Q_PROPERTY(TStrings *CustomProps READ GetCustomProps WRITE SetCustomProps STORED false)
    Q_PROPERTY(short MinorVersion READ GetMinorVersion WRITE SetMinorVersion)
    Q_PROPERTY(short MajorVersion READ GetMajorVersion WRITE SetMajorVersion)
    Q_PROPERTY(double Date READ GetDate WRITE SetDate)
    Q_PROPERTY(bool UpdateAdded READ GetUpdateAdded WRITE SetUpdateAdded)
    Q_CLASSINFO("float:Date", "date")
public:
    Q_INVOKABLE explicit TDBSchemaVersion(TComponent *AOwner = nullptr);

    // The two halves of the packed schema version.
    short GetMinorVersion() const;
    void SetMinorVersion(short Value);
    short GetMajorVersion() const;
    void SetMajorVersion(short Value);
    // The day the checkpoint was made, without time.
    TDateTime GetDate() const { return FDate; }
    void SetDate(TDateTime Value) { FDate = Value; }
    // A version update script was added with this checkpoint.
    bool GetUpdateAdded() const { return FUpdateAdded; }
    void SetUpdateAdded(bool Value) { FUpdateAdded = Value; }

    // A full checkpoint of the schema, without its updates; owned by the caller.
    static TDBSchemaVersion *CreateSnapshot(TDatabaseSchema *Schema);
    // A checkpoint holding the older state of every object of Previous that
    // differs from Schema; owned by the caller.
    static TDBSchemaVersion *CreateDelta(TDatabaseSchema *Previous, TDatabaseSchema *Schema);
    // Applies this checkpoint's delta to the schema, inside an update block:
    // the schema then holds the state of this checkpoint.
    void ApplyTo(TDatabaseSchema *Schema);
    // Position in the owning history, 0 the newest; -1 outside a history.
    int GetVersionIndex() const;

    // A checkpoint never re-derives anything by itself and keeps the
    // version it was given.
    void SchemaChanged() override {}
    void UpdateSchemaVersion() override {}
    bool IsVersionCheckpoint() const override { return true; }
    void Loaded() override;

private:
    TDateTime FDate = 0;
    bool FUpdateAdded = false;
};
