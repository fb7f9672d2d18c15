// The main window's own View, Edit and Help commands, the states of its
// commands as the program goes idle, and the keys that a window command
// shares with a command of a form inside it.
#include "app/shell/mainwindow.h"

#include "app/shell/projectgroupform.h"

#include "app/common/appimages.h"
#include "app/common/helpfile.h"
#include "app/document/document.h"
#include "app/pages/objecteditor.h"
#include "app/tree/schematreeview.h"
#include "tools/versions/versionupdates.h"
#include "ui/controls/combo.h"
#include "ui/controls/docking/dockform.h"
#include "ui/editors/editorform.h"
#include "ui/editors/editorlist.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

void TfrmSchemaEditor::AddWindowCommands()
{
    AddCommand("actQSearch", QStringLiteral("Quick Search"), QString(), aiFindInTree,
               QKeySequence(Qt::CTRL | Qt::Key_Q), [this] {
                   ShowToolWindow(FSchemaTree);
                   FSchemaTree->FindBox()->setFocus(Qt::ShortcutFocusReason);
                   FSchemaTree->FindBox()->selectAll();
               });
    AddCommand("actRefresh", QStringLiteral("&Refresh Schema"), QString(), -1,
               QKeySequence(Qt::Key_F5), [this] { RefreshToolWindows(); });
    AddCommand("actHelpContents", QStringLiteral("&Contents"), QString(), aiHelp, QKeySequence(),
               [] { ShowHelpFile(); });
    // The object editor's apply, cancel and history commands stand in the
    // Edit menu; their keys work inside the object editor only.
    for (const char *name : {"actApply", "actCancel", "actPrevObject", "actNextObject"})
        if (auto *action = FObjectEditor->findChild<QAction *>(QLatin1String(name)))
            PlaceCommand(action);
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &TfrmSchemaEditor::UpdateCommands);
}

void TfrmSchemaEditor::RefreshToolWindows()
{
    FSchemaTree->RefreshSchemaTree();
    if (auto *updates = FToolWindows[2]->findChild<TfrmVersionUpdates *>())
        updates->RefreshList();
    static_cast<TfrmProjectGroup *>(FToolWindows[3])->RefreshProjectGroupView();
}

void TfrmSchemaEditor::UpdateCommands()
{
    const bool editors = !FModule->DocumentEditors()->GetEditors().isEmpty();
    for (const char *name : {"actCloseEditor", "actCloseAllEditors"})
        FCommands.value(QLatin1String(name))->setEnabled(editors);
    FCommands.value(QStringLiteral("actSchemaTree"))->setChecked(FSchemaTree->isVisible());
}

namespace {

bool Answers(const QAction *Action, const QKeySequence &Key)
{
    return Action->isEnabled() && Action->isVisible() && Action->shortcuts().contains(Key);
}

// The commands of the widget and, for a form, of everything inside it.
QList<QAction *> OwnCommands(QWidget *Widget)
{
    if (qobject_cast<TDovEditorForm *>(Widget) || qobject_cast<TDovDockForm *>(Widget))
        return Widget->findChildren<QAction *>();
    return Widget->actions();
}

} // namespace

bool TfrmSchemaEditor::RunSharedKey(QKeyEvent *Event)
{
    const QKeySequence key(Event->keyCombination());
    QAction *own = nullptr;
    for (QAction *action : std::as_const(FCommands))
        if (action->parent() == this && Answers(action, key))
            own = action;
    if (!own)
        return false;
    const QList<QAction *> all = findChildren<QAction *>();
    const bool shared = std::any_of(all.begin(), all.end(), [&](const QAction *Action) {
        return Action != own && Answers(Action, key);
    });
    if (!shared)
        return false;
    // As with a form's own action lists, the command of the form that holds
    // the focus comes first; the window's command otherwise.
    QAction *chosen = own;
    for (QWidget *widget = QApplication::focusWidget(); widget && widget != this;
         widget = widget->parentWidget()) {
        const QList<QAction *> commands = OwnCommands(widget);
        const auto found = std::find_if(commands.begin(), commands.end(), [&](QAction *Action) {
            return Action != own && Answers(Action, key);
        });
        if (found != commands.end()) {
            chosen = *found;
            break;
        }
    }
    chosen->trigger();
    return true;
}
