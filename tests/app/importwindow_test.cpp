// The import window inside the program: reverse engineering started from the
// connection window, the read-only properties of the object chosen in the
// tree of found objects, and the SQL pane's open and save commands sharing
// the file last used.
#include "apptest.h"
#include "tests/support/choosefile.h"
#include "tests/support/testpaths.h"

#include "app/connections/databasesform.h"
#include "app/document/document.h"
#include "app/shell/mainwindow.h"
#include "data/connections/adapterregistry.h"
#include "data/connections/databasedescription.h"
#include "data/connections/databases.h"
#include "rtl/objects/component.h"
#include "rtl/objects/stringlist.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "tools/import/importsourcedialog.h"
#include "tools/import/importwindow.h"
#include "ui/grids/objectview.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class ImportWindowInProgram : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LoadEngineProfiles(&ProfileOwner, TestPaths::Dbdefs()); }
    static void TearDownTestSuite() { FreeEngineProfiles(&ProfileOwner); }

    ImportWindowInProgram()
    {
        DBAdapterMap()->SetText(QStringLiteral("IB\\FB=%1\r\nBDE\\ODBC=%2")
                                    .arg(TestPaths::Built("DovIB"), TestPaths::Built("DovBDE")));
        FModule->OnAsk = [this](QMessageBox::Icon, const QString &Text,
                                QMessageBox::StandardButtons) {
            FAsked << Text;
            return QMessageBox::No;
        };
        FWindow = std::make_unique<TfrmSchemaEditor>(FModule.get(),
                                                     QStringList{QStringLiteral("DovOrvane")});
        FWindow->resize(1000, 700);
        FWindow->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(FWindow.get()));
    }
    // The import window opened from the program, with SQLite text imported.
    TfrmImport *ImportedFromSQL(const QString &SQL)
    {
        TfrmImport *Import = OpenImportWindow(FModule.get());
        if (Import) {
            Import->Engine = QStringLiteral("SQLite");
            Import->ImportSQLText(SQL);
        }
        return Import;
    }
    ~ImportWindowInProgram() override
    {
        FWindow->close();
        FWindow.reset();
        FModule.reset();
        DatabaseDescriptions().Clear();
    }

    // A SQLite database of two tables behind a saved connection.
    TDovDatabaseDescription *ShopConnection()
    {
        const QString File = FTest.Path(QStringLiteral("shop.db"));
        QFile(File).open(QIODevice::WriteOnly);
        auto Entry = std::make_unique<TDovDatabaseDescription>();
        Entry->DatabaseName = QStringLiteral("shop");
        Entry->AdapterName = QStringLiteral("BDE\\ODBC");
        Entry->TargetDB = QStringLiteral("SQLite");
        Entry->ConnectionString = QStringLiteral("DRIVER=SQLite3;Database=%1").arg(File);
        Entry->GetID();
        TDovDatabaseDescription *Result = DatabaseDescriptions().Add(std::move(Entry));
        Result->ExecuteSQL(
            QStringLiteral("CREATE TABLE customers (id INTEGER PRIMARY KEY, name VARCHAR(40))"));
        Result->ExecuteSQL(QStringLiteral("CREATE TABLE orders (id INTEGER PRIMARY KEY, "
                                          "customer_id INTEGER REFERENCES customers (id))"));
        return Result;
    }
    TfrmImport *ImportWindow() const { return FWindow->findChild<TfrmImport *>(); }
    // Answers the next modal dialog of that class once it shows.
    template <class TDialog> static void WhenShown(const std::function<void(TDialog *)> &Answer)
    {
        QTimer::singleShot(0, [Answer] {
            auto *Dialog = qobject_cast<TDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(Dialog, nullptr);
            Answer(Dialog);
        });
    }
    static QTreeWidgetItem *Node(QTreeWidget *Tree, const QString &Name)
    {
        for (QTreeWidgetItemIterator It(Tree); *It; ++It)
            if ((*It)->parent() && (*It)->text(0) == Name)
                return *It;
        return nullptr;
    }

    static inline TComponent ProfileOwner{nullptr};
    TTestProfile FTest;
    std::unique_ptr<TdmSchema> FModule =
        std::make_unique<TdmSchema>(FTest.Profile.get(), FTest.Passwords());
    std::unique_ptr<TfrmSchemaEditor> FWindow;
    QStringList FAsked;
};

} // namespace

TEST_F(ImportWindowInProgram, ReverseEngineeringFromTheConnectionWindow)
{
    TDovDatabaseDescription *Entry = ShopConnection();
    TfrmDatabases *Connections = FWindow->Connections();
    Connections->RefreshDatabaseTree();
    QAction *Reverse = Connections->Action(QStringLiteral("Reverse Engineering"));
    ASSERT_NE(Reverse, nullptr);
    EXPECT_TRUE(Connections->PopupMenu()->actions().contains(Reverse));
    Connections->SelectDatabase(Entry);
    ASSERT_TRUE(Reverse->isEnabled());

    // The source dialog comes up for a database with the entry chosen.
    QString Caption, Chosen;
    WhenShown<TdlgImportSchema>([&](TdlgImportSchema *Dialog) {
        Caption = Dialog->windowTitle();
        Chosen = Dialog->SourceCombo()->currentText();
        Dialog->accept();
    });
    Reverse->trigger();
    EXPECT_EQ(Caption, QStringLiteral("Reverse Engineer Database"));
    EXPECT_EQ(Chosen, QStringLiteral("shop"));
    TfrmImport *Import = ImportWindow();
    ASSERT_NE(Import, nullptr);
    EXPECT_EQ(Import->Engine, QStringLiteral("SQLite"));
    EXPECT_EQ(Import->DatabaseName, QStringLiteral("shop"));
    EXPECT_NE(Node(Import->Tree(), QStringLiteral("customers")), nullptr);
    EXPECT_NE(Node(Import->Tree(), QStringLiteral("orders")), nullptr);
}

TEST_F(ImportWindowInProgram, TheChosenObjectsPropertiesAreShownReadOnly)
{
    TfrmImport *Import = ImportedFromSQL(
        QStringLiteral("CREATE TABLE customers (id INTEGER PRIMARY KEY, name VARCHAR(40));\n"
                       "CREATE TABLE orders (id INTEGER PRIMARY KEY,\n"
                       "  customer_id INTEGER REFERENCES customers (id));\n"));
    ASSERT_NE(Import, nullptr);
    TDovObjectView *View = Import->PropertyView();
    EXPECT_EQ(View->Instance(), nullptr);
    QTreeWidgetItem *Table = Node(Import->Tree(), QStringLiteral("orders"));
    ASSERT_NE(Table, nullptr);
    Import->Tree()->setCurrentItem(Table);
    EXPECT_EQ(View->Instance(), Import->ImportSchema()->FindTable(QStringLiteral("orders")));
    EXPECT_EQ(View->GetValue(QStringLiteral("Name")), QStringLiteral("orders"));
    EXPECT_TRUE(View->ReadOnly());
    EXPECT_TRUE(View->ByCategory());

    // A relationship shows with its own set; a group node shows nothing.
    QTreeWidgetItem *Relationships =
        Import->Tree()->findItems(QStringLiteral("Relationships"), Qt::MatchExactly).value(0);
    ASSERT_NE(Relationships, nullptr);
    ASSERT_GT(Relationships->childCount(), 0);
    Import->Tree()->setCurrentItem(Relationships->child(0));
    EXPECT_EQ(View->GetValue(QStringLiteral("MasterTableName")), QStringLiteral("customers"));
    Import->Tree()->setCurrentItem(Relationships);
    EXPECT_EQ(View->Instance(), nullptr);

    // Emptying the import schema clears the view before the objects go.
    Import->Tree()->setCurrentItem(Table);
    Import->resize(900, 560);
    if (qEnvironmentVariableIsSet("ORVANE_SHOTS"))
        Import->grab().save(qEnvironmentVariable("ORVANE_SHOTS") +
                            QStringLiteral("/importprops.png"));
    Import->ClearImportResult();
    EXPECT_EQ(View->Instance(), nullptr);
}

TEST_F(ImportWindowInProgram, TheTreeNamesViewsAsViews)
{
    TfrmImport *Import = ImportedFromSQL(
        QStringLiteral("CREATE TABLE customers (id INTEGER PRIMARY KEY);\n"
                       "CREATE VIEW first_customers AS SELECT id FROM customers;\n"));
    ASSERT_NE(Import, nullptr);
    Import->resize(900, 560);
    if (qEnvironmentVariableIsSet("ORVANE_SHOTS"))
        Import->grab().save(qEnvironmentVariable("ORVANE_SHOTS") +
                            QStringLiteral("/importviews.png"));
    QTreeWidgetItem *Table = Node(Import->Tree(), QStringLiteral("customers"));
    QTreeWidgetItem *View = Node(Import->Tree(), QStringLiteral("first_customers"));
    ASSERT_TRUE(Table && View);
    EXPECT_EQ(Table->text(1), QStringLiteral("Table"));
    EXPECT_EQ(View->text(1), QStringLiteral("View"));
}

TEST_F(ImportWindowInProgram, SqlPaneOpensAndSavesScriptsSharingTheLastFile)
{
    TfrmImport *Import = OpenImportWindow(FModule.get());
    ASSERT_NE(Import, nullptr);
    // Opening the window again adds no second pair of commands.
    ASSERT_EQ(OpenImportWindow(FModule.get()), Import);
    QStringList Names;
    for (QAction *Action : Import->SqlToolBar()->actions())
        if (!Action->objectName().isEmpty())
            Names << Action->objectName();
    EXPECT_EQ(Names,
              (QStringList{QStringLiteral("actImpFileOpen"), QStringLiteral("actImpFileSave"),
                           QStringLiteral("actDoImportSQL")}));
    auto *Open = Import->findChild<QAction *>(QStringLiteral("actImpFileOpen"));
    auto *Save = Import->findChild<QAction *>(QStringLiteral("actImpFileSave"));
    EXPECT_EQ(Open->text(), QStringLiteral("Open SQL Script..."));
    EXPECT_EQ(Save->text(), QStringLiteral("Save SQL Script..."));
    EXPECT_FALSE(Save->isEnabled());

    Import->ShowSqlPane(true);
    Import->SqlEditor()->setPlainText(QStringLiteral("CREATE TABLE t (id INTEGER);"));
    ASSERT_TRUE(Save->isEnabled());
    const QString Saved = FTest.Path(QStringLiteral("pane"));
    QString Initial;
    WhenShown<QFileDialog>([&](QFileDialog *Dialog) {
        Initial = Dialog->selectedFiles().value(0);
        ChooseFile(Dialog, Saved);
    });
    Save->trigger();
    EXPECT_EQ(Import->LastScriptFile, Saved + QStringLiteral(".sql"));
    QFile File(Import->LastScriptFile);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    EXPECT_TRUE(File.readAll().startsWith("CREATE TABLE t (id INTEGER);"));
    File.close();

    // Opening starts at the file last saved and loads it into the pane.
    Import->SqlEditor()->clear();
    WhenShown<QFileDialog>([&](QFileDialog *Dialog) {
        Initial = Dialog->selectedFiles().value(0);
        QMetaObject::invokeMethod(Dialog, "accept");
    });
    Open->trigger();
    EXPECT_EQ(Initial, Import->LastScriptFile);
    EXPECT_TRUE(Import->SqlEditor()->toPlainText().startsWith(
        QStringLiteral("CREATE TABLE t (id INTEGER);")));
}
