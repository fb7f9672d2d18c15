/*
 * Saves a text editor's lines to a file and loads them from one, as edit actions enabled only for
 * that kind of control. Both commands call BeforeExecute first, so its handler can still set the
 * filter, extension or name, then settle the file name and move the text through GetEditorLines.
 * AfterExecute runs only if the transfer did not raise; Cancel ends the command before it.
 */
#include "app/document/fileactions.h"

#include "app/options/filedialogs.h"
#include "tools/sqleditor/editorinstall.h"

#include "rtl/objects/stringlist.h"

#include <QPlainTextEdit>

TDovseFileAction::TDovseFileAction(const QString &Caption, const QString &Hint, QObject *Parent)
    : TDovseEditAction(Caption, Hint, QKeySequence(), Parent)
{}

QString TDovseFileAction::SelectFile(QWidget *Control, bool Save) const
{
    return ExecuteFileDialog(Control ? Control->window() : nullptr, {QString(), Filter, DefaultExt},
                             Save, FileName);
}

TDovseFileSave::TDovseFileSave(const QString &Caption, const QString &Hint, QObject *Parent)
    : TDovseFileAction(Caption, Hint, Parent)
{
    DefaultExt = QStringLiteral(".sql");
    Filter = SSQLFileFilter;
}

bool TDovseFileSave::IsEnabledFor(QWidget *Control, TEditTargetKind Kind) const
{
    return Kind == etkTextEditor && !static_cast<QPlainTextEdit *>(Control)->document()->isEmpty();
}

void TDovseFileSave::ExecuteFor(QWidget *Control, TEditTargetKind)
{
    SaveFile(Control);
}

bool TDovseFileSave::SaveFile(QWidget *Control)
{
    // Cleared on each run, so the BeforeExecute handler has to ask for a save without a dialog
    // every time.
    UseLastFileName = false;
    if (BeforeExecute)
        BeforeExecute(this);
    QString name = FileName;
    // With FileName "a.sql" and the flag set, the file is written at once; with the flag clear, or
    // with no name yet, the dialog opens.
    if (name.isEmpty() || !UseLastFileName) {
        name = SelectFile(Control, true);
        if (name.isEmpty())
            return false;
        FileName = name;
    }
    GetEditorLines(static_cast<QPlainTextEdit *>(Control))->SaveToFile(name);
    if (AfterExecute)
        AfterExecute(this);
    return true;
}

bool TDovseFileOpen::IsEnabledFor(QWidget *, TEditTargetKind Kind) const
{
    return Kind == etkTextEditor;
}

void TDovseFileOpen::ExecuteFor(QWidget *Control, TEditTargetKind)
{
    if (BeforeExecute)
        BeforeExecute(this);
    const QString name = SelectFile(Control, false);
    if (name.isEmpty())
        return;
    // Stored before loading, so AfterExecute can read it and the next dialog starts from it.
    FileName = name;
    GetEditorLines(static_cast<QPlainTextEdit *>(Control))->LoadFromFile(name);
    if (AfterExecute)
        AfterExecute(this);
}
