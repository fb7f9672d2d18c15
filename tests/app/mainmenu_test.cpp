// The main window's menus and tool bar follow their layout table with the
// commands built so far, and the diagram editor's undo, redo and clipboard
// commands answer their keys and stand in the menus.
#include "apptest.h"
#include "tests/support/answermodal.h"
#include "tests/support/schemabuilder.h"
#include "tests/support/testpaths.h"

#include "app/common/appimages.h"
#include "app/document/diagrameditor.h"
#include "app/document/document.h"
#include "app/document/editactionlist.h"
#include "app/document/editactions.h"
#include "app/shell/mainwindow.h"
#include "app/shell/menulayout.h"
#include "app/tree/schematreeview.h"

#include "diagram/document/diagram.h"
#include "diagram/document/diagrampage.h"
#include "diagram/shapes/textbox.h"
#include "diagram/view/diagramcontrol.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "ui/controls/action.h"
#include "ui/controls/docking/dockform.h"
#include "ui/controls/imagelist.h"
#include "ui/controls/tabcontrol.h"
#include "ui/controls/toolbar.h"
#include "ui/editors/editorformclass.h"
#include "ui/editors/editorlist.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Runs the main window as a user would, shown on screen, and checks its menus, tool bar,
// shortcuts, dialogs and accessible names against expected lists or the layout table. Each test
// gets a new module and window from the constructor, while the engine profiles are loaded once and
// shared by the suite. Tests find commands by object name through the window and trigger them or
// press their keys, then read the result from the diagram view, the menus or a written file. Tests
// that use the diagram form assert FForm first, since the constructor may leave it null.
class MainMenuTest : public ::testing::Test
{
protected:
    // The same static owner is passed to loading and freeing, so it has to outlive every test in
    // the suite.
    static void SetUpTestSuite() { LoadEngineProfiles(&ProfileOwner, TestPaths::Dbdefs()); }
    static void TearDownTestSuite() { FreeEngineProfiles(&ProfileOwner); }

    MainMenuTest()
    {
        FWindow = std::make_unique<TfrmSchemaEditor>(FModule.get(),
                                                     QStringList{QStringLiteral("DovOrvane")});
        // Questions that go through OnAsk get No at once, so no message box can hold up a test. It
        // is set before the window is shown and still holds when the destructor closes it.
        FModule->OnAsk = [](QMessageBox::Icon, const QString &, QMessageBox::StandardButtons) {
            return QMessageBox::No;
        };
        FWindow->resize(1000, 700);
        FWindow->show();
        // EXPECT rather than ASSERT, because the fatal form returns from the function and can't be
        // used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(FWindow.get()));
        CloseStartPage(FModule.get());
        // Null when no such form is found or it has another class. MoveAShape and Press use the
        // pointer unchecked, so a test has to assert it before calling them.
        FForm = qobject_cast<TfrmDiagram *>(
            FModule->DocumentEditors()->FindForm(EditorFormClass<TfrmDiagram>()));
    }
    // Closes the window while the module and the test profile are still alive, as members are
    // destroyed only after this body.
    ~MainMenuTest() override { FWindow->close(); }

    // The object names of a menu's items; "-" for a separator, the
    // submenu's name for a submenu.
    static QStringList Items(const QMenu *Menu)
    {
        // The order of the branches matters: a submenu is listed even if its action is hidden,
        // whereas a hidden plain command is left out. Separators are listed whether or not they
        // are drawn.
        QStringList names;
        for (const QAction *action : Menu->actions())
            if (action->isSeparator())
                names << SMenuSeparator;
            else if (action->menu())
                names << action->menu()->objectName();
            else if (action->isVisible())
                names << action->objectName();
        return names;
    }
    static QStringList WithoutSeparators(QStringList Names)
    {
        // Names is a copy, so the caller's list keeps its separators.
        Names.removeAll(SMenuSeparator);
        return Names;
    }
    // Moves the view's first shape by the keyboard: one undo entry.
    void MoveAShape()
    {
        AddTable(*FModule->DatabaseSchema(), QStringLiteral("A"), {QStringLiteral("ID")},
                 QStringLiteral("ID"));
        bool existed = false;
        FForm->AddTableView(FModule->DatabaseSchema()->FindTable(QStringLiteral("A")), {40, 40},
                            false, true, existed);
        // Drops whatever adding the table view recorded, so the key press below leaves an undo
        // count of exactly 1, which the undo test relies on.
        FForm->DiagramControl()->ClearUndo();
        FForm->DiagramControl()->setFocus();
        Press(Qt::Key_Right, Qt::ControlModifier);
    }
    // A key on the view; the commands' states follow as when the program
    // goes idle.
    void Press(Qt::Key Key, Qt::KeyboardModifiers Modifiers)
    {
        QTest::keyClick(FForm->DiagramControl(), Key, Modifiers);
        // The key is delivered before keyClick returns, but updates left for the event loop are
        // not. Running a loop for 10 ms lets them happen, so a following check or key sees the
        // commands' new states.
        QEventLoop idle;
        QTimer::singleShot(10, &idle, &QEventLoop::quit);
        idle.exec();
    }

    static inline TComponent ProfileOwner{nullptr};
    // Declaration order matters: FModule is built from FTest's profile, and the window from
    // FModule. Destruction runs the other way, so the window goes first and the profile last.
    // FForm is a plain pointer and owns nothing.
    TTestProfile FTest;
    std::unique_ptr<TdmSchema> FModule = std::make_unique<TdmSchema>(FTest.Profile.get());
    std::unique_ptr<TfrmSchemaEditor> FWindow;
    TfrmDiagram *FForm = nullptr;
};

} // namespace

TEST_F(MainMenuTest, TheMenusHoldTheBuiltCommandsInTheirOrder)
{
    ASSERT_TRUE(FForm);
    // Names must match the visible items exactly and in order, so a new visible command in one of
    // these menus needs an entry here. The "-" entries only show the grouping, as separators are
    // removed from both sides before comparing. A command may stand in two menus, as actToolImport
    // does in mnuFile and mnuTools.
    const struct
    {
        const char *Menu;
        QStringList Names;
    } cases[] = {
        {"mnuFile",
         {"actFileNew",
          "actFileOpen",
          "actSave",
          "actSaveAs",
          "mnuReopen",
          "actRevert",
          "-",
          "actNewProjectGroup",
          "actOpenProjectGroup",
          "actSaveProjectGroup",
          "actSaveProjectGroupAs",
          "-",
          "actStatistics",
          "actToolImport",
          "actExport",
          "actExportAs",
          "actReport",
          "-",
          "actPrint",
          "actPrintSetup",
          "-",
          "actExit"}},
        {"mnuEdit",
         {"actEditCut", "actEditCopy", "actEditPaste", "actEditDelete", "-", "actEditSelectAll",
          "actEditUndo", "actEditRedo", "-", "actApply", "actCancel", "actPrevObject",
          "actNextObject", "-", "actEditFind", "actEditFindNext", "actEditReplace", "actQSearch"}},
        {"mnuView",
         {"actSchemaTree", "actDatabaseConnections", "actVersionUpdates", "actShowProjectGroup",
          "actObjectProperties", "-", "actToggleObjEditor", "miViewByCategory",
          "miViewSeparateTriggers", "miAutoSortObjects", "-", "actRefresh"}},
        {"mnuNewSchemaObject",
         {"actSchemaProperties", "-", "actAddTable", "actAddView", "actAddStoredProc", "actAddEnum",
          "actAddDomain", "actAddSequence", "actAddSQLScript", "mnuNewCustomObjects"}},
        {"mnuDiagram",
         {"actAddDiagramPage", "actDeletePage", "actRenamePage", "actPageProperties", "-",
          "actAddTables", "actAddAllTables", "actAutoLayout", "-", "mnuDiagramArrange",
          "mnuDiagramAlignment", "mnuDiagramSize", "mnuDiagramZoom"}},
        {"mnuTools",
         {"actToolSchemaManager", "actToolImport", "actToolUpdateDatabase", "actToolVersionHistory",
          "actToolCompare", "actToolSchemaTest", "actDataImport", "-", "actCreateCheckpoint",
          "actRelationshipWizard", "-", "actGenerateCreateSQL", "actGenerateDropSQL",
          "actExportDelphiDecl", "-", "actToolStartPage", "actOptions"}},
        {"mnuHelp", {"actHelpContents", "-", "actAbout"}},
    };
    for (const auto &c : cases) {
        const QMenu *menu = FWindow->Menu(QString::fromLatin1(c.Menu));
        // Fatal because Items dereferences the menu; the checks below are not, so one run reports
        // the differences of several menus.
        ASSERT_TRUE(menu) << c.Menu;
        // Separators that would stand together or at an end are not drawn.
        QStringList shown = Items(menu);
        EXPECT_EQ(WithoutSeparators(shown), WithoutSeparators(c.Names)) << c.Menu;
        EXPECT_TRUE(menu->menuAction()->isVisible()) << c.Menu;
    }
    // The diagram's arrangement commands stand in submenus of their own.
    const QMenu *zoom = FWindow->findChild<QMenu *>(QStringLiteral("mnuDiagramZoom"));
    ASSERT_TRUE(zoom);
    // Separators are not stripped here, so one in this submenu would fail the comparison.
    EXPECT_EQ(Items(zoom), QStringList({"actZoom100", "actZoomIn", "actZoomOut", "actZoomToFit"}));
    // The Help menu offers the help file's contents.
    EXPECT_TRUE(FWindow->Menu(QStringLiteral("mnuHelp"))->menuAction()->isVisible());
    // For an empty menu value(0) yields an empty string, so the check fails instead of reading
    // past the end.
    EXPECT_EQ(Items(FWindow->Menu(QStringLiteral("mnuHelp"))).value(0),
              QStringLiteral("actHelpContents"));
    // Each shown item is the table's entry, in the table's order.
    for (const TMenuLayout &layout : MainMenuLayout()) {
        // The else belongs to the inner if. A found, visible command adds its own object name, an
        // entry starting with "mnu" adds itself, and anything else, such as a separator or a
        // command not built, adds nothing. So "mnuDiagramZoom" is expected as written, matching
        // the submenu name that Items returns.
        QStringList expected;
        for (const QString &item : layout.Items)
            if (QAction *action = FWindow->FindCommand(item); action && action->isVisible())
                expected << action->objectName();
            else if (item.startsWith(QLatin1String("mnu")))
                expected << item;
        EXPECT_EQ(WithoutSeparators(Items(FWindow->Menu(layout.Name))), expected)
            << layout.Name.toStdString();
    }
}

TEST_F(MainMenuTest, ACommandRegisteredLaterTakesItsPlaceInMenuAndToolBar)
{
    // The window already offers a command of this name, as the menu test shows, so the new action
    // has to take over its place. BuildMenus comes after RegisterCommand so that the rebuilt menus
    // can pick it up.
    auto *tree = new QAction(QStringLiteral("&Schema TreeView"), FWindow.get());
    tree->setObjectName(QStringLiteral("actSchemaTree"));
    FWindow->RegisterCommand(tree);
    FWindow->BuildMenus();
    EXPECT_EQ(FWindow->Menu(QStringLiteral("mnuView"))->actions().value(0), tree);
    QList<QAction *> buttons;
    // Collects the actions the bar really shows as buttons. The cast drops separators and other
    // widgets, and also actions without a widget.
    for (QAction *action : FWindow->findChild<TDovToolBar *>(QStringLiteral("ToolBar"))->actions())
        if (auto *button = qobject_cast<QToolButton *>(
                FWindow->findChild<TDovToolBar *>(QStringLiteral("ToolBar"))
                    ->widgetForAction(action)))
            buttons << button->defaultAction();
    EXPECT_TRUE(buttons.contains(tree));
    EXPECT_TRUE(buttons.contains(FWindow->FindCommand(QStringLiteral("actFileOpen"))));
}

TEST_F(MainMenuTest, CtrlZUndoesAMoveAndCtrlYOrCtrlShiftZRedoesIt)
{
    ASSERT_TRUE(FForm);
    MoveAShape();
    TDiagramControl *view = FForm->DiagramControl();
    ASSERT_EQ(view->GetUndoCount(), 1);
    ASSERT_EQ(FModule->DocumentEditors()->GetActiveEditor(), FForm->GetEditor());
    // A disabled action ignores its shortcut, so the states are brought up to date and checked
    // before the first Ctrl+Z.
    FModule->EditActions()->UpdateActions();
    ASSERT_TRUE(FModule->EditActions()->actEditUndo->isEnabled());
    // Only the x part is used, since the shape was moved sideways.
    const QPoint moved(view->GetPage()->GetObject(0)->GetLeft(), 0);
    // The undo count goes 1, 0 after Ctrl+Z, 1 after Ctrl+Y, 0 after the next Ctrl+Z and 1 after
    // Ctrl+Shift+Z, which leaves one entry for the menu command to undo at the end.
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(view->GetUndoCount(), 0);
    EXPECT_EQ(view->GetRedoCount(), 1);
    EXPECT_NE(view->GetPage()->GetObject(0)->GetLeft(), moved.x());
    Press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(view->GetUndoCount(), 1);
    EXPECT_EQ(view->GetPage()->GetObject(0)->GetLeft(), moved.x());
    Press(Qt::Key_Z, Qt::ControlModifier);
    Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(view->GetUndoCount(), 1);
    // The Edit menu's item and the pop-up menu's offer the same command.
    QAction *undo = FWindow->FindCommand(QStringLiteral("actEditUndo|actUndo"));
    ASSERT_TRUE(undo);
    EXPECT_TRUE(undo->isEnabled());
    // The search goes one level deep: the command has to be the same action object inside a
    // submenu of the pop-up, not a separate one with the same name.
    bool inPopup = false;
    for (const QAction *item : FForm->PopupMenu()->actions())
        if (item->menu())
            inPopup = inPopup || item->menu()->actions().contains(undo);
    EXPECT_TRUE(inPopup);
    undo->trigger();
    EXPECT_EQ(view->GetUndoCount(), 0);
}

TEST_F(MainMenuTest, CtrlCAndCtrlVCopyAndPasteShapes)
{
    ASSERT_TRUE(FForm);
    TDiagramControl *view = FForm->DiagramControl();
    TDiagramPage *page = view->GetPage();
    view->InsertObject(new TDiagramTextBox(view->GetDiagram()), {30, 30}, true);
    // Taken after the insertion. With one object on the page, copying leaves 1, pasting makes 2
    // and cutting returns to 1, so the cut must remove exactly one object.
    const int count = page->GetObjectCount();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(page->GetObjectCount(), count + 1);
    QTest::keyClick(view, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(page->GetObjectCount(), count);
}

TEST_F(MainMenuTest, ADialogOpensCentredOnTheMainWindow)
{
    ASSERT_TRUE(FForm);
    // Inside the screen, so the dialog need not move to stay on it.
    FWindow->setGeometry(40, 40, 700, 500);
    // Starts far off, so if no dialog appears the distance stays 2000 and the check fails; the
    // null parent fails likewise.
    QPoint offset(1000, 1000);
    QWidget *parent = nullptr;
    QObject owner;
    // Has to be arranged before the trigger, because a modal dialog keeps control until it is
    // closed, which the callback does after measuring.
    AnswerModal(&owner, [&](QWidget *Dialog) {
        parent = Dialog->parentWidget();
        offset = Dialog->frameGeometry().center() - FWindow->frameGeometry().center();
        Dialog->close();
    });
    FWindow->FindCommand(QStringLiteral("actPageProperties"))->trigger();
    EXPECT_EQ(parent, FWindow.get());
    // Allows a few pixels, as the centre of a rectangle is rounded to whole pixels.
    EXPECT_LE(offset.manhattanLength(), 4) << offset.x() << "," << offset.y();
}

TEST_F(MainMenuTest, WithoutAnInstalledPrinterPrintingWritesAPdf)
{
    ASSERT_TRUE(FForm);
    // The PDF fallback can only be seen on a machine without printers.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed";
    QPrinter *printer = FModule->Printer();
    EXPECT_EQ(printer->outputFormat(), QPrinter::PdfFormat);
    QString offered;
    // Stands in for the print dialog: it notes the file name offered, then redirects the output to
    // the test's own path. Returning true lets the printing go on.
    FForm->OnPrintDialog = [&](QPrinter *Printer, bool &Selection) {
        offered = Printer->outputFileName();
        Printer->setOutputFileName(FTest.Path(QStringLiteral("page.pdf")));
        Selection = false;
        return true;
    };
    FWindow->FindCommand(QStringLiteral("actPrint"))->trigger();
    EXPECT_TRUE(offered.endsWith(QStringLiteral(".pdf"))) << offered.toStdString();
    QFile pdf(FTest.Path(QStringLiteral("page.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // A PDF file begins with these four bytes, so this proves that a document was written and not
    // merely that a name was offered.
    EXPECT_EQ(pdf.read(4), QByteArray("%PDF"));
}

TEST_F(MainMenuTest, ToolWindowsAndDocumentTabsHaveAccessibleNames)
{
    EXPECT_EQ(FWindow->SchemaTreeView()->accessibleName(), QStringLiteral("Database Schema"));
    QAccessibleInterface *tabs = QAccessible::queryAccessibleInterface(FWindow->EditorTabs());
    ASSERT_TRUE(tabs);
    // Guards child(0) below, which is dereferenced at once.
    ASSERT_GE(tabs->childCount(), 1);
    EXPECT_EQ(tabs->child(0)->role(), QAccessible::PageTab);
    EXPECT_EQ(tabs->child(0)->text(QAccessible::Name), FWindow->EditorTabs()->GetTabCaption(0));
}

TEST_F(MainMenuTest, TheVersionCommandsShowTheirImagesOnTheToolBar)
{
    QList<QImage> images;
    for (const char *name : {"actToolUpdateDatabase", "actToolVersionHistory", "actToolCompare"}) {
        QAction *action = FWindow->FindCommand(QString::fromLatin1(name));
        ASSERT_TRUE(action) << name;
        EXPECT_FALSE(action->icon().isNull()) << name;
        // Searches the whole window, so a button counts whichever bar holds it.
        const QList<QToolButton *> buttons = FWindow->findChildren<QToolButton *>();
        EXPECT_TRUE(std::any_of(buttons.begin(), buttons.end(), [action](QToolButton *Button) {
            return Button->defaultAction() == action;
        })) << name;
        // All are drawn at one size, so the images can differ only in their content.
        images << action->icon().pixmap(16, 16).toImage();
    }
    if (qEnvironmentVariableIsSet("ORVANE_SHOTS"))
        FWindow->grab().save(qEnvironmentVariable("ORVANE_SHOTS") + QStringLiteral("/toolbar.png"));
    // Three images of their own.
    EXPECT_NE(images[0], images[1]);
    EXPECT_NE(images[1], images[2]);
    // The third pair needs its own check: the first and last could be equal even though both
    // differ from the middle one.
    EXPECT_NE(images[0], images[2]);
}

TEST_F(MainMenuTest, TheHelpMenuShowsTheContentsImageWhenItOpens)
{
    QMenuBar *bar = FWindow->menuBar();
    auto *menu = FWindow->findChild<QMenu *>(QStringLiteral("mnuHelp"));
    ASSERT_NE(menu, nullptr);
    QAction *contents = FWindow->FindCommand(QStringLiteral("actHelpContents"));
    ASSERT_TRUE(contents);
    // The click position is in the menu bar's coordinates, as actionGeometry gives it. Opening the
    // menu this way makes it draw its items as for a user.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    const QImage shown = menu->grab().toImage();
    // The same menu with the picture drawn before the icon was made.
    const std::unique_ptr<TDovImageList> images(CreateAppImages(nullptr));
    const QPixmap picture = images->GetImage(aiHelp);
    EXPECT_EQ(contents->icon().pixmap(16, 16).toImage(), QIcon(picture).pixmap(16, 16).toImage());
    // Swaps the icon on the same action in the still open menu, so the two grabs can differ only
    // by how the icon is drawn. The window is made anew for each test, so the change reaches no
    // other.
    contents->setIcon(QIcon(picture));
    EXPECT_EQ(menu->grab().toImage(), shown);
    menu->close();
}
