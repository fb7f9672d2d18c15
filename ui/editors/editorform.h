// TDovEditorForm: the base of every editor window and property page. A form
// never opens itself: a TDovEditorList makes it, attaches an editor (an
// object with the form that shows it) and parents it into the host that its
// handlers choose (a tab page, a pane). The virtual functions below are what
// a form class changes; its class-level answers (which objects it edits,
// whether it is shared) are static functions, see ui/editors/editorformclass.h.
#pragma once

#include "ui/editors/export.h"

#include "ui/editors/editorkinds.h"

#include <QEvent>
#include <QString>
#include <QWidget>

class QAction;
class TDovEditor;
class TDovEditorFormClass;
class TDovEditorList;

class ORVANE_UI_EDITORS_EXPORT TDovEditorForm : public QWidget
{
    Q_OBJECT
public:
    explicit TDovEditorForm(QWidget *parent = nullptr);
    // Tells the editor list that made the form, which forgets it.
    ~TDovEditorForm() override;

    // Class-level answers; a form class hides those it changes.
    static bool CanEditClass(const QMetaObject *) { return false; }
    static bool IsSharedForm() { return true; }
    static bool FreeWithEditor() { return false; }

    // The object is part of what the form edits (an item listed on a
    // collection page): opening it re-targets this form's editor.
    virtual bool ContainsObject(QObject *AObject);
    // Loads the edited object into the controls.
    virtual void LoadFromObject();
    // Checks the controls and writes them into the object; raises on invalid
    // input. Returns false when some value was refused (each refusal having
    // been reported already), so that the editor stays modified.
    virtual bool SaveToObject();
    // Detaches the form: no editor; a form also clears its controls here.
    virtual void ClearEditor();
    // Attaches an editor: a different one is loaded, none clears the form;
    // the attached editor is then unmodified.
    virtual void SetEditor(TDovEditor *AEditor);
    // Reports a change the form made, through its editor's list; false
    // without an editor.
    virtual bool NotifyChange(QObject *AObject, TObjectNotifyKind Kind, const QString &PropName);
    // Whether the form holds unsaved changes (its editor's mark by default).
    virtual bool GetModified();
    // Told of a change to any object; true when the form dealt with it.
    virtual bool ObjectChanged(QObject *AObject, TObjectNotifyKind Kind);
    // The object under the cursor of a list page (the edited object by default).
    virtual QObject *GetCurrentObject();
    // The form's action for a command of the host's tool bar (the names are
    // in ui/editors/editoractions.h), or null.
    virtual QAction *GetAction(const QString &Name, QAction *Default);
    virtual QString GetStatusText();
    // The image of the editor's tab; -1 for none.
    virtual int GetImageIndex();
    // The form's editor became inactive or active; the application's
    // OnActiveChange handler calls it (forms show or hide their panes here).
    virtual void ActiveChanged(bool Active);

    // The edited object (null without an editor); setting does not reload.
    QObject *GetEditedObject() const;
    void SetEditedObject(QObject *AObject);
    // When the form is showing: focuses its focused control, or the form
    // itself when it has none and takes focus.
    void FocusActiveControl();

    TDovEditor *GetEditor() const { return FEditor; }
    TDovEditorList *GetEditorList() const { return FEditorList; }
    // The class description the list made the form from (null for a form
    // made elsewhere).
    const TDovEditorFormClass *GetFormClass() const { return FFormClass; }
    // The help topic of the form; 0 for none.
    int GetHelpContext() const { return FHelpContext; }
    void SetHelpContext(int Value) { FHelpContext = Value; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    friend class TDovEditorList;
    TDovEditor *FEditor = nullptr;
    TDovEditorList *FEditorList = nullptr;
    const TDovEditorFormClass *FFormClass = nullptr;
    int FHelpContext = 0;
};

// Sent to the host that embeds a form (the form's parent widget) when the
// active editor was deactivated and no other became active: the host
// clears its pane. Hosts handle it in event() or an event filter.
class ORVANE_UI_EDITORS_EXPORT TEditorHiddenEvent : public QEvent
{
public:
    static constexpr QEvent::Type EventType = QEvent::Type(QEvent::User + 1102);

    TEditorHiddenEvent(TDovEditorForm *Form, TDovEditor *Editor)
        : QEvent(EventType), FForm(Form), FEditor(Editor)
    {}
    ~TEditorHiddenEvent() override;

    TDovEditorForm *GetForm() const { return FForm; }
    TDovEditor *GetEditor() const { return FEditor; }

private:
    TDovEditorForm *FForm;
    TDovEditor *FEditor;
};

// Moves a form into Parent (into its layout, when it has one). Nothing
// happens when Parent already holds it; a null Parent first hides the form.
// The form keeps whether it was shown.
ORVANE_UI_EDITORS_EXPORT void SetEditorFormParent(TDovEditorForm *Form, QWidget *Parent);
