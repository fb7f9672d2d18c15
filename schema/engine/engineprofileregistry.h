// The process-wide registry of engine profiles. Profiles are handed out as
// shared pointers and the registry is guarded by a lock, so a profile that a
// worker thread still uses outlives its replacement when it is reloaded or
// when the profiles are loaded again.
#pragma once

#include "schema/engine/export.h"

#include <QString>
#include <QStringList>

#include <memory>

class TComponent;
class TDatabaseSchema;
class TDBEngineProfile;
class TStrings;

using TEngineProfilePtr = std::shared_ptr<TDBEngineProfile>;

inline const QString SEngineProfileNotFound =
    QStringLiteral("Database engine profile not found: %1");

// The folder the profiles are loaded from: "dbdefs" beside the program unless
// SetEngineProfileFolder chose another one (an empty folder restores it).
ORVANE_SCHEMA_ENGINE_EXPORT QString EngineProfileFolder();
ORVANE_SCHEMA_ENGINE_EXPORT void SetEngineProfileFolder(const QString &Folder);

// Drops every registered profile loaded for Owner (a key only: the registry
// keeps the profiles alive while they are in use), then loads every file of
// Folder ending in Extension. A file that fails to load is skipped; the
// reasons are kept in LastLoadErrors, with the field type map entries that
// name no data type (the profile itself loads).
ORVANE_SCHEMA_ENGINE_EXPORT void
LoadEngineProfiles(const TComponent *Owner, const QString &Folder,
                   const QString &Extension = QStringLiteral(".dbp"));
// The same from EngineProfileFolder.
ORVANE_SCHEMA_ENGINE_EXPORT void LoadEngineProfiles(const TComponent *Owner);
// Drops every registered profile loaded for Owner.
ORVANE_SCHEMA_ENGINE_EXPORT void FreeEngineProfiles(const TComponent *Owner);
// One line per file the last LoadEngineProfiles skipped and per bad field type
// map entry of a loaded one: "file: reason".
ORVANE_SCHEMA_ENGINE_EXPORT QStringList LastLoadErrors();

// The first registered profile of that engine name (case ignored), or none.
ORVANE_SCHEMA_ENGINE_EXPORT TEngineProfilePtr FindEngineProfile(const QString &Name);
// FindEngineProfile, replaced by a fresh load when its file or its base file
// changed; raises SEngineProfileNotFound when there is none.
ORVANE_SCHEMA_ENGINE_EXPORT TEngineProfilePtr GetEngineProfile(const QString &Name);
// Clears List and adds each profile's display name (or engine name) with the
// profile as the line's object, in registry order.
ORVANE_SCHEMA_ENGINE_EXPORT void GetEngineProfileNames(TStrings *List, bool UseDisplayNames);

// Takes out of every object of Schema the properties that another registered
// engine's profile defines for its kind and Target does not: after a switch
// of the schema's target engine to Target, such a property would read
// otherwise than its absence, which is all Target's catalog gives.
ORVANE_SCHEMA_ENGINE_EXPORT void DropOtherEngineProps(TDatabaseSchema *Schema,
                                                      const TDBEngineProfile &Target);

// Adds a profile unless present / removes it. Profiles register themselves
// when they get an engine name and unregister when they lose it or are freed.
ORVANE_SCHEMA_ENGINE_EXPORT void RegisterEngineProfile(TDBEngineProfile *Profile);
ORVANE_SCHEMA_ENGINE_EXPORT void UnregisterEngineProfile(TDBEngineProfile *Profile);
