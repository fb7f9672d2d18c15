// Version checkpoints of a diagram document: packing versions, the proposal
// of the next checkpoint with its change list and update script, adding a
// checkpoint with its version update, the scripts of a phase, the create and
// drop texts and SQL macro expansion through its hook.
#include "tools/versions/checkpoints.h"

#include "diagram/document/diagram.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/schemaobjects.h"
#include "schema/versions/schemaversion.h"
#include "schema/versions/versionhistory.h"
#include "tests/support/schemabuilder.h"
#include "tests/support/testpaths.h"

#include <gtest/gtest.h>

namespace {

// Tests the functions behind the checkpoint dialog without opening it. The usual path is to change
// the schema, call ProposeCheckpoint for the next version, the change list and the update script,
// and pass these to AddCheckpoint, which records them both in the schema's updates and in the
// diagram's history. The next proposal is then measured against that checkpoint. Further tests
// cover the create and drop scripts and the expansion of macros in stored definitions. Engine
// profiles are loaded once for the suite, while schema and diagram are new for each test.
class Checkpoints : public testing::Test
{
protected:
    static void SetUpTestSuite() { LoadEngineProfiles(nullptr, TestPaths::Dbdefs()); }

    void SetUp() override
    {
        FSchema.SetTargetDB(QStringLiteral("SQLite"));
        FSchema.SetSchemaName(QStringLiteral("Shop"));
        FDiagram.SetDocument(&FSchema);
    }
    void TearDown() override { FDiagram.SetDocument(nullptr); }

    TDatabaseSchema FSchema;
    TDiagram FDiagram;
};

TEST(PackSchemaVersion, RollsOverAtAHundredAndOverflowsAtTheLastMajor)
{
    EXPECT_EQ(PackSchemaVersion(1, 5), MakeVersion(1, 5));
    EXPECT_EQ(PackSchemaVersion(2, 99), MakeVersion(2, 99));
    EXPECT_EQ(PackSchemaVersion(2, 100), MakeVersion(3, 0));
    // Any minor number from 100 up gives the next major with minor 0. The excess is dropped, not
    // carried: 2 and 250 make 3.00, not 4.50.
    EXPECT_EQ(PackSchemaVersion(2, 250), MakeVersion(3, 0));
    EXPECT_EQ(VersionToStr(PackSchemaVersion(2, 100)), QStringLiteral("3.00"));
    EXPECT_EQ(PackSchemaVersion(0x7FFF, 99), MakeVersion(0x7FFF, 99));
    // 0x7FFF is the highest major number. With minor 99 it still fits, but a roll-over has no next
    // major to go to and throws.
    EXPECT_THROW(PackSchemaVersion(0x7FFF, 100), EVersionOverflow);
}

TEST_F(Checkpoints, AFirstProposalIsVersionOneOhOneWithTheCreatedObjects)
{
    AddKeyedTable(FSchema, QStringLiteral("catalogs"));
    AddKeyedTable(FSchema, QStringLiteral("orders"));
    const TCheckpointProposal proposal = ProposeCheckpoint(&FDiagram);
    // Version is that of the latest checkpoint, and 0 means there is none yet.
    EXPECT_EQ(proposal.Version, 0);
    EXPECT_EQ(VersionToStr(proposal.NewVersion), QStringLiteral("1.01"));
    EXPECT_EQ(proposal.Changes, QStringLiteral("Created: catalogs, orders; "));
    // The script opens with the engine's header and an empty line, before any statement.
    EXPECT_TRUE(proposal.UpdateSQL.startsWith(
        GetEngineProfile(QStringLiteral("SQLite"))->GetScriptHeader() + "\r\n\r\n"));
    EXPECT_TRUE(proposal.UpdateSQL.contains(QStringLiteral("CREATE TABLE")));
}

TEST_F(Checkpoints, AProposalListsCreatedAlteredAndDroppedInThatOrder)
{
    AddKeyedTable(FSchema, QStringLiteral("a"));
    AddKeyedTable(FSchema, QStringLiteral("b"));
    // The proposal is an argument and is therefore worked out before the checkpoint is added,
    // while both tables still count as created. Version 2.99 makes the next proposal roll over.
    AddCheckpoint(&FDiagram, PackSchemaVersion(2, 99), 46000, QStringLiteral("first"),
                  ProposeCheckpoint(&FDiagram).UpdateSQL);
    // Deleting the object also takes it out of the schema, so the proposal reports a as dropped.
    delete Table(FSchema, QStringLiteral("a"));
    AddField(Table(FSchema, QStringLiteral("b")), QStringLiteral("extra"));
    AddKeyedTable(FSchema, QStringLiteral("c"));
    const TCheckpointProposal proposal = ProposeCheckpoint(&FDiagram);
    EXPECT_EQ(VersionToStr(proposal.Version), QStringLiteral("2.99"));
    EXPECT_EQ(VersionToStr(proposal.NewVersion), QStringLiteral("3.00"));
    // The order of the groups is fixed and does not follow the order of the changes: the drop was
    // made first but is listed last.
    EXPECT_EQ(proposal.Changes, QStringLiteral("Created: c; Altered: b; Dropped: a; "));
}

TEST_F(Checkpoints, AddingACheckpointAddsTheUpdateAndTheHistoryEntry)
{
    AddKeyedTable(FSchema, QStringLiteral("a"));
    AddCheckpoint(&FDiagram, MakeVersion(1, 1), 46000, QStringLiteral("one\r\ntwo"),
                  QStringLiteral("CREATE TABLE a (ID INTEGER);"));
    ASSERT_EQ(FSchema.GetUpdates()->Count(), 1);
    TDatabaseUpdate *update = FSchema.GetUpdates()->GetItem(0);
    // The line break in the description becomes a blank, in the update as well as in the history
    // entry.
    EXPECT_EQ(update->GetDescription(), QStringLiteral("one two"));
    // Compared only up to the date, which depends on when the test runs.
    EXPECT_TRUE(update->GetSQLScript().startsWith(
        QStringLiteral("-- Update Database to ver. 1.01. Generated on ")));
    EXPECT_TRUE(
        update->GetSQLScript().endsWith(QStringLiteral("\r\nCREATE TABLE a (ID INTEGER);")));
    // Adding the checkpoint also moves the schema itself to the new version.
    EXPECT_EQ(VersionToStr(FSchema.SchemaVersion()), QStringLiteral("1.01"));
    TSchemaVersionHistory *history = GetVersionHistory(&FDiagram);
    ASSERT_EQ(history->GetVersionCount(), 1);
    TDBSchemaVersion *checkpoint = history->GetVersion(0);
    EXPECT_EQ(checkpoint->GetDescription(), QStringLiteral("one two"));
    EXPECT_TRUE(checkpoint->GetUpdateAdded());
    EXPECT_EQ(checkpoint->GetDate(), 46000);
    // The update and the history entry live in separate lists and are matched by their version
    // number.
    EXPECT_EQ(FindUpdateForVersion(&FSchema, MakeVersion(1, 1)), update);
    EXPECT_EQ(FindCheckpointForVersion(history, MakeVersion(1, 1)), checkpoint);

    checkpoint->SetDescription(QStringLiteral("renamed"));
    // The object passed in is the source and its counterpart takes over the description: first
    // from the history entry to the update, further down the other way round.
    SyncVersionDescription(&FDiagram, checkpoint);
    EXPECT_EQ(update->GetDescription(), QStringLiteral("renamed"));
    update->SetDescription(QStringLiteral("back"));
    SyncVersionDescription(&FDiagram, update);
    EXPECT_EQ(checkpoint->GetDescription(), QStringLiteral("back"));
}

TEST_F(Checkpoints, ACheckpointWithoutChangesStillAddsAnUpdate)
{
    AddKeyedTable(FSchema, QStringLiteral("a"));
    AddAutoCheckpoint(&FDiagram);
    EXPECT_FALSE(HasChangesSinceCheckpoint(&FDiagram, {}));
    const TCheckpointProposal proposal = ProposeCheckpoint(&FDiagram);
    // With nothing changed the script is wholly empty, without even the engine's header.
    EXPECT_TRUE(proposal.UpdateSQL.isEmpty());
    EXPECT_TRUE(proposal.Changes.isEmpty());
    AddCheckpoint(&FDiagram, proposal.NewVersion, 46000, QString(), proposal.UpdateSQL);
    ASSERT_EQ(FSchema.GetUpdates()->Count(), 2);
    // The updates run from oldest to newest, so the new one is at index 1, while the history below
    // has its newest entry at index 0.
    EXPECT_TRUE(FSchema.GetUpdates()->GetItem(1)->GetSQLScript().isEmpty());
    // The empty script is what makes the entry say that no update was added, although the schema
    // has one with this version.
    EXPECT_FALSE(GetVersionHistory(&FDiagram)->GetVersion(0)->GetUpdateAdded());
    EXPECT_EQ(VersionToStr(FSchema.SchemaVersion()), QStringLiteral("1.02"));
    AddKeyedTable(FSchema, QStringLiteral("b"));
    // A new table counts as a change again, measured against the second checkpoint.
    EXPECT_TRUE(HasChangesSinceCheckpoint(&FDiagram, {}));
}

TEST_F(Checkpoints, ScriptsOfAPhaseSkipEmptyDefinitions)
{
    TSQLScript *first = FSchema.GetScripts()->Add();
    first->SetName(QStringLiteral("first"));
    first->SetDefinition(QStringLiteral("SELECT 1;"));
    first->SetWhen(spBeforeCreate, true);
    // Takes part in the same phase as the first script but has no definition, so not even its
    // begin and end lines may appear.
    TSQLScript *empty = FSchema.GetScripts()->Add();
    empty->SetName(QStringLiteral("empty"));
    empty->SetWhen(spBeforeCreate, true);
    TSQLScript *after = FSchema.GetScripts()->Add();
    after->SetName(QStringLiteral("after"));
    after->SetDefinition(QStringLiteral("SELECT 2;"));
    after->SetWhen(spAfterCreate, true);
    // The definition is inserted as it stands, without a line break after it, so the end comment
    // follows directly on the same line.
    EXPECT_EQ(GetSchemaScriptsText(&FSchema, spBeforeCreate),
              QStringLiteral("\r\n-- Begin script first\r\nSELECT 1;-- End script first\r\n"));
    EXPECT_TRUE(GetSchemaScriptsText(&FSchema, spBeforeDrop).isEmpty());

    AddKeyedTable(FSchema, QStringLiteral("a"));
    const QString create = GetSchemaScript(&FSchema, false, QStringLiteral("1/2/2026"));
    // The order is title, engine header, scripts before creation, tables, scripts after creation.
    // The version is N/A because the schema has no checkpoint.
    EXPECT_TRUE(create.startsWith(
        QStringLiteral("-- Create Database \"Shop\" ver. N/A. Generated on 1/2/2026\r\n") +
        GetEngineProfile(QStringLiteral("SQLite"))->GetScriptHeader() +
        "\r\n\r\n-- Begin script first"));
    EXPECT_TRUE(create.endsWith(QStringLiteral("-- End script after\r\n")));
    EXPECT_LT(create.indexOf(QStringLiteral("CREATE TABLE")),
              create.indexOf(QStringLiteral("SELECT 2")));
    // The second argument chooses the drop script; the date is passed in as text, which keeps the
    // title predictable.
    const QString drop = GetSchemaScript(&FSchema, true, QStringLiteral("1/2/2026"));
    EXPECT_TRUE(drop.startsWith(
        QStringLiteral("-- Drop Database \"Shop\" ver. N/A. Generated on 1/2/2026")));
}

TEST_F(Checkpoints, AnEmptySchemaHasNoCreateOrDropScript)
{
    // The schema has a name and an engine from SetUp, but without objects or scripts not even the
    // title line is written.
    EXPECT_TRUE(GetSchemaScript(&FSchema, false, QStringLiteral("1/2/2026")).isEmpty());
    EXPECT_TRUE(GetSchemaScript(&FSchema, true, QStringLiteral("1/2/2026")).isEmpty());
}

TEST_F(Checkpoints, MacrosAreExpandedInEveryDefinitionThatHoldsThem)
{
    const QString macro = QStringLiteral("BEGIN\r\n$$INSERT_MACRO audit\r\nEND");
    TStoredProcDefinition *one = AddProcedure(FSchema, QStringLiteral("one"), macro);
    TStoredProcDefinition *two = AddProcedure(FSchema, QStringLiteral("two"), macro);
    TStoredProcDefinition *plain =
        AddProcedure(FSchema, QStringLiteral("plain"), QStringLiteral("BEGIN END"));
    TTableDefinition *table = AddKeyedTable(FSchema, QStringLiteral("t"));
    TTriggerDefinition *trigger =
        AddTrigger(table, QStringLiteral("tr"), QStringLiteral("$$INSERT_MACRO x"));
    // Counts the definitions handed to the expander. Three of the four contain the marker; the
    // plain procedure must not be passed on.
    int calls = 0;
    const TSQLMacroExpander expander = [&calls](const QStringList &Lines) {
        ++calls;
        QStringList result = Lines;
        // The replacement no longer contains the marker, so a second run has nothing left to
        // expand.
        result.replaceInStrings(QStringLiteral("$$INSERT_MACRO"), QStringLiteral("-- expanded"));
        return result;
    };
    EXPECT_TRUE(ExpandSchemaMacros(&FSchema, expander));
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(ContainsMacro(one->GetDefinition()->Text()));
    EXPECT_FALSE(ContainsMacro(two->GetDefinition()->Text()));
    EXPECT_EQ(trigger->GetDefinition(), QStringLiteral("-- expanded x"));
    // The procedure's text is kept as lines and reads back with a closing line break; the
    // trigger's definition is a plain string and gets none.
    EXPECT_EQ(plain->GetDefinition()->Text(), QStringLiteral("BEGIN END\r\n"));
    // The result says whether any definition was expanded, so it is false once no marker is left.
    EXPECT_FALSE(ExpandSchemaMacros(&FSchema, expander));
}

TEST_F(Checkpoints, WithoutAnExpanderDefinitionsStayAsWritten)
{
    const QString macro = QStringLiteral("$$INSERT_MACRO audit");
    TTableDefinition *table = AddKeyedTable(FSchema, QStringLiteral("t"));
    TTriggerDefinition *trigger = AddTrigger(table, QStringLiteral("tr"), macro);
    // An empty expander changes nothing and returns false even though the trigger holds a marker,
    // so that false does not prove the schema free of macros.
    EXPECT_FALSE(ExpandSchemaMacros(&FSchema, {}));
    EXPECT_EQ(trigger->GetDefinition(), macro);
}

} // namespace
