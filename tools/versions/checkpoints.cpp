/*
 * Works out what the next version checkpoint should contain and writes it into the schema and its
 * history. ProposeCheckpoint gathers the next version, the change list and the update script
 * without adding anything; AddCheckpoint then stores a version update in the schema and a
 * checkpoint in the history under one description. The two records are linked only by an equal
 * version number, which the find functions search for and SyncVersionDescription uses to keep
 * their descriptions alike.
 */
#include "tools/versions/checkpoints.h"

#include "diagram/document/diagram.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/compareitem.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/databaseupdate.h"
#include "schema/model/objects/relationship.h"
#include "schema/versions/schemaversion.h"
#include "schema/versions/versionhistory.h"

#include <memory>

ORVANE_EXCEPTION_DEFINE(EVersionOverflow)

namespace {

// The update script from Old to the schema, trimmed.
QString UpdateScript(TDatabaseSchema *Old, TDatabaseSchema *Schema, bool WithHeader)
{
    // The engine profile of the new schema, not of the old one, generates the script, along with
    // that schema's quoting setting.
    const TEngineProfilePtr profile = GetEngineProfile(Schema->GetTargetDB());
    const QString script =
        profile->GetUpdateSchemaSQL(Old, Schema, Schema->GetEncloseIdentifiersInQuotes()).trimmed();
    // An empty script stays empty even when the header is asked for. Callers rely on this, since
    // they test for emptiness to decide whether anything needs updating.
    if (script.isEmpty() || !WithHeader)
        return script;
    return profile->GetScriptHeader() + QStringLiteral("\r\n\r\n") + script;
}

// The change list of a comparison: names by action, in the order created,
// altered, dropped.
QString ChangeList(TCompareItem *Root)
{
    QStringList names[3];
    if (Root->Items()) {
        for (TCompareItem *node : *Root->Items()) {
            const TCompareAction action = GetCompareAction(node);
            TSchemaCollectionItem *item = node->GetSchemaItem();
            // The action doubles as the array index, so the bound keeps unchanged nodes out of the
            // three lists. Nodes without a schema item have no name to list.
            if (action <= caDrop && item)
                names[action].append(item->GetName());
        }
    }
    const QString labels[3] = {SChangesCreated, SChangesAltered, SChangesDropped};
    QString changes;
    for (int action = 0; action < 3; ++action) {
        if (!names[action].isEmpty())
            changes +=
                labels[action] + names[action].join(QStringLiteral(", ")) + QStringLiteral("; ");
    }
    return changes;
}

} // namespace

TSchemaVersion PackSchemaVersion(int Major, int Minor)
{
    if (Minor < 100)
        return MakeVersion(Major, Minor);
    // Rolling over needs room for one more major: 2 and 100 give 3.0, while 32767 and 100 raise
    // the exception.
    if (Major >= 0x7FFF)
        throw EVersionOverflow(SVersionOverflow.arg(Major).arg(Minor));
    return MakeVersion(Major + 1, 0);
}

TSchemaVersionHistory *GetVersionHistory(TDiagram *Diagram)
{
    return Diagram->VersionHistory(true);
}

TDatabaseSchema *DiagramSchema(TDiagram *Diagram)
{
    // The cast gives null when the document is not a schema. The functions here use the result
    // unchecked, so the diagram must hold a schema document.
    return qobject_cast<TDatabaseSchema *>(Diagram->GetDocument());
}

TCheckpointProposal ProposeCheckpoint(TDiagram *Diagram)
{
    TSchemaVersionHistory *history = GetVersionHistory(Diagram);
    TDatabaseSchema *schema = DiagramSchema(Diagram);
    TCheckpointProposal proposal;
    {
        TDatabaseSchema empty;
        TDatabaseSchema *latest = history->GetLatestVersion();
        // The change list is taken against the newest checkpoint, or against an empty schema when
        // there is none, in which case existing objects count as created.
        const TCompareSchema comparison(latest ? latest : &empty, schema);
        proposal.Changes = ChangeList(const_cast<TCompareSchema *>(&comparison));
    }
    // The script has a different base from the change list: the schema of the last checkpoint that
    // carried an update. Changes from checkpoints made without a script are therefore still
    // covered. The returned schema is owned and freed here.
    const std::unique_ptr<TDatabaseSchema> old(history->GetLastUpdateSchema(schema));
    proposal.Version = schema->SchemaVersion();
    const int major = VersionMajor(proposal.Version);
    // A schema without a major version yet starts at 1.1. Otherwise the minor goes up by one, so
    // 1.4 leads to 1.5, and 1.99 becomes 2.0 through the rollover in PackSchemaVersion.
    proposal.NewVersion = major <= 0 ? PackSchemaVersion(1, 1)
                                     : PackSchemaVersion(major, VersionMinor(proposal.Version) + 1);
    proposal.UpdateSQL = UpdateScript(old.get(), schema, true);
    return proposal;
}

void AddCheckpoint(TDiagram *Diagram, TSchemaVersion NewVersion, TDateTime Date,
                   const QString &Description, const QString &UpdateSQL)
{
    TDatabaseSchema *schema = DiagramSchema(Diagram);
    QString description = Description;
    description.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    // The update is added and filled before AddVersion is called, so the schema handed to the
    // history already lists it.
    TDatabaseUpdate *update = schema->GetUpdates()->Add();
    update->SetVersion(NewVersion);
    update->SetDescription(description);
    update->SetTargetDB(schema->GetTargetDB());
    // The title carries today's date, whatever date is given for the checkpoint itself.
    if (!UpdateSQL.isEmpty())
        update->SetSQLScript(SUpdateScriptTitle.arg(VersionToStr(NewVersion)) +
                             DateToStr(::Date()) + QStringLiteral("\r\n") + UpdateSQL);
    TDBSchemaVersion *checkpoint = GetVersionHistory(Diagram)->AddVersion(schema);
    checkpoint->SetDate(Date);
    // The flag records whether a script was stored, not whether an update entry exists, since the
    // entry is added in both cases.
    checkpoint->SetUpdateAdded(!UpdateSQL.isEmpty());
    checkpoint->SetDescription(description);
}

void AddAutoCheckpoint(TDiagram *Diagram)
{
    const TCheckpointProposal proposal = ProposeCheckpoint(Diagram);
    AddCheckpoint(Diagram, proposal.NewVersion, ::Date(), proposal.Changes, proposal.UpdateSQL);
}

bool HasChangesSinceCheckpoint(TDiagram *Diagram, const TSQLMacroExpander &Expander)
{
    TDatabaseSchema *schema = DiagramSchema(Diagram);
    // This changes the schema itself and not a copy, so calling the check can leave expanded texts
    // in the document.
    ExpandSchemaMacros(schema, Expander);
    const std::unique_ptr<TDatabaseSchema> old(
        GetVersionHistory(Diagram)->GetLastUpdateSchema(schema));
    return !UpdateScript(old.get(), schema, false).isEmpty();
}

TDatabaseUpdate *FindUpdateForVersion(TDatabaseSchema *Schema, TSchemaVersion Version)
{
    TDatabaseUpdates *updates = Schema->GetUpdates();
    for (int i = 0; i < updates->Count(); ++i) {
        // The first match wins if several updates share a version.
        if (updates->GetItem(i)->GetVersion() == Version)
            return updates->GetItem(i);
    }
    return nullptr;
}

TDBSchemaVersion *FindCheckpointForVersion(TSchemaVersionHistory *History, TSchemaVersion Version)
{
    for (int i = 0; i < History->GetVersionCount(); ++i) {
        if (History->GetVersion(i)->SchemaVersion() == Version)
            return History->GetVersion(i);
    }
    return nullptr;
}

void SyncVersionDescription(TDiagram *Diagram, QObject *Obj)
{
    // An object of another class, or null, fails both casts and nothing is copied. The copy goes
    // one way only, from the object passed in to its counterpart.
    if (auto *checkpoint = qobject_cast<TDBSchemaVersion *>(Obj)) {
        if (TDatabaseUpdate *update =
                FindUpdateForVersion(DiagramSchema(Diagram), checkpoint->SchemaVersion()))
            update->SetDescription(checkpoint->GetDescription());
    } else if (auto *update = qobject_cast<TDatabaseUpdate *>(Obj)) {
        if (TDBSchemaVersion *checkpoint =
                FindCheckpointForVersion(GetVersionHistory(Diagram), update->GetVersion()))
            checkpoint->SetDescription(update->GetDescription());
    }
}
