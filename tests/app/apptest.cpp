/*
 * Drives the program's real widgets for the application tests: it sets up a profile in a temporary
 * folder, lets the event loop run briefly, and chooses commands from the menu bar or, by keyboard,
 * from the diagram's pop-up menu. The two menu helpers use fatal gtest assertions, which return
 * from the helper only, so the calling test carries on after a failure.
 */
#include "apptest.h"

#include "app/document/diagrameditor.h"
#include "app/document/document.h"
#include "app/shell/startpage.h"
#include "diagram/view/diagramcontrol.h"
#include "tests/support/applicationenvironment.h"
#include "ui/editors/editorformclass.h"
#include "ui/editors/editorlist.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QEventLoop>
#include <QFont>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {
const auto *const Environment = AddApplicationEnvironment(
    [] { QStandardPaths::setTestModeEnabled(true); },
    [] { QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 8)); });
}

TTestProfile::TTestProfile() : Profile(std::make_unique<TDovAppProfile>())
{
    Profile->SetRegIniPath(QStringLiteral("Orvane3"));
    Profile->SetUserFolder(Folder.path());
    Profile->SetMachineFolders({});
}

std::unique_ptr<TDovPasswordStore> TTestProfile::Passwords() const
{
    // Each call makes a new store object, and its file name is derived from the profile's ini file
    // name.
    return std::make_unique<TDovFilePasswordStore>(
        TDovFilePasswordStore::FileNameBeside(Profile->GetIniFileName()));
}

void CloseStartPage(TdmSchema *Module)
{
    TDovEditorList *editors = Module->DocumentEditors();
    // With no start page open this does nothing, so a second call does no harm.
    if (TDovEditorForm *start = editors->FindForm(EditorFormClass<TfrmStartPage>()))
        editors->CloseEditor(start->GetEditor(), true);
}

void WaitForInput()
{
    QEventLoop waiting;
    QTimer::singleShot(20, &waiting, &QEventLoop::quit);
    waiting.exec();
}

void ChooseMenuCommand(QMainWindow *Window, const QString &Menu, const QString &Item)
{
    for (QAction *top : Window->menuBar()->actions()) {
        if (top->text().remove(QLatin1Char('&')) != Menu || !top->menu())
            continue;
        // The menu is never popped up here, so the signal is sent by hand for slots that fill or
        // update the menu before its actions are read.
        emit top->menu()->aboutToShow();
        for (QAction *action : top->menu()->actions())
            if (action->text().remove(QLatin1Char('&')) == Item || action->objectName() == Item) {
                ASSERT_TRUE(action->isEnabled()) << Item.toStdString();
                action->trigger();
                return;
            }
    }
    FAIL() << "no menu item " << Menu.toStdString() << " > " << Item.toStdString();
}

void ChooseFromDiagramPopupMenu(TfrmDiagram *Form, QPoint At, const QString &Submenu,
                                QAction *Command)
{
    QWidget *viewport = Form->DiagramControl()->viewport();
    QTest::mouseClick(viewport, Qt::RightButton, {}, At);
    // A simulated click delivers only press and release, so the context menu event is sent
    // separately.
    QContextMenuEvent event(QContextMenuEvent::Mouse, At, viewport->mapToGlobal(At));
    QApplication::sendEvent(viewport, &event);
    QMenu *menu = Form->PopupMenu();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    // The commands follow the selection once the program waits for input.
    WaitForInput();
    // Down moves on to the next item until the one wanted is active.
    const auto choose = [](QMenu *Menu, const std::function<bool(QAction *)> &Wanted) {
        // One round more than there are actions: with 5 items and none active, the first check
        // finds nothing and the sixth sees the item reached by the fifth Down.
        for (int i = 0; i <= Menu->actions().size(); ++i) {
            if (Menu->activeAction() && Wanted(Menu->activeAction()))
                return true;
            QTest::keyClick(Menu, Qt::Key_Down);
        }
        return false;
    };
    ASSERT_TRUE(choose(
        menu, [&Submenu](QAction *Item) { return Item->menu() && Item->text() == Submenu; }));
    QMenu *submenu = menu->activeAction()->menu();
    QTest::keyClick(menu, Qt::Key_Right);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(submenu));
    ASSERT_TRUE(Command->isEnabled());
    ASSERT_TRUE(choose(submenu, [Command](QAction *Item) { return Item == Command; }));
    QTest::keyClick(submenu, Qt::Key_Return);
}
