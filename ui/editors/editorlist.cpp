/*
 * Opens, switches and closes editors and keeps the forms that show them. OpenEditor looks for an
 * open editor holding the object, creates one if there is none and can pass it to ActivateEditor,
 * which attaches the form, tells the handlers and puts the previous form away. These steps share
 * FEditors, FForms and FActiveEditor, which editors and forms leave through RemoveEditor and
 * FormDestroyed as they are destroyed. Saving, closing or notifying can therefore change the lists
 * during a walk, so those loops use a copy or recheck the size.
 */
#include "ui/editors/editorlist.h"

#include "ui/editors/editor.h"
#include "ui/editors/editorform.h"
#include "ui/editors/editorformclass.h"
#include "ui/editors/editormessages.h"

#include <QMessageBox>

ORVANE_EXCEPTION_DEFINE(EEditorError)

TDovEditorList::TDovEditorList(bool SingleEditor, bool MatchClass)
    : FSingleEditor(SingleEditor), FMatchClass(MatchClass),
      FHistory(std::make_unique<TCollection>(&THistoryItem::staticMetaObject))
{}

TDovEditorList::~TDovEditorList()
{
    // Ends because an editor's destructor takes it out of FEditors. The forms go last, since a
    // dying editor may still detach or destroy its own.
    while (!FEditors.isEmpty())
        delete FEditors.first();
    FFormClasses.clear();
    FreeForms();
}

void TDovEditorList::EditorChanged(TDovEditor *Editor, TEditorChangeKind Kind)
{
    if (OnEditorChange)
        OnEditorChange(Editor, Kind);
}

TDovEditorForm *TDovEditorList::RegisterEditor(const TDovEditorFormClass *FormClass, bool CreateNow)
{
    // Compares meta-objects, not pointers, so a second description of the same class is refused.
    // Registration order matters: the lookups below return the first match.
    for (const TDovEditorFormClass *known : std::as_const(FFormClasses))
        if (known->MetaObject() == FormClass->MetaObject())
            return nullptr;
    FFormClasses.append(FormClass);
    return CreateNow ? GetForm(FormClass) : nullptr;
}

const TDovEditorFormClass *TDovEditorList::FindClassEditor(const QMetaObject *AClass) const
{
    for (const TDovEditorFormClass *formClass : FFormClasses)
        if (formClass->CanEditClass(AClass))
            return formClass;
    return nullptr;
}

const TDovEditorFormClass *TDovEditorList::FindObjectEditor(QObject *AObject) const
{
    for (const TDovEditorFormClass *formClass : FFormClasses)
        if (formClass->CanEditObject(AObject))
            return formClass;
    return nullptr;
}

const TDovEditorFormClass *TDovEditorList::FindEditorClassFor(QObject *AObject) const
{
    // FMatchClass decides whether the object's class alone is tested or each form class is asked
    // about the object itself.
    return FMatchClass ? FindClassEditor(AObject->metaObject()) : FindObjectEditor(AObject);
}

TDovEditorForm *TDovEditorList::GetForm(const TDovEditorFormClass *FormClass)
{
    if (!FormClass)
        return nullptr;
    // A class that is not shared gets a new form on each call. The back pointer set below lets the
    // form's destructor report to this list.
    if (FormClass->IsSharedForm())
        if (TDovEditorForm *form = FindForm(FormClass))
            return form;
    TDovEditorForm *form = FormClass->Create();
    form->FEditorList = this;
    form->FFormClass = FormClass;
    FForms.append(form);
    return form;
}

TDovEditorForm *TDovEditorList::GetFormForEditor(TDovEditor *Editor)
{
    if (!Editor || !Editor->GetObj())
        return nullptr;
    return GetForm(FindEditorClassFor(Editor->GetObj()));
}

TDovEditorForm *TDovEditorList::FindForm(const TDovEditorFormClass *FormClass) const
{
    for (TDovEditorForm *form : FForms)
        if (FormClass->IsClassOf(form))
            return form;
    return nullptr;
}

TDovEditor *TDovEditorList::FindEditorByForm(const TDovEditorFormClass *FormClass) const
{
    for (TDovEditor *editor : FEditors)
        if (FormClass->IsClassOf(editor->GetForm()))
            return editor;
    return nullptr;
}

TDovEditor *TDovEditorList::FindEditorFor(QObject *AObject) const
{
    if (!AObject)
        return nullptr;
    for (TDovEditor *editor : FEditors)
        if (editor->ContainsObject(AObject))
            return editor;
    return nullptr;
}

TDovEditor *TDovEditorList::ShowEditorFor(QObject *AObject, bool Activate)
{
    TDovEditor *editor = FindEditorFor(AObject);
    if (editor && Activate)
        ActivateEditor(editor);
    return editor;
}

QObject *TDovEditorList::GetActiveObject() const
{
    return FActiveEditor ? FActiveEditor->GetObj() : nullptr;
}

TDovEditor *TDovEditorList::GetEditor(int Index) const
{
    return Index >= 0 && Index < FEditors.size() ? FEditors[Index] : nullptr;
}

void TDovEditorList::AddEditor(TDovEditor *Editor)
{
    if (!FEditors.contains(Editor))
        FEditors.append(Editor);
}

void TDovEditorList::RemoveEditor(TDovEditor *Editor)
{
    if (!FEditors.removeOne(Editor))
        return;
    // The list and the active editor are updated before the event, so a handler no longer finds
    // the editor in either. A repeated call ends above without a second event.
    if (FActiveEditor == Editor)
        FActiveEditor = nullptr;
    EditorChanged(Editor, ekRemoved);
}

bool TDovEditorList::ValidateObject(QObject *AObject, const QMetaObject *AClass)
{
    // Without a handler, any object that is not null passes.
    bool valid = AObject != nullptr;
    if (AObject && OnValidate)
        OnValidate(AObject, AClass, valid);
    return valid;
}

TDovEditor *TDovEditorList::OpenEditor(QObject *AObject, bool Activate,
                                       const TDovEditorFormClass *FormClass)
{
    TDovEditor *found = FindEditorFor(AObject);
    // In single-editor mode, pending edits are saved before anything changes, so an exception from
    // Save leaves the active editor in place. Reopening the same object in the same form class
    // skips the save.
    if (FSingleEditor && FActiveEditor &&
        (FActiveEditor != found || FActiveEditor->GetObj() != AObject ||
         (FormClass && !FormClass->IsClassOf(FActiveEditor->GetForm()))))
        FActiveEditor->Save();
    if (!ValidateObject(AObject, AObject ? AObject->metaObject() : nullptr)) {
        AObject = nullptr;
        found = nullptr;
        QMessageBox::information(nullptr, QStringLiteral("Information"), SInvalidEditedObject);
    }
    if (AObject) {
        if (!found) {
            // Checked before construction, so a failure leaves no half-opened editor. It applies
            // even when the caller names a FormClass.
            if (!FindEditorClassFor(AObject))
                throw EEditorError(SUnknownClassEditor.arg(
                    QString::fromLatin1(AObject->metaObject()->className())));
            found = new TDovEditor(this, AObject, FormClass);
            EditorChanged(found, ekAdded);
        } else if (found->GetObj() != AObject) {
            found->SetObj(AObject);
            if (found->GetForm())
                found->GetForm()->LoadFromObject();
        }
    }
    // After a refused object found is null, so activating it leaves no editor active.
    if (Activate)
        ActivateEditor(found);
    return found;
}

TDovEditor *TDovEditorList::OpenFormEditor(const TDovEditorFormClass *FormClass, bool Activate)
{
    TDovEditor *editor = FindEditorByForm(FormClass);
    if (!editor) {
        editor = new TDovEditor(this, nullptr, FormClass);
        EditorChanged(editor, ekAdded);
    }
    if (Activate)
        ActivateEditor(editor);
    return editor;
}

void TDovEditorList::ActivateEditor(TDovEditor *Editor)
{
    // Nothing is switched here; the event is only repeated. Both can be null, so a handler of
    // ekActivated must accept a null editor.
    if (Editor == FActiveEditor) {
        EditorChanged(FActiveEditor, ekActivated);
        return;
    }
    TDovEditor *old = FActiveEditor;
    if (Editor && FEditors.contains(Editor)) {
        FActiveEditor = Editor;
        // A shared form may still be attached to the old editor; SetEditor points it at the new
        // one and loads that object.
        if (Editor->GetForm())
            Editor->GetForm()->SetEditor(Editor);
        EditorChanged(Editor, ekActivated);
    } else {
        FActiveEditor = nullptr;
    }
    if (old && !FActiveEditor)
        old->NotifyHidden();
    if (OnActiveChange)
        OnActiveChange(old, FActiveEditor);
    if (FActiveEditor)
        FActiveEditor->FocusForm();
    if (!old)
        return;
    TDovEditorForm *oldForm = old->GetForm();
    // When both editors share one form, it now belongs to the new editor and must not be hidden or
    // cleared.
    const bool sameForm = FActiveEditor && FActiveEditor->GetForm() == oldForm;
    if (!sameForm && oldForm)
        SetEditorFormParent(oldForm, nullptr);
    if (!FSingleEditor)
        return;
    if (!sameForm && oldForm) {
        oldForm->ClearEditor();
        // Set here as well, because an override of ClearEditor need not call the base, and the old
        // editor is about to be deleted.
        oldForm->FEditor = nullptr;
    }
    // Taking the form away first keeps the editor's destructor from detaching or destroying a form
    // that may now serve the new editor.
    old->SetForm(nullptr);
    delete old;
}

bool TDovEditorList::CloseEditor(TDovEditor *Editor, bool Ask)
{
    if (!FEditors.contains(Editor))
        return false;
    if (!Editor->CanClose(Ask))
        return false;
    if (Editor == FActiveEditor) {
        TDovEditor *successor = nullptr;
        if (FEditors.size() >= 2) {
            const qsizetype index = FEditors.indexOf(Editor);
            // With editors A, B, C, closing A activates B, while closing C, which has no next one,
            // activates B too.
            successor = index + 1 < FEditors.size() ? FEditors[index + 1] : FEditors[index - 1];
        }
        ActivateEditor(successor);
    }
    // In single-editor mode ActivateEditor has already deleted the old editor, so the pointer is
    // only compared here until it is known to be open.
    if (FEditors.contains(Editor))
        delete Editor;
    return true;
}

bool TDovEditorList::EachOpenEditor(const std::function<bool(TDovEditor *Editor)> &Action)
{
    // Saving an editor may close others, or itself: the editors open at the
    // start are visited while they are still open.
    const QList<TDovEditor *> editors = FEditors;
    for (TDovEditor *editor : editors)
        if (FEditors.contains(editor) && !Action(editor))
            return false;
    return true;
}

bool TDovEditorList::CloseAll(bool Ask)
{
    // The first pass only asks (and may save), so one cancel leaves the remaining editors open.
    if (!EachOpenEditor([Ask](TDovEditor *Editor) { return Editor->CanClose(Ask); }))
        return false;
    // Deactivating first puts the active form away and tells the handlers; in single-editor mode
    // it also deletes that editor, and the loop takes the rest.
    ActivateEditor(nullptr);
    while (!FEditors.isEmpty())
        delete FEditors.first();
    return true;
}

bool TDovEditorList::SaveAll()
{
    EachOpenEditor([](TDovEditor *Editor) {
        if (Editor->GetModified())
            Editor->Save();
        // The walk is not cut short by a result; only an exception from Save stops it, leaving
        // later editors unsaved.
        return true;
    });
    return true;
}

bool TDovEditorList::BroadcastChange(QObject *AObject, TObjectNotifyKind Kind)
{
    bool handled = false;
    qsizetype index = 0;
    while (index < FEditors.size()) {
        const qsizetype count = FEditors.size();
        if (FEditors[index]->HandleObjectChange(AObject, Kind))
            handled = true;
        // If B closes itself in A, B, C, then C moves to index 1, so the index stays and C is told
        // next.
        if (FEditors.size() == count)
            ++index;
    }
    return handled;
}

bool TDovEditorList::Notify(QObject *AObject, TObjectNotifyKind Kind, const QString &PropName)
{
    return OnNotify && OnNotify(AObject, Kind, PropName);
}

void TDovEditorList::FormDestroyed(TDovEditorForm *Form)
{
    FForms.removeOne(Form);
    // The editors stay open without a form, which is why GetForm is tested before use.
    for (TDovEditor *editor : std::as_const(FEditors))
        if (editor->GetForm() == Form)
            editor->SetForm(nullptr);
}

void TDovEditorList::FreeForms()
{
    // FForms is emptied first and the back pointer cleared, so a form's destructor does not
    // re-enter the list. FormDestroyed is called directly to clear the editors' pointers before
    // the delete.
    const QList<TDovEditorForm *> forms = std::exchange(FForms, {});
    for (TDovEditorForm *form : forms) {
        form->FEditorList = nullptr;
        FormDestroyed(form);
        delete form;
    }
}
