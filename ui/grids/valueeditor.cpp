// The grid view's in-place editor: loading, applying and reverting the cell
// text, its position over the current cell, its button and its keys.
#include "ui/grids/valueeditor.h"

#include "ui/grids/gridhelpers.h"
#include "ui/grids/gridview.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionButton>

#include <utility>

namespace {

// True when a widget around Editor has an enabled command on the key.
bool IsPanelShortcut(const QWidget *Editor, const QKeyEvent &Key)
{
    // The keypad modifier is removed because shortcuts are written without it; with it left in, a
    // key pressed on the keypad would not equal the action's sequence.
    const QKeySequence pressed(
        QKeyCombination(Key.modifiers() & ~Qt::KeypadModifier, Qt::Key(Key.key())));
    // The walk starts at the editor's parent and tests the actions of each widget on the way up,
    // those of the window included, since the window check comes after the action loop. Only
    // actions that work for a widget and its children count.
    for (const QWidget *panel = Editor->parentWidget(); panel; panel = panel->parentWidget()) {
        for (const QAction *action : panel->actions())
            if (action->isEnabled() &&
                action->shortcutContext() == Qt::WidgetWithChildrenShortcut &&
                action->shortcuts().contains(pressed))
                return true;
        if (panel->isWindow())
            break;
    }
    return false;
}

} // namespace

// The viewport is the parent, so the cell rectangles from the grid can be used as geometry
// directly. ClickFocus keeps the editor out of the Tab order. The list box gets the editor as its
// parent, so Qt deletes it along with the editor.
TDovValueEditor::TDovValueEditor(TDovGridView *Grid) : QLineEdit(Grid->viewport()), FGrid(Grid)
{
    setFrame(false);
    setFocusPolicy(Qt::ClickFocus);
    setAutoFillBackground(true);
    setFont(Grid->font());
    setGeometry(QRect());
    hide();
    FButtonWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    setMouseTracking(true);
    FListBox = new TDovValueListBox(this, Grid);
}

TDovValueEditor::~TDovValueEditor() = default;

bool TDovValueEditor::HasButton() const
{
    // Relies on the order of TDovEditType: an edit type with a button has to stand at or after
    // etValueList, otherwise it gets neither the button nor the text margin for it.
    return FEditType >= etValueList;
}

bool TDovValueEditor::IsOverButton(int X) const
{
    // With a width of 100 and a button of 16, x = 85 is the first position that counts as over the
    // button.
    return HasButton() && X > width() - FButtonWidth;
}

void TDovValueEditor::ShowText(const QString &Text)
{
    // setText moves the caret to the end, drops the selection and undo history and clears the
    // modified flag, so equal text is left alone. A caller that wants the text to count as
    // modified has to call setModified(true) afterwards.
    if (text() != Text)
        setText(Text);
}

// Loads the grid's current cell into the editor: pending text is applied first, then the edit
// type, value list and text are fetched, and the editor is placed last, because its bounds depend
// on the button and the text. Focus stays with an editor that has it, or is taken when asked for.
void TDovValueEditor::ShowEditor(bool Focus)
{
    const int col = FGrid->CurCol(), row = FGrid->CurRow();
    const TDovCellStates states = FGrid->GetCellState(col, row, {});
    if (states.testFlag(csDisabled)) {
        HideEditor();
        return;
    }
    // Has to run before the new text is loaded, since setText below would discard what the user
    // typed.
    ApplyIfModified();
    FListBox->clear();
    QStringList values;
    TCellEditInfo info;
    info.ValueList = &values;
    FGrid->GetCellEditInfo(col, row, info);
    FListBox->addItems(values);
    FEditType = info.EditType;
    // Read before UpdatePosition, which can hand the focus to the grid and so lose the answer.
    const bool focus = hasFocus() || Focus;
    FSavedText.clear();
    FGrid->GetCellText(col, row, FSavedText);
    setText(FSavedText);
    setModified(false);
    setReadOnly(states.testFlag(csReadOnly) || FEditType == etDialogOnly);
    setEchoMode(QLineEdit::Normal);
    FSearchText.clear();
    UpdatePosition();
    // Set after UpdatePosition, because its path through HideEditor switches the mode off.
    FGrid->SetEditorMode(true);
    FUntouched = FGrid->ShowOptions().testFlag(soTextAutoSelect);
    if (FUntouched)
        selectAll();
    if (focus && isVisible())
        setFocus(Qt::OtherFocusReason);
}

// Switches editor mode off even when the editor is already hidden. For a visible one it closes the
// list without taking an item, applies modified text, passes the focus to the grid and hides.
void TDovValueEditor::HideEditor()
{
    FGrid->SetEditorMode(false);
    if (FHiding || !isVisible())
        return;
    if (FDroppedDown)
        CloseUp(false);
    // Can throw when the grid refuses the text. FHiding is raised only after this, so an exception
    // leaves the editor visible and the flag down.
    ApplyIfModified();
    FListBox->clear();
    // Moving the focus sends focusOutEvent at once, and that handler would call HideEditor again;
    // the flag makes it return early.
    FHiding = true;
    if (hasFocus()) {
        FGrid->FFocusFromEditor = true;
        FGrid->setFocus(Qt::OtherFocusReason);
        FGrid->FFocusFromEditor = false;
    }
    const QRect was = geometry();
    hide();
    FHiding = false;
    FGrid->viewport()->update(was);
}

// Writes the text to the grid's current cell whether or not it is modified. FSavedText changes
// only after the write has succeeded, so it remains the text that Escape or a failed write returns
// to.
void TDovValueEditor::ApplyText()
{
    QString text = this->text();
    try {
        FGrid->SetCellText(FGrid->CurCol(), FGrid->CurRow(), text);
        setModified(false);
    } catch (...) {
        // The refused text is replaced and the flag cleared before the exception goes on;
        // otherwise the next ApplyIfModified, for example when hiding, would try the same text
        // again.
        ShowText(FSavedText);
        setModified(false);
        throw;
    }
    FSavedText = text;
    ShowText(text);
    // The width of an editor with a button can depend on its text, so it is measured again for the
    // text just applied.
    if (HasButton()) {
        QRect r;
        if (GetEditorRect(r))
            SetEditorBounds(r);
    }
    if (FGrid->ShowOptions().testFlag(soTextAutoSelect))
        selectAll();
    FGrid->InvalidateCell(FGrid->CurCol(), FGrid->CurRow(), FGrid->RepaintRowOnApply());
}

void TDovValueEditor::ApplyIfModified()
{
    // The flag is set by the user's typing and, explicitly, by SearchList and by a dialog that
    // changed the text.
    if (isModified())
        ApplyText();
}

void TDovValueEditor::RevertText()
{
    if (!isModified())
        return;
    ShowText(FSavedText);
    setModified(false);
}

// Computes the editor's bounds inside the current cell. It returns false, with R not meant for
// use, when the cell starts left of the marker column's edge; UpdatePosition then hides the
// editor.
bool TDovValueEditor::GetEditorRect(QRect &R)
{
    R = FGrid->GetCellRect(FGrid->CurCol(), FGrid->CurRow(), true);
    if (R.left() < FGrid->MarkerW())
        return false;
    // Leaves the cell's last pixel column and row uncovered.
    R.adjust(0, 0, -1, -1);
    const int maxWidth = FGrid->MaxEditorWidth();
    // A wide cell does not push the button far from its text. With a limit of 150, a cell of 400
    // and a button of 16, a text 50 wide gives max(150, 71) = 150, and one 200 wide gives 221; the
    // cell's own width is the upper bound.
    if (HasButton() && maxWidth > 0 && R.width() > maxWidth) {
        const int wanted = fontMetrics().horizontalAdvance(text()) + FButtonWidth + 5;
        R.setWidth(std::min(R.width(), std::max(maxWidth, wanted)));
    }
    // The button sits at the right end, so a cell running past the viewport is cut there to keep
    // the button in view.
    R.setRight(std::min(R.right(), FGrid->viewport()->rect().right()));
    return true;
}

void TDovValueEditor::SetEditorBounds(const QRect &R)
{
    setGeometry(R);
    // The right margin grows by the button's width, so text and caret never run under the button.
    setTextMargins(2, 1, 1 + (HasButton() ? FButtonWidth : 0), 0);
}

void TDovValueEditor::UpdatePosition()
{
    QRect r;
    if (!GetEditorRect(r)) {
        HideEditor();
        return;
    }
    const bool visible = FGrid->IsCellVisible(FGrid->CurCol(), FGrid->CurRow());
    SetEditorBounds(r);
    // The current cell is scrolled out of view: the grid takes the focus, and FHiding stops
    // focusOutEvent from ending the edit. Text and editor mode survive, and a later call shows the
    // editor again when the cell is back in view.
    if (!visible && hasFocus()) {
        FHiding = true;
        FGrid->FFocusFromEditor = true;
        FGrid->setFocus(Qt::OtherFocusReason);
        FGrid->FFocusFromEditor = false;
        FHiding = false;
    }
    setVisible(visible);
    update();
}

void TDovValueEditor::ButtonClick()
{
    FButtonPressed = false;
    if (FEditType == etValueList || FEditType == etValueListOnly) {
        // A mouse press on the button over an open list has set FCloseOnButton, and the list then
        // closes without taking its item. Without that flag an open list closes and its current
        // item is applied.
        if (FDroppedDown || FCloseOnButton)
            CloseUp(!FCloseOnButton);
        else
            DropDown();
    } else if (FEditType == etDialog || FEditType == etDialogOnly) {
        QString text = this->text();
        // While the dialog is open it has the focus; this flag keeps focusOutEvent from hiding the
        // editor. It is reset on an exception too, or losing the focus would no longer end an
        // edit.
        FInDialog = true;
        bool changed = false;
        try {
            changed = FGrid->ExecDialog(FGrid->CurCol(), FGrid->CurRow(), text);
        } catch (...) {
            FInDialog = false;
            throw;
        }
        FInDialog = false;
        // The dialog's result is only marked as modified here and reaches the grid with the next
        // ApplyIfModified. The mark follows ShowText because setText clears it.
        if (changed) {
            ShowText(text);
            setModified(true);
        }
    }
    update();
}

void TDovValueEditor::DropDown()
{
    FListBox->PlaceAndShow();
    FDroppedDown = true;
    FCloseOnButton = false;
    update();
    setFocus(Qt::OtherFocusReason);
}

// The list is hidden and FDroppedDown cleared before anything is applied, so an ApplyText that
// throws leaves the list closed. An empty list has no current item, and nothing is applied then.
void TDovValueEditor::CloseUp(bool Accept)
{
    FListBox->hide();
    FDroppedDown = false;
    update();
    if (isVisible())
        setFocus(Qt::OtherFocusReason);
    QListWidgetItem *item = FListBox->currentItem();
    if (Accept && item) {
        ShowText(item->text());
        ApplyText();
    }
}

// Completes the typed prefix to the first item that starts with it, ignoring case. Text that
// matches no item is shown as typed, with the caret at its end.
void TDovValueEditor::SearchList()
{
    const QList<QListWidgetItem *> found = FListBox->findItems(FSearchText, Qt::MatchStartsWith);
    if (found.isEmpty()) {
        ShowText(FSearchText);
        setCursorPosition(int(FSearchText.size()));
    } else {
        const QString item = found.first()->text();
        FListBox->setCurrentItem(found.first());
        ShowText(item);
        // The negative length selects backwards from the end, which leaves the caret right after
        // the prefix, where KeyPress expects it. For "re" and the item "Red" this is
        // setSelection(3, -1): "d" is selected and the caret stands at 2.
        setSelection(int(item.size()), int(FSearchText.size() - item.size()));
    }
    setModified(true);
}

bool TDovValueEditor::KeyPress(QChar Key)
{
    // Control characters whose keys KeyDown handles are swallowed, so they never get into the
    // text.
    if (Key == QLatin1Char('\t') || Key == QLatin1Char('\n') || Key == QLatin1Char('\r') ||
        Key == QChar(0x1B))
        return true;
    if (FEditType != etValueList && FEditType != etValueListOnly)
        return false;
    const QString current = text();
    const int length = int(current.size());
    const int selEnd = hasSelectedText() ? selectionEnd() : cursorPosition();
    bool searching = false;
    // A search goes on in three cases: the caret follows the prefix and the rest is selected or
    // empty; the caret is at the end with no selection, and the whole text becomes the prefix; or
    // all is selected, and the prefix starts empty. With the caret elsewhere the line edit handles
    // the character.
    if (cursorPosition() == FSearchText.size() &&
        current.startsWith(FSearchText, Qt::CaseInsensitive) && selEnd == length) {
        searching = true;
    } else if (cursorPosition() == length && !hasSelectedText()) {
        searching = true;
        FSearchText = current;
    } else if (hasSelectedText() && selectedText().size() == length) {
        searching = true;
        FSearchText.clear();
    }
    if (!searching)
        return false;
    if (Key >= QLatin1Char(' ')) {
        FSearchText += Key;
        SearchList();
        return true;
    }
    if (Key == QLatin1Char('\b') && !FSearchText.isEmpty()) {
        // Backspace shortens the prefix and completes it afresh; deleting just the selected
        // completion would bring the same item back on the next key.
        FSearchText.chop(1);
        SearchList();
        return true;
    }
    return false;
}

bool TDovValueEditor::KeyDown(int Key, Qt::KeyboardModifiers Modifiers)
{
    const bool plain = Modifiers == Qt::NoModifier || Modifiers == Qt::KeypadModifier;
    // With the list open, the navigation keys go to the list. Other keys return false and go on to
    // KeyPress, so typing still searches.
    if (FDroppedDown) {
        switch (Key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Up:
        case Qt::Key_Down: {
            QKeyEvent forwarded(QEvent::KeyPress, Key, Modifiers);
            QCoreApplication::sendEvent(FListBox, &forwarded);
            return true;
        }
        default:
            return false;
        }
    }
    // The text is applied first because ApplyText writes to the current cell, which the grid's key
    // handling may change. If applying throws, the grid does not get the key.
    const auto toGrid = [&] {
        ApplyIfModified();
        FGrid->KeyDown(Key, Modifiers);
        return true;
    };
    switch (Key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return toGrid();
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Alt with Up or Down works like the button; a text changed by a dialog is applied at
        // once.
        if (Modifiers.testFlag(Qt::AltModifier)) {
            ButtonClick();
            ApplyIfModified();
            return true;
        }
        return toGrid();
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter applies even unmodified text. With a modifier such as Ctrl it is consumed without
        // effect.
        if (plain)
            ApplyText();
        return true;
    case Qt::Key_Escape:
        RevertText();
        return true;
    case Qt::Key_Home:
    case Qt::Key_End:
        if (Modifiers == Qt::ControlModifier)
            return toGrid();
        return false;
    case Qt::Key_Left:
        if (plain && cursorPosition() == 0 && !hasSelectedText())
            return toGrid();
        return false;
    case Qt::Key_Right:
        if (plain) {
            const int length = int(text().size());
            // Right leaves the cell when the whole text is selected or the caret is at the end
            // without a selection; a partial selection stays with the line edit.
            const bool atEnd = hasSelectedText() ? selectionEnd() == length && selectionStart() == 0
                                                 : cursorPosition() == length;
            if (atEnd)
                return toGrid();
        }
        return false;
    case Qt::Key_F2:
        deselect();
        return false;
    default:
        return false;
    }
}

// Returning from ShortcutOverride without accepting it leaves the key to the shortcut. Tab goes
// straight to keyPressEvent when soTabs is on, because QWidget's own event handling would use it
// to move the focus.
bool TDovValueEditor::event(QEvent *Event)
{
    // A command of the panels around the grid keeps its key while a cell is
    // edited, even one the line edit would take (Ctrl+Insert copies).
    if (Event->type() == QEvent::ShortcutOverride &&
        IsPanelShortcut(this, *static_cast<QKeyEvent *>(Event)))
        return true;
    if (Event->type() == QEvent::KeyPress && FGrid->ShowOptions().testFlag(soTabs)) {
        auto *key = static_cast<QKeyEvent *>(Event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QLineEdit::event(Event);
}

void TDovValueEditor::keyPressEvent(QKeyEvent *Event)
{
    FUntouched = false;
    bool taken = false;
    RunGuarded(FGrid, [&] {
        taken = KeyDown(Event->key(), Event->modifiers());
        if (taken)
            return;
        QChar key;
        // Backspace is mapped by key code, so KeyPress gets the same character whatever text the
        // event carries.
        if (Event->key() == Qt::Key_Backspace)
            key = QLatin1Char('\b');
        else if (!Event->text().isEmpty())
            key = Event->text().at(0);
        if (!key.isNull())
            taken = KeyPress(key);
    });
    if (taken) {
        Event->accept();
        return;
    }
    QLineEdit::keyPressEvent(Event);
    // An unaccepted key event goes on to the parent widgets, so F2 is accepted here after the line
    // edit has seen it.
    if (Event->key() == Qt::Key_F2)
        Event->accept();
}

void TDovValueEditor::focusInEvent(QFocusEvent *Event)
{
    QLineEdit::focusInEvent(Event);
    if (isVisible() && !FHiding)
        RunGuarded(FGrid, [this] { UpdatePosition(); });
}

void TDovValueEditor::focusOutEvent(QFocusEvent *Event)
{
    QLineEdit::focusOutEvent(Event);
    // A menu popping up or the window losing activation keeps the focus
    // inside the editor: only a move to another control ends the edit.
    if (Event->reason() == Qt::PopupFocusReason || Event->reason() == Qt::ActiveWindowFocusReason ||
        FHiding)
        return;
    SetButtonLook(false, false);
    RunGuarded(FGrid, [this] {
        if (FDroppedDown)
            CloseUp(false);
        if (FInDialog)
            return;
        // The focus has already moved when this runs, so HideEditor skips its own focus handover
        // and the flag has to be raised here, before the grid gets its focus-in event.
        if (QApplication::focusWidget() == FGrid)
            FGrid->FFocusFromEditor = true;
        HideEditor();
    });
}

void TDovValueEditor::SetButtonLook(bool Hot, bool Pressed)
{
    if (Hot == FButtonHot && Pressed == FButtonPressed)
        return;
    FButtonHot = Hot;
    FButtonPressed = Pressed;
    update();
}

void TDovValueEditor::mousePressEvent(QMouseEvent *Event)
{
    const int x = Event->position().toPoint().x();
    // Recorded before ButtonClick, which reads it to decide whether the open list closes or a new
    // one drops down.
    if (Event->button() == Qt::LeftButton)
        FCloseOnButton = FDroppedDown && IsOverButton(x);
    if (Event->button() == Qt::LeftButton && IsOverButton(x)) {
        SetButtonLook(FButtonHot, true);
        RunGuarded(FGrid, [this] { ButtonClick(); });
        return;
    }
    // The first click is not passed on, since the line edit would place the caret and drop the
    // selection.
    if (Event->button() == Qt::LeftButton && FUntouched) {
        FUntouched = false;
        setFocus(Qt::MouseFocusReason);
        return;
    }
    QLineEdit::mousePressEvent(Event);
}

void TDovValueEditor::ClickAt(QPoint Pos)
{
    if (std::exchange(FUntouched, false))
        return;
    setCursorPosition(cursorPositionAt(Pos));
}

// Qt delivers the second press of a double click here and not to mousePressEvent. Anywhere in the
// editor it acts as a button click; outside the button the line edit gets it as well.
void TDovValueEditor::mouseDoubleClickEvent(QMouseEvent *Event)
{
    SetButtonLook(FButtonHot, true);
    RunGuarded(FGrid, [this] { ButtonClick(); });
    if (!IsOverButton(Event->position().toPoint().x()))
        QLineEdit::mouseDoubleClickEvent(Event);
}

void TDovValueEditor::mouseMoveEvent(QMouseEvent *Event)
{
    const bool over = IsOverButton(Event->position().toPoint().x());
    if (Event->buttons() == Qt::NoButton)
        SetButtonLook(over && isEnabled(), FButtonPressed);
    setCursor(over ? Qt::ArrowCursor : Qt::IBeamCursor);
    QLineEdit::mouseMoveEvent(Event);
}

void TDovValueEditor::mouseReleaseEvent(QMouseEvent *Event)
{
    SetButtonLook(FButtonHot, false);
    QLineEdit::mouseReleaseEvent(Event);
}

void TDovValueEditor::leaveEvent(QEvent *Event)
{
    SetButtonLook(false, FButtonPressed);
    QLineEdit::leaveEvent(Event);
}

void TDovValueEditor::wheelEvent(QWheelEvent *Event)
{
    if (FDroppedDown) {
        // Sent to the viewport, from where the scroll area routes it to the list's own wheelEvent.
        QCoreApplication::sendEvent(FListBox->viewport(), Event);
        return;
    }
    FGrid->WheelScroll(Event);
    Event->accept();
}

void TDovValueEditor::paintEvent(QPaintEvent *Event)
{
    QLineEdit::paintEvent(Event);
    if (!HasButton())
        return;
    QPainter painter(this);
    QStyleOptionButton option;
    option.initFrom(this);
    option.rect = QRect(width() - FButtonWidth, 0, FButtonWidth, height());
    option.state |= QStyle::State_Raised;
    // The button also looks pressed for as long as the list is open.
    if (FButtonPressed || FDroppedDown)
        option.state = (option.state & ~QStyle::State_Raised) | QStyle::State_Sunken;
    if (FButtonHot)
        option.state |= QStyle::State_MouseOver;
    style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter, this);
    const bool list = FEditType == etValueList || FEditType == etValueListOnly;
    DrawCellImage(painter, option.rect, GridImages(), true, list ? giDropDown : giDialog);
}

void TDovValueEditor::contextMenuEvent(QContextMenuEvent *Event)
{
    if (FGrid->PopupMenuAt(Event->globalPos()))
        Event->accept();
    else
        QLineEdit::contextMenuEvent(Event);
}
