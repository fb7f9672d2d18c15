/*
 * Builds the edit and file actions as its own children and keeps their enabled state current
 * through UpdateActions. That refresh runs after an action is triggered, when the focus, the
 * clipboard or the target changes, when a menu filled here opens, and on a 250 ms timer. The timer
 * picks up changes that have no connection here, such as a new selection in the focused control.
 */
#include "app/document/editactionlist.h"

#include "app/common/appimages.h"
#include "app/document/fileactions.h"
#include "ui/controls/imagelist.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTimer>

namespace {
// How often the actions follow what the user does in the focused control.
constexpr int UpdateInterval = 250;
} // namespace

TEditActionList::TEditActionList(TDovImageList *Images, QObject *Parent)
    : QObject(Parent), actEditCut(new TDovseEditCut(this)), actEditCopy(new TDovseEditCopy(this)),
      actEditPaste(new TDovseEditPaste(this)), actEditSelectAll(new TDovseEditSelectAll(this)),
      actEditUndo(new TDovseEditUndo(this)), actEditRedo(new TDovseEditRedo(this)),
      actEditDelete(new TDovseEditDelete(this)), actEditFind(new TDovseEditFind(this)),
      actEditFindNext(new TDovseEditFindNext(this)), actEditReplace(new TDovseEditReplace(this)),
      ObjFileSave(new TDovseFileSave(QStringLiteral("&Save..."),
                                     QStringLiteral("Save as|Save as file"), this)),
      ObjFileOpen(new TDovseFileOpen(QStringLiteral("&Open..."),
                                     QStringLiteral("Open|Opens an existing file"), this))
{
    FActions = {actEditCut,      actEditCopy,    actEditPaste,  actEditSelectAll,
                actEditUndo,     actEditRedo,    actEditDelete, actEditFind,
                actEditFindNext, actEditReplace, ObjFileSave,   ObjFileOpen};
    // Names are paired with FActions by index, so both lists need the same order and length:
    // names[0] goes to actEditCut and names[10] to ObjFileSave.
    const char *const names[] = {"actEditCut",       "actEditCopy", "actEditPaste",
                                 "actEditSelectAll", "actEditUndo", "actEditRedo",
                                 "actEditDelete",    "actEditFind", "actEditFindNext",
                                 "actEditReplace",   "ObjFileSave", "ObjFileOpen"};
    actEditFind->setIcon(Images->Icon(aiFind));
    actEditFindNext->setIcon(Images->Icon(aiFindNext));
    actEditReplace->setIcon(Images->Icon(aiReplace));
    for (int i = 0; i < FActions.size(); ++i) {
        // Each action connected its own Run to triggered in its constructor, and Qt calls slots in
        // connection order, so UpdateActions sees the state that Run left behind.
        FActions[i]->setObjectName(QString::fromLatin1(names[i]));
        // What an action did (an undo, a paste) shows at once in the others.
        connect(FActions[i], &QAction::triggered, this, &TEditActionList::UpdateActions);
    }
    // The data module's handler: SQL files for the text of any object.
    for (TDovseFileAction *action : {ObjFileSave, ObjFileOpen})
        action->BeforeExecute = [](TDovseFileAction *Sender) {
            // Both values are set again before each run, so a change made to them elsewhere lasts
            // only until then. UseLastFileName is left alone, so saving asks for a name.
            Sender->Filter = SSQLFileFilter;
            Sender->DefaultExt = QStringLiteral(".sql");
        };
    connect(qApp, &QApplication::focusChanged, this, &TEditActionList::UpdateActions);
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &TEditActionList::UpdateActions);
    auto *timer = new QTimer(this);
    timer->setInterval(UpdateInterval);
    connect(timer, &QTimer::timeout, this, &TEditActionList::UpdateActions);
    timer->start();
    // Gives the actions their proper state now instead of at the first timer tick.
    UpdateActions();
}

void TEditActionList::UpdateActions()
{
    for (TDovseEditAction *action : FActions)
        action->Update();
}

void TEditActionList::SetTargetControl(QWidget *Control)
{
    // The file actions are in FActions too, so they follow the same target as Cut or Paste.
    for (TDovseEditAction *action : FActions)
        action->SetTargetControl(Control);
    UpdateActions();
}

void TEditActionList::AddEditCommands(QMenu *Menu) const
{
    // The menu shares the action objects and does not own them; refreshing as it opens keeps it
    // from showing a state up to one tick old.
    connect(Menu, &QMenu::aboutToShow, this, &TEditActionList::UpdateActions);
    Menu->addActions({actEditCut, actEditCopy, actEditPaste, actEditDelete});
    Menu->addSeparator();
    Menu->addActions({actEditSelectAll, actEditUndo, actEditRedo});
    Menu->addSeparator();
    Menu->addActions({actEditFind, actEditFindNext, actEditReplace});
}
