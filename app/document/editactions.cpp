/*
 * Carries out edit commands on a target widget whose class is known only at run time.
 * EditTargetKind sorts the widget into a kind, and that kind tells each action's IsEnabledFor and
 * ExecuteFor which cast is valid. The base class drives both: Update turns IsEnabledFor into the
 * enabled state, and Run, connected to triggered, updates once more before it wraps ExecuteFor in
 * a command. The commands themselves are left to the widget, to PasteIntoDiagram or to
 * SynSearchReplace().
 */
#include "app/document/editactions.h"

#include "app/common/editorcommon.h"
#include "diagram/document/diagrampage.h"
#include "diagram/shapes/textbox.h"
#include "diagram/view/diagramcontrol.h"
#include "tools/sqleditor/searchreplace.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>

namespace {
// The clipboard may give no data object at all, which counts as having no text.
bool ClipboardHasText()
{
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    return mime && mime->hasText();
}

// This cast and the two after it are unchecked. They hold only when EditTargetKind has returned
// etkEdit, etkTextEditor or etkDiagram for the same widget.
QLineEdit *AsEdit(QWidget *Control)
{
    return static_cast<QLineEdit *>(Control);
}

QPlainTextEdit *AsText(QWidget *Control)
{
    return static_cast<QPlainTextEdit *>(Control);
}

TDiagramControl *AsDiagram(QWidget *Control)
{
    return static_cast<TDiagramControl *>(Control);
}

// Shared by Cut, Copy and Delete, so the three are enabled under the same condition. Kinds without
// a case here, such as etkCombo, count as having no selection.
bool HasSelection(QWidget *Control, TEditTargetKind Kind)
{
    switch (Kind) {
    case etkEdit:
        return AsEdit(Control)->hasSelectedText();
    case etkTextEditor:
        return AsText(Control)->textCursor().hasSelection();
    case etkDiagram:
        return AsDiagram(Control)->GetSelectionCount() > 0;
    default:
        return false;
    }
}
} // namespace

// A null Control gives etkNone, because qobject_cast returns null for null; callers need no check
// of their own. Subclasses match as well, so a control derived from QPlainTextEdit is an
// etkTextEditor.
TEditTargetKind EditTargetKind(const QWidget *Control)
{
    if (qobject_cast<const QLineEdit *>(Control))
        return etkEdit;
    if (qobject_cast<const QComboBox *>(Control))
        return etkCombo;
    if (qobject_cast<const QPlainTextEdit *>(Control))
        return etkTextEditor;
    if (qobject_cast<const TDiagramControl *>(Control))
        return etkDiagram;
    return etkNone;
}

void PasteIntoDiagram(TDiagramControl *View)
{
    // The diagram's own format wins when the clipboard offers both it and plain text.
    if (View->CanPaste()) {
        View->PasteFromClipboard();
        return;
    }
    QString text = QGuiApplication::clipboard()->text();
    if (text.isEmpty() || !View->GetPage())
        return;
    // The box is created only after the early returns, so none is left over when there is no text
    // or no page. Line ends are first reduced to LF and then widened: "a\r\nb\nc" becomes
    // "a\nb\nc" and then "a\r\nb\r\nc". Widening at once would turn the first break into CR CR LF.
    auto *box = new TDiagramTextBox(View->GetDiagram());
    // A text box keeps its lines with CR LF.
    box->SetText(text.replace(QLatin1String("\r\n"), QLatin1String("\n"))
                     .replace(QLatin1Char('\n'), QLatin1String("\r\n")));
    // The mouse position is in screen coordinates, so it is mapped to the viewport before the view
    // converts it to a point for the new object.
    View->InsertObject(
        box, View->ConvertPoint(View->viewport()->mapFromGlobal(QCursor::pos()), true), true);
}

TDovseEditAction::TDovseEditAction(const QString &Caption, const QString &Hint,
                                   const QKeySequence &Key, QObject *Parent)
    : QAction(Caption, Parent)
{
    // For "Cut|Cuts the selection and puts it on the Clipboard" the status tip is "Cut" and the
    // tool tip is the rest. The second section runs to the end of the string, so a further bar
    // would stay in the tool tip.
    setStatusTip(Hint.section(QLatin1Char('|'), 0, 0));
    setToolTip(Hint.section(QLatin1Char('|'), 1));
    setShortcut(Key);
    connect(this, &QAction::triggered, this, &TDovseEditAction::Run);
}

QWidget *TDovseEditAction::Control() const
{
    // The result is null when there is no explicit target and no widget of the application has the
    // focus.
    return FTarget ? FTarget.data() : QApplication::focusWidget();
}

void TDovseEditAction::Update()
{
    QWidget *control = Control();
    const TEditTargetKind kind = EditTargetKind(control);
    // The kind is tested first so that IsEnabledFor is not called with a null or unknown widget,
    // which its casts could not handle.
    setEnabled(kind != etkNone && IsEnabledFor(control, kind));
}

void TDovseEditAction::Run()
{
    // The enabled state may date from the last refresh, and the selection or clipboard may have
    // changed since. Checking again keeps ExecuteFor from running on a control that no longer
    // allows it.
    Update();
    if (!isEnabled())
        return;
    // The control is looked up once, before the command is handed over, so the command keeps
    // working on it even if the focus moves meanwhile. The command holds plain pointers to the
    // action and the control, so it must run while both exist.
    QWidget *control = Control();
    const std::function<void()> command = [this, control] {
        ExecuteFor(control, EditTargetKind(control));
    };
    if (OnRun)
        OnRun(command);
    else
        RunCommand(control ? control->window() : nullptr, command);
}

TDovseEditCut::TDovseEditCut(QObject *Parent)
    : TDovseEditAction(QStringLiteral("Cut"),
                       QStringLiteral("Cut|Cuts the selection and puts it on the Clipboard"),
                       QKeySequence(QStringLiteral("Ctrl+X")), Parent)
{}

bool TDovseEditCut::IsEnabledFor(QWidget *Control, TEditTargetKind Kind) const
{
    return HasSelection(Control, Kind);
}

void TDovseEditCut::ExecuteFor(QWidget *Control, TEditTargetKind Kind)
{
    if (Kind == etkEdit)
        AsEdit(Control)->cut();
    else if (Kind == etkTextEditor)
        AsText(Control)->cut();
    else if (Kind == etkDiagram)
        AsDiagram(Control)->CutToClipboard();
}

TDovseEditCopy::TDovseEditCopy(QObject *Parent)
    : TDovseEditAction(QStringLiteral("Copy"),
                       QStringLiteral("Copy|Copies the selection and puts it on the Clipboard"),
                       QKeySequence(QStringLiteral("Ctrl+C")), Parent)
{}

bool TDovseEditCopy::IsEnabledFor(QWidget *Control, TEditTargetKind Kind) const
{
    return HasSelection(Control, Kind);
}

void TDovseEditCopy::ExecuteFor(QWidget *Control, TEditTargetKind Kind)
{
    if (Kind == etkEdit)
        AsEdit(Control)->copy();
    else if (Kind == etkTextEditor)
        AsText(Control)->copy();
    else if (Kind == etkDiagram)
        AsDiagram(Control)->CopyToClipboard();
}

TDovseEditPaste::TDovseEditPaste(QObject *Parent)
    : TDovseEditAction(QStringLiteral("Paste"), QStringLiteral("Paste|Inserts Clipboard contents"),
                       QKeySequence(QStringLiteral("Ctrl+V")), Parent)
{}

bool TDovseEditPaste::IsEnabledFor(QWidget *Control, TEditTargetKind Kind) const
{
    // For a diagram, either clipboard content will do, matching the two branches of
    // PasteIntoDiagram; a change to one needs the same change in the other.
    switch (Kind) {
    case etkEdit:
        return ClipboardHasText();
    case etkTextEditor:
        return AsText(Control)->canPaste();
    case etkDiagram:
        return AsDiagram(Control)->CanPaste() || ClipboardHasText();
    default:
        return false;
    }
}

void TDovseEditPaste::ExecuteFor(QWidget *Control, TEditTargetKind Kind)
{
    if (Kind == etkEdit)
        AsEdit(Control)->paste();
    else if (Kind == etkTextEditor)
        AsText(Control)->paste();
    else if (Kind == etkDiagram)
        PasteIntoDiagram(AsDiagram(Control));
}

TDovseEditSelectAll::TDovseEditSelectAll(QObject *Parent)
    : TDovseEditAction(QStringLiteral("Select All"),
                       QStringLiteral("Select All|Selects the entire document"),
                       QKeySequence(QStringLiteral("Ctrl+A")), Parent)
{}

bool TDovseEditSelectAll::IsEnabledFor(QWidget *Control, TEditTargetKind Kind) const
{
    // A text editor is accepted even when empty, while a line edit needs some text and a diagram
    // needs a page with at least one object.
    switch (Kind) {
    case etkEdit:
        return !AsEdit(Control)->text().isEmpty();
    case etkTextEditor:
        return true;
    case etkDiagram: {
        // The view may have no page, so the pointer is tested before its objects are counted.
        const TDiagramPage *page = AsDiagram(Control)->GetPage();
        return page && page->GetObjectCount() > 0;
    }
    default:
        return false;
    }
}

void TDovseEditSelectAll::ExecuteFor(QWidget *Control, TEditTargetKind Kind)
{
    if (Kind == etkEdit)
        AsEdit(Control)->selectAll();
    else if (Kind == etkTextEditor)
        AsText(Control)->selectAll();
    else if (Kind == etkDiagram)
        AsDiagram(Control)->SelectAll();
}

TDovseEditUndo::TDovseEditUndo(QObject *Parent)
    : TDovseEditAction(QStringLiteral("Undo"), QStringLiteral("Undo|Reverts the last action"),
                       QKeySequence(QStringLiteral("Ctrl+Z")), Parent)
{}

bool TDovseEditUndo::IsEnabledFor(QWidget *Control, TEditTargetKind Kind) const
{
    // Nothing is recorded here: each control keeps its own undo history, and the action only asks
    // whether that history has a step left.
    switch (Kind) {
    case etkEdit:
        return AsEdit(Control)->isUndoAvailable();
    case etkTextEditor:
        return AsText(Control)->document()->isUndoAvailable();
    case etkDiagram:
        return AsDiagram(Control)->GetUndoCount() > 0;
    default:
        return false;
    }
}

void TDovseEditUndo::ExecuteFor(QWidget *Control, TEditTargetKind Kind)
{
    if (Kind == etkEdit)
        AsEdit(Control)->undo();
    else if (Kind == etkTextEditor)
        AsText(Control)->undo();
    else if (Kind == etkDiagram)
        AsDiagram(Control)->Undo();
}

// setShortcuts replaces the single key given to the base class, so Ctrl+Shift+Z is listed again.
// It stays first, which makes it the primary shortcut, the one shortcut() returns.
TDovseEditRedo::TDovseEditRedo(QObject *Parent)
    : TDovseEditAction(QStringLiteral("Redo"), QStringLiteral("Redo|Repeat the last action"),
                       QKeySequence(QStringLiteral("Ctrl+Shift+Z")), Parent)
{
    // Ctrl+Y too, as the desktop's programs redo.
    setShortcuts(
        {QKeySequence(QStringLiteral("Ctrl+Shift+Z")), QKeySequence(QStringLiteral("Ctrl+Y"))});
}

// The kinds accepted here are the ones ExecuteFor has a branch for; a new kind has to be added to
// both.
bool TDovseEditRedo::IsEnabledFor(QWidget *Control, TEditTargetKind Kind) const
{
    if (Kind == etkTextEditor)
        return AsText(Control)->document()->isRedoAvailable();
    if (Kind == etkDiagram)
        return AsDiagram(Control)->GetRedoCount() > 0;
    return false;
}

void TDovseEditRedo::ExecuteFor(QWidget *Control, TEditTargetKind Kind)
{
    if (Kind == etkTextEditor)
        AsText(Control)->redo();
    else if (Kind == etkDiagram)
        AsDiagram(Control)->Redo();
}

// The empty key sequence registers no shortcut, so pressing Del goes to the focused control and
// not through this action.
TDovseEditDelete::TDovseEditDelete(QObject *Parent)
    : TDovseEditAction(QStringLiteral("Delete"), QStringLiteral("Delete|Delete the selection"),
                       QKeySequence(), Parent)
{}

bool TDovseEditDelete::IsEnabledFor(QWidget *Control, TEditTargetKind Kind) const
{
    return HasSelection(Control, Kind);
}

void TDovseEditDelete::ExecuteFor(QWidget *Control, TEditTargetKind Kind)
{
    if (Kind == etkEdit) {
        // With no selection del() would remove the character after the cursor; IsEnabledFor has
        // already required a selection, so only that goes.
        AsEdit(Control)->del();
    } else if (Kind == etkTextEditor) {
        // textCursor() returns a copy. Removing through it changes the document, and setting it
        // back leaves the editor's own cursor where the text was, with nothing selected.
        QTextCursor cursor = AsText(Control)->textCursor();
        cursor.removeSelectedText();
        AsText(Control)->setTextCursor(cursor);
    } else if (Kind == etkDiagram) {
        AsDiagram(Control)->DeleteSelection();
    }
}

TDovseEditFind::TDovseEditFind(QObject *Parent)
    : TDovseEditAction(QStringLiteral("Find..."), QStringLiteral("Find|Finds the specified text"),
                       QKeySequence(QStringLiteral("Ctrl+F")), Parent)
{}

// Searching is offered in text editors only, so for a line edit or a diagram the action is
// disabled and Ctrl+F does not trigger it.
bool TDovseEditFind::IsEnabledFor(QWidget *, TEditTargetKind Kind) const
{
    return Kind == etkTextEditor;
}

void TDovseEditFind::ExecuteFor(QWidget *Control, TEditTargetKind)
{
    SynSearchReplace().Find(Control);
}

TDovseEditFindNext::TDovseEditFindNext(QObject *Parent)
    : TDovseEditAction(QStringLiteral("Find Next"),
                       QStringLiteral("Find Next|Repeats the last find"), QKeySequence(Qt::Key_F3),
                       Parent)
{}

bool TDovseEditFindNext::IsEnabledFor(QWidget *, TEditTargetKind Kind) const
{
    // There must be a search text to repeat: while SearchText is empty, F3 does nothing through
    // this action.
    return Kind == etkTextEditor && !SynSearchReplace().SearchText.isEmpty();
}

void TDovseEditFindNext::ExecuteFor(QWidget *Control, TEditTargetKind)
{
    SynSearchReplace().FindNext(Control);
}

TDovseEditReplace::TDovseEditReplace(QObject *Parent)
    : TDovseEditAction(QStringLiteral("Replace"),
                       QStringLiteral("Replace|Replaces specific text with different text"),
                       QKeySequence(QStringLiteral("Ctrl+H")), Parent)
{}

bool TDovseEditReplace::IsEnabledFor(QWidget *, TEditTargetKind Kind) const
{
    return Kind == etkTextEditor;
}

void TDovseEditReplace::ExecuteFor(QWidget *Control, TEditTargetKind)
{
    SynSearchReplace().Replace(Control);
}
