// TDovEditorList: the registry of editor form classes and of the open
// editors. It finds the form class that can edit an object (by the object's
// class, or by asking each class about the object), creates or reuses the
// form, switches the active editor, asks about unsaved changes on close, and
// carries change notifications between the editors and the application. In
// single-editor mode (property pages) at most one editor lives besides the
// one being opened, and opening another object saves the pending one first.
// Where a form is shown is left to the handlers of the events.
#pragma once

#include "ui/editors/export.h"

#include "ui/editors/editorkinds.h"

#include "rtl/objects/collection.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class TDovEditor;
class TDovEditorForm;
class TDovEditorFormClass;

// One entry of the navigation history.
class ORVANE_UI_EDITORS_EXPORT THistoryItem : public TCollectionItem
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit THistoryItem(TCollection *Collection = nullptr);
    ~THistoryItem() override;

    // The editor's caption when the entry was made.
    QString Caption;
    // The object that was opened (null once it is destroyed).
    QPointer<QObject> Obj;
    // What the caller needs to find the object again (the document module
    // keeps the object's identifier and kind).
    int ItemId = 0;
    int Kind = 0;
    // The form class of the editor that showed it.
    const TDovEditorFormClass *FormClass = nullptr;
};

class ORVANE_UI_EDITORS_EXPORT TDovEditorList
{
public:
    // Entries the navigation history keeps at most.
    static constexpr int MaxHistory = 20;

    TDovEditorList(bool SingleEditor, bool MatchClass);
    // Destroys every open editor (each telling ekRemoved), then the forms.
    ~TDovEditorList();
    TDovEditorList(const TDovEditorList &) = delete;
    TDovEditorList &operator=(const TDovEditorList &) = delete;

    // Adds a form class once; with CreateNow its form is made and returned.
    // A class registered already gives null and makes nothing.
    TDovEditorForm *RegisterEditor(const TDovEditorFormClass *FormClass, bool CreateNow);
    // The first registered class whose forms edit that class / that object.
    const TDovEditorFormClass *FindClassEditor(const QMetaObject *AClass) const;
    const TDovEditorFormClass *FindObjectEditor(QObject *AObject) const;
    // The shared form of the class, or a new one that the list owns.
    TDovEditorForm *GetForm(const TDovEditorFormClass *FormClass);
    // The form for the editor's object, by the list's lookup; null without one.
    TDovEditorForm *GetFormForEditor(TDovEditor *Editor);
    // The list's form of exactly that class, or null.
    TDovEditorForm *FindForm(const TDovEditorFormClass *FormClass) const;
    // The first open editor whose form is of exactly that class.
    TDovEditor *FindEditorByForm(const TDovEditorFormClass *FormClass) const;
    // The first open editor that contains the object.
    TDovEditor *FindEditorFor(QObject *AObject) const;
    TDovEditor *ShowEditorFor(QObject *AObject, bool Activate);
    QObject *GetActiveObject() const;

    int GetCount() const { return int(FEditors.size()); }
    // Null outside 0 .. Count - 1.
    TDovEditor *GetEditor(int Index) const;
    // Appends once, without an event.
    void AddEditor(TDovEditor *Editor);
    // Removes an open editor, telling ekRemoved.
    void RemoveEditor(TDovEditor *Editor);

    // The editor of the object, opened when there is none (re-targeted when
    // it was found through the form's ContainsObject). An object that
    // OnValidate refuses (or none) opens nothing and is reported in an
    // information box; EEditorError when no form class edits the object.
    TDovEditor *OpenEditor(QObject *AObject, bool Activate,
                           const TDovEditorFormClass *FormClass = nullptr);
    // The one editor of a form class without object (tool windows).
    TDovEditor *OpenFormEditor(const TDovEditorFormClass *FormClass, bool Activate);
    // Makes the editor active (null or an editor not open: none); the old
    // form is hidden and unparented when the new one is another form.
    void ActivateEditor(TDovEditor *Editor);
    // Closes an open editor after CanClose; the active one hands over to the
    // next editor, or the previous one when it was the last.
    bool CloseEditor(TDovEditor *Editor, bool Ask);
    // Asks every editor first; closes all only when none cancels.
    bool CloseAll(bool Ask);
    // Saves every modified editor.
    bool SaveAll();
    // Tells every open editor of a change; editors closing on the way do not
    // make it skip one. True when any editor dealt with it.
    bool BroadcastChange(QObject *AObject, TObjectNotifyKind Kind);
    // The program-wide change notification: OnNotify, false without one.
    bool Notify(QObject *AObject, TObjectNotifyKind Kind, const QString &PropName);
    // Whether the object may be edited (OnValidate); never for null.
    bool ValidateObject(QObject *AObject, const QMetaObject *AClass);
    // Called by a form's destructor: the list and its editors forget it.
    void FormDestroyed(TDovEditorForm *Form);
    // Destroys every form the list made.
    void FreeForms();

    // Navigation history.
    void AddHistory(const QString &Caption, QObject *AObject, int ItemId, int Kind,
                    const TDovEditorFormClass *FormClass);
    void DeleteHistory(int Index);
    // The entry at Index (clamped to the history) made current; null when
    // the history is empty.
    THistoryItem *GoToHistory(int Index);
    bool CanGoHistory(bool Back) const;
    TCollection *GetHistory() const { return FHistory.get(); }
    THistoryItem *GetHistoryItem(int Index) const;
    int GetHistoryIndex() const { return FHistoryIndex; }

    bool GetSingleEditor() const { return FSingleEditor; }
    bool GetMatchClass() const { return FMatchClass; }
    const QList<const TDovEditorFormClass *> &GetFormClasses() const { return FFormClasses; }
    const QList<TDovEditor *> &GetEditors() const { return FEditors; }
    const QList<TDovEditorForm *> &GetForms() const { return FForms; }
    TDovEditor *GetActiveEditor() const { return FActiveEditor; }

    std::function<void(TDovEditor *Editor, TEditorChangeKind Kind)> OnEditorChange;
    std::function<void(TDovEditor *OldEditor, TDovEditor *NewEditor)> OnActiveChange;
    std::function<bool(QObject *AObject, TObjectNotifyKind Kind, const QString &PropName)> OnNotify;
    // After a form wrote its object (TDovEditor::Save).
    std::function<void(QObject *AObject)> OnApply;
    std::function<void(QObject *AObject, const QMetaObject *AClass, bool &Valid)> OnValidate;

private:
    void EditorChanged(TDovEditor *Editor, TEditorChangeKind Kind);
    // Calls Action on every editor open at the start that is still open,
    // until it returns false; whether none did.
    bool EachOpenEditor(const std::function<bool(TDovEditor *Editor)> &Action);
    const TDovEditorFormClass *FindEditorClassFor(QObject *AObject) const;

    bool FSingleEditor;
    bool FMatchClass;
    QList<const TDovEditorFormClass *> FFormClasses;
    QList<TDovEditor *> FEditors;
    QList<TDovEditorForm *> FForms;
    std::unique_ptr<TCollection> FHistory;
    int FHistoryIndex = 0;
    TDovEditor *FActiveEditor = nullptr;
};
