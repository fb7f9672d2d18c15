/*
 * Drives the designer's main window and its data module together, as a user would: by mouse, keys,
 * menu actions and the command line, and by direct module calls. A fixture gives each test a fresh
 * profile and module; the window is then built on that module, and the checks read captions,
 * docks, tabs, status panels and the values left in the profile. Questions reach the module's
 * OnAsk handler, which can answer at once, while real dialogs are answered by a callback arranged
 * before the action that opens them. The application options and the list of connections are
 * shared by the whole program, so a test that changes them has to put them back.
 */
#include "apptest.h"
#include "tests/support/answermodal.h"
#include "tests/support/choosefile.h"
#include "tests/support/printers.h"
#include "tests/support/referencepicture.h"
#include "tests/support/shopschema.h"

#include "app/common/categories.h"
#include "app/document/document.h"
#include "app/document/projectgroup.h"
#include "app/document/schemaactions.h"
#include "app/options/options.h"
#include "app/shell/mainwindow.h"
#include "app/tree/schematree.h"
#include "app/tree/schematreeview.h"
#include "data/connections/databasedescription.h"
#include "data/connections/databases.h"
#include "diagram/shapes/schemaloader.h"
#include "tools/compare/compareschema.h"

#include "rtl/objects/stringlist.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/databaseupdate.h"
#include "schema/model/core/schemaobjects.h"
#include "schema/model/objects/tabledefinition.h"
#include "tabforms.h"

#include "ui/controls/docking/dockform.h"
#include "ui/controls/docking/dockhelper.h"
#include "ui/controls/formhelpertabset.h"
#include "ui/controls/framedpanel.h"
#include "ui/controls/tabcontrol.h"
#include "ui/controls/toolbar.h"
#include "ui/editors/editor.h"
#include "ui/editors/editorformclass.h"
#include "ui/editors/editorlist.h"
#include "ui/settings/inifile.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "tests/support/testpaths.h"

namespace {

// The window is not a member: a test holds it as a local, so it is destroyed before the module and
// the profile it was built on.
struct TMainWindowFixture : ::testing::Test
{
    TTestProfile Test;
    // Has to stand after Test: the module is built from the profile and passwords held there, and
    // members are destroyed in reverse order, so the module goes first.
    std::unique_ptr<TdmSchema> Module =
        std::make_unique<TdmSchema>(Test.Profile.get(), Test.Passwords());

    // The options are the program's one object: each test starts from the
    // default dock codes.
    TMainWindowFixture()
    {
        // Only these four codes are reset here. A test that changes another option, such as a view
        // mark or a dock width, restores it itself.
        for (int *code : {&AppOptions()->FDockTreeView, &AppOptions()->FDockConnections,
                          &AppOptions()->FDockUpdates, &AppOptions()->FDockProjectGroup})
            *code = 1;
    }

    // The first argument stands for the program's name; a file or option follows it. The handler
    // is installed before the window is built, so it also covers questions asked during
    // construction. A test that wants another answer sets OnAsk after this call, or builds the
    // window itself when the answer matters earlier.
    std::unique_ptr<TfrmSchemaEditor> Start(const QStringList &Arguments)
    {
        // Questions, from the start on (a schema without diagram offers a
        // layout), are answered No.
        Module->OnAsk = [](QMessageBox::Icon, const QString &, QMessageBox::StandardButtons) {
            // The answer is No whatever buttons were offered, so no question can stop a test to
            // wait for a user.
            return QMessageBox::No;
        };
        return std::make_unique<TfrmSchemaEditor>(Module.get(), Arguments);
    }

    // The new document's page tab closes; the two tab forms open, the
    // second one active.
    std::pair<TTabFormBase *, TTabFormBase *> OpenTabForms()
    {
        // Closing what is open first makes the tab positions certain: the first form gets tab 0
        // and the second tab 1.
        TDovEditorList *editors = Module->DocumentEditors();
        editors->CloseAll(false);
        TTabFormBase *forms[2];
        int i = 0;
        for (const TDovEditorFormClass *formClass :
             {EditorFormClass<TFirstTabForm>(), EditorFormClass<TSecondTabForm>()}) {
            // A form class is registered before it is opened. The loop order also decides which
            // form ends up active, and tests rely on that being the second.
            editors->RegisterEditor(formClass, false);
            forms[i++] =
                static_cast<TTabFormBase *>(editors->OpenFormEditor(formClass, true)->GetForm());
        }
        return {forms[0], forms[1]};
    }

    void Grab(QWidget &Window, const QString &Name)
    {
        // Pictures are written only when the variable names a folder. The result of save() is not
        // looked at, so a folder that cannot be written to does not fail the test.
        const QString folder = qEnvironmentVariable("ORVANE_GRAB_DIR");
        if (!folder.isEmpty())
            Window.grab().save(QDir(folder).filePath(Name + QStringLiteral(".png")));
    }
};

} // namespace

TEST_F(TMainWindowFixture, AnOptionArgumentStartsANewDocument)
{
    // An argument with a leading dash must not be taken for a file name: the caption shows the new
    // document, not the argument.
    const auto window = Start({QStringLiteral("DovOrvane"), QStringLiteral("-Embedding")});
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Dovetta Orvane - Schema1"));
    EXPECT_TRUE(Module->IsNewSchema());
    // Only whether the hook is set is checked; it is not called.
    EXPECT_TRUE(bool(Module->DatabaseSchema()->SQLFieldTypeHook));
}

TEST_F(TMainWindowFixture, TheSchemaCommandsStandInTheSchemaMenuAndToolBar)
{
    const auto window = Start({QStringLiteral("DovOrvane")});
    const TSchemaActions *actions = Module->Actions();
    const auto *menu = window->findChild<QMenu *>(QStringLiteral("mnuNewSchemaObject"));
    ASSERT_TRUE(menu);
    // The properties command has to be the first entry, while the place of the add command is left
    // open.
    EXPECT_EQ(menu->actions().first(), actions->actSchemaProperties);
    EXPECT_TRUE(menu->actions().contains(actions->actAddTable));
    // Buttons without a default action add null pointers to this list. They do no harm, as it is
    // only searched for known actions.
    QList<QAction *> buttons;
    for (const QToolButton *button : window->findChildren<QToolButton *>())
        buttons << button->defaultAction();
    // The comparison is by pointer: the tool bar has to show the module's own action objects, not
    // others with the same text.
    for (QAction *action : {actions->actAddTable, actions->actAddView, actions->actAddDiagramPage})
        EXPECT_TRUE(buttons.contains(action)) << action->text().toStdString();
    Grab(*window, QStringLiteral("schemacommands"));
}

TEST_F(TMainWindowFixture, TheFileOnTheCommandLineOpens)
{
    // Prepares the file: a document named Shop is saved, then replaced by a new one, so that the
    // name found later can only come from reading the file.
    Module->NewSchema();
    Module->DatabaseSchema()->SetSchemaName(QStringLiteral("Shop"));
    const QString file = Test.Path(QStringLiteral("Shop.dsd"));
    Module->SaveToFile(file, false);
    Module->NewSchema();

    const auto window = Start({QStringLiteral("DovOrvane"), file});
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Dovetta Orvane - ") + file);
    EXPECT_EQ(Module->DatabaseSchema()->GetSchemaName(), QStringLiteral("Shop"));
    // The file is in the list of recent files, yet the menu offers nothing: the document that is
    // open is left out of the menu, and "(None)" takes the place of an empty list.
    EXPECT_EQ(window->RecentFiles().Files().value(0), file);
    ASSERT_EQ(window->ReopenMenu()->actions().size(), 1);
    EXPECT_EQ(window->ReopenMenu()->actions().first()->text(), QStringLiteral("(None)"));
}

TEST_F(TMainWindowFixture, AnOpenedProjectGroupJoinsTheRecentFilesButTheUnsavedSchemaNot)
{
    const QString file = Test.Path(QStringLiteral("Empty.dsg"));
    // A temporary, empty group is enough to have a file to open.
    TDovProjectGroup().SaveToFile(file);
    Module->NewSchema();

    const auto window = Start({QStringLiteral("DovOrvane"), file});
    EXPECT_EQ(Module->ProjectGroup()->FileName, file);
    // The whole list is compared, so the new schema, which has no file, must not have left an
    // entry.
    EXPECT_EQ(window->RecentFiles().Files(), QStringList{file});
    QStringList items;
    for (const QAction *action : window->ReopenMenu()->actions())
        items << action->text();
    // The number is the position in the recent list, with the ampersand making it the access key.
    // Unlike the open schema file, the open group is listed, at position 0.
    EXPECT_EQ(items, QStringList{QStringLiteral("&0 ") + file});
}

TEST_F(TMainWindowFixture, TheLayoutQuestionComesOnceTheWindowShows)
{
    // A schema file without diagram, opened from the command line.
    TDatabaseSchema schema;
    BuildShop(schema);
    const QString file = Test.Path(QStringLiteral("Shop.dbs"));
    schema.SaveToFile(file);
    // Declared before the handler that captures it. While the constructor runs this pointer is
    // still null, so a question asked too early would be recorded as false.
    std::unique_ptr<TfrmSchemaEditor> window;
    QList<bool> shownWhenAsked;
    // The window is built here without Start(), which would replace this handler before the first
    // question. Other questions are answered No without being recorded.
    Module->OnAsk = [&window, &shownWhenAsked](QMessageBox::Icon, const QString &Text,
                                               QMessageBox::StandardButtons) {
        if (Text == SLayoutDiagramQuestion)
            shownWhenAsked << (window && window->isVisible());
        return QMessageBox::No;
    };
    window = std::make_unique<TfrmSchemaEditor>(Module.get(),
                                                QStringList{QStringLiteral("DovOrvane"), file});
    // The constructor has already read the file, but must have kept the question back.
    EXPECT_TRUE(shownWhenAsked.isEmpty());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Lets the event loop run a little longer, as the question may come only after the window is
    // exposed.
    QTest::qWait(20);
    EXPECT_EQ(shownWhenAsked, QList<bool>({true}));
    // A document opened in the shown window asks at once.
    window->OpenFile(file);
    // No events are processed between opening the file and this check, so the second question must
    // have been asked inside the call.
    EXPECT_EQ(shownWhenAsked, QList<bool>({true, true}));
    Module->UnlockFile();
}

TEST_F(TMainWindowFixture, TheSchemaTreeWindowShowsInTheFirstDockWhenShown)
{
    const auto window = Start({QStringLiteral("DovOrvane")});
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_TRUE(window->Dock(1)->isVisible());
    EXPECT_TRUE(window->Dock(1)->Tabset()->HasPane(window->SchemaTreeView()));
    EXPECT_EQ(window->GetDockCode(window->SchemaTreeView()), 1);
    EXPECT_TRUE(window->StatusPanel(0)->text().isEmpty());
    Module->SetModified();
    // The panel is not expected to change inside SetModified(). A local event loop runs for 20 ms,
    // which gives the window the idle time to bring its status text up to date.
    QEventLoop idle;
    QTimer::singleShot(20, &idle, &QEventLoop::quit);
    idle.exec();
    EXPECT_EQ(window->StatusPanel(0)->text(), QStringLiteral("Modified"));
    Grab(*window, QStringLiteral("mainwindow"));
}

TEST_F(TMainWindowFixture, TheCaptionNamesTheDefaultConnection)
{
    const auto window = Start({QStringLiteral("DovOrvane")});
    auto entry = std::make_unique<TDovDatabaseDescription>();
    entry->DatabaseName = QStringLiteral("Shop");
    // The list takes over the entry and returns the description that becomes the default. Its name
    // then stands in brackets after the document's name.
    Module->SetDefaultDatabase(DatabaseDescriptions().Add(std::move(entry)));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Dovetta Orvane - Schema1 [Shop]"));
    // The list belongs to the program, not to the fixture, so the entry would still be there for
    // the next test.
    DatabaseDescriptions().Clear();
}

TEST_F(TMainWindowFixture, DeletingTheDefaultConnectionTakesItsNameFromTheCaption)
{
    const auto window = Start({QStringLiteral("DovOrvane")});
    // Runs even when an ASSERT leaves the test early. Declared after the window, it clears the
    // list while the window still exists.
    const auto clear = qScopeGuard([] { DatabaseDescriptions().Clear(); });
    for (const char *name : {"Shop", "Stock"}) {
        auto entry = std::make_unique<TDovDatabaseDescription>();
        entry->DatabaseName = QString::fromLatin1(name);
        DatabaseDescriptions().Add(std::move(entry));
    }
    // Item 0 is Shop, as it was added first; Stock is there so that one connection remains after
    // the deletion.
    Module->SetDefaultDatabase(DatabaseDescriptions().Items(0));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The shortcut has to bring up the connections window; the tree's visibility is asserted
    // before it is clicked.
    QTest::keyClick(window.get(), Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    QTreeWidget *tree = window->Connections()->Tree();
    ASSERT_TRUE(tree->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Dovetta Orvane - Schema1 [Shop]"));
    QTreeWidgetItem *shop = tree->topLevelItem(0);
    ASSERT_EQ(shop->text(0), QStringLiteral("Shop"));
    // Item rectangles are in viewport coordinates, so the click goes to the viewport and not to
    // the tree itself. It selects the entry that the key below deletes.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(shop).center());
    // Arranged before the key press: the box is modal, so keyClick() would not return until
    // somebody had answered it.
    AnswerModal<QMessageBox>(window.get(), [](QMessageBox *Box) {
        QTest::mouseClick(Box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    QTest::keyClick(tree, Qt::Key_Delete, Qt::ControlModifier);
    // Proves that the confirmed deletion took place, so the caption checked next is the one after
    // it.
    ASSERT_EQ(DatabaseDescriptions().Count(), 1);
    // The default named a connection that is gone: there is none now.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Dovetta Orvane - Schema1"));
}

TEST_F(TMainWindowFixture, CompareShowsTheReadErrorsOfADamagedFileAsTheDocumentDoes)
{
    // A schema file whose root names a property no schema has.
    TDatabaseSchema stored;
    // A description is set so that its property name is in the stored data to be replaced, and a
    // table is added so that something readable remains.
    stored.SetDescription(QStringLiteral("d"));
    stored.GetTableDefs()->Add()->SetName(QStringLiteral("Orders"));
    QByteArray data = stored.SaveToString();
    // The name is stored after a byte with its length. "Description" and "UnknownProp" both have
    // 11 characters, so the replacement keeps the length byte and the size of the data, and only
    // the name becomes wrong. With a name of another length the reader would lose its place and
    // fail differently.
    const QByteArray from = QByteArray(1, char(11)) + "Description";
    ASSERT_GE(data.lastIndexOf(from), 0);
    // The last occurrence is the one replaced. The expected message has nothing before the dot in
    // ".UnknownProp", which is how an error at the root reads.
    data.replace(data.lastIndexOf(from), from.size(), QByteArray(1, char(11)) + "UnknownProp");
    const QString file = Test.Path(QStringLiteral("damaged.dbs"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(data);
    // Closed here so that the data is written out before the compare form reads the file.
    out.close();

    const auto window = Start({QStringLiteral("DovOrvane")});
    QStringList errors;
    // Takes the place of the handler from Start(). Only critical messages are collected; others
    // are answered but do not disturb the comparison below.
    Module->OnAsk = [&errors](QMessageBox::Icon Icon, const QString &Text,
                              QMessageBox::StandardButtons) {
        if (Icon == QMessageBox::Critical)
            errors << Text;
        return QMessageBox::Ok;
    };
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // F8 has to open the compare form as a document editor, which is why it is looked up by its
    // form class in the editor list.
    QTest::keyClick(window.get(), Qt::Key_F8);
    auto *compare = qobject_cast<TfrmCompareSchema *>(
        Module->DocumentEditors()->FindForm(EditorFormClass<TfrmCompareSchema>()));
    ASSERT_TRUE(compare);
    // The first index is the side, the same 1 that is used for cbxSource and SideSchema below.
    QTest::mouseClick(compare->rbKind[1][1], Qt::LeftButton);
    // The file dialog is answered by this callback once the Down key in the source box has opened
    // it, so the callback has to be in place first.
    AnswerModal<QFileDialog>(window.get(),
                             [&file](QFileDialog *Dialog) { ChooseFile(Dialog, file); });
    compare->cbxSource[1]->setFocus();
    QTest::keyClick(compare->cbxSource[1], Qt::Key_Down);
    ASSERT_EQ(compare->cbxSource[1]->currentText(), file);
    // Exactly one message is expected, built in two layers: the reader's text goes into the schema
    // error, and that together with the file name into the file error. Passing both values to one
    // arg() call keeps a percent sign in the path from being taken for a placeholder.
    EXPECT_EQ(errors, QStringList(SFileReadError.arg(
                          file, SSchemaReadError.arg(QStringLiteral(
                                    "Error reading .UnknownProp: Property UnknownProp does "
                                    "not exist")))));
    // What could be read was read.
    EXPECT_TRUE(compare->SideSchema(1)->FindTable(QStringLiteral("Orders")));
}

TEST_F(TMainWindowFixture, TheCaptionOfANewDocumentFollowsTheNameTheWizardGives)
{
    const bool wizard = AppOptions()->FUseNewSchemaWizard;
    // The option is shared by the whole program. The guard puts it back on every way out,
    // including a failed ASSERT.
    const auto restore = qScopeGuard([wizard] { AppOptions()->FUseNewSchemaWizard = wizard; });
    AppOptions()->FUseNewSchemaWizard = true;
    const auto window = Start({QStringLiteral("DovOrvane")});
    // The wizard offers the engines of the profiles.
    LoadEngineProfiles(nullptr, TestPaths::Dbdefs());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QObject answers;
    AnswerModal(&answers, [](QWidget *Dialog) {
        auto *name = Dialog->findChild<QLineEdit *>(QStringLiteral("edtSchemaName"));
        // The wizard may offer a name of its own; with all of it selected, the typed text replaces
        // it instead of being added to it.
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Shop"));
        auto *engines = Dialog->findChild<QComboBox *>(QStringLiteral("cbxTargetDB"));
        // The box lists display names, so the engine is found by its profile name first and its
        // display name is then searched. If the text were not in the list, findText() would give
        // -1 and the box would have no selection.
        engines->setCurrentIndex(
            engines->findText(FindEngineProfile(QStringLiteral("SQLite"))->GetDisplayName()));
        // Pressing the button ends the dialog, which lets the trigger() call below return.
        QTest::mouseClick(Dialog->findChild<QPushButton *>(QStringLiteral("btnOK")),
                          Qt::LeftButton);
    });
    // Runs the whole wizard: the call comes back only after the callback above has filled in the
    // dialog and closed it.
    window->FindCommand(QStringLiteral("actFileNew"))->trigger();
    EXPECT_EQ(Module->DatabaseSchema()->GetSchemaName(), QStringLiteral("Shop"));
    // A name alone does not make a saved document: it still counts as new, and the caption uses
    // the schema's name.
    EXPECT_TRUE(Module->IsNewSchema());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Dovetta Orvane - Shop"));
    // Saved, the document goes by its file.
    const QString file = Test.Path(QStringLiteral("Shop.dsd"));
    // Saving goes directly to the module and not through a window command, so the caption is
    // brought up to date explicitly below.
    Module->SaveToFile(file, false);
    window->UpdateCaption();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Dovetta Orvane - ") + file);
}

TEST_F(TMainWindowFixture, AModifiedProjectGroupShowsAsModified)
{
    const auto window = Start({QStringLiteral("DovOrvane")});
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // With the schema itself unmodified, the text "Modified" can come only from the project group.
    ASSERT_FALSE(Module->Modified());
    Module->ProjectGroup()->Modified = true;
    // As the flag is set without a call to the window, the status text has to follow from the idle
    // work done while this loop runs.
    QEventLoop idle;
    QTimer::singleShot(20, &idle, &QEventLoop::quit);
    idle.exec();
    EXPECT_EQ(window->StatusPanel(0)->text(), QStringLiteral("Modified"));
    // Put back so that the window and module are taken down with an unmodified group.
    Module->ProjectGroup()->Modified = false;
}

TEST_F(TMainWindowFixture, ANegativeDockCodeHidesTheTabButKeepsTheSide)
{
    const auto window = Start({QStringLiteral("DovOrvane")});
    TDovDockForm *tree = window->SchemaTreeView();
    // The size of a code names the side, its sign whether the pane shows. Code 2 puts the tree in
    // the right area; -2 takes its tab away but is still remembered as its dock code.
    window->DockToolWindow(tree, 2);
    EXPECT_TRUE(window->Dock(2)->Tabset()->HasPane(tree));
    window->DockToolWindow(tree, -2);
    EXPECT_FALSE(window->Dock(2)->Tabset()->HasPane(tree));
    EXPECT_EQ(window->GetDockCode(tree), -2);
    // No side is given here. The window has to derive it from the stored code: -2 becomes side 2
    // again.
    window->ShowToolWindow(tree);
    EXPECT_TRUE(window->Dock(2)->Tabset()->HasPane(tree));
}

// The schema tree is dragged by its area's caption to the right edge, where
// it shows in the right area, then into the work area, where it floats; the
// options follow it.
TEST_F(TMainWindowFixture, TheSchemaTreeIsDraggedToTheRightAndOutWithTheMouse)
{
    const auto window = Start({QStringLiteral("DovOrvane")});
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    TDovDockForm *tree = window->SchemaTreeView();
    QWidget *area = window->centralWidget();
    // To is a global point. It is mapped into the caption's coordinates anew for the last move and
    // for the release, as the caption may itself have moved during the drag. The first move, to
    // (60, 40), leaves the press point far enough behind to begin the drag.
    const auto drag = [](QWidget *Caption, const QPoint &To) {
        QTest::mousePress(Caption, Qt::LeftButton, {}, QPoint(30, 8));
        QTest::mouseMove(Caption, QPoint(60, 40));
        QTest::mouseMove(Caption, Caption->mapFromGlobal(To));
        QTest::mouseRelease(Caption, Qt::LeftButton, {}, Caption->mapFromGlobal(To));
    };
    // The target is 3 pixels inside the right edge at half height, which has to count as the right
    // area.
    drag(window->Dock(1)->CaptionPanel(),
         area->mapToGlobal(QPoint(area->width() - 3, area->height() / 2)));
    EXPECT_TRUE(window->Dock(2)->Tabset()->HasPane(tree));
    EXPECT_FALSE(window->Dock(1)->Tabset()->HasPane(tree));
    // The drag must change the option as well as the window: the code goes from 1 to 2.
    EXPECT_EQ(AppOptions()->FDockTreeView, 2);

    // The middle of the work area belongs to no side, so the tree becomes a window of its own. Its
    // code turns to -2: not docked, with the right side remembered.
    drag(window->Dock(2)->CaptionPanel(), area->mapToGlobal(area->rect().center()));
    EXPECT_FALSE(window->Dock(2)->Tabset()->HasPane(tree));
    EXPECT_TRUE(tree->isWindow());
    EXPECT_TRUE(tree->isVisible());
    EXPECT_EQ(AppOptions()->FDockTreeView, -2);
}

TEST_F(TMainWindowFixture, TheRecentFilesAreKeptWhenTheWindowGoes)
{
    Module->NewSchema();
    const QString file = Test.Path(QStringLiteral("Kept.dsd"));
    Module->SaveToFile(file, false);
    Module->NewSchema();
    // The window is destroyed at once, without close(), so the destructor alone has to store the
    // list. The second window shares only the module and profile with it and must find the file
    // again.
    Start({QStringLiteral("DovOrvane"), file}).reset();
    const auto again = Start({QStringLiteral("DovOrvane")});
    EXPECT_EQ(again->RecentFiles().Files().value(0), file);
}

TEST_F(TMainWindowFixture, ClosingAnUnchangedDocumentKeepsTheDockSizes)
{
    const auto window = Start({QStringLiteral("DovOrvane")});
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_TRUE(window->close());
    TStringList values;
    // Read while the window object still exists, so the values must have been written by close()
    // and not by the destructor.
    Test.Profile->ReadSectionValues(QStringLiteral("OPTIONS"), &values);
    // The profile holds text, so numbers and truth values are compared in their written form.
    EXPECT_EQ(values.Values(QStringLiteral("Dock1Width")), QStringLiteral("300"));
    EXPECT_EQ(values.Values(QStringLiteral("Dock1Collapsed")), QStringLiteral("False"));
}

TEST_F(TMainWindowFixture, CancelInTheSaveQuestionKeepsTheWindowOpen)
{
    const auto window = Start({QStringLiteral("DovOrvane")});
    window->show();
    Module->SetModified();
    // Replaces the No from Start(), which would have let the window close without saving.
    Module->OnAsk = [](QMessageBox::Icon, const QString &, QMessageBox::StandardButtons) {
        return QMessageBox::Cancel;
    };
    // Cancel has to refuse the close event, which makes close() return false and leaves the window
    // showing.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
}

TEST_F(TMainWindowFixture, CtrlTabCyclesTheDocumentTabsBothWays)
{
    const auto window = Start({QStringLiteral("DovOrvane")});
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    TDovEditorList *editors = Module->DocumentEditors();
    OpenTabForms();
    TDovTabControl *tabs = window->EditorTabs();
    ASSERT_EQ(tabs->TabCount(), 2);
    // In Qt a single ampersand in such a text marks the access key; doubled, it shows as one, so
    // the tab reads "Sales & Orders".
    EXPECT_EQ(tabs->GetTabCaption(0), QStringLiteral("Sales && Orders"));
    EXPECT_EQ(tabs->GetTabIndex(), 1);

    auto *form = static_cast<TTabFormBase *>(editors->GetActiveEditor()->GetForm());
    // The keys are to start from a field inside a document form, so that the window has to catch
    // them even though a child widget has the focus.
    form->Edit->setFocus();
    QApplication::processEvents();
    // With two tabs and the second active, going forward wraps from 1 to 0.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(tabs->GetTabIndex(), 0);
    EXPECT_EQ(editors->GetActiveEditor()->GetForm()->metaObject(),
              &TFirstTabForm::staticMetaObject);
    // Qt delivers Tab with Shift as Key_Backtab, so the reverse step is sent that way. It wraps
    // from 0 back to 1.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab,
                    Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(tabs->GetTabIndex(), 1);

    // With the focus in a tool window the tabs stay.
    window->SchemaTreeView()->setFocusPolicy(Qt::StrongFocus);
    window->SchemaTreeView()->setFocus();
    QApplication::processEvents();
    QTest::keyClick(window->SchemaTreeView(), Qt::Key_Tab, Qt::ControlModifier);
    // Had the key still cycled the documents, the index would now be 0.
    EXPECT_EQ(tabs->GetTabIndex(), 1);
    Grab(*window, QStringLiteral("mainwindow_tabs"));

    editors->CloseAll(false);
    EXPECT_EQ(tabs->TabCount(), 0);
}

TEST_F(TMainWindowFixture, TheWindowKeepsItsPlaceInTheMainFormSection)
{
    // Holds only for this test; the last line switches it back.
    Test.Profile->SetDefaultProfile(true);
    {
        // The inner scope closes and destroys the window before the profile is read.
        const auto window = Start({QStringLiteral("DovOrvane")});
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->resize(700, 500);
        EXPECT_TRUE(window->close());
    }
    TStringList values;
    Test.Profile->ReadSectionValues(QStringLiteral("MainForm"), &values);
    EXPECT_EQ(values.Values(QStringLiteral("Width")), QStringLiteral("700"));
    Test.Profile->SetDefaultProfile(false);
}

TEST_F(TMainWindowFixture, TheViewMenuMarksFollowTheOptionsAndGoBackOnClose)
{
    // Set before the window is built, as the menu marks take their first state from the options.
    // The values differ, so a mark tied to the wrong option can show up.
    AppOptions()->FShowTablesByCategory = true;
    AppOptions()->FShowSeparateTriggers = false;
    AppOptions()->FShowAlphaSort = true;
    const auto window = Start({QStringLiteral("DovOrvane")});
    auto *byCategory = window->findChild<QAction *>(QStringLiteral("miViewByCategory"));
    auto *triggers = window->findChild<QAction *>(QStringLiteral("miViewSeparateTriggers"));
    auto *sorted = window->findChild<QAction *>(QStringLiteral("miAutoSortObjects"));
    ASSERT_TRUE(byCategory && triggers && sorted);
    EXPECT_TRUE(byCategory->isChecked());
    EXPECT_FALSE(triggers->isChecked());
    EXPECT_TRUE(sorted->isChecked());
    // Triggering the action flips its mark, and the option has to change with it, before the
    // window closes.
    triggers->trigger();
    EXPECT_TRUE(AppOptions()->FShowSeparateTriggers);
    sorted->trigger();
    EXPECT_FALSE(AppOptions()->FShowAlphaSort);
    EXPECT_TRUE(window->close());
    // A fresh options object is filled from the profile, so these values prove what close() stored
    // and not merely what the shared options still hold.
    TDesignerOptions stored;
    stored.LoadFromProfile(Test.Profile.get());
    EXPECT_TRUE(stored.FShowTablesByCategory);
    EXPECT_TRUE(stored.FShowSeparateTriggers);
    // The fixture resets dock codes only, so these marks would otherwise carry over into later
    // tests.
    AppOptions()->FShowTablesByCategory = false;
    AppOptions()->FShowSeparateTriggers = false;
    AppOptions()->FShowAlphaSort = false;
}

TEST_F(TMainWindowFixture, TheCustomColoursAreKeptInTheProfile)
{
    {
        const std::unique_ptr<TCustomIniFile> store = Test.Profile->CreateIniFile();
        // Colours are stored as decimal numbers with red in the lowest byte: 255 is 0x0000FF, read
        // as red, and 65280 is 0x00FF00, read as green.
        store->WriteString(QStringLiteral("MainForm"), QStringLiteral("CustomColors"),
                           QStringLiteral("255,65280"));
        // The text has to be in the file before the window reads it through an ini object of its
        // own.
        store->UpdateFile();
    }
    const auto window = Start({QStringLiteral("DovOrvane")});
    EXPECT_EQ(QColorDialog::customColor(0), QColor(Qt::red));
    EXPECT_EQ(QColorDialog::customColor(1), QColor(Qt::green));
    // Changed only after the start, so the new value can reach the profile only if the window
    // writes the colours back when it closes.
    QColorDialog::setCustomColor(1, QColor(Qt::blue));
    EXPECT_TRUE(window->close());
    const std::unique_ptr<TCustomIniFile> store = Test.Profile->CreateIniFile();
    const QStringList colors =
        store->ReadString(QStringLiteral("MainForm"), QStringLiteral("CustomColors"), QString())
            .split(QLatin1Char(','));
    // One number is written for each custom colour the dialog has, not just for the two that were
    // stored before.
    ASSERT_EQ(colors.size(), QColorDialog::customCount());
    EXPECT_EQ(colors[0], QStringLiteral("255"));
    // Blue has its byte at the top in this order, 0xFF0000, while the untouched first colour must
    // come back as it was.
    EXPECT_EQ(colors[1], QString::number(0xFF0000));
}

TEST_F(TMainWindowFixture, TheMainWindowWithTheShopSchemaLooksAsItShould)
{
    Module->NewSchema();
    BuildShop(*Module->DatabaseSchema());
    Module->DatabaseSchema()->SetSchemaName(QStringLiteral("Shop"));
    const QString file = Test.Path(QStringLiteral("Shop.dsd"));
    Module->SaveToFile(file, false);
    // Empties the module again, so the tables counted later come from the file on the command
    // line.
    Module->NewSchema();
    const auto window = Start({QStringLiteral("DovOrvane"), file});
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QApplication::processEvents();
    // Built a second time to give the expected table count, so the test need not change when the
    // sample schema grows.
    TDatabaseSchema shop;
    BuildShop(shop);
    EXPECT_EQ(Module->DatabaseSchema()->GetTableDefs()->Count(), shop.GetTableDefs()->Count());
    const QImage picture = window->grab().toImage();
    Grab(*window, QStringLiteral("mainwindow-shop"));
    // The title bar belongs to the desktop: the caption is compared as text.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Dovetta Orvane - ") + file);
    ExpectLikeReferencePicture(picture, QStringLiteral("mainwindow-shop.png"), 2.0, 48);
}

TEST_F(TMainWindowFixture, TheOpenButtonDropsDownTheSameRecentFiles)
{
    Module->NewSchema();
    const QString older = Test.Path(QStringLiteral("Older.dsd"));
    const QString file = Test.Path(QStringLiteral("Newer.dsd"));
    // The same document is written under two names; only the files' places in the recent list
    // matter here.
    Module->SaveToFile(older, false);
    Module->SaveToFile(file, false);
    Module->NewSchema();
    // Opening the older file in a first window leaves it in the profile. The second window then
    // puts the newer file in front of it.
    Start({QStringLiteral("DovOrvane"), older}).reset();
    const auto window = Start({QStringLiteral("DovOrvane"), file});
    QMenu *popup = window->ReopenPopup();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->objectName(), QStringLiteral("popReopen"));
    bool dropsDown = false;
    // The popup only helps if a button uses it: at least one tool button must have this very menu
    // as its drop-down.
    for (const TDovToolButton *button : window->findChildren<TDovToolButton *>())
        dropsDown = dropsDown || button->GetDropDownMenu() == popup;
    EXPECT_TRUE(dropsDown);
    for (QMenu *menu : {popup, window->ReopenMenu()}) {
        ASSERT_EQ(menu->actions().size(), 1);
        // The list is Newer at 0 and Older at 1. Newer is open and left out, but Older keeps the
        // number of its place in the list, so its entry begins with 1 and not 0.
        EXPECT_EQ(menu->actions().first()->text(), QStringLiteral("&1 ") + older);
    }
}

TEST_F(TMainWindowFixture, ADocumentTabShowsItsFormsImage)
{
    const auto window = Start({QStringLiteral("DovOrvane")});
    const auto [first, second] = OpenTabForms();
    // The images are set after the tabs were made and nothing is told about it, so the tab control
    // has to ask the form each time.
    first->ImageIndex = 7;
    second->ImageIndex = 14;
    EXPECT_EQ(window->EditorTabs()->GetImageIndex(0), 7);
    EXPECT_EQ(window->EditorTabs()->GetImageIndex(1), 14);
}

TEST_F(TMainWindowFixture, EachDocumentEditorGetsBackItsBottomPane)
{
    const auto window = Start({QStringLiteral("DovOrvane")});
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const auto [first, second] = OpenTabForms();
    TFormHelperTabset *panes = window->BottomDock()->Tabset();
    // These panes live on the stack, so they are taken out of the tab set again before the test
    // ends.
    QWidget messages, results;
    panes->AddPane(&messages, QStringLiteral("Messages"), false);
    panes->AddPane(&results, QStringLiteral("Results"), false);
    TDovEditorList *editors = Module->DocumentEditors();
    TDovEditor *firstEditor = first->GetEditor();
    TDovEditor *secondEditor = second->GetEditor();
    // The second editor is active at this point, so Results becomes the pane remembered for it.
    panes->ActivatePane(&results, false);
    // The first editor was last active before the panes came: it finds the
    // pane as it is.
    editors->ActivateEditor(firstEditor);
    EXPECT_EQ(panes->GetActivePane(), &results);
    // Now the first editor is active and gets Messages. Going to the second brings back Results,
    // and returning to the first brings back Messages, so each editor's choice is kept apart.
    panes->ActivatePane(&messages, false);
    editors->ActivateEditor(secondEditor);
    EXPECT_EQ(panes->GetActivePane(), &results);
    editors->ActivateEditor(firstEditor);
    EXPECT_EQ(panes->GetActivePane(), &messages);
    panes->RemovePane(&messages);
    panes->RemovePane(&results);
    editors->CloseAll(false);
}

TEST_F(TMainWindowFixture, AVersionUpdatesChangeReachesEveryDocumentEditor)
{
    const auto window = Start({QStringLiteral("DovOrvane")});
    const auto [first, second] = OpenTabForms();
    TDatabaseUpdates *updates = Module->DatabaseSchema()->GetUpdates();
    TDatabaseUpdate *update = updates->Add();
    // The Version Updates list deals with it; a refresh is answered by the
    // schema tree, which has no node for the updates.
    EXPECT_TRUE(Module->ObjectEditors()->Notify(update, nkAdded, QString()));
    // The result tells whether an editor dealt with the notification, not whether it was
    // delivered: it is false here, yet both forms record the change.
    EXPECT_FALSE(Module->DocumentEditors()->Notify(updates, nkRefresh, QString()));
    // Both entries carry nkChanged, although nkAdded and nkRefresh were sent: for version updates
    // the document forms hear only that something changed.
    const QList<std::pair<QObject *, TObjectNotifyKind>> told = {{update, nkChanged},
                                                                 {updates, nkChanged}};
    EXPECT_EQ(first->Changes, told);
    EXPECT_EQ(second->Changes, told);
    // Other objects are not the document editors' concern here; the
    // schema tree answers for the schema.
    EXPECT_TRUE(Module->ObjectEditors()->Notify(Module->DatabaseSchema(), nkChanged, QString()));
    // A notification without an object is let through and reported as not dealt with.
    EXPECT_FALSE(Module->ObjectEditors()->Notify(nullptr, nkChanged, QString()));
    // The list is still the same two entries, so neither the schema's change nor the null object
    // reached the form.
    EXPECT_EQ(first->Changes, told);
}

TEST_F(TMainWindowFixture, ATabDraggedOntoAnotherMovesThereAndKeepsItsEditor)
{
    const auto window = Start({QStringLiteral("DovOrvane")});
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const auto [first, second] = OpenTabForms();
    TDovTabControl *tabs = window->EditorTabs();
    const QPoint from = tabs->TabRect(0).center();
    const QPoint to = tabs->TabRect(1).center();
    // Buttons is the state after the event: the left button for a press or move, none for a
    // release. The button that caused the event is NoButton for a move, as Qt expects. sendEvent()
    // delivers at once, so the results can be checked without waiting.
    const auto send = [tabs](QEvent::Type Type, const QPoint &At, Qt::MouseButtons Buttons) {
        QMouseEvent event(Type, QPointF(At), tabs->mapToGlobal(QPointF(At)),
                          Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(tabs, &event);
    };
    // A press with a move under 3 pixels is no drag.
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, from + QPoint(1, 1), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, from + QPoint(1, 1), Qt::NoButton);
    EXPECT_EQ(tabs->GetTabObject(0), first);
    // The press alone selects the tab, so the index goes from 1 to 0 although nothing was moved.
    EXPECT_EQ(tabs->GetTabIndex(), 0);

    // The order goes from first, second to second, first. The selection follows the dragged tab to
    // index 1, and its form's editor stays the active one.
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    ASSERT_EQ(tabs->TabCount(), 2);
    EXPECT_EQ(tabs->GetTabObject(0), second);
    EXPECT_EQ(tabs->GetTabObject(1), first);
    EXPECT_EQ(tabs->GetTabIndex(), 1);
    EXPECT_EQ(Module->DocumentEditors()->GetActiveEditor(), first->GetEditor());
    // Selecting a tab activates the editor of the form it shows.
    tabs->SetTabIndex(0);
    EXPECT_EQ(Module->DocumentEditors()->GetActiveEditor(), second->GetEditor());
    Module->DocumentEditors()->CloseAll(false);
}

TEST_F(TMainWindowFixture, AFailingAutoSaveShowsInTheStatusBarAndTheProgramGoesOn)
{
    auto window = Start({QStringLiteral("DovOrvane")});
    window->show();
    // The folder has to exist for the normal save and is then removed, so that the automatic save
    // beside the document has nowhere to write.
    ASSERT_TRUE(QDir(Test.Folder.path()).mkdir(QStringLiteral("gone")));
    const QString file = Test.Path(QStringLiteral("gone/Sales.dsd"));
    Module->SaveToFile(file, false);
    ASSERT_TRUE(QDir(Test.Path(QStringLiteral("gone"))).removeRecursively());
    Module->AutoSaveTimer()->setInterval(10);
    Module->AutoSaveTimer()->start();
    const QLabel *report = window->ReportPanel();
    // Waits for at most 200 rounds of 10 ms, about two seconds, and stops as soon as a report
    // appears.
    for (int i = 0; i < 200 && report->text().isEmpty(); ++i)
        QTest::qWait(10);
    // Only the path of the automatic copy is looked for; the full text is printed if the check
    // fails.
    EXPECT_TRUE(report->text().contains(file + QStringLiteral(".autosave")))
        << report->text().toStdString();
    EXPECT_TRUE(report->isVisible());
    // One failure must not stop the timer, so the next interval can try again.
    EXPECT_TRUE(Module->AutoSaveTimer()->isActive());
    EXPECT_TRUE(window->isVisible());
}

TEST_F(TMainWindowFixture, AReportMadeBeforeTheWindowCameShowsInItsStatusBar)
{
    // No window exists yet to show this, so the module has to keep the text until one is built.
    Module->Report(QStringLiteral("Connection passwords were not saved."));
    auto window = Start({QStringLiteral("DovOrvane")});
    EXPECT_EQ(window->ReportPanel()->text(),
              QStringLiteral("Connection passwords were not saved."));
    // An empty report clears the panel.
    Module->Report(QString());
    EXPECT_TRUE(window->ReportPanel()->text().isEmpty());
}

TEST_F(TMainWindowFixture, TheTreeFollowsTheDocumentAndTheViewOptions)
{
    const auto window = Start({QStringLiteral("DovOrvane")});
    TSchemaTree *tree = window->SchemaTreeView()->Model();
    // A new document shows its schema; changes reach the tree through the window.
    ASSERT_NE(tree->RootNode(), nullptr);
    EXPECT_EQ(tree->RootNode()->Object, Module->DatabaseSchema());
    TTableDefinition *table = Module->DatabaseSchema()->GetTableDefs()->Add();
    // The category is set before the tree hears of the table, so the node can go under the right
    // group from the start.
    table->SetCategory(SCategoryDocuments);
    Module->AddNewObject(table, false);
    // The node is looked up anew on each call, because rebuilding the tree may replace it. Without
    // a node the result is empty, which matches neither expected caption.
    const auto group = [tree, table] {
        const TSchemaTreeNode *node = tree->FindNode(table);
        return node ? node->Parent->Caption : QString();
    };
    // Reads the option at the time of the call, so the same check serves both views and does not
    // depend on the setting the test began with.
    const auto expected = [] {
        return AppOptions()->FShowTablesByCategory ? SCategoryDocuments : QStringLiteral("Tables");
    };
    EXPECT_EQ(group(), expected());
    // Viewing by category (or not) builds the tree again.
    QAction *byCategory = window->findChild<QAction *>(QStringLiteral("miViewByCategory"));
    ASSERT_NE(byCategory, nullptr);
    // Two switches cover both views and leave the option as it was found.
    for (int i = 0; i < 2; ++i) {
        byCategory->setChecked(!byCategory->isChecked());
        EXPECT_EQ(group(), expected());
    }
    // The View menu shows the tree window.
    bool listed = false;
    // The action is recognised by its text and shortcut together; one with the right text but
    // another key does not count.
    for (QAction *action : window->findChildren<QAction *>())
        listed |= action->text() == QStringLiteral("&Schema TreeView") &&
                  action->shortcut() == QKeySequence(QStringLiteral("Shift+Ctrl+S"));
    EXPECT_TRUE(listed);
}

// A damaged profile's dock sizes: a left area thinner than its splitter and
// a right one, holding the connections, wider than the window. The window
// starts and shows both instead of resizing the left one without end.
TEST_F(TMainWindowFixture, SideAreasOfDamagedSizesStillStart)
{
    TDesignerOptions *options = AppOptions();
    // The widths are copied into the guard before they are changed below. Declared before the
    // window, the guard runs after the window is gone, so nothing the window writes on its way out
    // can undo the restoring. The connections' dock code needs no guard, as the fixture resets it.
    const auto restore = qScopeGuard(
        [options, widths = std::pair{options->FDock1Width, options->FDock2Width}] {
            options->FDock1Width = widths.first;
            options->FDock2Width = widths.second;
        });
    // The sizes have to be in the options before Start(), as the window lays out its areas from
    // them.
    options->FDock1Width = 3;
    options->FDock2Width = 900;
    options->FDockConnections = 2;
    // The argument list is empty, without even the program's name, and the window has to start all
    // the same.
    std::unique_ptr<TfrmSchemaEditor> window = Start({});
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_TRUE(window->ToolWindow(1)->isVisible());
    window->close();
}
