// The checkpoint dialog in real widgets: the proposed version and its
// caption, the differences tree with its shortened texts, the roll-over of
// the minor number, the update script check box and a version that is not
// above the newest checkpoint refused.
#include "tools/versions/checkpointdialog.h"
#include "tools/versions/differencestree.h"

#include "diagram/document/diagram.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/schemaobjects.h"
#include "schema/versions/schemaversion.h"
#include "schema/versions/versionhistory.h"
#include "tools/sqleditor/editorinstall.h"

#include "tests/support/answermodal.h"
#include "tests/support/schemabuilder.h"
#include "tests/support/testpaths.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Opens the checkpoint dialog over a diagram and compares its widgets, and the versions it leaves
// behind, with the expected ones. The engine profiles are loaded once for the suite; each test
// then fills a fresh SQLite schema attached to the diagram. The dialog works out its proposal
// while it is constructed, so the schema has to be changed first. AddAutoCheckpoint sets the state
// that later differences are measured against. Accepting the dialog adds an update to the schema
// and a version to the diagram's history.
class CheckpointDialog : public testing::Test
{
protected:
    static void SetUpTestSuite() { LoadEngineProfiles(nullptr, TestPaths::Dbdefs()); }
    void SetUp() override
    {
        FSchema.SetTargetDB(QStringLiteral("SQLite"));
        FDiagram.SetDocument(&FSchema);
    }
    // Detaches the schema while both objects still exist, so that the diagram is not destroyed
    // with a document attached.
    void TearDown() override { FDiagram.SetDocument(nullptr); }

    // The texts of the tree's rows, depth first, indented by two blanks a level.
    static QStringList Rows(QTreeWidget *Tree)
    {
        QStringList rows;
        // A std::function rather than auto, because the lambda has to call itself by name. A row
        // is added before its children, so a changed property appears under its object, as in
        // "Table t" followed by "  Description: ...".
        std::function<void(QTreeWidgetItem *, int)> walk = [&](QTreeWidgetItem *Item, int Level) {
            rows << QString(Level * 2, QLatin1Char(' ')) + Item->text(0);
            for (int i = 0; i < Item->childCount(); ++i)
                walk(Item->child(i), Level + 1);
        };
        for (int i = 0; i < Tree->topLevelItemCount(); ++i)
            walk(Tree->topLevelItem(i), 0);
        return rows;
    }

    // Declared before the diagram and therefore destroyed after it.
    TDatabaseSchema FSchema;
    TDiagram FDiagram;
};

TEST(DifferenceTexts, KeepThirtyTwoCharactersOfTheFirstLine)
{
    const QString thirtyTwo(32, QLatin1Char('x'));
    // Exactly 32 characters stay as they are; the 33rd is what brings the dots.
    EXPECT_EQ(ShortenDifferenceText(thirtyTwo), thirtyTwo);
    EXPECT_EQ(ShortenDifferenceText(thirtyTwo + "y"), thirtyTwo + "...");
    // Dots also mark a cut at the line break, even when the first line is short.
    EXPECT_EQ(ShortenDifferenceText(QStringLiteral("SELECT *\r\nFROM t")),
              QStringLiteral("SELECT *..."));
    // Cut both for its length and for its second line, the text still gets one set of dots.
    EXPECT_EQ(ShortenDifferenceText(QString(40, QLatin1Char('a')) + "\r\nb"),
              QString(32, QLatin1Char('a')) + "...");
    EXPECT_EQ(ShortenDifferenceText(QString()), QString());
}

TEST_F(CheckpointDialog, ProposesTheFirstVersionWithTheCreatedObjects)
{
    AddKeyedTable(FSchema, QStringLiteral("catalogs"));
    // The dialog is never shown here; its constructor has already filled the widgets that are read
    // below.
    TfrmVerCheckpoint dialog(&FDiagram, TSyntaxEditorEnvironment{});
    // With no checkpoint in the history the proposal is 1.01, and the caption gives the old
    // version as N/A.
    EXPECT_EQ(dialog.edtMajor->value(), 1);
    EXPECT_EQ(dialog.edtMinor->value(), 1);
    EXPECT_EQ(dialog.edtDescription->toPlainText(), QStringLiteral("Created: catalogs; "));
    EXPECT_TRUE(dialog.cbAddUpdate->isChecked());
    EXPECT_EQ(dialog.cbAddUpdate->text(),
              QStringLiteral("&Generate SQL script for database update from ver.N/A to ver.1.01"));
    // The caption follows the spin edits while the dialog is open and pads the minor number to two
    // digits, so 7 becomes 1.07.
    dialog.edtMinor->setValue(7);
    EXPECT_TRUE(dialog.cbAddUpdate->text().endsWith(QStringLiteral("to ver.1.07")));
    EXPECT_EQ(Rows(dialog.tvDifferences), QStringList{QStringLiteral("Table catalogs")});
    // The state stored with the row is 1 for a created object; the row that reports no differences
    // has 0.
    EXPECT_EQ(dialog.tvDifferences->topLevelItem(0)->data(0, DifferenceStateRole).toInt(), 1);
    EXPECT_TRUE(dialog.edtUpdateScript->toPlainText().contains(QStringLiteral("CREATE TABLE")));
}

TEST_F(CheckpointDialog, ShowsChangedPropertiesShortenedAndNoDifferencesWhenNone)
{
    TStoredProcDefinition *procedure =
        AddProcedure(FSchema, QStringLiteral("sp"), QStringLiteral("BEGIN END"));
    TTableDefinition *table = AddKeyedTable(FSchema, QStringLiteral("t"));
    // Makes the present procedure and table the state to compare with, so the first dialog finds
    // nothing to report.
    AddAutoCheckpoint(&FDiagram);
    {
        TfrmVerCheckpoint dialog(&FDiagram, TSyntaxEditorEnvironment{});
        EXPECT_EQ(Rows(dialog.tvDifferences), QStringList{SNoDifferences});
        EXPECT_EQ(dialog.tvDifferences->topLevelItem(0)->data(0, DifferenceStateRole).toInt(), 0);
        // Without differences the box starts unchecked, whereas the created table in the previous
        // test had it checked.
        EXPECT_FALSE(dialog.cbAddUpdate->isChecked());
        EXPECT_EQ(
            dialog.cbAddUpdate->text(),
            QStringLiteral("&Generate SQL script for database update from ver.1.01 to ver.1.02"));
    }
    // Changed after the first dialog is gone; the second one is constructed afterwards and so
    // compares the new state.
    procedure->GetDefinition()->SetText(QStringLiteral("BEGIN\r\n  SELECT 1;\r\nEND"));
    table->SetDescription(QString(40, QLatin1Char('d')));
    TfrmVerCheckpoint dialog(&FDiagram, TSyntaxEditorEnvironment{});
    const QStringList rows = Rows(dialog.tvDifferences);
    // The old description is empty, which leaves two blanks before the arrow. The forty characters
    // of the new one are cut to 32.
    EXPECT_TRUE(rows.contains(QStringLiteral("  Description:  -> ") +
                              QString(32, QLatin1Char('d')) + "..."))
        << rows.join(QLatin1Char('\n')).toStdString();
    // Even the one-line "BEGIN END" gets dots, because the stored definition ends with a line
    // break and so does not stop at its first line.
    EXPECT_TRUE(rows.contains(QStringLiteral("  Definition: BEGIN END... -> BEGIN...")))
        << rows.join(QLatin1Char('\n')).toStdString();
}

TEST_F(CheckpointDialog, AMinorOfAHundredMakesTheNextMajorAndAnUncheckedBoxNoScript)
{
    AddKeyedTable(FSchema, QStringLiteral("t"));
    TfrmVerCheckpoint dialog(&FDiagram, TSyntaxEditorEnvironment{});
    dialog.edtMajor->setValue(2);
    // A QSpinBox limits a value to its maximum, so this edit has to allow 100 for the roll-over to
    // be reached. 2 and 100 then become 3.00.
    dialog.edtMinor->setValue(100);
    dialog.cbAddUpdate->setChecked(false);
    dialog.accept();
    // Ends the test when no update was added, since GetItem(0) below needs one.
    ASSERT_EQ(FSchema.GetUpdates()->Count(), 1);
    EXPECT_EQ(FSchema.GetUpdates()->GetItem(0)->GetVersionLabel(), QStringLiteral("3.00"));
    // An unchecked box still adds an update with the new version, but with an empty script, and
    // the history entry says that no update was added.
    EXPECT_TRUE(FSchema.GetUpdates()->GetItem(0)->GetSQLScript().isEmpty());
    EXPECT_FALSE(GetVersionHistory(&FDiagram)->GetVersion(0)->GetUpdateAdded());
}

// After the checkpoints 1.01 and 1.02, a version typed into the spin edits
// and OK clicked: one not above 1.02 is refused with a message that names
// it, the dialog stays open and nothing is added.
TEST_F(CheckpointDialog, AVersionNotAboveTheNewestCheckpointIsRefused)
{
    // The version counts as a whole: 2.00 is accepted although its minor number is below that of
    // 1.02. An equal version is refused like a lower one.
    const struct
    {
        const char *Major;
        const char *Minor;
        QString Refusal; // empty when the checkpoint is made
    } cases[] = {
        {"1", "1", QStringLiteral("Version 1.01 is not above the newest checkpoint, 1.02.")},
        {"1", "2", QStringLiteral("Version 1.02 is not above the newest checkpoint, 1.02.")},
        {"1", "3", QString()},
        {"2", "0", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Major) + "." + c.Minor);
        // Each case has its own schema and diagram instead of the fixture's, because an accepted
        // checkpoint would raise the limit for the next case.
        TDatabaseSchema schema;
        schema.SetTargetDB(QStringLiteral("SQLite"));
        TDiagram diagram;
        diagram.SetDocument(&schema);
        AddKeyedTable(schema, QStringLiteral("t"));
        AddAutoCheckpoint(&diagram);
        AddKeyedTable(schema, QStringLiteral("u"));
        AddAutoCheckpoint(&diagram);
        // The first two tables belong to 1.01 and 1.02; this one is the change still waiting for a
        // checkpoint.
        AddKeyedTable(schema, QStringLiteral("v"));
        {
            TfrmVerCheckpoint dialog(&diagram, TSyntaxEditorEnvironment{});
            dialog.show();
            // The mouse and key events below are meant for a window that is really on screen, so
            // the test waits for it.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            for (const auto &[edit, text] :
                 {std::pair{dialog.edtMajor, c.Major}, std::pair{dialog.edtMinor, c.Minor}}) {
                QTest::mouseClick(edit, Qt::LeftButton);
                // Selects the proposed number so that the typed one replaces it instead of being
                // added to its digits.
                QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(edit, QString::fromLatin1(text));
            }
            QString shown;
            QObject answers;
            // Queued only when a refusal is expected, and before the click on OK that opens the
            // message.
            if (!c.Refusal.isEmpty())
                AnswerModal<QMessageBox>(&answers, [&shown](QMessageBox *Box) {
                    shown = Box->text();
                    const QString folder = qEnvironmentVariable("ORVANE_GRAB_DIR");
                    if (!folder.isEmpty())
                        Box->grab().save(QDir(folder).filePath("checkpoint-refused.png"));
                    // Escape closes the message alone; the checks below show that the dialog
                    // behind it stays open.
                    QTest::keyClick(Box, Qt::Key_Escape);
                });
            QTest::mouseClick(dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
                              Qt::LeftButton);
            if (!c.Refusal.isEmpty()) {
                EXPECT_EQ(shown, c.Refusal);
                EXPECT_TRUE(dialog.isVisible());
                // Rejected is 0, which is also the result of a dialog that has not been closed, so
                // the check for visibility is the one that proves it is still open.
                EXPECT_EQ(dialog.result(), QDialog::Rejected);
            } else {
                EXPECT_FALSE(dialog.isVisible());
                EXPECT_EQ(dialog.result(), QDialog::Accepted);
            }
        }
        TSchemaVersionHistory *history = GetVersionHistory(&diagram);
        // Two checkpoints come from the setup, and an accepted dialog adds a third.
        ASSERT_EQ(history->GetVersionCount(), c.Refusal.isEmpty() ? 3 : 2);
        EXPECT_EQ(schema.GetUpdates()->Count(), history->GetVersionCount());
        if (c.Refusal.isEmpty()) {
            // Index 0 is the newest version. The typed minor number is padded for the comparison,
            // so 2 and 0 give 2.00.
            EXPECT_EQ(
                VersionToStr(history->GetVersion(0)->SchemaVersion()),
                QStringLiteral("%1.%2").arg(c.Major, QString(c.Minor).rightJustified(2, u'0')));
        }
        // This diagram is a local one that TearDown does not know, so its schema is detached here.
        diagram.SetDocument(nullptr);
    }
}

} // namespace
