// The import window inside the program: reverse engineering started from the
// connection window, the read-only properties of the object chosen in the
// tree of found objects, the SQL pane's open and save commands sharing the
// file last used, its panes in the main window's pane tabs, the source
// dialog's new connection and client connections, and Help.
#include "apptest.h"
#include "tests/support/answermodal.h"
#include "tests/support/choosefile.h"
#include "tests/support/testpaths.h"

#include "app/common/helpfile.h"
#include "app/connections/databasesform.h"
#include "app/connections/editdatabase.h"
#include "app/document/diagrameditor.h"
#include "app/document/document.h"
#include "app/options/options.h"
#include "app/shell/mainwindow.h"
#include "app/shell/newschemadialog.h"
#include "data/connections/adapterregistry.h"
#include "data/connections/databasedescription.h"
#include "data/connections/databases.h"
#include "diagram/document/diagram.h"
#include "diagram/document/diagrampage.h"
#include "diagram/shapes/relationline.h"
#include "diagram/shapes/tableview.h"
#include "rtl/objects/component.h"
#include "rtl/objects/scopeexit.h"
#include "rtl/objects/stringlist.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaroutines.h"
#include "schema/model/core/schemaobjects.h"
#include "tests/support/schemabuilder.h"
#include "tools/import/importsourcedialog.h"
#include "tools/import/importwindow.h"
#include "ui/controls/combo.h"
#include "ui/controls/docking/dockhelper.h"
#include "ui/controls/formhelpertabset.h"
#include "ui/controls/tabcontrol.h"
#include "ui/editors/editor.h"
#include "ui/editors/editorform.h"
#include "ui/editors/editorformclass.h"
#include "ui/editors/editorlist.h"
#include "ui/grids/objectview.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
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
        TfrmImport *Import = OpenImportWindow(FModule.get(), FWindow.get());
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
    // The import window opened with the main window's key, as a user does.
    TfrmImport *OpenedByKey()
    {
        QTest::keyClick(FWindow.get(), Qt::Key_I, Qt::ControlModifier);
        return ImportWindow();
    }
    // Whether the list of a combo, dropped down by a click, shows its widest
    // item whole and is at least as wide as the automatic width asks: the
    // widest item and a margin, and the scroll bar when it has one, but at
    // least as wide as the box.
    static bool DropsDownWhole(QComboBox *Combo)
    {
        int Widest = 0;
        for (int I = 0; I < Combo->count(); ++I)
            Widest = std::max(Widest, Combo->fontMetrics().horizontalAdvance(Combo->itemText(I)));
        if (Combo->count() > Combo->maxVisibleItems())
            Widest += Combo->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        QTest::mouseClick(Combo, Qt::LeftButton);
        const bool Whole =
            Combo->view()->window()->width() >= std::max(Widest + 8, Combo->width()) &&
            Combo->view()->viewport()->width() >= Combo->view()->sizeHintForColumn(0);
        Combo->hidePopup();
        return Whole;
    }
    // Clicks one of the import window's command links.
    static void ClickLink(TfrmImport *Import, const char *Name)
    {
        auto *Link = Import->findChild<QPushButton *>(QString::fromLatin1(Name));
        ASSERT_NE(Link, nullptr) << Name;
        QTest::mouseClick(Link, Qt::LeftButton);
    }
    // The captions of the main window's pane tabs.
    QStringList PaneCaptions() const
    {
        TFormHelperTabset *Panes = FWindow->BottomDock()->Tabset();
        QStringList Captions;
        for (int I = 0; I < Panes->TabCount(); ++I)
            Captions << Panes->GetTabCaption(I);
        return Captions;
    }
    // Clicks the main window's editor tab of that caption (its "&&" shown as "&").
    void ClickEditorTab(const QString &Caption)
    {
        TDovTabControl *Tabs = FWindow->EditorTabs();
        QStringList Captions;
        for (int I = 0; I < Tabs->TabCount(); ++I) {
            Captions << Tabs->GetTabCaption(I).replace(QStringLiteral("&&"), QStringLiteral("&"));
            if (Captions.last() == Caption) {
                QTest::mouseClick(Tabs, Qt::LeftButton, {}, Tabs->TabRect(I).center());
                return;
            }
        }
        ADD_FAILURE() << "no editor tab " << Caption.toStdString() << " among "
                      << Captions.join(QLatin1Char('|')).toStdString();
    }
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

    // File > New on Engine importing the schema file Source, as a user goes
    // through the "Create New Schema" dialog and the schema file dialog; the
    // import window it leaves open.
    TfrmImport *NewSchemaImporting(const QString &Source, const QString &Engine)
    {
        CloseStartPage(FModule.get());
        const bool Wizard = std::exchange(AppOptions()->FUseNewSchemaWizard, true);
        const TScopeExit RestoreWizard([Wizard] { AppOptions()->FUseNewSchemaWizard = Wizard; });
        AnswerModal<TdlgNewSchema>(FWindow.get(), [this, Source, Engine](TdlgNewSchema *Dialog) {
            auto *Engines = Dialog->findChild<QComboBox *>(QStringLiteral("cbxTargetDB"));
            Engines->setFocus();
            QTest::keyClicks(Engines, Engine);
            QTest::mouseClick(Dialog->findChild<QRadioButton *>(QStringLiteral("rbSchema")),
                              Qt::LeftButton);
            AnswerModal<TdlgImportSchema>(FWindow.get(), [Source](TdlgImportSchema *Sources) {
                // The box shows the file chosen last: typed over.
                QTest::keySequence(Sources->FileBox(), QKeySequence::SelectAll);
                QTest::keyClicks(Sources->FileBox(), Source);
                QTest::keyClick(Sources->FileBox(), Qt::Key_Return);
            });
            QTest::mouseClick(Dialog->findChild<QPushButton *>(QStringLiteral("btnOK")),
                              Qt::LeftButton);
        });
        ChooseMenuCommand(FWindow.get(), QStringLiteral("File"), QStringLiteral("actFileNew"));
        return ImportWindow();
    }
    // File > Save As under that name.
    void SaveAs(const QString &Saved)
    {
        AnswerModal<QFileDialog>(FWindow.get(), [Saved](QFileDialog *Files) {
            auto *Name = Files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            Files->setDirectory(QFileInfo(Saved).path());
            Name->setFocus();
            QTest::keyClicks(Name, QFileInfo(Saved).fileName());
            QTest::keyClick(Name, Qt::Key_Return);
        });
        ChooseMenuCommand(FWindow.get(), QStringLiteral("File"), QStringLiteral("actSaveAs"));
    }
    // The shapes of a page in their order: a box by its table's name, a line
    // as "detail>master".
    static QStringList PageShapes(TDiagramPage *Page)
    {
        QStringList Shapes;
        for (int I = 0; I < Page->GetObjectCount(); ++I) {
            TDiagramObject *Shape = Page->GetObject(I);
            if (auto *Box = qobject_cast<TDiagramTableView *>(Shape))
                Shapes << Box->GetTableName();
            else if (auto *Line = qobject_cast<TDiagramRelation *>(Shape))
                Shapes << (Line->GetSrcTableView() ? Line->GetSrcTableView()->GetTableName()
                                                   : QStringLiteral("?")) +
                              u'>' +
                              (Line->GetDestTableView() ? Line->GetDestTableView()->GetTableName()
                                                        : QStringLiteral("?"));
        }
        return Shapes;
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
    TfrmImport *Import = OpenImportWindow(FModule.get(), FWindow.get());
    ASSERT_NE(Import, nullptr);
    // Opening the window again adds no second pair of commands.
    ASSERT_EQ(OpenImportWindow(FModule.get(), FWindow.get()), Import);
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

// The SQL and log panes join the main window's pane tabs while the import
// window is in front, leave them when another editor comes in front or the
// window closes, and come back with the window.
TEST_F(ImportWindowInProgram, PanesJoinTheMainWindowsPaneTabsWhileTheWindowIsInFront)
{
    TfrmImport *Import = OpenedByKey();
    ASSERT_NE(Import, nullptr);
    TFormHelperTabset *Panes = FWindow->BottomDock()->Tabset();
    EXPECT_FALSE(Panes->HasPane(Import->SqlPane()));

    ClickLink(Import, "actImportSQL");
    EXPECT_TRUE(Panes->HasPane(Import->SqlPane()));
    EXPECT_EQ(Panes->GetActivePane(), Import->SqlPane());
    EXPECT_FALSE(Import->isAncestorOf(Import->SqlPane()));
    EXPECT_TRUE(Import->SqlEditor()->isVisible());
    // The pane starts with the open schema's engine.
    auto *Engines = Import->SqlPane()->findChild<QComboBox *>(QStringLiteral("cbxTargetDB"));
    ASSERT_NE(Engines, nullptr);
    EXPECT_EQ(Engines->currentText(), FModule->DatabaseSchema()->GetTargetDB());
    EXPECT_TRUE(DropsDownWhole(Engines));
    QTest::keyClicks(Import->SqlEditor(), QStringLiteral("CREATE TABLE t (id INTEGER);"));
    QTest::keyClick(Import->SqlEditor(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_NE(Node(Import->Tree(), QStringLiteral("t")), nullptr);
    // The run shows its log, which comes in front.
    EXPECT_TRUE(PaneCaptions().contains(QStringLiteral("SQL Script")));
    EXPECT_TRUE(PaneCaptions().contains(QStringLiteral("Import log")));
    EXPECT_EQ(Panes->GetActivePane(), Import->LogMemo());
    EXPECT_TRUE(Import->LogMemo()->isVisible());
    EXPECT_TRUE(Import->LogMemo()->toPlainText().contains(QStringLiteral("Import finished in")));
    KeepPicture(FWindow.get(), QStringLiteral("importpanes.png"));

    ClickEditorTab(QStringLiteral("Diagram"));
    EXPECT_NE(FModule->DocumentEditors()->GetActiveEditor()->GetForm(), Import);
    EXPECT_FALSE(Panes->HasPane(Import->SqlPane()));
    EXPECT_FALSE(Panes->HasPane(Import->LogMemo()));
    EXPECT_TRUE(Import->isAncestorOf(Import->LogMemo()));
    EXPECT_FALSE(Import->LogMemo()->isVisible());
    KeepPicture(FWindow.get(), QStringLiteral("importpanes_left.png"));

    // Back in front, the panes come back, the log in front.
    ClickEditorTab(Import->windowTitle());
    EXPECT_TRUE(Panes->HasPane(Import->SqlPane()));
    EXPECT_EQ(Panes->GetActivePane(), Import->LogMemo());
    // "Hide Log" takes the log away, the SQL pane stays.
    ClickLink(Import, "actViewLog");
    EXPECT_FALSE(Panes->HasPane(Import->LogMemo()));
    EXPECT_TRUE(Panes->HasPane(Import->SqlPane()));

    // Closed, the window takes its panes with it.
    const QPointer<QWidget> Sql = Import->SqlPane();
    QTest::keyClick(FWindow.get(), Qt::Key_F4, Qt::ControlModifier);
    EXPECT_EQ(ImportWindow(), nullptr);
    EXPECT_TRUE(Sql.isNull());
    EXPECT_FALSE(PaneCaptions().contains(QStringLiteral("SQL Script")));
}

// "[ New database ]" runs the connection dialog: a connection made there is
// chosen, listed and shown whole in the drop-down list; a cancelled one
// leaves nothing chosen.
TEST_F(ImportWindowInProgram, NewDatabaseMakesAConnectionAndChoosesIt)
{
    const QString Name = QStringLiteral("Warehouse of the northern region with stock and orders");
    TfrmImport *Import = OpenedByKey();
    ASSERT_NE(Import, nullptr);
    bool Asked = false;
    QString Chosen, ChosenEngine, AfterCancel;
    bool Whole = false;
    AnswerModal<TdlgImportSchema>(FWindow.get(), [&](TdlgImportSchema *Dialog) {
        QComboBox *Combo = Dialog->SourceCombo();
        EXPECT_EQ(Combo->itemText(0), SImportNewDatabase);
        AnswerModal<TfrmEditDatabase>(Dialog, [&](TfrmEditDatabase *Connection) {
            Asked = true;
            KeepPicture(Connection, QStringLiteral("importnewdatabase.png"));
            QTest::keyClicks(Connection->NameEdit(), Name);
            Connection->EngineCombo()->setFocus();
            QTest::keyClicks(Connection->EngineCombo(), QStringLiteral("SQLite"));
            QTest::keyClicks(Connection->ConnectionEdit(),
                             QStringLiteral("DRIVER=SQLite3;Database=") +
                                 FTest.Path(QStringLiteral("stock.db")));
            for (QPushButton *Button : Connection->findChildren<QPushButton *>())
                if (Button->text() == QStringLiteral("&OK"))
                    QTest::mouseClick(Button, Qt::LeftButton);
        });
        Combo->setFocus();
        QTest::keyClick(Combo, Qt::Key_Home);
        Chosen = Combo->currentText();
        ChosenEngine = Dialog->Engine;
        // The list shows the new connection's long name whole.
        KeepPicture(Dialog, QStringLiteral("importnewdatabase_chosen.png"));
        Whole = DropsDownWhole(Combo);

        // Cancelled, no connection is chosen.
        AnswerModal<TfrmEditDatabase>(Dialog,
                                      [](TfrmEditDatabase *Connection) { Connection->reject(); });
        QTest::keyClick(Combo, Qt::Key_Home);
        AfterCancel = Dialog->DatabaseName + QStringLiteral("|") + Combo->currentText();
        Dialog->reject();
    });
    ClickLink(Import, "actImportReverse");
    EXPECT_TRUE(Asked);
    EXPECT_EQ(Chosen, Name);
    EXPECT_EQ(ChosenEngine, QStringLiteral("SQLite"));
    EXPECT_TRUE(Whole);
    EXPECT_EQ(AfterCancel, QStringLiteral("|"));
    TDovDatabaseDescription *Made = FModule->FindDatabaseByName(Name);
    ASSERT_NE(Made, nullptr);
    EXPECT_EQ(Made->TargetDB, QStringLiteral("SQLite"));
    // The connection window lists it.
    EXPECT_FALSE(FWindow->Connections()
                     ->findChild<QTreeWidget *>()
                     ->findItems(Name, Qt::MatchExactly | Qt::MatchRecursive)
                     .isEmpty());
}

// Connections a client lends are asked for again before the dialog lists
// the connections to reverse-engineer.
TEST_F(ImportWindowInProgram, ClientConnectionsAreAskedForBeforeTheyAreListed)
{
    TfrmImport *Import = OpenedByKey();
    ASSERT_NE(Import, nullptr);
    FModule->OnEnumDatabases = [this] {
        FModule->AddClientDatabase(20, QStringLiteral("Client"), QStringLiteral("BDE\\ODBC"),
                                   QStringLiteral("SQLite"), QStringLiteral("DSN=x"));
    };
    QStringList Listed;
    AnswerModal<TdlgImportSchema>(FWindow.get(), [&](TdlgImportSchema *Dialog) {
        for (int I = 0; I < Dialog->SourceCombo()->count(); ++I)
            Listed << Dialog->SourceCombo()->itemText(I);
        Dialog->reject();
    });
    ClickLink(Import, "actImportReverse");
    EXPECT_EQ(Listed, (QStringList{SImportNewDatabase, QStringLiteral("Client")}));
}

// The window's Help command and the source dialog's Help button tell that
// the help file is missing.
TEST_F(ImportWindowInProgram, HelpTellsTheHelpFileIsMissing)
{
    TfrmImport *Import = OpenedByKey();
    ASSERT_NE(Import, nullptr);
    QString FromWindow, FromDialog;
    AnswerModal<QMessageBox>(FWindow.get(), [&](QMessageBox *Box) {
        FromWindow = Box->text();
        Box->close();
    });
    ClickLink(Import, "actHelpImport");
    AnswerModal<TdlgImportSchema>(FWindow.get(), [&](TdlgImportSchema *Dialog) {
        FromDialog = HelpMessageOf(Dialog);
        Dialog->reject();
    });
    ClickLink(Import, "actImportDSD");
    for (const QString &Shown : {FromWindow, FromDialog})
        EXPECT_TRUE(Shown.startsWith(QStringLiteral("Help file ")) &&
                    Shown.endsWith(SHelpFileName + QStringLiteral(" not found.")))
            << Shown.toStdString();
}

// File > New on SQLite importing a schema file with its diagram page, then
// File > Save As: the new document's empty first page gives way to the
// imported one, its tab closes with it, and the document is saved with the
// imported page.
TEST_F(ImportWindowInProgram, ANewSchemaImportedWithItsDiagramSavesUnderANewName)
{
    // The schema file: a table on a page named Sales.
    const QString Source = FTest.Path(QStringLiteral("source.dsd"));
    AddTable(*FModule->DatabaseSchema(), QStringLiteral("customers"), {QStringLiteral("id")},
             QStringLiteral("id"));
    auto *Box = new TDiagramTableView(FModule->Diagram());
    Box->SetTableName(QStringLiteral("customers"));
    TDiagramPage *Page = FModule->Diagram()->Pages(0);
    Page->SetPageName(QStringLiteral("Sales"));
    Box->SetPage(Page);
    FModule->SaveToFile(Source, false);
    TfrmImport *Import = NewSchemaImporting(Source, QStringLiteral("SQLite"));
    ASSERT_NE(Import, nullptr);
    ASSERT_NE(Node(Import->Tree(), QStringLiteral("customers")), nullptr);
    ClickLink(Import, "actImportSelObjects");
    TDiagram *Diagram = FModule->Diagram();
    ASSERT_EQ(Diagram->PageCount(), 1);
    EXPECT_EQ(Diagram->Pages(0)->GetPageName(), QStringLiteral("Sales"));
    // No editor, and no tab, is left on the page that went.
    EXPECT_EQ(FWindow->EditorTabs()->TabCount(), FModule->DocumentEditors()->GetCount());
    for (TDovEditor *Editor : FModule->DocumentEditors()->GetEditors())
        if (Editor->GetForm() && Editor->GetForm()->inherits("TfrmDiagram")) {
            EXPECT_EQ(Editor->GetObj(), Diagram->Pages(0));
        }

    const QString Saved = FTest.Path(QStringLiteral("imported.dsd"));
    SaveAs(Saved);
    ASSERT_TRUE(QFileInfo::exists(Saved));
    FModule->OpenSchema(Saved);
    ASSERT_EQ(Diagram->PageCount(), 1);
    EXPECT_EQ(Diagram->Pages(0)->GetPageName(), QStringLiteral("Sales"));
    EXPECT_EQ(Diagram->Pages(0)->GetObjectCount(), 1);
}

// File > New with "Reverse Engineer Database" and "Setup incremental version
// control": once the objects are imported, the document has its first
// checkpoint and the database has that version in its version record.
TEST_F(ImportWindowInProgram, ReverseEngineeringWithVersionControlMarksTheDatabase)
{
    TDovDatabaseDescription *Entry = ShopConnection();
    // No version record yet: N/A.
    EXPECT_EQ(Entry->ReadSchemaVersion(), NoSchemaVersion);
    CloseStartPage(FModule.get());
    const bool Wizard = std::exchange(AppOptions()->FUseNewSchemaWizard, true);
    const TScopeExit RestoreWizard([Wizard] { AppOptions()->FUseNewSchemaWizard = Wizard; });
    AnswerModal<TdlgNewSchema>(FWindow.get(), [this](TdlgNewSchema *Dialog) {
        auto *Engine = Dialog->findChild<QComboBox *>(QStringLiteral("cbxTargetDB"));
        Engine->setFocus();
        QTest::keyClicks(Engine, QStringLiteral("SQLite"));
        QTest::mouseClick(Dialog->findChild<QRadioButton *>(QStringLiteral("rbReverse")),
                          Qt::LeftButton);
        QTest::mouseClick(Dialog->findChild<QCheckBox *>(QStringLiteral("cbVersionControl")),
                          Qt::LeftButton);
        AnswerModal<TdlgImportSchema>(FWindow.get(), [](TdlgImportSchema *Sources) {
            // The last entry of the list: the saved connection.
            QComboBox *Databases = Sources->SourceCombo();
            Databases->setFocus();
            QTest::keyClick(Databases, Qt::Key_End);
            EXPECT_EQ(Databases->currentText(), QStringLiteral("shop"));
            QTest::mouseClick(
                Sources->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
                Qt::LeftButton);
        });
        QTest::mouseClick(Dialog->findChild<QPushButton *>(QStringLiteral("btnOK")),
                          Qt::LeftButton);
    });
    ChooseMenuCommand(FWindow.get(), QStringLiteral("File"), QStringLiteral("actFileNew"));
    TfrmImport *Import = ImportWindow();
    ASSERT_NE(Import, nullptr);
    EXPECT_TRUE(Import->MarkVersion);
    ASSERT_NE(Node(Import->Tree(), QStringLiteral("customers")), nullptr);
    ClickLink(Import, "actImportSelObjects");
    const int Version = static_cast<int>(FModule->DatabaseSchema()->SchemaVersion());
    EXPECT_EQ(VersionMajor(Version), 1);
    EXPECT_EQ(Entry->ReadSchemaVersion(), Version);
    EXPECT_EQ(Entry->Version, Version);
}

// File > New importing a schema file whose page holds three boxes and the
// lines between them, a box stored after a line, on each engine: the tree
// names the page by its name and lists no version update, no question asks
// about a nameless object, and the saved document's page holds every box
// and line.
TEST_F(ImportWindowInProgram, ANewSchemaKeepsEveryBoxAndLineOfTheImportedPage)
{
    TDatabaseSchema &Schema = *FModule->DatabaseSchema();
    AddTable(Schema, QStringLiteral("customers"), {QStringLiteral("id")}, QStringLiteral("id"));
    AddTable(Schema, QStringLiteral("orders"),
             {QStringLiteral("id"), QStringLiteral("customer_id")}, QStringLiteral("id"));
    AddTable(Schema, QStringLiteral("items"), {QStringLiteral("id"), QStringLiteral("order_id")},
             QStringLiteral("id"));
    AddForeignKey(Schema, QStringLiteral("fk_orders"), QStringLiteral("orders"),
                  QStringLiteral("customers"), QStringLiteral("customer_id"));
    AddForeignKey(Schema, QStringLiteral("fk_items"), QStringLiteral("items"),
                  QStringLiteral("orders"), QStringLiteral("order_id"));
    Schema.GetUpdates()->Add()->SetVersion(1);
    CloseStartPage(FModule.get());
    auto *Form = qobject_cast<TfrmDiagram *>(
        FModule->DocumentEditors()->FindForm(EditorFormClass<TfrmDiagram>()));
    ASSERT_NE(Form, nullptr);
    Form->GetPage()->SetPageName(QStringLiteral("Sales"));
    bool Existed = false;
    Form->AddTableView(Schema.FindTable(QStringLiteral("customers")), QPoint(20, 20), false, false,
                       Existed);
    Form->AddTableView(Schema.FindTable(QStringLiteral("orders")), QPoint(220, 20), false, false,
                       Existed);
    Form->AddRelationLine(Schema.GetRelationships()->Find(QStringLiteral("fk_orders")), Existed);
    Form->AddTableView(Schema.FindTable(QStringLiteral("items")), QPoint(420, 20), false, false,
                       Existed);
    Form->AddRelationLine(Schema.GetRelationships()->Find(QStringLiteral("fk_items")), Existed);
    ASSERT_EQ(PageShapes(FModule->Diagram()->Pages(0)).size(), 5);
    const QString Source = FTest.Path(QStringLiteral("source.dsd"));
    FModule->SaveToFile(Source, false);

    for (const QString &Engine : {QStringLiteral("SQLite"), QStringLiteral("PostgreSQL")}) {
        SCOPED_TRACE(Engine.toStdString());
        FAsked.clear();
        TfrmImport *Import = NewSchemaImporting(Source, Engine);
        ASSERT_NE(Import, nullptr);
        QStringList Groups;
        for (int I = 0; I < Import->Tree()->topLevelItemCount(); ++I)
            if (!Import->Tree()->topLevelItem(I)->isHidden())
                Groups << Import->Tree()->topLevelItem(I)->text(0);
        EXPECT_FALSE(Groups.contains(QStringLiteral("Unknown"))) << Groups.join(u'|').toStdString();
        EXPECT_NE(Node(Import->Tree(), QStringLiteral("Sales")), nullptr);
        ClickLink(Import, "actImportSelObjects");
        for (const QString &Asked : std::as_const(FAsked))
            EXPECT_FALSE(Asked.startsWith(QLatin1Char(' '))) << Asked.toStdString();
        const QString Saved = FTest.Path(Engine + QStringLiteral(".dsd"));
        SaveAs(Saved);
        FModule->OpenSchema(Saved);
        TDiagram *Diagram = FModule->Diagram();
        ASSERT_EQ(Diagram->PageCount(), 1);
        EXPECT_EQ(Diagram->Pages(0)->GetPageName(), QStringLiteral("Sales"));
        EXPECT_EQ(
            PageShapes(Diagram->Pages(0)),
            (QStringList{"customers", "orders", "orders>customers", "items", "items>orders"}));
    }
}
