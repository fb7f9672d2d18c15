/*
 * Runs a modal dialog around one text editor. The constructor fills the memo and wires the
 * buttons, the event filter adds a keyboard way to accept, and the free functions copy the text in
 * and, after OK alone, back out. Read-only use switches off OK, and the shortcut with it.
 */
#include "app/common/textedit.h"

#include "app/common/editorsettings.h"
#include "tools/sqleditor/editorinstall.h"
#include "tools/sqleditor/syntaxhighlighter.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmTextEdit::TfrmTextEdit(const QString &Text, const QString &Caption, bool ReadOnly,
                           QWidget *parent)
    : QDialog(parent), FMemo(new QPlainTextEdit(this)),
      FOk(new QPushButton(QStringLiteral("&OK"), this))
{
    setWindowTitle(Caption.isEmpty() ? STextEditCaption : Caption);
    FMemo->setObjectName(QStringLiteral("Memo"));
    FMemo->setPlainText(Text);
    FMemo->setReadOnly(ReadOnly);
    FOk->setEnabled(!ReadOnly);
    FOk->setDefault(!ReadOnly);
    auto *cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    connect(FOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FOk);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FMemo);
    layout->addLayout(buttons);
    // The texts shown are mostly SQL: a syntax editor with the shared words.
    InstallSyntaxEditor(this, FMemo, skSQL, true, {EditorSettings(), {}});
    FMemo->moveCursor(QTextCursor::End);
    // Installed after the syntax editor: Qt asks the latest filter first, so the dialog sees
    // Ctrl+Enter before any filter set earlier.
    FMemo->installEventFilter(this);
    resize(480, 320);
}

bool TfrmTextEdit::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == FMemo && Event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(Event);
        // Enter on the keypad also carries KeypadModifier, so that is masked out; Ctrl+Shift+Enter
        // still fails the test.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier && FOk->isEnabled()) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}

bool ShowTextEditDialog(QString &Text, const QString &Caption, bool ReadOnly)
{
    TfrmTextEdit dialog(Text, Caption, ReadOnly);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Reached on OK alone, so a cancelled edit leaves Text as it was.
    Text = dialog.Memo()->toPlainText();
    return true;
}

bool EditCellTextInDialog(QString &Text, const QString &Caption)
{
    return ShowTextEditDialog(Text, Caption, false);
}
