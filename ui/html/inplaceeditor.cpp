/*
 * Lays a line edit over a field of an HTML panel and gives it an arrow button that opens a popup
 * laid out from markup. Move places the editor from a rectangle in the panel's content, less the
 * scroll offset. Keys go first to the open popup or the panel where they concern them, and the
 * rest to the line edit; losing the focus to another control ends the edit through the panel. The
 * popup is made on first use and filled again at each opening. FPanel is null under a parent of
 * another type, and the panel steps are then skipped.
 */
#include "ui/html/inplaceeditor.h"

#include "ui/html/htmlpanel.h"
#include "ui/html/popupwindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleOption>

// Sets the popup under the editor with their right edges in line, or above it if there is no room
// below. On a screen of 800 by 600, an editor at 100,560 of 200 by 20 and a popup of 150 by 80
// first give 150,580; 660 exceeds 600, so y becomes 480. QRect's right and bottom are inclusive,
// hence the + 1. The last step keeps the top left corner on the screen when the popup is too large
// for it.
QPoint DropDownPosition(const QRect &Editor, const QSize &Size, const QRect &Screen)
{
    int x = Editor.right() + 1 - Size.width();
    int y = Editor.bottom() + 1;
    if (y + Size.height() > Screen.bottom() + 1)
        y = Editor.top() - Size.height();
    if (x + Size.width() > Screen.right() + 1)
        x = Screen.right() + 1 - Size.width();
    return QPoint(std::max(x, Screen.left()), std::max(y, Screen.top()));
}

TDovEditButton::TDovEditButton(TDovInplaceExprEditor *Editor) : QWidget(Editor), FEditor(Editor)
{
    // Otherwise the button would inherit the text cursor of the line edit.
    setCursor(Qt::ArrowCursor);
    // paintEvent fills the whole button, so Qt need not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TDovEditButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    if (MouseInside || Pressed) {
        option.state |= Pressed ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &painter, this);
    }
    option.rect = rect().adjusted(3, 3, -3, -3);
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &painter, this);
}

void TDovEditButton::enterEvent(QEnterEvent *Event)
{
    MouseInside = true;
    update();
    QWidget::enterEvent(Event);
}

void TDovEditButton::leaveEvent(QEvent *Event)
{
    MouseInside = false;
    update();
    QWidget::leaveEvent(Event);
}

void TDovEditButton::mousePressEvent(QMouseEvent *Event)
{
    if (Event->button() != Qt::LeftButton)
        return;
    Pressed = true;
    update();
    FEditor->ToggleDropDown();
}

void TDovEditButton::mouseReleaseEvent(QMouseEvent *)
{
    Pressed = false;
    update();
}

// Showing or hiding the button changes the room left for the text.
void TDovEditButton::showEvent(QShowEvent *Event)
{
    QWidget::showEvent(Event);
    FEditor->UpdateEditRect();
}

void TDovEditButton::hideEvent(QHideEvent *Event)
{
    QWidget::hideEvent(Event);
    FEditor->UpdateEditRect();
}

TDovInplaceExprEditor::TDovInplaceExprEditor(QWidget *Panel)
    : QLineEdit(Panel), FButton(new TDovEditButton(this))
{
    // Hidden explicitly, or the button would appear together with the editor.
    FButton->hide();
    setFrame(false);
    setFocusPolicy(Qt::ClickFocus);
    FPanel = qobject_cast<TDovCustomHTMLPanel *>(Panel);
    // Positions are given relative to the viewport, so the editor has to be its child and not the
    // panel's.
    if (FPanel)
        setParent(FPanel->viewport());
    hide();
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (FPanel)
            FPanel->AdjustEditorWidth();
    });
}

TDovPopupWindow *TDovInplaceExprEditor::Popup()
{
    if (!FPopup)
        FPopup = CreatePopupWindow();
    return FPopup;
}

TDovPopupWindow *TDovInplaceExprEditor::CreatePopupWindow()
{
    auto *popup = new TDovPopupWindow(this);
    if (FPanel) {
        // The handlers are copied once, when the popup is made, so the panel's must be set before
        // that.
        popup->HtmlText()->OnGetImage = FPanel->HtmlText()->OnGetImage;
        popup->HtmlText()->OnGetControl = FPanel->HtmlText()->OnGetControl;
        popup->OnURLClick = [this](QObject *Sender, const QPoint &MousePos, const QString &URL) {
            FPanel->PopupURLClick(Sender, MousePos, URL);
        };
    }
    return popup;
}

void TDovInplaceExprEditor::Move(const TTextRect &Rect)
{
    InternalMove(Rect, true);
}

void TDovInplaceExprEditor::InternalMove(const TTextRect &Rect, bool Redraw)
{
    const QPoint offset = FPanel ? FPanel->ScrollOffset() : QPoint();
    // Leaves one pixel free on each side. With a scroll offset of 0,30, the rectangle 10,40,110,60
    // becomes 11,11,109,29. A field at most 2 pixels wide or high comes out empty and hides the
    // editor.
    const TTextRect r{Rect.Left + 1 - offset.x(), Rect.Top + 1 - offset.y(),
                      Rect.Right - 1 - offset.x(), Rect.Bottom - 1 - offset.y()};
    if (r.IsEmpty()) {
        Hide();
        return;
    }
    // Read before show(), which changes the answer.
    const bool wasHidden = isHidden();
    setGeometry(r.ToQRect());
    show();
    if (wasHidden || Redraw)
        Invalidate();
    if (FPanel && FPanel->hasFocus())
        setFocus(Qt::OtherFocusReason);
    UpdateButton();
}

void TDovInplaceExprEditor::Hide()
{
    if (!isVisible())
        return;
    // Asked before CloseUp, which may itself give the editor the focus.
    const bool hadFocus = hasFocus();
    CloseUp();
    setModified(false);
    clear();
    Invalidate();
    hide();
    if (hadFocus && FPanel)
        FPanel->setFocus(Qt::OtherFocusReason);
}

void TDovInplaceExprEditor::SetDropDownHtml(const QString &S)
{
    if (S == FDropDownHtml)
        return;
    // An empty markup takes the button away and closes the popup; any other refills an open popup
    // in place.
    FDropDownHtml = S;
    FButton->setVisible(!S.isEmpty());
    UpdateButton();
    if (S.isEmpty())
        CloseUp();
    else if (IsDroppedDown())
        UpdatePopup();
}

bool TDovInplaceExprEditor::IsDroppedDown() const
{
    return FPopup && FPopup->isVisible();
}

void TDovInplaceExprEditor::DropDown()
{
    FSavedActiveWindow = QApplication::activeWindow();
    // Comes before the position is worked out, which needs the popup's new size.
    UpdatePopup();
    TDovPopupWindow *popup = Popup();
    const QRect editor(mapToGlobal(QPoint(0, 0)), size());
    // The screen the editor stands on, of several.
    const QScreen *screen = QGuiApplication::screenAt(editor.center());
    if (!screen)
        screen = this->screen();
    // With no screen known, a very large area keeps the popup below the editor.
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 16, 1 << 16);
    // The editor keeps the focus while the popup is open, since keyPressEvent passes the popup its
    // keys.
    if (isVisible())
        setFocus(Qt::OtherFocusReason);
    if (FPanel)
        popup->OnControlShow = [this](QObject *Sender, QWidget *Control) {
            FPanel->DoControlShow(Sender, Control);
        };
    popup->ShowAt(DropDownPosition(editor, popup->size(), area));
}

void TDovInplaceExprEditor::CloseUp()
{
    if (!FPopup)
        return;
    // Ends a mouse grab still held, so that it does not outlast the popup.
    if (QWidget *grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    if (isVisible())
        setFocus(Qt::OtherFocusReason);
    FPopup->hide();
}

void TDovInplaceExprEditor::ToggleDropDown()
{
    if (IsDroppedDown())
        CloseUp();
    else
        DropDown();
}

void TDovInplaceExprEditor::UpdatePopup()
{
    TDovPopupWindow *popup = Popup();
    if (FPanel)
        popup->setFont(FPanel->font());
    THtmlText *text = popup->HtmlText();
    // Needed even for the same markup: SetHtml ignores an equal text, and CalcLayout does not
    // notice the font set above.
    text->Invalidate();
    // A width of -1 lets the content decide how wide the popup gets.
    text->SetWidth(-1);
    text->SetHtml(FDropDownHtml);
    popup->LayoutText();
    text->PlaceControls(popup->viewport(), 0, 0);
    const QPoint extent = text->Extent();
    const int frame = 2 * TDovPopupWindow::FrameWidth;
    popup->resize(extent.x() + frame, extent.y() + frame);
}

void TDovInplaceExprEditor::UpdateButton()
{
    if (!FButton->isHidden())
        FButton->setGeometry(width() - height(), 0, height(), height());
    UpdateEditRect();
}

void TDovInplaceExprEditor::UpdateEditRect()
{
    // Tests isHidden and not isVisible, because the button also counts as not visible while the
    // editor itself is hidden.
    setTextMargins(0, 0, FButton->isHidden() ? 0 : FButton->width() + 2, 0);
}

void TDovInplaceExprEditor::Invalidate()
{
    update();
    // The editor is a child of the viewport, so its geometry is already in the viewport's
    // coordinates.
    if (FPanel)
        FPanel->viewport()->update(geometry());
}

void TDovInplaceExprEditor::SetFocus()
{
    if (isVisible())
        setFocus(Qt::OtherFocusReason);
}

void TDovInplaceExprEditor::keyPressEvent(QKeyEvent *Event)
{
    // The keypad mark is dropped so that keys of the numeric pad match as well.
    const Qt::KeyboardModifiers modifiers = Event->modifiers() & ~Qt::KeypadModifier;
    const int key = Event->key();
    // Tested first, as a shortcut such as Alt+Down would otherwise be handed on below as a plain
    // Down.
    if (FPanel && !FPanel->DropDownKey.isEmpty() &&
        QKeySequence(QKeyCombination(modifiers, Qt::Key(key))) == FPanel->DropDownKey) {
        DropDown();
        Event->accept();
        return;
    }
    // The first Escape only closes the popup; the next one reaches the panel.
    if (key == Qt::Key_Escape && IsDroppedDown()) {
        CloseUp();
        Event->accept();
        return;
    }
    const bool plain = modifiers == Qt::NoModifier;
    if (key == Qt::Key_Right && plain && IsDroppedDown() && FPopup->FocusedBlock() &&
        FPopup->FocusedBlock()->Kind == tbkMenu) {
        // Right on a drop-down entry that opens a menu opens it.
        FPopup->HandleKey(Event);
        Event->accept();
        return;
    }
    // Insert and F2 count only without modifiers, so that Shift+Insert and the like stay with the
    // line edit. The arrows, Enter and Escape are handed on with any modifier.
    const bool handedOn = ((key == Qt::Key_Tab || key == Qt::Key_Backtab) &&
                           (plain || modifiers == Qt::ShiftModifier)) ||
                          key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Up ||
                          key == Qt::Key_Down || key == Qt::Key_Escape ||
                          ((key == Qt::Key_Insert || key == Qt::Key_F2) && plain);
    if (handedOn) {
        // Enter follows a link chosen in the drop-down; with none chosen it
        // takes the text typed.
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        // The popup is asked first, and the panel gets the key only if the popup did not use it.
        const bool used =
            IsDroppedDown() && (!enter || FPopup->FocusedBlock()) && FPopup->HandleKey(Event);
        if (!used && FPanel)
            FPanel->HandleKey(Event);
        // Accepted even when nobody used it, or Qt would pass the key on to the parent widget as
        // well.
        Event->accept();
        return;
    }
    QLineEdit::keyPressEvent(Event);
}

void TDovInplaceExprEditor::focusOutEvent(QFocusEvent *Event)
{
    QLineEdit::focusOutEvent(Event);
    // Focus going to another control of the window ends the edit; a window
    // switch does not.
    if (Event->reason() != Qt::ActiveWindowFocusReason && Event->reason() != Qt::PopupFocusReason &&
        FPanel && isVisible()) {
        // The panel learns of the click before EndEdit runs.
        if (Event->reason() == Qt::MouseFocusReason)
            FPanel->EditEndedByClick();
        CloseUp();
        FPanel->EndEdit(true, false);
    }
}

void TDovInplaceExprEditor::resizeEvent(QResizeEvent *Event)
{
    QLineEdit::resizeEvent(Event);
    // Keeps the button square and at the right edge.
    UpdateButton();
}

void TDovInplaceExprEditor::mouseDoubleClickEvent(QMouseEvent *Event)
{
    // Handed on to the panel.
    Event->ignore();
}

void TDovInplaceExprEditor::wheelEvent(QWheelEvent *Event)
{
    // An ignored event goes on to the parent widget, so the wheel is not lost over the editor.
    Event->ignore();
}
