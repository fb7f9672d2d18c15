// TfrmTextEdit: the modal dialog that edits a long text value in a syntax
// editor, used by the grids' dialog cells and by the tools that show a text
// read-only.
#pragma once

#include "app/common/export.h"

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

inline const QString STextEditCaption = QStringLiteral("Edit String Property");

class ORVANE_APP_COMMON_EXPORT TfrmTextEdit : public QDialog
{
    Q_OBJECT
public:
    TfrmTextEdit(const QString &Text, const QString &Caption, bool ReadOnly,
                 QWidget *parent = nullptr);

    QPlainTextEdit *Memo() const { return FMemo; }
    QPushButton *OkButton() const { return FOk; }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    QPlainTextEdit *FMemo;
    QPushButton *FOk;
};

// Shows the dialog; on OK Text takes the memo's text and the result is true.
ORVANE_APP_COMMON_EXPORT bool ShowTextEditDialog(QString &Text, const QString &Caption,
                                                 bool ReadOnly);
// The grids' editor for dialog cells without a handler of their own.
ORVANE_APP_COMMON_EXPORT bool EditCellTextInDialog(QString &Text, const QString &Caption);
