// TDovEditor: one open editor of a TDovEditorList: the edited object (none
// for a tool window opened by its form class) and the form that shows it.
#pragma once

#include "ui/editors/export.h"

#include "ui/editors/editorkinds.h"

#include <QMetaObject>
#include <QString>

class QAction;
class QObject;
class TDovEditorForm;
class TDovEditorFormClass;
class TDovEditorList;

class ORVANE_UI_EDITORS_EXPORT TDovEditor
{
public:
    // Joins the list's editors (without an event) and takes its form: one
    // of FormClass when given, else the one the list finds for the object.
    TDovEditor(TDovEditorList *List, QObject *AObject, const TDovEditorFormClass *FormClass);
    // Leaves the list (telling ekRemoved); a form still attached to this
    // editor is destroyed when its class says so, else detached.
    ~TDovEditor();
    TDovEditor(const TDovEditor &) = delete;
    TDovEditor &operator=(const TDovEditor &) = delete;

    TDovEditorList *GetList() const { return FList; }
    QObject *GetObj() const { return FObj; }
    // The editor closes, without asking, when its object is destroyed.
    void SetObj(QObject *Value);
    // Null only after the form was destroyed.
    TDovEditorForm *GetForm() const { return FForm; }
    void SetForm(TDovEditorForm *Value) { FForm = Value; }
    // The form is attached to this editor.
    bool IsFormAttached() const;

    // The form's caption (empty without a form).
    QString GetCaption() const;
    void SetCaption(const QString &Value);
    // Tells the list's OnEditorChange that the caption changed.
    void CaptionChanged();
    // The object is the edited one or part of what the form edits.
    bool ContainsObject(QObject *AObject) const;
    QObject *GetCurrentObject() const;
    // The program-wide change notification, through the list.
    bool Notify(QObject *AObject, TObjectNotifyKind Kind, const QString &PropName);
    bool ObjectChanged(QObject *AObject, TObjectNotifyKind Kind);
    // The form's answer; for a deletion of the edited object the form does
    // not handle, the editor closes without asking (and is freed) and the
    // answer is true.
    bool HandleObjectChange(QObject *AObject, TObjectNotifyKind Kind);
    void FocusForm();
    int GetHelpId() const;
    int GetImageIndex() const;
    QString GetStatusText() const;
    QAction *GetAction(const QString &Name, QAction *Default) const;
    // Modified, or the form's own answer.
    bool GetModified() const;
    // Loads the form again when it is attached; whether it did.
    bool Reload();
    // Writes a modified editor's form into the object (then OnApply) and
    // clears the mark; returns whether it was modified. An invalid input
    // raises and keeps the mark; values the form reports refused keep the
    // mark too, and Save then ends with the silent EAbort.
    bool Save();
    // Drops the edits (reloading an attached form) and clears the mark;
    // returns whether there were any.
    bool Cancel();
    // True unless Ask is set and the user, asked about unsaved changes,
    // cancels; "Yes" saves first.
    bool CanClose(bool Ask);
    // Tells the host of the form that the form was hidden with no successor.
    void NotifyHidden();
    bool Close(bool Ask);

    // Set by the form's pages when the user changes something.
    bool Modified = false;
    // Kept for the application (the main window's helper pane).
    void *Data = nullptr;

private:
    TDovEditorList *FList;
    QObject *FObj = nullptr;
    QMetaObject::Connection FObjDestroyed;
    TDovEditorForm *FForm = nullptr;
};
