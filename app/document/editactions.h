// The standard edit actions: Cut, Copy, Paste, Select All, Undo, Redo,
// Delete, Find, Find Next and Replace, each working on the control that has
// the focus (or on an explicit target): a line edit, a combo box, a text
// editor or the diagram view, enabled as that control allows.
#pragma once

#include "app/document/export.h"

#include <QAction>
#include <QPointer>

#include <functional>

class TDiagramControl;

// What kind of control an edit action works on.
enum TEditTargetKind { etkNone, etkEdit, etkCombo, etkTextEditor, etkDiagram };

ORVANE_APP_DOCUMENT_EXPORT TEditTargetKind EditTargetKind(const QWidget *Control);

// Plain text from the clipboard becomes a text box at the mouse position on
// the view's page; the diagram's own format is pasted as shapes.
ORVANE_APP_DOCUMENT_EXPORT void PasteIntoDiagram(TDiagramControl *View);

class ORVANE_APP_DOCUMENT_EXPORT TDovseEditAction : public QAction
{
    Q_OBJECT
public:
    // Hint: "status text|tool tip".
    TDovseEditAction(const QString &Caption, const QString &Hint, const QKeySequence &Key,
                     QObject *Parent);

    // Sets (or with null clears) the explicit target; it is cleared when
    // that control is freed.
    void SetTargetControl(QWidget *Control) { FTarget = Control; }
    QWidget *GetTargetControl() const { return FTarget; }
    // The explicit target, else the focused control.
    QWidget *Control() const;
    // Enables the action for its control.
    void Update();
    // Runs the action's command: through OnRun when set (which shows what
    // it raises), else showing what it raises over the control's window.
    std::function<void(const std::function<void()> &Command)> OnRun;

protected:
    virtual bool IsEnabledFor(QWidget *Control, TEditTargetKind Kind) const = 0;
    virtual void ExecuteFor(QWidget *Control, TEditTargetKind Kind) = 0;

private:
    void Run();

    QPointer<QWidget> FTarget;
};

class ORVANE_APP_DOCUMENT_EXPORT TDovseEditCut : public TDovseEditAction
{
    Q_OBJECT
public:
    explicit TDovseEditCut(QObject *Parent);

protected:
    bool IsEnabledFor(QWidget *Control, TEditTargetKind Kind) const override;
    void ExecuteFor(QWidget *Control, TEditTargetKind Kind) override;
};

class ORVANE_APP_DOCUMENT_EXPORT TDovseEditCopy : public TDovseEditAction
{
    Q_OBJECT
public:
    explicit TDovseEditCopy(QObject *Parent);

protected:
    bool IsEnabledFor(QWidget *Control, TEditTargetKind Kind) const override;
    void ExecuteFor(QWidget *Control, TEditTargetKind Kind) override;
};

class ORVANE_APP_DOCUMENT_EXPORT TDovseEditPaste : public TDovseEditAction
{
    Q_OBJECT
public:
    explicit TDovseEditPaste(QObject *Parent);

protected:
    bool IsEnabledFor(QWidget *Control, TEditTargetKind Kind) const override;
    void ExecuteFor(QWidget *Control, TEditTargetKind Kind) override;
};

class ORVANE_APP_DOCUMENT_EXPORT TDovseEditSelectAll : public TDovseEditAction
{
    Q_OBJECT
public:
    explicit TDovseEditSelectAll(QObject *Parent);

protected:
    bool IsEnabledFor(QWidget *Control, TEditTargetKind Kind) const override;
    void ExecuteFor(QWidget *Control, TEditTargetKind Kind) override;
};

class ORVANE_APP_DOCUMENT_EXPORT TDovseEditUndo : public TDovseEditAction
{
    Q_OBJECT
public:
    explicit TDovseEditUndo(QObject *Parent);

protected:
    bool IsEnabledFor(QWidget *Control, TEditTargetKind Kind) const override;
    void ExecuteFor(QWidget *Control, TEditTargetKind Kind) override;
};

class ORVANE_APP_DOCUMENT_EXPORT TDovseEditRedo : public TDovseEditAction
{
    Q_OBJECT
public:
    explicit TDovseEditRedo(QObject *Parent);

protected:
    bool IsEnabledFor(QWidget *Control, TEditTargetKind Kind) const override;
    void ExecuteFor(QWidget *Control, TEditTargetKind Kind) override;
};

class ORVANE_APP_DOCUMENT_EXPORT TDovseEditDelete : public TDovseEditAction
{
    Q_OBJECT
public:
    explicit TDovseEditDelete(QObject *Parent);

protected:
    bool IsEnabledFor(QWidget *Control, TEditTargetKind Kind) const override;
    void ExecuteFor(QWidget *Control, TEditTargetKind Kind) override;
};

class ORVANE_APP_DOCUMENT_EXPORT TDovseEditFind : public TDovseEditAction
{
    Q_OBJECT
public:
    explicit TDovseEditFind(QObject *Parent);

protected:
    bool IsEnabledFor(QWidget *Control, TEditTargetKind Kind) const override;
    void ExecuteFor(QWidget *Control, TEditTargetKind Kind) override;
};

class ORVANE_APP_DOCUMENT_EXPORT TDovseEditFindNext : public TDovseEditAction
{
    Q_OBJECT
public:
    explicit TDovseEditFindNext(QObject *Parent);

protected:
    bool IsEnabledFor(QWidget *Control, TEditTargetKind Kind) const override;
    void ExecuteFor(QWidget *Control, TEditTargetKind Kind) override;
};

class ORVANE_APP_DOCUMENT_EXPORT TDovseEditReplace : public TDovseEditAction
{
    Q_OBJECT
public:
    explicit TDovseEditReplace(QObject *Parent);

protected:
    bool IsEnabledFor(QWidget *Control, TEditTargetKind Kind) const override;
    void ExecuteFor(QWidget *Control, TEditTargetKind Kind) override;
};
