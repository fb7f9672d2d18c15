// The connection windows: the properties dialog with the real adapter
// libraries (parameters merged per adapter, Test on a SQLite file, the checks
// of OK), the "DB Connections" tool window (grouping, the default in bold,
// masked passwords, the commands), and what a shown password looks like.
#include "apptest.h"
#include "tests/support/testpaths.h"

#include "app/common/helpfile.h"
#include "app/connections/databasesform.h"
#include "app/connections/editdatabase.h"
#include "app/connections/passwordmask.h"
#include "app/document/document.h"
#include "app/options/options.h"
#include "data/connections/adapterregistry.h"
#include "data/connections/databasedescription.h"
#include "data/connections/databases.h"
#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"
#include "schema/engine/engineprofileregistry.h"
#include "tools/console/sqlconsole.h"

#include "tests/support/errors.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Shared set-up for the dialog, the tool window and the console, with both adapter libraries
// mapped. No main window is made; tests create the windows they need, as locals that go before the
// module does.
struct ConnectionWindows : ::testing::Test
{
    TTestProfile Test;
    std::unique_ptr<TdmSchema> Module;
    // Texts the dialog would have shown, in order, so that a refused OK can be checked without a
    // message box.
    QStringList Messages;

    ConnectionWindows()
    {
        LoadEngineProfiles(nullptr, TestPaths::Dbdefs());
        Module = std::make_unique<TdmSchema>(Test.Profile.get(), Test.Passwords());
        // One "name=library" line for each adapter, separated by CR LF.
        DBAdapterMap()->SetText(QStringLiteral("IB\\FB=%1\r\nBDE\\ODBC=%2")
                                    .arg(TestPaths::Built("DovIB"), TestPaths::Built("DovBDE")));
    }
    ~ConnectionWindows() override
    {
        Module.reset();
        AppOptions()->FDefaultDB = 0;
    }

    // Adds an entry without a connection string; tests that connect or check masking set one.
    // External marks a client entry, which the tool window lets the user clone but not edit or
    // delete. The list owns the entry.
    TDovDatabaseDescription *AddEntry(const QString &Name, const QString &Adapter,
                                      const QString &Engine, bool External = false)
    {
        auto entry = std::make_unique<TDovDatabaseDescription>(External);
        entry->DatabaseName = Name;
        entry->AdapterName = Adapter;
        entry->TargetDB = Engine;
        entry->GetID();
        return DatabaseDescriptions().Add(std::move(entry));
    }
    // The message handler is set before the entry is loaded, so that a message from the loading is
    // caught too. The dialog works on the caller's entry, which has to outlive its use.
    std::unique_ptr<TfrmEditDatabase> Dialog(TDovDatabaseDescription *Entry)
    {
        auto dialog = std::make_unique<TfrmEditDatabase>();
        dialog->OnMessage = [this](const QString &Text, bool) { Messages << Text; };
        dialog->SetDatabase(Entry);
        return dialog;
    }
    // Gives one text for each top node, with its children in brackets: a group X with A and B
    // becomes "X(A,B)", a node without children just its name.
    static QStringList TopNodes(QTreeWidget *Tree)
    {
        QStringList names;
        for (int i = 0; i < Tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem *node = Tree->topLevelItem(i);
            QStringList children;
            for (int c = 0; c < node->childCount(); ++c)
                children << node->child(c)->text(0);
            names << node->text(0) + (children.isEmpty()
                                          ? QString()
                                          : QStringLiteral("(") + children.join(QLatin1Char(',')) +
                                                QStringLiteral(")"));
        }
        return names;
    }
    // Finds the first row of that name below a heading; the top-level headings themselves are
    // skipped. "(none)" keeps a missing row apart from one with an empty value.
    static QString PropertyValue(QTreeWidget *View, const QString &Name)
    {
        for (QTreeWidgetItemIterator it(View); *it; ++it)
            if ((*it)->parent() && (*it)->text(0) == Name)
                return (*it)->text(1);
        return QStringLiteral("(none)");
    }
};

} // namespace

TEST(PasswordMask, ConnectionStringsAndParameters)
{
    // Pairs of input and shown text. A value in braces is masked as a whole, so the semicolon in
    // {a;b} doesn't end it early. "pwd" in a file path is no key and stays. An empty password in a
    // connection string gets the mask as well.
    const QList<QPair<QString, QString>> cases = {
        {"DRIVER={PostgreSQL Unicode};Server=127.0.0.1;Uid=me;PWD=secret;Port=5",
         "DRIVER={PostgreSQL Unicode};Server=127.0.0.1;Uid=me;PWD=********;Port=5"},
        {"password = {a;b};Database=x", "password =********;Database=x"},
        {"DRIVER=SQLite3;Database=/tmp/pwd.db", "DRIVER=SQLite3;Database=/tmp/pwd.db"},
        {"Server=s;Password=", "Server=s;Password=********"}};
    for (const auto &[text, shown] : cases)
        EXPECT_EQ(MaskConnectionString(text), shown) << text.toStdString();
    // The parameter name is compared without regard to case.
    EXPECT_EQ(ShownParamValue(QStringLiteral("PASSWORD"), QStringLiteral("x")), SPasswordMask);
    // Unlike in a connection string, an empty password parameter stays empty, so the user sees
    // that none is set.
    EXPECT_EQ(ShownParamValue(QStringLiteral("Password"), QString()), QString());
    EXPECT_EQ(ShownParamValue(QStringLiteral("User Name"), QStringLiteral("me")),
              QStringLiteral("me"));
}

// The constructor itself has to fail with the message, before there is a dialog to show.
TEST_F(ConnectionWindows, NoAdaptersNoDialog)
{
    // The map, the adapters and the libraries are separate collections for the whole process, so
    // emptying the map alone could leave adapters from an earlier test.
    DBAdapterMap()->Clear();
    DBAdapters().clear();
    DBLibraries().clear();
    EXPECT_EQ(ErrorOf([] { TfrmEditDatabase dialog; }), SNoAdapters);
    EXPECT_EQ(DatabaseDescriptions().Count(), 0);
}

// Checks the dialog's help message and its link; the entry serves only to fill the dialog.
TEST_F(ConnectionWindows, TheDialogOffersHelpAndTheAdapterDownloadPage)
{
    auto dialog =
        Dialog(AddEntry(QStringLiteral("shop"), QStringLiteral("ODBC"), QStringLiteral("SQLite")));
    // isVisible is true only for a widget whose window is shown, so the dialog has to be shown
    // before the link is checked.
    dialog->show();
    const QString help = HelpMessageOf(dialog.get());
    // Only both ends are compared, as the path between them depends on the machine.
    EXPECT_TRUE(help.startsWith(QStringLiteral("Help file ")) &&
                help.endsWith(SHelpFileName + " not found."))
        << help.toStdString();
    auto *link = dialog->findChild<QLabel *>(QStringLiteral("lblDownload"));
    ASSERT_TRUE(link);
    EXPECT_TRUE(link->isVisible());
    EXPECT_TRUE(link->text().contains(SAdapterDownloadPage));
    // With this property the label opens the link in the browser itself, without a slot.
    EXPECT_TRUE(link->openExternalLinks());
    KeepPicture(dialog.get(), QStringLiteral("editdatabase.png"));
}

// Parameters are carried over by name. Password exists for both adapters and keeps its value;
// "User_Name" and "User Name" are different names, so the second starts empty.
TEST_F(ConnectionWindows, SwitchingTheAdapterMergesItsParameters)
{
    TDovDatabaseDescription *entry =
        AddEntry(QStringLiteral("Sales"), QStringLiteral("IB\\FB"), QStringLiteral("Firebird"));
    entry->Params()->SetText(QStringLiteral("User_Name=SYSDBA\r\nPassword=masterkey\r\nRole=R"));
    auto dialog = Dialog(entry);
    // Role is in the entry but not among the lines for this adapter, so it isn't shown.
    EXPECT_EQ(dialog->ParamLines(), (QStringList{QStringLiteral("User_Name=SYSDBA"),
                                                 QStringLiteral("Password=masterkey")}));
    // Written in lower case on purpose: the adapter is found whatever the case.
    dialog->SelectAdapter(QStringLiteral("bde\\odbc"));
    dialog->Pages()->setCurrentIndex(1);
    EXPECT_EQ(dialog->ParamLines(),
              (QStringList{QStringLiteral("User Name="), QStringLiteral("Password=masterkey")}));
}

// Takes one dialog through two refused OKs and an accepted one. A refused OK must leave the entry
// as it was.
TEST_F(ConnectionWindows, OkChecksAndCloneNames)
{
    AddEntry(QStringLiteral("prod"), QStringLiteral("BDE\\ODBC"), QStringLiteral("SQLite"));
    TDovDatabaseDescription *entry =
        AddEntry(QStringLiteral("Prod2"), QStringLiteral("BDE\\ODBC"), QStringLiteral("SQLite"));
    auto dialog = Dialog(entry);
    // A name of blanks counts as empty.
    dialog->NameEdit()->setText(QStringLiteral("  "));
    dialog->accept();
    // Clashes with "prod", since names are compared without regard to case. The entry's own name
    // is Prod2, so the clash is with the other entry.
    dialog->NameEdit()->setText(QStringLiteral("PROD"));
    dialog->accept();
    EXPECT_EQ(Messages,
              (QStringList{SNoDatabaseName, QStringLiteral("Database PROD already exists")}));
    // Neither refused OK has written to the entry.
    EXPECT_EQ(entry->DatabaseName, QStringLiteral("Prod2"));
    dialog->NameEdit()->setText(QStringLiteral("Stock"));
    // Which engine is chosen doesn't matter to the checks, so the last in the list is taken.
    dialog->EngineCombo()->setCurrentIndex(dialog->EngineCombo()->findText(
        dialog->EngineCombo()->itemText(dialog->EngineCombo()->count() - 1)));
    // The blanks at both ends have to be gone in the stored script.
    dialog->OnOpenEdit()->setPlainText(QStringLiteral("  UPDATE T SET A = 1  "));
    dialog->accept();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(entry->DatabaseName, QStringLiteral("Stock"));
    EXPECT_EQ(entry->AfterOpenScript(), QStringLiteral("UPDATE T SET A = 1"));
}

// Takes a connection the whole way: typed into the dialog, tested, saved to the settings file,
// read by a new module and opened.
TEST_F(ConnectionWindows, TestAndSaveARealSQLiteConnection)
{
    const QString file = Test.Path(QStringLiteral("real.db"));
    // The file has to exist first, because the connection string asks the driver with NoCreat=1
    // not to create it.
    QFile(file).open(QIODevice::WriteOnly);
    // Owned by the test until it moves into the list below. The dialog's pointer survives that, as
    // only the ownership moves and not the object.
    auto entry = std::make_unique<TDovDatabaseDescription>();
    auto dialog = Dialog(entry.get());
    dialog->NameEdit()->setText(QStringLiteral("Real"));
    dialog->SelectAdapter(QStringLiteral("BDE\\ODBC"));
    // Matches a part of the text, so the item may say more than "SQLite"; the entry still has to
    // store the bare name.
    dialog->EngineCombo()->setCurrentIndex(
        dialog->EngineCombo()->findText(QStringLiteral("SQLite"), Qt::MatchContains));
    dialog->ConnectionEdit()->setText(
        QStringLiteral("DRIVER=SQLite3;Database=%1;NoCreat=1").arg(file));
    dialog->TestConnection();
    // The test connected with the typed values, before ApplyChanges has written them to the entry.
    EXPECT_EQ(Messages, QStringList{STestSucceeded});
    // A word found nowhere else in the settings, so that searching the file for it is conclusive.
    dialog->SetParamValue(QStringLiteral("Password"), QStringLiteral("hidden"));
    dialog->ApplyChanges();
    EXPECT_EQ(entry->TargetDB, QStringLiteral("SQLite"));
    DatabaseDescriptions().Add(std::move(entry));
    Module->SaveDatabases();
    QFile settings(Test.Profile->GetIniFileName());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QByteArray text = settings.readAll();
    // Shows that the entry was written; without this the next check would also pass on an empty
    // file.
    EXPECT_TRUE(text.contains("Real")) << text.toStdString();
    EXPECT_FALSE(text.contains("hidden"));
    // Keeps only the read bits of group and others; zero means that neither is set.
    EXPECT_EQ(settings.permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    // A fresh start reads it back with its password and connects.
    Module.reset();
    Module = std::make_unique<TdmSchema>(Test.Profile.get(), Test.Passwords());
    // Saved as "Real" and looked up as "real": the search ignores case.
    TDovDatabaseDescription *read = Module->FindDatabaseByName(QStringLiteral("real"));
    ASSERT_NE(read, nullptr);
    // The settings file doesn't hold the password in plain text, yet it has to come back with the
    // entry.
    EXPECT_EQ(read->Params()->Values(QStringLiteral("Password")), QStringLiteral("hidden"));
    read->SetConnected(true);
    EXPECT_TRUE(read->Connected());
}

// Changes the entries behind an open tool window and checks the tree after each step. Sales is
// renamed and then moves to another engine, Stock becomes the default and is deleted, and Client
// stays as the external one.
TEST_F(ConnectionWindows, ToolWindowGroupsMasksAndCommands)
{
    TDovDatabaseDescription *sales =
        AddEntry(QStringLiteral("Sales"), QStringLiteral("IB\\FB"), QStringLiteral("Firebird"));
    // One password in the connection string and another in the parameters, as the two are shown in
    // different rows.
    sales->ConnectionString = QStringLiteral("Server=s;PWD=topsecret");
    sales->Params()->SetText(QStringLiteral("User_Name=SYSDBA\r\nPassword=masterkey"));
    TDovDatabaseDescription *stock =
        AddEntry(QStringLiteral("Stock"), QStringLiteral("BDE\\ODBC"), QStringLiteral("SQLite"));
    AddEntry(QStringLiteral("Client"), QStringLiteral("BDE\\ODBC"), QStringLiteral("SQLite"), true);
    QStringList asked;
    // Created after the entries, so that the tree is filled with them from the start.
    TfrmDatabases window(Module.get());
    // Stands in for the question box: it notes each question and answers Cancel until it is
    // replaced below.
    window.OnConfirm = [&](const QString &Text) {
        asked << Text;
        return QMessageBox::Cancel;
    };
    EXPECT_EQ(
        TopNodes(window.Tree()),
        (QStringList{QStringLiteral("Sales"), QStringLiteral("Stock"), QStringLiteral("Client")}));
    // Nothing has been selected yet; the properties show Sales, the first entry.
    EXPECT_EQ(PropertyValue(window.Properties(), QStringLiteral("Connection")),
              QStringLiteral("Server=s;PWD=********"));
    EXPECT_EQ(PropertyValue(window.Properties(), QStringLiteral("Password")), SPasswordMask);
    EXPECT_EQ(PropertyValue(window.Properties(), QStringLiteral("User_Name")),
              QStringLiteral("SYSDBA"));

    window.SetGroupBy(TfrmDatabases::gbEngine);
    const QString firebird = window.Tree()->topLevelItem(0)->text(0);
    // Firebird with Sales, and SQLite with Stock and Client.
    EXPECT_EQ(window.Tree()->topLevelItemCount(), 2);
    sales->DatabaseName = QStringLiteral("Sales2");
    // The window is told of a change by this call. A new name leaves the node in its group.
    window.UpdateDatabaseNode(sales);
    EXPECT_EQ(window.Tree()->topLevelItem(0)->text(0), firebird);
    sales->TargetDB = QStringLiteral("SQLite");
    window.UpdateDatabaseNode(sales);
    // With its only entry moved to SQLite the Firebird group disappears, and all three entries are
    // under the one left.
    ASSERT_EQ(window.Tree()->topLevelItemCount(), 1);
    EXPECT_EQ(window.Tree()->topLevelItem(0)->childCount(), 3);

    // The default is bold; client entries are not edited or deleted.
    window.SetGroupBy(TfrmDatabases::gbNone);
    // The commands act on the selected entry, so the selection comes before each trigger.
    window.SelectDatabase(stock);
    window.Action(QStringLiteral("Set as Default"))->trigger();
    EXPECT_TRUE(window.FindNode(stock)->font(0).bold());
    EXPECT_FALSE(window.FindNode(sales)->font(0).bold());
    // Entry 2 is Client, added as external.
    window.SelectDatabase(DatabaseDescriptions().Items(2));
    EXPECT_FALSE(window.Action(QStringLiteral("Edit DB Connection"))->isEnabled());
    EXPECT_FALSE(window.Action(QStringLiteral("Delete DB Connection"))->isEnabled());
    EXPECT_TRUE(window.Action(QStringLiteral("Clone DB Connection"))->isEnabled());

    // Delete and Disconnect All ask first; Cancel keeps everything.
    window.SelectDatabase(stock);
    window.Action(QStringLiteral("Delete DB Connection"))->trigger();
    window.Action(QStringLiteral("Disconnect All"))->trigger();
    EXPECT_EQ(asked, (QStringList{SDeleteConnection, SCloseAllConnections}));
    // Both questions were cancelled, so nothing is deleted. Stock stays selected for the second
    // try.
    EXPECT_EQ(DatabaseDescriptions().Count(), 3);
    // From here on the answer is OK, and the same command deletes.
    window.OnConfirm = [](const QString &) { return QMessageBox::Ok; };
    window.Action(QStringLiteral("Delete DB Connection"))->trigger();
    EXPECT_EQ(DatabaseDescriptions().Count(), 2);
    EXPECT_EQ(window.FindNode(stock), nullptr);
    EXPECT_EQ(TopNodes(window.Tree()),
              (QStringList{QStringLiteral("Sales2"), QStringLiteral("Client")}));
}

// Runs a script with two faulty statements, then single commands, then deletes the connection
// under the open console.
TEST_F(ConnectionWindows, ConsoleRunsAScriptAndKeepsItsResults)
{
    const QString file = Test.Path(QStringLiteral("console.db"));
    QFile(file).open(QIODevice::WriteOnly);
    TDovDatabaseDescription *entry =
        AddEntry(QStringLiteral("Lite"), QStringLiteral("BDE\\ODBC"), QStringLiteral("SQLite"));
    entry->ConnectionString = QStringLiteral("DRIVER=SQLite3;Database=%1").arg(file);
    TfrmDatabases window(Module.get());
    window.SelectDatabase(entry);
    TfrmSQLConsole *console = window.OpenConsole(entry);
    // A second call for the same connection gives back the open console.
    EXPECT_EQ(window.OpenConsole(entry), console);
    QStringList asked;
    // The first 40 characters end just before the part that depends on the statement. YesToAll has
    // to hold for the rest of the run.
    console->OnAskContinue = [&](const QString &Message) {
        asked << Message.left(40);
        return int(QMessageBox::YesToAll);
    };
    console->Editor()->setPlainText(
        QStringLiteral("CREATE TABLE P (ID INTEGER, NAME VARCHAR(20), PRICE NUMERIC(9,2));\n"
                       "INSERT INTO P VALUES (1, 'Grüße', 2.5);\nINSERT INTO NO_SUCH VALUES (1);\n"
                       "INSERT INTO NO_SUCH VALUES (2);\nINSERT INTO P VALUES (2, NULL, NULL);\n"
                       "SELECT * FROM P ORDER BY ID;\n"));
    console->ExecuteScript();
    // Two failures but one question, because the first answer covers the second.
    EXPECT_EQ(asked, QStringList{QStringLiteral("Error occured while performing command: ")});
    EXPECT_TRUE(console->StatusText().startsWith(QStringLiteral("Executed in ")))
        << console->StatusText().toStdString();
    QAbstractItemModel *model = console->ResultView()->model();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->index(0, 1).data().toString(), QStringLiteral("Grüße"));
    // One row for each column of the result: ID, NAME and PRICE.
    EXPECT_EQ(console->MetaData()->rowCount(), 3);
    EXPECT_EQ(console->MetaData()->item(0, 0)->text(), QStringLiteral("ID"));
    EXPECT_TRUE(console->LogView()->toPlainText().contains(QStringLiteral("Error at row:3")));
    // The results stay readable with the connection closed.
    entry->SetConnected(false);
    EXPECT_EQ(model->index(1, 0).data().toInt(), 2);
    console->resize(700, 420);
    // Saves a picture for viewing, only when the variable names a folder for it.
    if (qEnvironmentVariableIsSet("ORVANE_SHOTS"))
        console->grab().save(qEnvironmentVariable("ORVANE_SHOTS") + QStringLiteral("/console.png"));
    // A command that fails leaves the console usable.
    console->Editor()->setPlainText(QStringLiteral("SELEC 1"));
    console->ExecuteCommand();
    EXPECT_EQ(console->StatusText(), QStringLiteral("Error"));
    console->Editor()->setPlainText(QStringLiteral("SELECT COUNT(*) FROM P"));
    console->ExecuteCommand();
    // The connection was closed above and nothing here opens it again, so the run has to do that
    // itself. The view is asked for its model anew, as a run may replace it.
    EXPECT_EQ(console->ResultView()->model()->index(0, 0).data().toInt(), 2);
    // Deleting the connection closes its console.
    QPointer<TfrmSQLConsole> watched(console);
    // The entry went straight into the list, so the module is told to watch it before it is
    // deleted.
    Module->WatchDatabase(entry);
    DatabaseDescriptions().Delete(DatabaseDescriptions().IndexOf(entry));
    // Only the console goes; the tool window that opened it is still there.
    EXPECT_TRUE(watched.isNull());
}
