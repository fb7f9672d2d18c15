/*
 * Edits the text of a diagram text box in a plain text editor that fills the form. LoadFromObject
 * fills the editor from the box and SaveToObject writes it back as an undoable step. The modified
 * flag of the editor's document is the form's only record of unsaved edits, so loading, saving and
 * deletion of the box each reset it.
 */
#include "diagram/dialogs/textboxeditor.h"

#include "diagram/document/diagrampage.h"
#include "diagram/document/undostack.h"
#include "diagram/shapes/textbox.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

TfrmTextBoxProps::TfrmTextBoxProps(QWidget *Parent) : TDovEditorForm(Parent)
{
    setWindowTitle(QStringLiteral("Text"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FMemo = new QPlainTextEdit(this);
    FMemo->setObjectName(QStringLiteral("memText"));
    FMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(FMemo);
}

bool TfrmTextBoxProps::CanEditClass(const QMetaObject *Class)
{
    return Class && Class->inherits(&TDiagramTextBox::staticMetaObject);
}

TDiagramTextBox *TfrmTextBoxProps::GetTextBox() const
{
    return qobject_cast<TDiagramTextBox *>(GetEditedObject());
}

void TfrmTextBoxProps::LoadFromObject()
{
    SetHelpContext(HelpTopic);
    const TDiagramTextBox *box = GetTextBox();
    QString text = box ? box->GetText() : QString();
    // The editor works with bare LF line ends; SaveToObject restores the CR LF pairs.
    FMemo->setPlainText(text.replace(QLatin1String("\r\n"), QLatin1String("\n")));
    FMemo->document()->setModified(false);
}

bool TfrmTextBoxProps::SaveToObject()
{
    if (TDiagramTextBox *box = GetTextBox()) {
        // The change can be undone on the box's page like any other edit.
        if (TDiagramPage *page = box->GetPage()) {
            // The snapshot has to be taken before SetText, or undo would hold the new text instead
            // of the old. A box without a page is changed without an undo entry.
            page->GetUndoStack()->BeginAction(SChangeProperties);
            if (TUndoList *action = page->GetUndoStack()->GetCurrentAction())
                action->AddSnapshot(box, ukModify);
        }
        box->SetText(FMemo->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n")));
    }
    FMemo->document()->setModified(false);
    return true;
}

bool TfrmTextBoxProps::GetModified()
{
    return FMemo->document()->isModified();
}

bool TfrmTextBoxProps::ObjectChanged(QObject *AObject, TObjectNotifyKind Kind)
{
    if (!AObject || AObject != GetEditedObject())
        return false;
    if (Kind == nkDeleted) {
        // The editor closes without a save question.
        FMemo->document()->setModified(false);
        return false;
    }
    return true;
}

QString TfrmTextBoxProps::GetStatusText()
{
    const QTextCursor cursor = FMemo->textCursor();
    // Block and position count from zero, so the start of the text shows as 1:1.
    return QString::asprintf(" %4d:%4d", cursor.blockNumber() + 1, cursor.positionInBlock() + 1);
}
