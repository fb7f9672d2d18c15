/*
 * Supplies the default behaviour of an editor form, which by itself edits nothing, accepts a save
 * and offers no actions. The list attaches an editor through SetEditor, which loads or clears the
 * form. The edited object, the modified mark and outgoing change notices are then reached through
 * FEditor, so without one they give null or false. The free function at the end moves a form
 * between hosts.
 */
#include "ui/editors/editorform.h"

#include "ui/editors/editor.h"
#include "ui/editors/editorlist.h"

#include <QLayout>

TDovEditorForm::TDovEditorForm(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Editor Form"));
}

TDovEditorForm::~TDovEditorForm()
{
    // FreeForms nulls FEditorList first, so a form deleted there does not call back.
    if (FEditorList)
        FEditorList->FormDestroyed(this);
}

bool TDovEditorForm::ContainsObject(QObject *)
{
    return false;
}

void TDovEditorForm::LoadFromObject() {}

bool TDovEditorForm::SaveToObject()
{
    return true;
}

void TDovEditorForm::ClearEditor()
{
    FEditor = nullptr;
}

void TDovEditorForm::SetEditor(TDovEditor *AEditor)
{
    const bool changed = AEditor != FEditor;
    // Set before loading, since GetEditedObject finds the object through FEditor.
    FEditor = AEditor;
    if (!AEditor)
        ClearEditor();
    else if (changed)
        LoadFromObject();
    // Tested again because ClearEditor drops the editor. Clearing the mark after the load also
    // discards one set while the controls were filled.
    if (FEditor)
        FEditor->Modified = false;
}

bool TDovEditorForm::NotifyChange(QObject *AObject, TObjectNotifyKind Kind, const QString &PropName)
{
    return FEditor && FEditor->Notify(AObject, Kind, PropName);
}

bool TDovEditorForm::GetModified()
{
    return FEditor && FEditor->Modified;
}

bool TDovEditorForm::ObjectChanged(QObject *, TObjectNotifyKind)
{
    return false;
}

QObject *TDovEditorForm::GetCurrentObject()
{
    return GetEditedObject();
}

QAction *TDovEditorForm::GetAction(const QString &, QAction *)
{
    return nullptr;
}

QString TDovEditorForm::GetStatusText()
{
    return QString();
}

int TDovEditorForm::GetImageIndex()
{
    return -1;
}

void TDovEditorForm::ActiveChanged(bool) {}

QObject *TDovEditorForm::GetEditedObject() const
{
    return FEditor ? FEditor->GetObj() : nullptr;
}

void TDovEditorForm::SetEditedObject(QObject *AObject)
{
    if (FEditor)
        FEditor->SetObj(AObject);
}

void TDovEditorForm::FocusActiveControl()
{
    if (!isVisible())
        return;
    QWidget *control = focusWidget();
    if (!control && focusPolicy() != Qt::NoFocus)
        control = this;
    if (control && control->isEnabled())
        control->setFocus();
}

void TDovEditorForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    FocusActiveControl();
}

TEditorHiddenEvent::~TEditorHiddenEvent() = default;

void SetEditorFormParent(TDovEditorForm *Form, QWidget *Parent)
{
    if (Form->parentWidget() == Parent)
        return;
    // Read before the move, because setParent hides a widget. Unlike isVisible, isHidden does not
    // count a form as hidden merely because its host is.
    const bool shown = !Form->isHidden();
    if (!Parent)
        Form->hide();
    Form->setParent(Parent);
    if (!Parent)
        return;
    if (QLayout *layout = Parent->layout())
        layout->addWidget(Form);
    if (shown)
        Form->show();
}
