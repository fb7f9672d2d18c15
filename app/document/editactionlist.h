// The document module's edit actions (Cut ... Replace) and its object file
// actions (save and open the text of the object being edited), kept enabled
// as the focused control allows.
#pragma once

#include "app/document/export.h"

#include <QList>
#include <QObject>

class QAction;
class QMenu;
class TDovseEditAction;
class TDovseFileAction;
class TDovImageList;
class QWidget;

class ORVANE_APP_DOCUMENT_EXPORT TEditActionList : public QObject
{
    Q_OBJECT
public:
    // Find, Find Next and Replace take their pictures from Images.
    explicit TEditActionList(TDovImageList *Images, QObject *Parent = nullptr);

    TDovseEditAction *actEditCut;
    TDovseEditAction *actEditCopy;
    TDovseEditAction *actEditPaste;
    TDovseEditAction *actEditSelectAll;
    TDovseEditAction *actEditUndo;
    TDovseEditAction *actEditRedo;
    TDovseEditAction *actEditDelete;
    TDovseEditAction *actEditFind;
    TDovseEditAction *actEditFindNext;
    TDovseEditAction *actEditReplace;
    TDovseFileAction *ObjFileSave;
    TDovseFileAction *ObjFileOpen;

    // The edit actions, then the two file actions.
    const QList<TDovseEditAction *> &Actions() const { return FActions; }
    // Enables each action for its control; runs when the focus or the
    // clipboard changes and a few times a second, as the user works.
    void UpdateActions();
    // The control the edit actions work on whatever has the focus (a menu
    // that is open on it); none gives them the focused control again.
    void SetTargetControl(QWidget *Control);
    // Cut, Copy, Paste, Delete, -, Select All, Undo, Redo, -, Find..., Find
    // Next, Replace.
    void AddEditCommands(QMenu *Menu) const;

private:
    QList<TDovseEditAction *> FActions;
};
