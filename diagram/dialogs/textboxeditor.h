// TfrmTextBoxProps: the editor form "Text" of a diagram text box, opened by
// the object editor list: one text editor filling the form edits the box's
// raw text (mini-HTML with macros).
#pragma once

#include "diagram/dialogs/export.h"
#include "ui/editors/editorform.h"

class QPlainTextEdit;
class TDiagramTextBox;

// The caption of the undo entry of a saved text.
inline const QString SChangeProperties = QStringLiteral("Change Properties");

class ORVANE_DIAGRAM_DIALOGS_EXPORT TfrmTextBoxProps : public TDovEditorForm
{
    Q_OBJECT
public:
    static constexpr int HelpTopic = 1031;

    Q_INVOKABLE explicit TfrmTextBoxProps(QWidget *Parent = nullptr);

    static bool CanEditClass(const QMetaObject *Class);

    void LoadFromObject() override;
    // The box takes the editor's text (its lines joined with CR LF).
    bool SaveToObject() override;
    bool GetModified() override;
    // Concerns the form when it is about its box; a deleted box closes the
    // editor without asking.
    bool ObjectChanged(QObject *AObject, TObjectNotifyKind Kind) override;
    // " %4d:%4d": the caret's line and column.
    QString GetStatusText() override;
    int GetImageIndex() override { return -1; }

    TDiagramTextBox *GetTextBox() const;
    QPlainTextEdit *Memo() const { return FMemo; }

protected:
    // The field that names the text editor, for a form that replaces it.
    QPlainTextEdit *&MemoField() { return FMemo; }

private:
    QPlainTextEdit *FMemo;
};
