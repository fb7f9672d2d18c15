// The version windows in real widgets over a small host: the Update Database
// window on a real SQLite database, and the Version History window's undo
// and drop commands.
#include "tools/compare/compareschema.h"
#include "tools/versions/applyupdates.h"
#include "tools/versions/checkpointdialog.h"
#include "tools/versions/checkpoints.h"
#include "tools/versions/schemaversions.h"
#include "tools/versions/versionshost.h"
#include "tools/versions/versionupdates.h"

#include "adapters/bde/odbcconnection.h"
#include "data/connections/adapterregistry.h"
#include "data/connections/databasedescription.h"
#include "data/connections/databases.h"
#include "diagram/document/diagram.h"
#include "diagram/shapes/schemaloader.h"
#include "rtl/data/dataset.h"
#include "rtl/objects/stringlist.h"
#include "schema/ddl/ddlparser.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/schemaobjects.h"
#include "schema/versions/schemaversion.h"
#include "schema/versions/versionhistory.h"
#include "tools/console/sqlutils.h"
#include "tools/sqleditor/editorinstall.h"
#include "tools/versions/schemascripts.h"
#include "ui/controls/combo.h"
#include "ui/grids/objectview.h"
#include "ui/props/properties.h"

#include "enginedatabases.h"

#include "tests/support/answermodal.h"
#include "tests/support/choosefile.h"
#include "tests/support/plannedviews.h"
#include "tests/support/schemabuilder.h"
#include "tests/support/testpaths.h"
#include "tests/support/textink.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <deque>

#include <gtest/gtest.h>

namespace {

// The open document of the tests and the answers to the questions asked.
class TTestHost final : public TVersionsHost
{
public:
    TTestHost() { FDiagram.SetDocument(&FSchema); }
    ~TTestHost() override { FDiagram.SetDocument(nullptr); }

    TDiagram *Diagram() override { return &FDiagram; }
    QMessageBox::StandardButton Ask(QMessageBox::Icon, const QString &Text,
                                    QMessageBox::StandardButtons) override
    {
        Questions << Text;
        if (Answers.empty())
            return QMessageBox::No;
        const QMessageBox::StandardButton answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
    void ReportReadError(const QString &FileName, const QString &Text) override
    {
        ReadErrors << FileName + QStringLiteral(": ") + Text;
    }
    bool Modified() override { return ModifiedMark; }
    void SetModified() override { ModifiedMark = true; }
    void NotifyRefresh(QObject *Obj) override
    {
        if (OnRefresh)
            OnRefresh(Obj);
    }
    void SaveObjectEditors() override {}
    void CloseObjectEditors() override {}
    void EditObject(QObject *Obj) override { Edited = Obj; }
    bool DeleteObject(QObject *Obj, bool Confirm) override
    {
        Deletions << Confirm;
        delete Obj;
        ModifiedMark = true;
        return true;
    }
    void OpenSQLText(const QString &Text) override { SentText = Text; }
    TDovDatabaseDescription *DefaultDatabase() override { return nullptr; }
    QAction *TextFileAction(const QString &, QPlainTextEdit *) override { return nullptr; }
    int ItemKind(QObject *Obj) override
    {
        return qobject_cast<TFieldDefinition *>(Obj)   ? 8
               : qobject_cast<TTableDefinition *>(Obj) ? 5
                                                       : 1;
    }
    bool SelectCompareOptions(TCompareSelection &List, bool) override
    {
        List = Selection;
        return true;
    }
    bool SameTextWithOptions(const QString &A, const QString &B, quint16) override
    {
        return A == B;
    }
    void ReplaceSchemaObjects(TDatabaseSchema *Schema) override { FSchema.Assign(Schema); }
    TSQLMacroExpander MacroExpander() override { return {}; }
    int TestSchema() override { return 0; }
    void ShowSchemaTest() override {}
    void ShowHelp(QWidget *, int) override {}
    TSyntaxEditorEnvironment SyntaxEditorEnvironment() override { return {}; }
    void OpenUpdateDatabase() override {}
    void OpenSQLConsole(TDovDatabaseDescription *, const QString &) override {}
    bool CompareVersionWithPrevious(TSchemaVersion) override { return false; }
    TDovProperties *PropertySet(QObject *Obj) override
    {
        return qobject_cast<TTableDefinition *>(Obj) ? TableProps.get() : nullptr;
    }
    bool TabKeyInGrid() override { return TabKey; }

    TDatabaseSchema FSchema;
    TDiagram FDiagram;
    QStringList Questions;
    QStringList ReadErrors;
    std::deque<QMessageBox::StandardButton> Answers;
    bool ModifiedMark = false;
    QObject *Edited = nullptr;
    QList<bool> Deletions;
    TCompareSelection Selection;
    QString SentText;
    std::unique_ptr<TDovProperties> TableProps;
    bool TabKey = true;
    // Tells the open windows of a refresh, as the program's editor lists do.
    std::function<void(QObject *)> OnRefresh;
};

class VersionWindows : public testing::Test
{
protected:
    static void SetUpTestSuite() { LoadEngineProfiles(nullptr, TestPaths::Dbdefs()); }
    void SetUp() override
    {
        SetVersionsHost(&FHost);
        FHost.FSchema.SetTargetDB(QStringLiteral("SQLite"));
        FHost.FSchema.SetEncloseIdentifiersInQuotes(false);
    }
    void TearDown() override
    {
        SetVersionsHost(nullptr);
        DatabaseDescriptions().Clear();
    }
    // A connection named Name to a new SQLite database file.
    TDovDatabaseDescription *SQLiteDatabase(const QString &Name)
    {
        DBAdapterMap()->SetText(QStringLiteral("BDE\\ODBC=%1").arg(TestPaths::Built("DovBDE")));
        auto *entry = DatabaseDescriptions().Add(std::make_unique<TDovDatabaseDescription>());
        entry->DatabaseName = Name;
        entry->TargetDB = QStringLiteral("SQLite");
        const QString file = FFolder.filePath(Name + QStringLiteral(".db"));
        QFile(file).open(QIODevice::WriteOnly);
        entry->ConnectionString = QStringLiteral("DRIVER=SQLite3;Database=%1;NoCreat=1").arg(file);
        return entry;
    }
    // Shows Window and chooses the connection Name for its destination side
    // through the side's own controls.
    void ChooseDestinationDatabase(TfrmCompareSchema &Window, const QString &Name)
    {
        Window.LoadFromObject();
        Window.resize(900, 500);
        Window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
        QTest::mouseClick(Window.rbKind[1][2], Qt::LeftButton);
        ASSERT_EQ(Window.lblSource[1]->text(), QStringLiteral("Databases:"));
        Window.cbxSource[1]->setFocus();
        QTest::keyClick(Window.cbxSource[1], Qt::Key_Down);
        ASSERT_EQ(Window.cbxSource[1]->currentText(), Name);
    }
    // Shows Window, chooses the connection Name in its connection box with
    // the keyboard and clicks the link of Command.
    void RunUpdateCommand(TfrmApplyUpdates &Window, const QString &Name, QAction *Command)
    {
        Window.resize(900, 500);
        Window.LoadFromObject();
        Window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
        Window.edtDatabase->setFocus();
        for (int i = 0;
             i < Window.edtDatabase->count() && Window.edtDatabase->currentText() != Name; ++i)
            QTest::keyClick(Window.edtDatabase, Qt::Key_Down);
        ASSERT_EQ(Window.edtDatabase->currentText(), Name);
        ASSERT_GT(Window.lvUpdates->topLevelItemCount(), 0);
        ASSERT_TRUE(Command->isEnabled());
        for (auto *button : Window.findChildren<QToolButton *>())
            if (button->defaultAction() == Command)
                QTest::mouseClick(button, Qt::LeftButton);
    }
    // Clicks Compare and gives the texts of both sides of the rows that
    // name one of Names.
    static QStringList CompareRows(TfrmCompareSchema &Window, const QStringList &Names)
    {
        for (auto *button : Window.findChildren<QToolButton *>())
            if (button->defaultAction() == Window.actCompare)
                QTest::mouseClick(button, Qt::LeftButton);
        QStringList rows;
        for (int r = 0; r < Window.Rows().RowCount(); ++r)
            for (int column : {0, 2}) {
                const QString text = Window.cvTreeView->model()->index(r, column).data().toString();
                if (std::any_of(Names.cbegin(), Names.cend(),
                                [&text](const QString &Name) { return text.contains(Name); }))
                    rows << text;
            }
        return rows;
    }
    // A connection named "shop" to a SQLite database made from the schema
    // with a table "customers" of a key and a name of NameSize characters.
    TDovDatabaseDescription *CustomersDatabase(int NameSize)
    {
        DatabaseDescriptions().Clear();
        TDovDatabaseDescription *entry = SQLiteDatabase(QStringLiteral("shop"));
        TTableDefinition *customers = AddKeyedTable(FHost.FSchema, QStringLiteral("customers"));
        AddField(customers, QStringLiteral("name"), ftString, NameSize);
        GetEngineProfile(QStringLiteral("SQLite"))->UpdateSQLFieldTypes(&FHost.FSchema);
        QString status;
        ExecuteSQLScript(entry, GetSchemaScript(&FHost.FSchema, false, QStringLiteral("today")),
                         nullptr, status, {});
        return entry;
    }
    void Checkpoint(const QString &Table)
    {
        AddKeyedTable(FHost.FSchema, Table);
        GetEngineProfile(QStringLiteral("SQLite"))->UpdateSQLFieldTypes(&FHost.FSchema);
        AddAutoCheckpoint(&FHost.FDiagram);
    }

    QTemporaryDir FFolder;
    TTestHost FHost;
};

TEST_F(VersionWindows, UpdateDatabaseRunsAllScriptsOnTheChosenConnection)
{
    DatabaseDescriptions().Clear();
    TDovDatabaseDescription *entry = SQLiteDatabase(QStringLiteral("shop"));
    Checkpoint(QStringLiteral("a"));
    Checkpoint(QStringLiteral("b"));

    TfrmApplyUpdates window;
    window.resize(900, 500);
    window.LoadFromObject();
    EXPECT_EQ(window.lvUpdates->topLevelItemCount(), 1);
    EXPECT_EQ(window.lvUpdates->topLevelItem(0)->text(1), SNoDatabaseSelected);
    EXPECT_FALSE(window.actExecuteAll->isEnabled());
    window.SelectDatabase(QStringLiteral("shop"));
    EXPECT_EQ(window.edtDatabase->currentText(), QStringLiteral("shop"));
    EXPECT_EQ(window.lblCurrentVersion->text(), QStringLiteral("N/A"));
    EXPECT_EQ(window.lblTargetVersion->text(), QStringLiteral("1.02"));
    ASSERT_EQ(window.lvUpdates->topLevelItemCount(), 2);
    EXPECT_EQ(window.lvUpdates->topLevelItem(0)->text(0), QStringLiteral("1.01"));
    EXPECT_EQ(window.lvUpdates->topLevelItem(1)->text(1), QStringLiteral("Created: b; "));
    EXPECT_TRUE(window.actExecuteAll->isEnabled());
    window.actExecuteAll->trigger();
    EXPECT_EQ(window.lblCurrentVersion->text(), QStringLiteral("1.02"));
    EXPECT_EQ(window.lvUpdates->topLevelItemCount(), 0);
    EXPECT_FALSE(window.actExecuteAll->isEnabled());
    const QString log = window.edtLog->toPlainText();
    EXPECT_TRUE(log.startsWith(QStringLiteral("Update database from version N/A to version 1.02")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(
        QStringLiteral("Update database from version 1.01 to version 1.02. 0 errors")));
    EXPECT_EQ(VersionToStr(entry->ReadSchemaVersion()), QStringLiteral("1.02"));
    window.grab().save(QDir::temp().filePath(QStringLiteral("updatedatabase.png")));
}

// While Update Database is open, its list of connections shows one added
// meanwhile when it drops down, and its updates a new checkpoint at once.
TEST_F(VersionWindows, UpdateDatabaseFollowsNewConnectionsAndCheckpoints)
{
    DatabaseDescriptions().Clear();
    SQLiteDatabase(QStringLiteral("shop"));
    Checkpoint(QStringLiteral("a"));
    Checkpoint(QStringLiteral("b"));
    TfrmApplyUpdates window;
    window.resize(900, 500);
    window.LoadFromObject();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.SelectDatabase(QStringLiteral("shop"));
    ASSERT_EQ(window.lvUpdates->topLevelItemCount(), 2);

    SQLiteDatabase(QStringLiteral("stock"));
    QTest::mouseClick(window.edtDatabase, Qt::LeftButton);
    EXPECT_TRUE(window.edtDatabase->view()->isVisible());
    EXPECT_NE(window.edtDatabase->findText(QStringLiteral("stock")), -1);
    EXPECT_EQ(window.edtDatabase->currentText(), QStringLiteral("shop"));
    window.edtDatabase->hidePopup();

    FHost.OnRefresh = [&window](QObject *Obj) { window.ObjectChanged(Obj, nkRefresh); };
    AddKeyedTable(FHost.FSchema, QStringLiteral("c"));
    GetEngineProfile(QStringLiteral("SQLite"))->UpdateSQLFieldTypes(&FHost.FSchema);
    AnswerModal<TfrmVerCheckpoint>(&window, [](TfrmVerCheckpoint *Dialog) {
        QTest::mouseClick(Dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
    });
    ASSERT_TRUE(ShowVersionCheckpointDialog(&FHost.FDiagram, MakeVersion(1, 1)));
    FHost.OnRefresh = nullptr;
    ASSERT_EQ(window.lvUpdates->topLevelItemCount(), 3);
    EXPECT_EQ(window.lvUpdates->topLevelItem(2)->text(0), QStringLiteral("1.03"));
    EXPECT_EQ(window.lblTargetVersion->text(), QStringLiteral("1.03"));
}

// A script written for one engine goes to a database of another only when
// the user says so: the window names both engines first, and on No runs
// nothing and says why.
TEST_F(VersionWindows, UpdateDatabaseAsksBeforeRunningAScriptOfAnotherEngine)
{
    TEngineDatabases databases(QStringLiteral("PostgreSQL"));
    TDovDatabaseDescription *entry = databases.Make(QStringLiteral("pgshop"));
    FHost.FSchema.SetTargetDB(QStringLiteral("Firebird"));
    AddKeyedTable(FHost.FSchema, QStringLiteral("customers"));
    GetEngineProfile(QStringLiteral("Firebird"))->UpdateSQLFieldTypes(&FHost.FSchema);
    AddAutoCheckpoint(&FHost.FDiagram);

    TfrmApplyUpdates window;
    // No message comes: what the window says goes to its log.
    QStringList boxes;
    AnswerModal<QMessageBox>(&window, [&boxes](QMessageBox *Box) {
        boxes << Box->text();
        QTest::mouseClick(Box->buttons().constFirst(), Qt::LeftButton);
    });
    ASSERT_NO_FATAL_FAILURE(
        RunUpdateCommand(window, QStringLiteral("pgshop"), window.actExecuteFirstUpdate));
    EXPECT_EQ(boxes, QStringList());
    EXPECT_EQ(FHost.Questions, QStringList{SOtherEngineScripts.arg(QStringLiteral("Firebird"),
                                                                   QStringLiteral("pgshop"),
                                                                   QStringLiteral("PostgreSQL"))});
    // The log wraps its lines.
    EXPECT_TRUE(window.edtLog->toPlainText().simplified().contains(
        SOtherEngineNotRun.arg(QStringLiteral("Firebird"), QStringLiteral("PostgreSQL"))))
        << window.edtLog->toPlainText().toStdString();
    std::unique_ptr<TDataSet> rows;
    entry->ExecuteSQL(QStringLiteral("SELECT count(*) FROM pg_class WHERE relname = 'customers'"),
                      &rows);
    ASSERT_TRUE(rows);
    rows->First();
    EXPECT_EQ(rows->Fields(0)->AsInteger(), 0);
    EXPECT_EQ(window.lblCurrentVersion->text(), QStringLiteral("N/A"));
    EXPECT_EQ(window.lvUpdates->topLevelItemCount(), 1);
}

// After the schema's engine changed, its PostgreSQL script is run on SQLite
// only when the user says so, and a script that fails there leaves the
// database as it was: the update is one transaction, rolled back.
TEST_F(VersionWindows, UpdateDatabaseLeavesTheDatabaseAsItWasWhenTheScriptFails)
{
    FHost.FSchema.SetTargetDB(QStringLiteral("PostgreSQL"));
    AddKeyedTable(FHost.FSchema, QStringLiteral("products"));
    TTableDefinition *customers = AddKeyedTable(FHost.FSchema, QStringLiteral("customers"));
    AddField(customers, QStringLiteral("joined"), ftDateTime)
        ->SetDefaultExpression(QStringLiteral("now()"));
    GetEngineProfile(QStringLiteral("PostgreSQL"))->UpdateSQLFieldTypes(&FHost.FSchema);
    AddAutoCheckpoint(&FHost.FDiagram);
    FHost.FSchema.SetTargetDB(QStringLiteral("SQLite"));
    TDovDatabaseDescription *entry = SQLiteDatabase(QStringLiteral("lite"));

    // Yes to the other engine and at the failing statement; the update rolled
    // back is not offered to be marked.
    FHost.Answers = {QMessageBox::Yes};
    QStringList errors;
    TfrmApplyUpdates window;
    AnswerModal<QMessageBox>(&window, [&errors](QMessageBox *Box) {
        errors << Box->text();
        QTest::mouseClick(Box->button(QMessageBox::Yes), Qt::LeftButton);
    });
    ASSERT_NO_FATAL_FAILURE(
        RunUpdateCommand(window, QStringLiteral("lite"), window.actExecuteFirstUpdate));
    EXPECT_EQ(FHost.Questions,
              QStringList{SOtherEngineScripts.arg(QStringLiteral("PostgreSQL"),
                                                  QStringLiteral("lite"), QStringLiteral("SQLite"))});
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Error occured while performing command: ")));
    const QString log = window.edtLog->toPlainText().simplified();
    EXPECT_TRUE(log.contains(SUpdateRolledBack.arg(QStringLiteral("1.01")))) << log.toStdString();
    std::unique_ptr<TDataSet> rows;
    entry->ExecuteSQL(QStringLiteral("SELECT count(*) FROM sqlite_master"), &rows);
    ASSERT_TRUE(rows);
    rows->First();
    EXPECT_EQ(rows->Fields(0)->AsInteger(), 0);
    EXPECT_EQ(window.lblCurrentVersion->text(), QStringLiteral("N/A"));
}

TEST_F(VersionWindows, HistoryUndoesAndDropsCheckpoints)
{
    Checkpoint(QStringLiteral("a"));
    Checkpoint(QStringLiteral("b"));
    Checkpoint(QStringLiteral("c"));
    TfrmSchemaVersions window;
    window.resize(800, 400);
    window.LoadFromObject();
    ASSERT_EQ(window.cvVersions->rowCount(), 3);
    EXPECT_EQ(window.cvVersions->item(0, 0)->text(), QStringLiteral("1.03"));
    EXPECT_EQ(window.cvVersions->item(2, 2)->text(), QStringLiteral("Created: a; "));
    EXPECT_FALSE(window.actViewChanges->isEnabled() && window.cvVersions->currentRow() == 2);
    window.grab().save(QDir::temp().filePath(QStringLiteral("versionhistory.png")));

    FHost.Answers = {QMessageBox::Yes, QMessageBox::Yes};
    window.actUndoCheckpoint->trigger();
    EXPECT_EQ(FHost.Questions,
              (QStringList{QStringLiteral("Undo last checkpoint? Version: 1.03"),
                           QStringLiteral("Delete version update script? Version: 1.03")}));
    ASSERT_EQ(window.cvVersions->rowCount(), 2);
    EXPECT_EQ(FHost.FSchema.GetUpdates()->Count(), 2);
    TSchemaVersionHistory *history = GetVersionHistory(&FHost.FDiagram);
    // The new newest checkpoint is a full snapshot: it rebuilds with both tables.
    std::unique_ptr<TDatabaseSchema> newest(history->GetVersionSchema(history->GetVersion(0)));
    EXPECT_EQ(newest->GetTableDefs()->Count(), 2);
    std::unique_ptr<TDatabaseSchema> oldest(history->GetVersionSchema(history->GetVersion(1)));
    EXPECT_EQ(oldest->GetTableDefs()->Count(), 1);

    FHost.Answers = {QMessageBox::Yes};
    window.cvVersions->setCurrentCell(0, 0);
    window.actDropCheckpoints->trigger();
    EXPECT_EQ(FHost.Questions.last(),
              QStringLiteral("Drop all checkpoints beginning from 1.02?\r\nCorresponding version "
                             "updates will not be deleted."));
    // The older checkpoint stays, now the newest and whole.
    ASSERT_EQ(window.cvVersions->rowCount(), 1);
    EXPECT_EQ(window.cvVersions->item(0, 0)->text(), QStringLiteral("1.01"));
    oldest.reset(history->GetVersionSchema(history->GetVersion(0)));
    EXPECT_EQ(oldest->GetTableDefs()->Count(), 1);
    EXPECT_EQ(FHost.FSchema.GetUpdates()->Count(), 2);
    EXPECT_TRUE(FHost.ModifiedMark);
}

TEST_F(VersionWindows, UpdatesListSendsAndDeletesTheSelectedScripts)
{
    Checkpoint(QStringLiteral("a"));
    Checkpoint(QStringLiteral("b"));
    Checkpoint(QStringLiteral("c"));
    TDatabaseUpdates *updates = FHost.FSchema.GetUpdates();
    updates->GetItem(0)->SetSQLScript(QStringLiteral("CREATE TABLE a;"));
    updates->GetItem(1)->SetSQLScript(QStringLiteral("CREATE TABLE b;"));
    TfrmVersionUpdates list;
    list.RefreshList();
    ASSERT_EQ(list.lvUpdates->topLevelItemCount(), 3);
    EXPECT_EQ(list.lvUpdates->topLevelItem(2)->text(0), QStringLiteral("1.03"));
    list.lvUpdates->topLevelItem(0)->setSelected(true);
    list.lvUpdates->topLevelItem(1)->setSelected(true);
    list.actSendToEditor->trigger();
    EXPECT_EQ(FHost.SentText, QStringLiteral("--1.01\r\n--Created: a; \r\nCREATE TABLE a;\r\n\r\n"
                                             "--1.02\r\n--Created: b; \r\nCREATE TABLE b;\r\n"));

    FHost.Answers = {QMessageBox::Ok};
    list.actDelete->trigger();
    EXPECT_EQ(FHost.Questions, QStringList{SDeleteSelectedUpdates});
    EXPECT_EQ(FHost.Deletions, (QList<bool>{false, false}));
    EXPECT_TRUE(FHost.ModifiedMark);
    ASSERT_EQ(updates->Count(), 1);
    ASSERT_EQ(list.lvUpdates->topLevelItemCount(), 1);

    list.lvUpdates->clearSelection();
    list.lvUpdates->topLevelItem(0)->setSelected(true);
    list.actDelete->trigger();
    EXPECT_EQ(FHost.Deletions, (QList<bool>{false, false, true}));
    EXPECT_EQ(list.lvUpdates->topLevelItemCount(), 0);
    EXPECT_EQ(FHost.Questions.size(), 1);
}

TEST_F(VersionWindows, AnUpdateSentWithADescriptionOfTwoLinesRuns)
{
    AddKeyedTable(FHost.FSchema, QStringLiteral("a"));
    GetEngineProfile(QStringLiteral("SQLite"))->UpdateSQLFieldTypes(&FHost.FSchema);
    // As the checkpoint dialog's description box gives two lines.
    const TCheckpointProposal proposal = ProposeCheckpoint(&FHost.FDiagram);
    AddCheckpoint(&FHost.FDiagram, proposal.NewVersion, ::Date(),
                  QStringLiteral("First steps\nAltered: a"), proposal.UpdateSQL);
    TfrmVersionUpdates list;
    list.resize(500, 300);
    list.show();
    list.RefreshList();
    ASSERT_EQ(list.lvUpdates->topLevelItemCount(), 1);
    QTest::mouseClick(list.lvUpdates->viewport(), Qt::LeftButton, {},
                      list.lvUpdates->visualItemRect(list.lvUpdates->topLevelItem(0)).center());
    list.actSendToEditor->trigger();
    EXPECT_TRUE(
        FHost.SentText.startsWith(QStringLiteral("--1.01\r\n--First steps\r\n--Altered: a\r\n")))
        << FHost.SentText.toStdString();

    TDovDatabaseDescription *entry = SQLiteDatabase(QStringLiteral("shop"));
    QString status;
    ExecuteSQLScript(entry, FHost.SentText, nullptr, status,
                     [](TDovDatabaseDescription *, const QString &Message, int) {
                         ADD_FAILURE() << Message.toStdString();
                         return true;
                     });
    std::unique_ptr<TDataSet> rows;
    entry->ExecuteSQL(QStringLiteral("SELECT COUNT(*) FROM a"), &rows);
    ASSERT_TRUE(rows);
    rows->First();
    EXPECT_EQ(rows->Fields(0)->AsInteger(), 0);
}

TEST_F(VersionWindows, UpdatesListRowsWhoseUpdatesAreGoneSelectNothing)
{
    Checkpoint(QStringLiteral("a"));
    Checkpoint(QStringLiteral("b"));
    TfrmVersionUpdates list;
    list.RefreshList();
    ASSERT_EQ(list.lvUpdates->topLevelItemCount(), 2);
    QTest::keyClick(list.lvUpdates, Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(list.SelectedUpdates().size(), 2);
    // The document's updates go without the list being told.
    FHost.FSchema.GetUpdates()->Clear();
    EXPECT_TRUE(list.SelectedUpdates().isEmpty());
    list.actSendToEditor->trigger();
    EXPECT_EQ(FHost.SentText, QString());
}

TEST_F(VersionWindows, CompareShowsTheChangesOfAVersionAndCopiesAnItemBack)
{
    Checkpoint(QStringLiteral("a"));
    Checkpoint(QStringLiteral("b"));
    Table(FHost.FSchema, QStringLiteral("a"))->SetDescription(QString(33, QLatin1Char('x')));
    AddAutoCheckpoint(&FHost.FDiagram);
    TfrmCompareSchema window;
    window.resize(1000, 600);
    window.LoadFromObject();
    // The changes of 1.02: the checkpoint 1.01 (entry 3) against 1.02 (entry 2).
    ShowVersionComparison(&window, 3, 2);
    ASSERT_EQ(window.Rows().RowCount(), 1);
    const QAbstractItemModel *model = window.cvTreeView->model();
    EXPECT_EQ(model->index(0, 0).data().toString(), QString());
    EXPECT_EQ(model->index(0, 2).data().toString(), QStringLiteral("Table: b"));
    EXPECT_EQ(model->index(0, 1).data().toString(), QStringLiteral("+"));
    // The changes of 1.03 against the schema now: none; 1.02 against now: a's description.
    ShowVersionComparison(&window, 2, 0);
    ASSERT_EQ(window.Rows().RowCount(), 1);
    window.Rows().FullExpand();
    ASSERT_EQ(window.Rows().RowCount(), 2);
    EXPECT_EQ(model->index(1, 2).data().toString(),
              QStringLiteral("Description: <double click to view>"));
    EXPECT_EQ(model->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(254, 254, 241));
    window.grab().save(QDir::temp().filePath(QStringLiteral("compare.png")));

    // Copying into a checkpoint is refused; into the current schema it takes
    // the destination's value and the row goes.
    window.cvTreeView->setCurrentIndex(model->index(1, 2));
    EXPECT_THROW(window.CopyItem(), Exception);
    EXPECT_EQ(Table(FHost.FSchema, QStringLiteral("a"))->GetDescription(),
              QString(33, QLatin1Char('x')));
    ShowVersionComparison(&window, 0, 2);
    window.Rows().FullExpand();
    window.cvTreeView->setCurrentIndex(model->index(1, 2));
    window.CopyItem();
    EXPECT_EQ(Table(FHost.FSchema, QStringLiteral("a"))->GetDescription(), QString());
    EXPECT_EQ(window.Rows().RowCount(), 1);
    EXPECT_FALSE(window.Rows().Entry(1).HasChildren);
    EXPECT_TRUE(FHost.ModifiedMark);

    window.pgPages->setCurrentIndex(1);
    EXPECT_TRUE(window.edtSQL->toPlainText().startsWith(
        GetEngineProfile(QStringLiteral("SQLite"))->GetScriptHeader()));
}

// The grid as a user works it: the property view follows the current cell,
// "+", "-" and "*" open and close rows, Tab goes by the options, and a
// double click on a long value shows both values side by side.
TEST_F(VersionWindows, CompareGridShowsPropertiesTakesTreeKeysAndComparesLongValues)
{
    FHost.TableProps = std::make_unique<TDovProperties>();
    FHost.TableProps->SetObjClass(QStringLiteral("Table"));
    FHost.TableProps->GetPropDefs()->AddStrings(
        {QStringLiteral("Name=String"), QStringLiteral("Description=String")});
    FHost.TableProps->Loaded();
    Checkpoint(QStringLiteral("a"));
    TTableDefinition *table = Table(FHost.FSchema, QStringLiteral("a"));
    table->SetDescription(QStringLiteral("first line\rsecond line"));
    table->GetFieldDefs()->GetItem(0)->SetDescription(QStringLiteral("the key"));
    FHost.TabKey = false;
    TfrmCompareSchema window;
    window.resize(1000, 600);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.LoadFromObject();
    ShowVersionComparison(&window, 1, 0);
    ASSERT_EQ(window.Rows().RowCount(), 1);
    QTableView *grid = window.cvTreeView;
    // A click in a cell, away from the expand sign at its left.
    const auto click = [grid](int Row, int Col) {
        const QRect cell = grid->visualRect(grid->model()->index(Row, Col));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    };
    // Source cell: the checkpoint's table; destination cell: the open one.
    click(0, 0);
    ASSERT_NE(window.ovProps->Instance(), nullptr);
    EXPECT_NE(window.ovProps->Instance(), table);
    EXPECT_EQ(window.ovProps->GetValue(QStringLiteral("Description")), QString());
    click(0, 2);
    EXPECT_EQ(window.ovProps->Instance(), table);
    EXPECT_EQ(window.ovProps->GetValue(QStringLiteral("Name")), QStringLiteral("a"));
    EXPECT_TRUE(window.ovProps->ReadOnly());
    click(0, 1);
    EXPECT_EQ(window.ovProps->Instance(), nullptr);

    // "+" opens one level, "-" closes it, "*" opens everything below and
    // closes it again.
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Plus);
    EXPECT_EQ(window.Rows().RowCount(), 3);
    EXPECT_EQ(grid->currentIndex().row(), 0);
    QTest::keyClick(grid, Qt::Key_Minus);
    EXPECT_EQ(window.Rows().RowCount(), 1);
    QTest::keyClick(grid, Qt::Key_Asterisk);
    EXPECT_EQ(window.Rows().RowCount(), 4);
    QTest::keyClick(grid, Qt::Key_Asterisk);
    EXPECT_EQ(window.Rows().RowCount(), 1);
    // With the Tab key not taken by grids, Tab leaves the grid.
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_FALSE(grid->hasFocus());
    FHost.TabKey = true;
    window.LoadFromObject();
    ShowVersionComparison(&window, 1, 0);
    click(0, 0);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_TRUE(grid->hasFocus());
    EXPECT_EQ(grid->currentIndex().column(), 1);

    // The table's description is long (two lines): a double click shows it.
    QTest::keyClick(grid, Qt::Key_Plus);
    ASSERT_EQ(grid->model()->index(1, 2).data().toString(),
              QStringLiteral("Description: <double click to view>"));
    QStringList shown;
    QTimer::singleShot(0, [&shown] {
        QWidget *dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        shown << dialog->windowTitle();
        // The source on the left, the destination on the right.
        auto *split = dialog->findChild<QSplitter *>();
        for (int side = 0; side < split->count(); ++side) {
            auto *memo = split->widget(side)->findChild<QPlainTextEdit *>();
            shown << split->widget(side)->findChild<QLabel *>()->text()
                  << memo->toPlainText()
                             .split(QRegularExpression("[\\r\\n\\x{2029}]"), Qt::SkipEmptyParts)
                             .join('|') +
                         (memo->isReadOnly() ? "" : " (editable)");
        }
        // The split keeps its share of the width as the dialog grows.
        split->setSizes({100, 300});
        const double share = double(split->sizes().at(0)) / split->width();
        dialog->resize(dialog->width() + 400, dialog->height());
        QApplication::processEvents();
        shown << QString::number(qAbs(double(split->sizes().at(0)) / split->width() - share) <
                                 0.02);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    const QRect cell = grid->visualRect(grid->model()->index(1, 2));
    // A double click: the first click, then the second press as a double click.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Compare Items"), QStringLiteral("a.Description"),
                                  QString(), QStringLiteral("a.Description"),
                                  QStringLiteral("first line|second line"), QStringLiteral("1")}));
}

TEST_F(VersionWindows, CompareWithTheDatabaseMadeFromTheSchemaShowsExactlyTheChange)
{
    CustomersDatabase(40);
    TTableDefinition *customers = Table(FHost.FSchema, QStringLiteral("customers"));

    TfrmCompareSchema window;
    window.LoadFromObject();
    window.SetSideKind(1, 3);
    window.LoadSideDatabase(1, QStringLiteral("shop"));
    window.Compare();
    EXPECT_EQ(window.Rows().RowCount(), 0);
    EXPECT_EQ(window.SideSchema(1)->GetTableDefs()->Count(), 1);
    AddField(customers, QStringLiteral("email"), ftString, 60);
    GetEngineProfile(QStringLiteral("SQLite"))->UpdateSQLFieldTypes(&FHost.FSchema);
    window.Compare();
    window.Rows().FullExpand();
    QStringList rows;
    for (int r = 0; r < window.Rows().RowCount(); ++r)
        rows << window.cvTreeView->model()->index(r, 0).data().toString() + " | " +
                    window.cvTreeView->model()->index(r, 2).data().toString();
    EXPECT_EQ(rows, (QStringList{QStringLiteral("Table: customers | Table: customers"),
                                 QStringLiteral("Field: email | ")}));
}

// Each comparison reads the database as it is then: what ran on the
// connection since the last comparison (an update that added a column and
// widened another) is no difference once the schema has it too.
TEST_F(VersionWindows, CompareReadsTheCatalogAsItIsNow)
{
    TDovDatabaseDescription *entry = CustomersDatabase(100);
    TTableDefinition *customers = Table(FHost.FSchema, QStringLiteral("customers"));

    TfrmCompareSchema window;
    ASSERT_NO_FATAL_FAILURE(ChooseDestinationDatabase(window, QStringLiteral("shop")));
    window.Compare();
    EXPECT_EQ(window.Rows().RowCount(), 0);
    entry->ExecuteSQL(QStringLiteral("ALTER TABLE customers ADD email VARCHAR(60)"));
    AddField(customers, QStringLiteral("email"), ftString, 60);
    GetEngineProfile(QStringLiteral("SQLite"))->UpdateSQLFieldTypes(&FHost.FSchema);
    window.Compare();
    EXPECT_EQ(window.Rows().RowCount(), 0);
    EXPECT_EQ(window.SideSchema(1)->FindTable(QStringLiteral("customers"))->GetFieldDefs()->Count(),
              3);
}

// Against a Firebird database made from the schema, a character set or
// collation in the schema that means none (NONE, the database's default
// set, a set's default collation) is no difference, as an update writes
// nothing for it; another set is one. The user chooses the database and
// compares through the window's own controls.
TEST_F(VersionWindows, CompareWithFirebirdShowsOnlyTheCharacterSetsThatDiffer)
{
    TEngineDatabases databases(QStringLiteral("Firebird"));
    TDovDatabaseDescription *entry = databases.Make(QStringLiteral("shop"));
    FHost.FSchema.SetTargetDB(QStringLiteral("Firebird"));
    TTableDefinition *notes = AddKeyedTable(FHost.FSchema, QStringLiteral("NOTES"));
    for (const char *name : {"PLAIN", "UNICODE", "LATIN", "WESTERN"})
        AddField(notes, QString::fromUtf8(name), ftString, 10);
    const auto set = [this](const char *Name, const char *Prop, const char *Value) {
        Field(FHost.FSchema, QStringLiteral("NOTES"), QString::fromUtf8(Name))
            ->SetPropValue(QString::fromUtf8(Prop), QString::fromUtf8(Value));
    };
    set("LATIN", "CharacterSet", "ISO8859_1");
    GetEngineProfile(QStringLiteral("Firebird"))->UpdateSQLFieldTypes(&FHost.FSchema);
    QString status;
    ExecuteSQLScript(entry, GetSchemaScript(&FHost.FSchema, false, QStringLiteral("today")),
                     nullptr, status, {});
    // Values a schema file may hold that the catalog gives as none, and one
    // that the database does not have.
    set("PLAIN", "CharacterSet", "NONE");
    set("UNICODE", "CharacterSet", "UTF8");
    set("UNICODE", "Collation", "UTF8");
    set("LATIN", "Collation", "ISO8859_1");
    set("WESTERN", "CharacterSet", "WIN1252");

    TfrmCompareSchema window;
    ASSERT_NO_FATAL_FAILURE(ChooseDestinationDatabase(window, QStringLiteral("shop")));
    const auto buttonOf = [&window](QAction *Action) {
        for (auto *button : window.findChildren<QToolButton *>())
            if (button->defaultAction() == Action)
                return button;
        return static_cast<QToolButton *>(nullptr);
    };
    ASSERT_TRUE(buttonOf(window.actCompare));
    QTest::mouseClick(buttonOf(window.actCompare), Qt::LeftButton);
    ASSERT_TRUE(buttonOf(window.actExpandAll));
    QTest::mouseClick(buttonOf(window.actExpandAll), Qt::LeftButton);
    QStringList rows;
    for (int r = 0; r < window.Rows().RowCount(); ++r)
        rows << window.cvTreeView->model()->index(r, 0).data().toString() + " | " +
                    window.cvTreeView->model()->index(r, 2).data().toString();
    if (qEnvironmentVariableIsSet("ORVANE_SHOTS"))
        window.grab().save(qEnvironmentVariable("ORVANE_SHOTS") +
                           QStringLiteral("/comparecharsets.png"));
    EXPECT_EQ(rows, (QStringList{QStringLiteral("Table: NOTES | Table: NOTES"),
                                 QStringLiteral("Field: WESTERN | Field: WESTERN"),
                                 QStringLiteral("CharacterSet: WIN1252 | CharacterSet: "),
                                 QStringLiteral("Props: <double click to view> | Props: ")}));
}

// Against a PostgreSQL database that a script made, the views of the schema
// read from that script are no difference, however the server writes them
// back (the join in parentheses, the casts and aliases it adds): the window
// has the server make each view of the schema's text, in a transaction it
// rolls back. A view that the schema says otherwise is one.
TEST_F(VersionWindows, CompareWithPostgreSQLTakesViewsAsTheServerMakesThem)
{
    TEngineDatabases databases(QStringLiteral("PostgreSQL"));
    TDovDatabaseDescription *entry = databases.Make(QStringLiteral("shop"));
    const QString script = QStringLiteral(
        "CREATE TABLE customer (id integer PRIMARY KEY, name varchar(40));\n"
        "CREATE TABLE orders (id integer PRIMARY KEY, customer_id integer, qty integer);\n"
        "CREATE VIEW big_orders AS SELECT o.id, c.name, o.qty * 2 twice FROM orders o JOIN "
        "customer c ON c.id = o.customer_id WHERE o.qty > 10 AND c.name <> 'x';\n"
        "CREATE VIEW names AS SELECT name FROM customer WHERE id > 0;\n");
    QString status;
    ExecuteSQLScript(entry, script, nullptr, status, {});
    FHost.FSchema.SetTargetDB(QStringLiteral("PostgreSQL"));
    ParseSQLText(script, &FHost.FSchema, GetEngineProfile(QStringLiteral("PostgreSQL")).get());
    ASSERT_TRUE(FHost.FSchema.FindTable(QStringLiteral("big_orders")));

    TfrmCompareSchema window;
    ASSERT_NO_FATAL_FAILURE(ChooseDestinationDatabase(window, QStringLiteral("shop")));
    const auto compare = [&window] {
        return CompareRows(window, {QStringLiteral("big_orders"), QStringLiteral("names")});
    };
    EXPECT_EQ(compare(), QStringList());
    // The database keeps nothing of it, and its side shows the catalog's
    // view still where the texts differ.
    std::unique_ptr<TDataSet> left;
    entry->ExecuteSQL(
        QStringLiteral("SELECT count(*) FROM pg_class WHERE relname = 'dov_view_text'"), &left);
    ASSERT_TRUE(left);
    left->Open();
    EXPECT_EQ(left->Fields(0)->AsInteger(), 0);

    FHost.FSchema.FindTable(QStringLiteral("big_orders"))
        ->GetDefinition()
        ->SetText(QStringLiteral("CREATE VIEW big_orders AS SELECT o.id, c.name, o.qty * 2 twice "
                                 "FROM orders o JOIN customer c ON c.id = o.customer_id WHERE "
                                 "o.qty > 11 AND c.name <> 'x'"));
    EXPECT_EQ(compare(), (QStringList{QStringLiteral("View: big_orders"),
                                      QStringLiteral("View: big_orders")}));
    if (qEnvironmentVariableIsSet("ORVANE_SHOTS"))
        window.grab().save(qEnvironmentVariable("ORVANE_SHOTS") +
                           QStringLiteral("/compareserverviews.png"));
}

// A document whose views end the view's text and run statements of their
// own, or would act outside the transaction were their queries planned,
// compared with a PostgreSQL database through the window's controls: the
// database keeps every table, row and sequence value (seen from a
// connection of its own), no temporary object is left, another session
// stays, no file is written, and the window names the views whose texts the
// server would not read.
TEST_F(VersionWindows, CompareWithPostgreSQLRunsNothingOfTheDocumentsViews)
{
    TEngineDatabases databases(QStringLiteral("PostgreSQL"));
    TDovDatabaseDescription *entry = databases.Make(QStringLiteral("shop"));
    const QString file = databases.Server.Folder() + QStringLiteral("/exported");
    const QStringList planned = PlannedViewQueries(file);
    QString views = QStringLiteral("CREATE TABLE important (x integer);\n"
                                   "CREATE TABLE t (x integer);\nCREATE SEQUENCE s;\n");
    for (int i = 1; i <= 4 + planned.size(); ++i)
        views += QStringLiteral("CREATE VIEW v%1 AS SELECT %1 AS a;\n").arg(i);
    QString status;
    ExecuteSQLScript(entry,
                     views + PlannedViewTargets(databases.Server.Port(), QStringLiteral("shop")),
                     nullptr, status, {});
    FHost.FSchema.SetTargetDB(QStringLiteral("PostgreSQL"));
    AddView(FHost.FSchema, QStringLiteral("v1"),
            QStringLiteral("CREATE VIEW v1 AS SELECT E'\\''; COMMIT; DROP TABLE important; --'"));
    AddView(FHost.FSchema, QStringLiteral("v2"),
            QStringLiteral("CREATE VIEW v2 AS SELECT 1 -- x\r; INSERT INTO t VALUES (1); "
                           "COMMIT; --"));
    AddView(FHost.FSchema, QStringLiteral("v3"),
            QStringLiteral("CREATE VIEW v3 AS SELECT E'\\''; SELECT nextval('s'); --'"));
    AddView(FHost.FSchema, QStringLiteral("v4"),
            QStringLiteral("CREATE VIEW v4 AS SELECT E'\\''; COMMIT; CREATE TEMPORARY VIEW w AS "
                           "SELECT 1; --'"));
    QStringList differing;
    for (int i = 1; i <= 4 + planned.size(); ++i) {
        const QString name = QStringLiteral("v%1").arg(i);
        if (i > 4)
            AddView(FHost.FSchema, name,
                    QStringLiteral("CREATE VIEW %1 AS %2").arg(name, planned[i - 5]));
        differing << QStringLiteral("View: ") + name;
    }
    const QString state =
        QStringLiteral("SELECT (SELECT string_agg(relname, ',' ORDER BY relname) FROM pg_class "
                       "WHERE relnamespace = 'public'::regnamespace AND relkind IN ('r', 'v', "
                       "'S')), (SELECT count(*) FROM t), (SELECT last_value || '/' || is_called "
                       "FROM s), (SELECT count(*) FROM pg_class WHERE relpersistence = 't'), ") +
        PlannedViewMarks;
    TODBCConnection second;
    second.Open(databases.Server.ConnectionString(QStringLiteral("shop")));
    TODBCConnection kept;
    kept.Open(databases.Server.ConnectionString(QStringLiteral("shop")));
    kept.Execute(QStringLiteral("SET application_name = '%1'").arg(PlannedViewKeptSession));
    const auto now = [&second, &state] {
        QStringList values;
        for (const QVariant &value : second.Query(state).Rows.value(0))
            values << value.toString();
        return values.join(QStringLiteral(" | "));
    };
    const QString before = now();
    ASSERT_TRUE(before.endsWith(QStringLiteral(" | 0 | 1/false | 0 | 0 | 1")))
        << before.toStdString();

    TfrmCompareSchema window;
    ASSERT_NO_FATAL_FAILURE(ChooseDestinationDatabase(window, QStringLiteral("shop")));
    EXPECT_FALSE(window.lblServerViews->isVisible());
    for (auto *button : window.findChildren<QToolButton *>())
        if (button->defaultAction() == window.actCompare)
            QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(window.lblServerViews->isVisible());
    EXPECT_EQ(window.lblServerViews->text(), SViewsNotRead.arg(QStringLiteral("v1, v2, v3, v4")));
    EXPECT_EQ(now(), before);
    EXPECT_NO_THROW(kept.Query(QStringLiteral("SELECT 1")));
    EXPECT_FALSE(QFileInfo::exists(file));
    std::unique_ptr<TDataSet> left;
    entry->ExecuteSQL(QStringLiteral("SELECT count(*) FROM pg_class WHERE relpersistence = 't'"),
                      &left);
    ASSERT_TRUE(left);
    left->Open();
    EXPECT_EQ(left->Fields(0)->AsInteger(), 0);
    // The views differ as written (the tables of the database are no part
    // of the document).
    QStringList rows;
    for (int r = 0; r < window.Rows().RowCount(); ++r)
        if (const QString text = window.cvTreeView->model()->index(r, 0).data().toString();
            text.startsWith(QStringLiteral("View: ")))
            rows << text;
    rows.sort();
    differing.sort();
    EXPECT_EQ(rows, differing);
    if (qEnvironmentVariableIsSet("ORVANE_SHOTS"))
        window.grab().save(qEnvironmentVariable("ORVANE_SHOTS") +
                           QStringLiteral("/compareviewsnotread.png"));
}

// The bounds of a partition are compared as the server keeps them: the
// window has the server read the schema's values as rows of the partitioned
// table, so an offset that a timestamp without time zone drops and a date
// in words are no difference; a bound that the schema says otherwise is one.
TEST_F(VersionWindows, CompareWithPostgreSQLTakesPartitionBoundsAsTheServerKeepsThem)
{
    TEngineDatabases databases(QStringLiteral("PostgreSQL"));
    TDovDatabaseDescription *entry = databases.Make(QStringLiteral("shop"));
    const QString script = QStringLiteral(
        "CREATE TABLE log (id integer, at timestamp NOT NULL) PARTITION BY RANGE (at);\n"
        "CREATE TABLE log_q2 PARTITION OF log FOR VALUES FROM ('2022-04-01 01:00:00+01') TO "
        "('%1');\n");
    QString status;
    ExecuteSQLScript(entry, script.arg(QStringLiteral("July 1, 2022")), nullptr, status, {});
    FHost.FSchema.SetTargetDB(QStringLiteral("PostgreSQL"));
    ParseSQLText(script.arg(QStringLiteral("July 1, 2022")), &FHost.FSchema,
                 GetEngineProfile(QStringLiteral("PostgreSQL")).get());
    ASSERT_TRUE(FHost.FSchema.FindTable(QStringLiteral("log_q2")));

    TfrmCompareSchema window;
    ASSERT_NO_FATAL_FAILURE(ChooseDestinationDatabase(window, QStringLiteral("shop")));
    const auto compare = [&window] { return CompareRows(window, {QStringLiteral("log")}); };
    EXPECT_EQ(compare(), QStringList());

    FHost.FSchema.FindTable(QStringLiteral("log_q2"))
        ->SetPropValue(QStringLiteral("PartitionBound"),
                       QStringLiteral("FOR VALUES FROM ('2022-04-01 01:00:00+01') TO ('July 2, "
                                      "2022')"));
    EXPECT_EQ(compare(),
              (QStringList{QStringLiteral("Table: log_q2"), QStringLiteral("Table: log_q2")}));
}

// The file boxes of both sides share the files chosen; each side keeps its
// last file and connection and loads them again when its kind comes back.
TEST_F(VersionWindows, CompareSidesRememberTheirFilesAndConnections)
{
    QTemporaryDir folder;
    const auto saveSchema = [&folder](const QString &Name, const QString &Table) {
        TDatabaseSchema schema;
        AddKeyedTable(schema, Table);
        const QString file = folder.filePath(Name);
        schema.SaveToFile(file);
        return file;
    };
    const QString first = saveSchema(QStringLiteral("first.dbs"), QStringLiteral("alpha"));
    const QString second = saveSchema(QStringLiteral("second.dbs"), QStringLiteral("beta"));
    const auto answerDialog = [](const QString &File) {
        QTimer::singleShot(0, [File] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            if (File.isEmpty()) {
                dialog->reject();
                return;
            }
            ChooseFile(dialog, File);
        });
    };
    const auto items = [](QComboBox *Box) {
        QStringList list;
        for (int i = 0; i < Box->count(); ++i)
            list << Box->itemText(i);
        return list;
    };
    TfrmCompareSchema window;
    window.LoadFromObject();
    EXPECT_EQ(window.lblSource[1]->text(), QStringLiteral("Schema:"));
    EXPECT_FALSE(window.lblSource[1]->isEnabled());
    window.SetSideKind(1, 2);
    EXPECT_EQ(window.lblSource[1]->text(), QStringLiteral("Schema file:"));
    EXPECT_EQ(items(window.cbxSource[1]), QStringList{SOpenSchemaFile});
    EXPECT_EQ(window.cbxSource[1]->currentIndex(), -1);

    answerDialog(first);
    window.cbxSource[1]->activated(0);
    EXPECT_EQ(window.cbxSource[1]->currentText(), first);
    EXPECT_EQ(window.RecentFiles(), QStringList{first});
    EXPECT_TRUE(window.SideSchema(1)->FindTable(QStringLiteral("alpha")));

    // The source side lists the same file, with none of its own chosen yet.
    window.SetSideKind(0, 2);
    EXPECT_EQ(items(window.cbxSource[0]), (QStringList{SOpenSchemaFile, first}));
    EXPECT_EQ(window.cbxSource[0]->currentIndex(), -1);
    answerDialog(second);
    window.cbxSource[0]->activated(0);
    EXPECT_EQ(window.RecentFiles(), (QStringList{first, second}));
    EXPECT_TRUE(window.SideSchema(0)->FindTable(QStringLiteral("beta")));
    // Choosing a listed file adds it no second time; cancelling the dialog
    // leaves no file chosen.
    window.cbxSource[0]->setCurrentIndex(1);
    window.cbxSource[0]->activated(1);
    EXPECT_EQ(window.RecentFiles(), (QStringList{first, second}));
    EXPECT_TRUE(window.SideSchema(0)->FindTable(QStringLiteral("alpha")));
    answerDialog(QString());
    window.cbxSource[0]->activated(0);
    EXPECT_EQ(window.cbxSource[0]->currentIndex(), -1);

    // Back to the current schema and to files again: the side's last file
    // is chosen and loaded.
    window.SetSideKind(1, 1);
    EXPECT_EQ(window.SideSchema(1), &FHost.FSchema);
    window.SetSideKind(1, 2);
    EXPECT_EQ(items(window.cbxSource[1]), (QStringList{SOpenSchemaFile, first, second}));
    EXPECT_EQ(window.cbxSource[1]->currentText(), first);
    EXPECT_TRUE(window.SideSchema(1)->FindTable(QStringLiteral("alpha")));

    // A database side keeps its connection the same way.
    DBAdapterMap()->SetText(QStringLiteral("BDE\\ODBC=%1").arg(TestPaths::Built("DovBDE")));
    auto *entry = DatabaseDescriptions().Add(std::make_unique<TDovDatabaseDescription>());
    entry->DatabaseName = QStringLiteral("stock");
    entry->TargetDB = QStringLiteral("SQLite");
    const QString database = folder.filePath(QStringLiteral("stock.db"));
    QFile(database).open(QIODevice::WriteOnly);
    entry->ConnectionString = QStringLiteral("DRIVER=SQLite3;Database=%1").arg(database);
    entry->ExecuteSQL(QStringLiteral("CREATE TABLE gamma (id INTEGER PRIMARY KEY)"));
    window.SetSideKind(1, 3);
    EXPECT_EQ(window.lblSource[1]->text(), QStringLiteral("Databases:"));
    EXPECT_EQ(window.cbxSource[1]->currentIndex(), -1);
    window.LoadSideDatabase(1, QStringLiteral("stock"));
    window.SetSideKind(1, 1);
    window.SetSideKind(1, 3);
    EXPECT_EQ(window.cbxSource[1]->currentText(), QStringLiteral("stock"));
    EXPECT_TRUE(window.SideSchema(1)->FindTable(QStringLiteral("gamma")));
}

// A connection name longer than the box shows whole in the drop-down lists
// of the compare and Update Database windows.
TEST_F(VersionWindows, ALongConnectionNameShowsWholeInTheDropDownLists)
{
    const QString name =
        QStringLiteral("orders of the northern warehouses, copy kept for audits and more");
    SQLiteDatabase(QStringLiteral("Lite"));
    SQLiteDatabase(name);
    // The list's width; the name's row is as wide as the name needs.
    const auto listWidthOf = [&name](QComboBox *Box) {
        QTest::mouseClick(Box, Qt::LeftButton);
        QAbstractItemView *list = Box->view();
        QWidget *popup = list->window();
        EXPECT_TRUE(popup->isVisible());
        const QModelIndex item = list->model()->index(Box->findText(name), 0);
        EXPECT_GE(InkWidth(list, item), list->fontMetrics().horizontalAdvance(name) - 2)
            << "the name is cut in the list";
        // Its items are drawn as the list measures them (a style's menu-like
        // item keeps margins of its own and elides the name in the middle).
        EXPECT_STREQ(list->itemDelegate()->metaObject()->className(), "QStyledItemDelegate");
        const int width = popup->width();
        Box->hidePopup();
        return width;
    };
    const auto needed = [&name](QComboBox *Box) {
        return Box->fontMetrics().horizontalAdvance(name) + 8;
    };

    TfrmCompareSchema compare;
    compare.LoadFromObject();
    compare.resize(560, 420);
    compare.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&compare));
    compare.SetSideKind(0, 3);
    QComboBox *source = compare.cbxSource[0];
    ASSERT_LT(source->width(), needed(source));
    // The list fills with the connections as it drops down.
    EXPECT_GE(listWidthOf(source), needed(source));
    EXPECT_NE(source->findText(name), -1);

    TfrmApplyUpdates update;
    update.resize(700, 400);
    update.LoadFromObject();
    update.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&update));
    ASSERT_NE(update.edtDatabase->findText(name), -1);
    ASSERT_LT(update.edtDatabase->width(), needed(update.edtDatabase));
    EXPECT_GE(listWidthOf(update.edtDatabase), needed(update.edtDatabase));
}

// In a narrow tab each kind's caption is shown whole.
TEST_F(VersionWindows, CompareKindCaptionsStayWholeInANarrowWindow)
{
    // A tab places its page at the tab's size, however small.
    QWidget tab;
    auto *window = new TfrmCompareSchema;
    window->setParent(&tab);
    window->LoadFromObject();
    tab.resize(560, 420);
    window->setGeometry(0, 0, 560, 420);
    tab.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab));
    for (int side = 0; side < 2; ++side)
        for (QRadioButton *radio : window->rbKind[side]) {
            EXPECT_GE(radio->width(), radio->sizeHint().width()) << radio->text().toStdString();
            const QRect shown(radio->mapTo(window, QPoint(0, 0)), radio->sizeHint());
            EXPECT_TRUE(window->rect().contains(shown)) << radio->text().toStdString();
        }
    if (qEnvironmentVariableIsSet("ORVANE_SHOTS"))
        window->grab().save(qEnvironmentVariable("ORVANE_SHOTS") +
                            QStringLiteral("/comparenarrow.png"));
}

TEST_F(VersionWindows, ASelectiveComparisonComparesOnlyTheChosenKinds)
{
    Checkpoint(QStringLiteral("a"));
    AddKeyedTable(FHost.FSchema, QStringLiteral("b"));
    AddField(Table(FHost.FSchema, QStringLiteral("a")), QStringLiteral("extra"));
    TfrmCompareSchema window;
    window.LoadFromObject();
    window.SelectVersion(0, 1);
    // Tables and fields: the new field of a, the new table b with its field.
    FHost.Selection = {{QString(), 5}, {QString(), 8}};
    window.actCompareOptions->trigger();
    EXPECT_EQ(window.lblCaption->text(), QStringLiteral("Selective schema comparison result"));
    window.Rows().FullExpand();
    const auto dump = [&window] {
        QStringList rows;
        for (int r = 0; r < window.Rows().RowCount(); ++r)
            rows << window.cvTreeView->model()->index(r, 0).data().toString() + " | " +
                        window.cvTreeView->model()->index(r, 2).data().toString();
        return rows.join(QLatin1Char('\n')).toStdString();
    };
    EXPECT_EQ(window.Rows().RowCount(), 4) << dump();
    // Tables only: a's new field is not compared, so only b is left.
    FHost.Selection = {{QString(), 5}};
    window.actCompareOptions->trigger();
    window.Rows().FullExpand();
    ASSERT_EQ(window.Rows().RowCount(), 1) << dump();
    EXPECT_EQ(window.cvTreeView->model()->index(0, 2).data().toString(),
              QStringLiteral("Table: b"));
    // Views only: nothing.
    FHost.Selection = {{QString(), 21}};
    window.actCompareOptions->trigger();
    EXPECT_EQ(window.Rows().RowCount(), 0);
}

// Two schema files chosen through the window's own controls, whose views
// nest 12,000 parentheses deep: the comparison reads them whole, takes the
// parentheses that change nothing for none and shows the view whose value
// differs.
TEST_F(VersionWindows, CompareReadsViewsNestedThousandsOfParenthesesDeep)
{
    QTemporaryDir folder;
    const auto nested = [](const QString &Inside) {
        return QString(12000, u'(') + Inside + QString(12000, u')');
    };
    const auto saveSchema = [&folder](const QString &Name, const QString &Differs,
                                      const QString &Same) {
        TDatabaseSchema schema;
        schema.SetTargetDB(QStringLiteral("SQLite"));
        AddView(schema, QStringLiteral("differs"),
                QStringLiteral("CREATE VIEW differs AS SELECT %1 AS x").arg(Differs));
        AddView(schema, QStringLiteral("same"),
                QStringLiteral("CREATE VIEW same AS SELECT %1 AS x").arg(Same));
        const QString file = folder.filePath(Name);
        schema.SaveToFile(file);
        return file;
    };
    const QString deep = saveSchema(QStringLiteral("deep.dbs"), nested(QStringLiteral("1")),
                                    nested(QStringLiteral("a + b")));
    const QString flat =
        saveSchema(QStringLiteral("flat.dbs"), QStringLiteral("2"), QStringLiteral("a + b"));
    TfrmCompareSchema window;
    window.LoadFromObject();
    window.resize(900, 500);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Each side: the kind "file", then the box's "open a file" entry, whose
    // dialog is given the file.
    for (const auto &[side, file] : {std::pair{0, deep}, std::pair{1, flat}}) {
        QTest::mouseClick(window.rbKind[side][1], Qt::LeftButton);
        ASSERT_EQ(window.lblSource[side]->text(), QStringLiteral("Schema file:"));
        QTimer::singleShot(0, [file] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            ChooseFile(dialog, file);
        });
        window.cbxSource[side]->setFocus();
        QTest::keyClick(window.cbxSource[side], Qt::Key_Down);
        ASSERT_EQ(window.cbxSource[side]->currentText(), file);
    }
    EXPECT_EQ(CompareRows(window, {QStringLiteral("differs"), QStringLiteral("same")}),
              (QStringList{QStringLiteral("View: differs"), QStringLiteral("View: differs")}));
}

} // namespace
