// The file actions of the text editors: save the editor's lines to a file
// and load them from one, with the file name of the last use, the filter and
// the default extension that the action's owner sets before each run.
#pragma once

#include "app/document/export.h"

#include "app/document/editactions.h"

#include <functional>

inline const QString SSQLFileFilter =
    QStringLiteral("SQL Files (*.sql)|*.sql|Text Files (*.txt)|*.txt|All Files (*.*)|*.*");

class ORVANE_APP_DOCUMENT_EXPORT TDovseFileAction : public TDovseEditAction
{
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(TDovseFileAction *Sender)>;

    TDovseFileAction(const QString &Caption, const QString &Hint, QObject *Parent);

    TNotifyEvent BeforeExecute;
    TNotifyEvent AfterExecute;
    QString Filter;
    // The last file used.
    QString FileName;
    // The extension the dialog gives a name typed without one, when the
    // chosen filter has none of its own; a name with one is kept as chosen.
    QString DefaultExt;
    // Saving: the owner sets it (unless Ctrl is held down) to save to
    // FileName without asking.
    bool UseLastFileName = false;

protected:
    // The file dialog over Control's window (filter, first filter selected,
    // initial file FileName); empty for Cancel.
    QString SelectFile(QWidget *Control, bool Save) const;
};

class ORVANE_APP_DOCUMENT_EXPORT TDovseFileSave : public TDovseFileAction
{
    Q_OBJECT
public:
    TDovseFileSave(const QString &Caption, const QString &Hint, QObject *Parent);

    // Saves Control's lines as the action does: false when the user cancels
    // the file dialog; a failed write raises and leaves the file as it was.
    bool SaveFile(QWidget *Control);

protected:
    // A text editor holding at least one line.
    bool IsEnabledFor(QWidget *Control, TEditTargetKind Kind) const override;
    void ExecuteFor(QWidget *Control, TEditTargetKind Kind) override;
};

class ORVANE_APP_DOCUMENT_EXPORT TDovseFileOpen : public TDovseFileAction
{
    Q_OBJECT
public:
    using TDovseFileAction::TDovseFileAction;

protected:
    bool IsEnabledFor(QWidget *Control, TEditTargetKind Kind) const override;
    void ExecuteFor(QWidget *Control, TEditTargetKind Kind) override;
};
