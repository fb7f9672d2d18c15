/*
 * Ties an object to the form that edits it, under a list that registers editors, hands out forms
 * and closes editors. Most calls pass to the form and have a fallback for an editor without one. A
 * form can outlive its editor or belong to another, so loading and saving first check that it
 * still points back here. The end of the object, seen by its destroyed signal or an nkDeleted
 * notice, closes the editor without a question.
 */
#include "ui/editors/editor.h"

#include "ui/editors/editorform.h"
#include "ui/editors/editorformclass.h"
#include "ui/editors/editorlist.h"
#include "ui/editors/editormessages.h"

#include <QCoreApplication>
#include <QMessageBox>

TDovEditor::TDovEditor(TDovEditorList *List, QObject *AObject, const TDovEditorFormClass *FormClass)
    : FList(List)
{
    // The object and the list entry come first, because GetFormForEditor is given nothing but this
    // editor to choose a form by.
    SetObj(AObject);
    FList->AddEditor(this);
    if (FormClass)
        FForm = FList->GetForm(FormClass);
    else if (AObject)
        FForm = FList->GetFormForEditor(this);
}

TDovEditor::~TDovEditor()
{
    // The connection has no context object that would end it, and its lambda holds this; left in
    // place, it would call into a deleted editor.
    QObject::disconnect(FObjDestroyed);
    FList->RemoveEditor(this);
    // A form that now serves another editor is neither deleted nor detached.
    if (!IsFormAttached())
        return;
    const TDovEditorFormClass *formClass = FForm->GetFormClass();
    if (formClass && formClass->FreeWithEditor())
        delete FForm;
    else
        FForm->SetEditor(nullptr);
}

void TDovEditor::SetObj(QObject *Value)
{
    // The former object's end must no longer close this editor.
    QObject::disconnect(FObjDestroyed);
    FObj = Value;
    // An editor never shows an object that is gone, whoever freed it.
    if (FObj)
        FObjDestroyed = QObject::connect(FObj, &QObject::destroyed, [this] {
            // The object still names the editor (the main window finds its
            // tab by it) while the editor closes; it is no longer of its class.
            if (!Close(false))
                FObj = nullptr;
        });
}

bool TDovEditor::IsFormAttached() const
{
    return FForm && FForm->GetEditor() == this;
}

QString TDovEditor::GetCaption() const
{
    return FForm ? FForm->windowTitle() : QString();
}

void TDovEditor::SetCaption(const QString &Value)
{
    if (FForm)
        FForm->setWindowTitle(Value);
}

void TDovEditor::CaptionChanged()
{
    if (FList->OnEditorChange)
        FList->OnEditorChange(this, ekCaptionChanged);
}

bool TDovEditor::ContainsObject(QObject *AObject) const
{
    return AObject == FObj || (FForm && FForm->ContainsObject(AObject));
}

QObject *TDovEditor::GetCurrentObject() const
{
    return FForm ? FForm->GetCurrentObject() : FObj;
}

bool TDovEditor::Notify(QObject *AObject, TObjectNotifyKind Kind, const QString &PropName)
{
    // Outward path: the editor tells the list, whereas ObjectChanged carries a change inward to
    // the form.
    return FList && FList->Notify(AObject, Kind, PropName);
}

bool TDovEditor::ObjectChanged(QObject *AObject, TObjectNotifyKind Kind)
{
    return FForm && FForm->ObjectChanged(AObject, Kind);
}

bool TDovEditor::HandleObjectChange(QObject *AObject, TObjectNotifyKind Kind)
{
    // The form is asked first. Only an unhandled deletion of the editor's own object closes the
    // editor; that of any other object returns false.
    const bool handled = ObjectChanged(AObject, Kind);
    if (handled || Kind != nkDeleted)
        return handled;
    if (AObject != FObj)
        return false;
    Close(false);
    return true;
}

void TDovEditor::FocusForm()
{
    if (FForm)
        FForm->FocusActiveControl();
}

int TDovEditor::GetHelpId() const
{
    return FForm ? FForm->GetHelpContext() : 0;
}

int TDovEditor::GetImageIndex() const
{
    return FForm ? FForm->GetImageIndex() : -1;
}

QString TDovEditor::GetStatusText() const
{
    return FForm ? FForm->GetStatusText() : QString();
}

QAction *TDovEditor::GetAction(const QString &Name, QAction *Default) const
{
    // Default is merely handed to the form; without a name or a form the result is null.
    if (Name.isEmpty() || !FForm)
        return nullptr;
    return FForm->GetAction(Name, Default);
}

bool TDovEditor::GetModified() const
{
    return Modified || (FForm && FForm->GetModified());
}

bool TDovEditor::Reload()
{
    if (!IsFormAttached())
        return false;
    FForm->LoadFromObject();
    return true;
}

bool TDovEditor::Save()
{
    // Read before anything is cleared, since the result tells whether there was something to save.
    const bool wasModified = GetModified();
    if (!wasModified || !IsFormAttached()) {
        Modified = false;
        return wasModified;
    }
    // The mark is cleared before OnApply: applying may close this editor (the
    // change deleted its object), and nothing of it is touched afterwards.
    const bool saved = FForm->SaveToObject();
    if (saved)
        Modified = false;
    // Called after a refused save too. The editor may be gone afterwards, so only the local saved
    // is read from here on.
    if (FList->OnApply)
        FList->OnApply(FObj);
    // Some values were refused and reported: the edits stay pending.
    if (!saved)
        Abort();
    return true;
}

bool TDovEditor::Cancel()
{
    // Loading the form again discards its edits, so the answer is taken beforehand.
    const bool wasModified = GetModified();
    if (wasModified && IsFormAttached())
        FForm->LoadFromObject();
    Modified = false;
    return wasModified;
}

bool TDovEditor::CanClose(bool Ask)
{
    // Without Ask, pending edits do not hold up closing and are not saved here.
    if (!Ask || !GetModified())
        return true;
    // The caption shows names as typed, never as markup.
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"),
                    SSaveChanges.arg(GetCaption()),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                    FForm ? FForm->window() : nullptr);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Yes);
    const auto answer = QMessageBox::StandardButton(box.exec());
    // Yes saves and closes, No closes without saving, and Cancel keeps the editor open.
    if (answer == QMessageBox::Yes) {
        Save();
        return true;
    }
    return answer == QMessageBox::No;
}

void TDovEditor::NotifyHidden()
{
    if (!FForm || !FForm->parentWidget())
        return;
    // sendEvent delivers before it returns and takes no ownership, so the event can live on the
    // stack.
    TEditorHiddenEvent event(FForm, this);
    QCoreApplication::sendEvent(FForm->parentWidget(), &event);
}

bool TDovEditor::Close(bool Ask)
{
    // The callers here touch nothing of the editor after a successful close.
    return FList->CloseEditor(this, Ask);
}
