/*
 * Paints a caption with an optional image as a link or a flat button, and turns mouse, keyboard
 * and shortcut input into Click. Changes of caption, image or font go through AdjustSize, which
 * refits the widget while FAutoSize is on. A bound action is the source of caption, tool tip,
 * visibility, enabled and checked state, and overwrites them whenever it reports a change. FActive
 * says whether Enter belongs to this button and follows the focus within its window. Enter and
 * Escape arrive through the button's own key events or through an event filter on the window.
 */
#include "ui/controls/linkbutton.h"

#include "ui/colors/qtcolors.h"
#include "ui/controls/action.h"
#include "ui/controls/imagelist.h"
#include "ui/controls/toolpanel.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QShortcut>

TDovLinkButton::TDovLinkButton(QWidget *Parent) : QWidget(Parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(65, 17);
    setCursor(Qt::PointingHandCursor);
    // Focus is followed application-wide because FActive also depends on other widgets getting it.
    // Passing this as the context ends the connection with the button.
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget *, QWidget *Now) { FocusChanged(Now); });
    UpdateColor();
    AdjustSize();
}

TDovLinkButton::~TDovLinkButton() = default;

void TDovLinkButton::SetStyle(TLinkButtonStyle Value)
{
    FStyle = Value;
    setCursor(FStyle == lbsLink ? Qt::PointingHandCursor : Qt::ArrowCursor);
    UpdateColor();
    update();
}

void TDovLinkButton::SetTransparent(bool Value)
{
    FTransparent = Value;
    UpdateColor();
}

// A transparent link is not see-through: it is filled with the parent's background colour. That
// replaces a colour given by SetColor, whereas in the other cases FColor stays as it was.
void TDovLinkButton::UpdateColor()
{
    if (FTransparent && FStyle == lbsLink && parentWidget())
        FColor = FromQColor(parentWidget()->palette().color(parentWidget()->backgroundRole()));
    update();
}

void TDovLinkButton::SetLayout(TTextLayout Value)
{
    FLayout = Value;
    update();
}

void TDovLinkButton::SetAutoSize(bool Value)
{
    FAutoSize = Value;
    if (FAutoSize)
        AdjustSize();
}

void TDovLinkButton::SetShowAccelChar(bool Value)
{
    FShowAccelChar = Value;
    UpdateShortcut();
    AdjustSize();
}

void TDovLinkButton::SetDefault(bool Value)
{
    FDefault = Value;
    // Holds until the next focus change within the window, when FocusChanged decides again.
    FActive = FDefault;
    update();
}

void TDovLinkButton::SetImages(TDovImageList *Value)
{
    FImages = Value;
    if (!FImages)
        FImageIndex = -1;
    AdjustSize();
}

void TDovLinkButton::SetImageIndex(int Value)
{
    // The index is checked against the current list, so the images must be set first; otherwise it
    // ends up as -1.
    FImageIndex = FImages && FImages->IsValidIndex(Value) ? Value : -1;
    AdjustSize();
}

void TDovLinkButton::SetImageRight(bool Value)
{
    FImageRight = Value;
    update();
}

void TDovLinkButton::SetCaption(const QString &Value)
{
    FCaption = Value;
    UpdateShortcut();
    AdjustSize();
}

void TDovLinkButton::SetColor(TColor Value)
{
    FColor = Value;
    update();
}

void TDovLinkButton::SetTabStop(bool Value)
{
    setFocusPolicy(Value ? Qt::StrongFocus : Qt::NoFocus);
}

void TDovLinkButton::SetChecked(bool Value)
{
    if (FChecked == Value)
        return;
    // Set before the action is told, whose changed signal leads back into ActionChanged. That
    // writes FChecked directly and does not call SetChecked, so the two do not loop.
    FChecked = Value;
    if (FAction && FAction->isCheckable())
        FAction->setChecked(Value);
    update();
}

void TDovLinkButton::SetAction(QAction *Value)
{
    // The old action must no longer drive this button once another, or none, is bound.
    if (FAction)
        disconnect(FAction, nullptr, this, nullptr);
    FAction = Value;
    if (!FAction)
        return;
    connect(FAction, &QAction::changed, this, &TDovLinkButton::ActionChanged);
    ActionChanged();
}

void TDovLinkButton::ActionChanged()
{
    setEnabled(FAction->isEnabled());
    setVisible(FAction->isVisible());
    setToolTip(FAction->toolTip());
    FChecked = FAction->isChecked();
    // A plain QAction leaves the image list and index as they are; only a TDovAction brings its
    // own.
    if (auto *action = qobject_cast<TDovAction *>(FAction.data())) {
        FImages = action->GetImages();
        FImageIndex = FImages && FImages->IsValidIndex(action->GetImageIndex())
                          ? action->GetImageIndex()
                          : -1;
    }
    FCaption = FAction->text();
    UpdateShortcut();
    AdjustSize();
}

// The caption, action, popup menu and OnClick stay this button's own.
void TDovLinkButton::Assign(const TDovLinkButton &Source)
{
    FLayout = Source.FLayout;
    FAutoSize = Source.FAutoSize;
    FShowAccelChar = Source.FShowAccelChar;
    FTransparent = Source.FTransparent;
    FDefault = Source.FDefault;
    FCancel = Source.FCancel;
    FStyle = Source.FStyle;
    FImages = Source.FImages;
    FImageIndex = Source.FImageIndex;
    SetStyle(FStyle);
    AdjustSize();
}

void TDovLinkButton::UpdateShortcut()
{
    delete FShortcut;
    // Cleared before the early return below, or the next call would delete the same shortcut
    // twice.
    FShortcut = nullptr;
    // A caption such as "&Save" gives Alt+S where the platform uses mnemonics; a caption without
    // one gives an empty key and so no shortcut.
    const QKeySequence key = QKeySequence::mnemonic(FCaption);
    if (!FShowAccelChar || key.isEmpty())
        return;
    FShortcut = new QShortcut(key, this);
    connect(FShortcut, &QShortcut::activated, this, [this] {
        if (isEnabled())
            Click();
    });
}

bool TDovLinkButton::HasImage() const
{
    return FImages && FImages->IsValidIndex(FImageIndex);
}

// The width includes a gap of 4 pixels: a 16 by 16 image takes 20 by 16.
QSize TDovLinkButton::ImageArea() const
{
    return HasImage() ? QSize(FImages->Width() + 4, FImages->Height()) : QSize(0, 0);
}

void TDovLinkButton::AdjustSize()
{
    if (!FAutoSize) {
        update();
        return;
    }
    QString text = FCaption;
    // An empty caption, or a lone accelerator mark that shows nothing, still needs something to
    // measure.
    if (text.isEmpty() || (FShowAccelChar && text == QStringLiteral("&")))
        text += u' ';
    const int flags = Qt::TextExpandTabs | (FShowAccelChar ? Qt::TextShowMnemonic : 0);
    const QRect measured = fontMetrics().boundingRect(rect(), flags, text);
    // A text measured as 50 by 14 with a 16-pixel image gives 50 + 20 + 8 = 78 wide and 14 + 2 =
    // 16 high.
    resize(measured.width() + ImageArea().width() + 4 + 4, measured.height() + 2);
    update();
}

// Does not test whether the button is enabled; that is up to the callers. With an action bound,
// OnClick and the popup menu are not used. OnClick must leave the button alive, since FPopupMenu
// is read after it.
void TDovLinkButton::Click()
{
    FDown = false;
    update();
    if (FAction) {
        FAction->trigger();
        return;
    }
    if (OnClick)
        OnClick(this);
    if (FPopupMenu)
        FPopupMenu->popup(mapToGlobal(QPoint(0, height())));
}

void TDovLinkButton::DrawCaption(QPainter &Painter, const QRect &Rect, int Flags)
{
    QString text = FCaption;
    // The text is drawn with mnemonics on in either case, so a literal mark has to be doubled:
    // "A&B" becomes "A&&B" and shows as "A&B".
    if (!FShowAccelChar)
        text.replace(QStringLiteral("&"), QStringLiteral("&&"));
    Flags |= Qt::TextShowMnemonic;
    if (layoutDirection() == Qt::RightToLeft)
        Flags |= Qt::AlignRight;
    QFont captionFont = font();
    captionFont.setUnderline(FHot && isEnabled() && FStyle == lbsLink);
    Painter.setFont(captionFont);
    if (isEnabled()) {
        Painter.setPen(palette().color(QPalette::WindowText));
        Painter.drawText(Rect, Flags, text);
        return;
    }
    // Disabled text looks engraved: a light copy one pixel down and right, then the dark one,
    // which must come last to lie on top.
    Painter.setPen(ColorToQColor(clBtnHighlight));
    Painter.drawText(Rect.translated(1, 1), Flags, text);
    Painter.setPen(ColorToQColor(clBtnShadow));
    Painter.drawText(Rect, Flags, text);
}

void TDovLinkButton::DrawImage(QPainter &Painter, const QPoint &Position)
{
    if (!HasImage())
        return;
    const int x = Position.x() + (FStyle == lbsButton ? 4 : 0);
    int y = Position.y();
    // Bottom and centre are reckoned from the widget's full height; Position's y counts only for
    // tlTop.
    if (FLayout == tlBottom)
        y = height() - FImages->Height();
    else if (FLayout == tlCenter)
        y = (height() - FImages->Height()) / 2;
    FImages->Draw(Painter, x, y, FImageIndex, isEnabled());
}

void TDovLinkButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (FStyle == lbsLink)
        PaintLink(painter);
    else
        PaintButton(painter);
}

void TDovLinkButton::PaintLink(QPainter &Painter)
{
    Painter.fillRect(rect(), ColorToQColor(FColor));
    QRect text = rect();
    const int imageWidth = ImageArea().width();
    if (FImageRight) {
        DrawImage(Painter, QPoint(width() - imageWidth, 0));
        text.setRight(text.right() - imageWidth);
    } else {
        DrawImage(Painter, QPoint(0, 0));
        text.setLeft(text.left() + imageWidth);
    }
    text.adjust(1, 1, -1, -1);
    // Indexed by TTextLayout, so the entries must keep that enum's order.
    static const int vertical[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    DrawCaption(Painter, text, Qt::TextSingleLine | Qt::TextExpandTabs | vertical[FLayout]);
    // The adjustment takes back the one-pixel inset, so the focus frame runs round the text and
    // not through it.
    if (GetTabStop() && hasFocus())
        DrawFocusRect(Painter, text.adjusted(-1, -1, 1, 1));
}

void TDovLinkButton::PaintButton(QPainter &Painter)
{
    // The first match wins: disabled, pressed, checked, then hot. A checked button therefore shows
    // no hover.
    TButtonState state = TButtonState::bsNormal;
    if (!isEnabled())
        state = TButtonState::bsDisabled;
    else if (FDown)
        state = TButtonState::bsPressed;
    else if (FChecked)
        state = TButtonState::bsChecked;
    else if (hasFocus() || FHot)
        state = TButtonState::bsHot;
    QRect inner = DrawButtonFrame(Painter, rect(), FColor, hasFocus() && FActive, FDefault, state);
    // Image and text are both placed from inner, so this moves them together while the button is
    // held down.
    if (state == TButtonState::bsPressed)
        inner.translate(1, 1);
    QRect text = inner;
    const int imageWidth = ImageArea().width();
    if (FImageRight) {
        // QRect's right() is the last pixel inside, hence the + 1. With a 16-pixel image the
        // position is 20 before the edge, and the 4 pixels DrawImage adds for this style make the
        // image end on it.
        DrawImage(Painter, QPoint(inner.right() + 1 - imageWidth, inner.top()));
        text.setRight(text.right() - imageWidth);
    } else {
        DrawImage(Painter, inner.topLeft());
        text.setLeft(text.left() + imageWidth);
    }
    text.setLeft(text.left() + (HasImage() ? imageWidth + 4 : 4));
    DrawCaption(Painter, text, Qt::TextSingleLine | Qt::AlignLeft | Qt::AlignVCenter);
}

void TDovLinkButton::enterEvent(QEnterEvent *Event)
{
    if (isEnabled()) {
        FHot = true;
        update();
    }
    QWidget::enterEvent(Event);
}

void TDovLinkButton::leaveEvent(QEvent *Event)
{
    FHot = false;
    update();
    QWidget::leaveEvent(Event);
}

void TDovLinkButton::mousePressEvent(QMouseEvent *Event)
{
    // A link has no pressed look; it fires on the release alone.
    if (Event->button() == Qt::LeftButton && FStyle == lbsButton) {
        FDown = true;
        update();
    }
    QWidget::mousePressEvent(Event);
}

void TDovLinkButton::mouseReleaseEvent(QMouseEvent *Event)
{
    if (Event->button() == Qt::LeftButton) {
        FDown = false;
        update();
        // Moving off the button before letting go calls the click off.
        if (rect().contains(Event->position().toPoint()))
            Click();
    }
    QWidget::mouseReleaseEvent(Event);
}

// The keypad's Enter carries KeypadModifier, so that one is allowed; other modifiers leave the key
// to others. A button without tab stop takes neither key. Enter goes by FActive, not FDefault, as
// the focus may have passed it to another link button.
bool TDovLinkButton::DialogKey(const QKeyEvent *Event)
{
    if (Event->modifiers() & ~Qt::KeypadModifier || !isEnabled() || !isVisible() ||
        focusPolicy() == Qt::NoFocus)
        return false;
    const bool enter = Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter;
    if ((enter && FActive) || (Event->key() == Qt::Key_Escape && FCancel)) {
        Click();
        return true;
    }
    return false;
}

void TDovLinkButton::keyPressEvent(QKeyEvent *Event)
{
    // Space only presses the button; keyReleaseEvent fires it.
    if (Event->key() == Qt::Key_Space && Event->modifiers() == Qt::NoModifier && isEnabled()) {
        FDown = true;
        update();
        return;
    }
    if (DialogKey(Event))
        return;
    QWidget::keyPressEvent(Event);
}

void TDovLinkButton::keyReleaseEvent(QKeyEvent *Event)
{
    // A held key sends a release with each repeat. Skipping those makes the button fire once, when
    // the key is really let go.
    if (FDown && !Event->isAutoRepeat()) {
        Click();
        return;
    }
    QWidget::keyReleaseEvent(Event);
}

bool TDovLinkButton::eventFilter(QObject *Watched, QEvent *Event)
{
    // Enter and Escape that no control of the window took come here.
    if (Watched == FWatchedWindow && Event->type() == QEvent::KeyPress &&
        DialogKey(static_cast<QKeyEvent *>(Event)))
        return true;
    return QWidget::eventFilter(Watched, Event);
}

void TDovLinkButton::showEvent(QShowEvent *Event)
{
    QWidget::showEvent(Event);
    // The window is looked up at each show, since the button may have been given another parent;
    // the filter then moves from the old window to the new one.
    if (FWatchedWindow != window()) {
        if (FWatchedWindow)
            FWatchedWindow->removeEventFilter(this);
        FWatchedWindow = window();
        // A button that is its own window gets the keys in keyPressEvent already.
        if (FWatchedWindow != this)
            FWatchedWindow->installEventFilter(this);
    }
    UpdateColor();
}

void TDovLinkButton::changeEvent(QEvent *Event)
{
    QWidget::changeEvent(Event);
    switch (Event->type()) {
    case QEvent::FontChange:
        AdjustSize();
        break;
    case QEvent::EnabledChange:
        // Otherwise the hover look would be back as soon as the button is enabled again, even with
        // the pointer gone.
        if (!isEnabled())
            FHot = false;
        setCursor(isEnabled() && FStyle == lbsLink ? Qt::PointingHandCursor : Qt::ArrowCursor);
        repaint();
        break;
    case QEvent::ParentChange:
    case QEvent::PaletteChange:
        // Both events can change the parent background that a transparent link copies.
        UpdateColor();
        break;
    default:
        break;
    }
}

// Loss of focus to nothing or to another window changes nothing, so Enter stays where it was.
// Within the window a focused link button takes Enter for itself, and other widgets leave it to
// the default one. With OK as default, focusing Cancel makes Cancel active and OK not; moving on
// to an edit field reverses that.
void TDovLinkButton::FocusChanged(QWidget *Now)
{
    if (!Now || Now->window() != window())
        return;
    FActive = qobject_cast<TDovLinkButton *>(Now) ? Now == this : FDefault;
    update();
}
