// Version checkpoints of a schema document: packing the version numbers,
// proposing the next checkpoint with its change list and update script,
// adding a checkpoint together with the version update of the schema, and
// the links between the two (a checkpoint and the update of the same
// version share their description).
#pragma once

#include "tools/versions/export.h"

#include "tools/versions/schemascripts.h"

#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"
#include "schema/model/core/schemaroutines.h"

class QObject;
class TDatabaseSchema;
class TDatabaseUpdate;
class TDBSchemaVersion;
class TDiagram;
class TSchemaVersionHistory;

ORVANE_EXCEPTION(ORVANE_TOOLS_VERSIONS_EXPORT, EVersionOverflow, Exception)

inline const QString SVersionOverflow = QStringLiteral("Version number overflow: %1.%2");
inline const QString SChangesCreated = QStringLiteral("Created: ");
inline const QString SChangesAltered = QStringLiteral("Altered: ");
inline const QString SChangesDropped = QStringLiteral("Dropped: ");
inline const QString SUpdateScriptTitle =
    QStringLiteral("-- Update Database to ver. %1. Generated on ");

// Major and Minor packed; a minor of 100 or more gives the next major with
// minor 0 (EVersionOverflow past major 0x7FFF).
ORVANE_TOOLS_VERSIONS_EXPORT TSchemaVersion PackSchemaVersion(int Major, int Minor);

// The stored version history of the diagram, created when missing.
ORVANE_TOOLS_VERSIONS_EXPORT TSchemaVersionHistory *GetVersionHistory(TDiagram *Diagram);
// The schema document of the diagram.
ORVANE_TOOLS_VERSIONS_EXPORT TDatabaseSchema *DiagramSchema(TDiagram *Diagram);

// What a new checkpoint of the diagram's schema would hold.
struct TCheckpointProposal
{
    // The schema's version now, and the next one.
    TSchemaVersion Version = 0;
    TSchemaVersion NewVersion = 0;
    // "Created: a, b; Altered: c; " against the newest checkpoint.
    QString Changes;
    // The update script from the newest checkpoint with an update (with the
    // profile's header line), or empty when nothing changed.
    QString UpdateSQL;
};
ORVANE_TOOLS_VERSIONS_EXPORT TCheckpointProposal ProposeCheckpoint(TDiagram *Diagram);

// Adds a version update to the schema (with the dated script when UpdateSQL
// is not empty, written for the schema's target engine) and a checkpoint of
// the schema to the history.
ORVANE_TOOLS_VERSIONS_EXPORT void AddCheckpoint(TDiagram *Diagram, TSchemaVersion NewVersion,
                                                TDateTime Date, const QString &Description,
                                                const QString &UpdateSQL);
// The proposed checkpoint, dated today, its changes as description.
ORVANE_TOOLS_VERSIONS_EXPORT void AddAutoCheckpoint(TDiagram *Diagram);

// Whether the schema (its macros expanded first) needs an update script
// against the newest checkpoint that added an update.
ORVANE_TOOLS_VERSIONS_EXPORT bool HasChangesSinceCheckpoint(TDiagram *Diagram,
                                                            const TSQLMacroExpander &Expander);

ORVANE_TOOLS_VERSIONS_EXPORT TDatabaseUpdate *FindUpdateForVersion(TDatabaseSchema *Schema,
                                                                   TSchemaVersion Version);
ORVANE_TOOLS_VERSIONS_EXPORT TDBSchemaVersion *
FindCheckpointForVersion(TSchemaVersionHistory *History, TSchemaVersion Version);
// Copies the description of a checkpoint to the update of its version, or of
// an update to the checkpoint of its version; nothing when either is missing.
ORVANE_TOOLS_VERSIONS_EXPORT void SyncVersionDescription(TDiagram *Diagram, QObject *Obj);
