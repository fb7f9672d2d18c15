/*
 * Shows one THtmlText in a scroll area and turns mouse and key input into hover, focus and click
 * events on its links. Mouse positions become text coordinates by adding the scroll offset,
 * TrackMouse resolves them to a hovered block, and a press and release make that block the focused
 * link and report its URL. Block pointers are dropped whenever the text changes, so the focused
 * link is kept by URL and found again after the next layout. Lookups find nothing in a text that
 * is not laid out, so the input handlers call EnsureLayout first.
 */
#include "ui/html/htmlpanel.h"

#include "ui/html/inplaceeditor.h"

#include "schema/files/xmltext.h"
#include "ui/colors/qtcolors.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTimer>
#include <QToolTip>

#include <utility>

TDovCustomHTMLPanel::TDovCustomHTMLPanel(QWidget *Owner)
    : QAbstractScrollArea(Owner), FHtmlText(std::make_unique<THtmlText>())
{
    FHtmlText->SetParentControl(viewport());
    // The two callbacks work as a pair: a change drops the block pointers, and the layout that
    // follows finds the focused link again and updates the scroll range.
    FHtmlText->OnChange = [this](THtmlText *) { TextInvalidated(); };
    FHtmlText->OnLayout = [this](THtmlText *) { TextChanged(); };
    resize(300, 150);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    // Qt no longer clears the viewport before painting, so Paint has to fill all of it.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    UpdateFrame();
}

TDovCustomHTMLPanel::~TDovCustomHTMLPanel()
{
    // The text owns the embedded controls, which are children of the viewport.
    FHtmlText.reset();
}

void TDovCustomHTMLPanel::SetBorderStyle(TBorderStyle Value)
{
    FBorderStyle = Value;
    UpdateFrame();
}

void TDovCustomHTMLPanel::SetBorderColor(TColor Value)
{
    FBorderColor = Value;
    // The colour shows only in the flat box frame, which needs FShowBorder.
    if (FShowBorder)
        UpdateFrame();
}

void TDovCustomHTMLPanel::SetShowBorder(bool Value)
{
    FShowBorder = Value;
    UpdateFrame();
}

// bsNone wins over FShowBorder; otherwise FShowBorder chooses between a flat coloured box and the
// style's sunken frame.
void TDovCustomHTMLPanel::UpdateFrame()
{
    if (FBorderStyle == bsNone) {
        setFrameStyle(QFrame::NoFrame);
    } else if (FShowBorder) {
        setFrameStyle(QFrame::Box | QFrame::Plain);
        QPalette p = palette();
        // A plain QFrame draws its lines in the WindowText colour, so the border colour goes in
        // through the palette.
        p.setColor(QPalette::WindowText, ColorToQColor(FBorderColor));
        setPalette(p);
    } else {
        setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    }
    update();
}

QPoint TDovCustomHTMLPanel::ScrollOffset() const
{
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void TDovCustomHTMLPanel::LayoutText()
{
    const int dpi = viewport()->logicalDpiY();
    // A layout made for another resolution does not count, so moving to a screen with a different
    // dpi lays the text out again.
    if (FHtmlText->IsLaidOut() && FHtmlText->Resolution() == dpi)
        return;
    // A one-pixel image serves as a canvas to measure on, so the text can be laid out outside a
    // paint event. Its resolution is given in dots per metre: 96 dpi is 96 / 0.0254, rounded to
    // 3780.
    QImage image(1, 1, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(viewport()->logicalDpiX() / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    QPainter canvas(&image);
    canvas.setFont(font());
    canvas.setPen(palette().color(QPalette::Text));
    FHtmlText->CalcLayout(&canvas);
}

// The width is set before LayoutText, so that a layout made here fits the present viewport.
void TDovCustomHTMLPanel::EnsureLayout()
{
    FHtmlText->SetWordWrap(true);
    FHtmlText->SetWidth(viewport()->width());
    LayoutText();
}

void TDovCustomHTMLPanel::paintEvent(QPaintEvent *)
{
    QPainter canvas(viewport());
    Paint(canvas);
}

void TDovCustomHTMLPanel::Paint(QPainter &Canvas)
{
    const QRect client = viewport()->rect();
    Canvas.fillRect(client, palette().color(QPalette::Base));
    Canvas.setFont(font());
    Canvas.setPen(palette().color(QPalette::Text));
    FHtmlText->SetWordWrap(true);
    FHtmlText->SetWidth(client.width());
    const QPoint offset = ScrollOffset();
    // Text coordinates become viewport coordinates by subtracting the scroll offset: with the bar
    // at 100, text at y 150 is drawn at 50.
    FHtmlText->Draw(&Canvas, client, -offset.x(), -offset.y());
    if (ShowsFocusRect()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        // Some styles leave out the focus frame unless this state says that the focus is being
        // moved by keyboard.
        option.state |= QStyle::State_KeyboardFocusChange;
        option.rect = FFocusRect.Offset(-offset.x(), -offset.y()).ToQRect();
        option.backgroundColor = palette().color(QPalette::Base);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &Canvas, this);
    }
    if (FHtmlText->ControlsPending())
        FHtmlText->PlaceControls(viewport(), -offset.x(), -offset.y());
}

void TDovCustomHTMLPanel::UpdateScrollRange(const QPoint &Extent)
{
    const QSize client = viewport()->size();
    // A text 500 wide in a viewport of 300 scrolls from 0 to 200; one that fits gets the range 0
    // to 0, which hides the bar.
    horizontalScrollBar()->setRange(0, std::max(0, Extent.x() - client.width()));
    horizontalScrollBar()->setPageStep(client.width());
    verticalScrollBar()->setRange(0, std::max(0, Extent.y() - client.height()));
    verticalScrollBar()->setPageStep(client.height());
}

// The point handed over is in text coordinates, not relative to the viewport.
void TDovCustomHTMLPanel::DoURLClick()
{
    if (OnURLClick && !FFocusedURL.isEmpty())
        OnURLClick(this, FClickPoint, FFocusedURL);
}

// Grows a rectangle without leaving the text: 0 to 50 grown by 1 becomes 0 to 51. It reads
// FTextExtent, so the extent must be up to date before the call.
TTextRect TDovCustomHTMLPanel::InflateClipped(const TTextRect &Rect, int Dx, int Dy) const
{
    return {std::max(0, Rect.Left - Dx), std::max(0, Rect.Top - Dy),
            std::min(FTextExtent.x(), Rect.Right + Dx),
            std::min(FTextExtent.y(), Rect.Bottom + Dy)};
}

void TDovCustomHTMLPanel::InvalidateTextRect(const TTextRect &Rect)
{
    const QPoint offset = ScrollOffset();
    viewport()->update(Rect.Offset(-offset.x(), -offset.y()).ToQRect());
}

void TDovCustomHTMLPanel::TextChanged()
{
    // The layout width is the window's, so content wider than the window
    // shows in the content extent only.
    const QPoint extent = FHtmlText->Extent();
    const QPoint content = FHtmlText->ContentExtent();
    FTextExtent = QPoint(std::max(extent.x(), content.x()), std::max(extent.y(), content.y()));
    // The URL outlives the blocks, so the focus is looked up again by it. Both the old and the new
    // frame are repainted. When the link is gone the block is null and the rectangle empty, but
    // the URL stays and a later layout can restore the focus.
    if (!FFocusedURL.isEmpty()) {
        InvalidateTextRect(FFocusRect);
        TTextRect rect;
        TTextBlock *block = nullptr;
        FHtmlText->FindLink(FFocusedURL, rect, &block);
        FFocusedBlock = block;
        FFocusRect = block ? InflateClipped(rect, 1, 1) : TTextRect();
        InvalidateTextRect(FFocusRect);
    }
    UpdateExtent();
}

// Runs before the blocks found earlier can be used again, and drops each pointer to them. The
// hover and focus URLs stay, and the version count tells mousePressEvent that the text changed
// during a click.
void TDovCustomHTMLPanel::TextInvalidated()
{
    FFocusedBlock = nullptr;
    FHoverBlock = nullptr;
    FMenuBlock = nullptr;
    ++FTextVersion;
    if (isVisible())
        viewport()->update();
}

void TDovCustomHTMLPanel::UpdateExtent()
{
    // Setting the ranges can show or hide a scroll bar, which resizes the viewport and comes back
    // here through resizeEvent; the flag ends that recursion.
    if (FUpdatingExtent)
        return;
    FUpdatingExtent = true;
    FHtmlText->RaiseExtent(QPoint(viewport()->width(), viewport()->height()));
    UpdateScrollRange(FTextExtent);
    FUpdatingExtent = false;
}

// The editor is made on first use and belongs to the panel as its child. Until then FEditor is
// null, which is why the other methods test it.
TDovInplaceExprEditor *TDovCustomHTMLPanel::GetInplaceEditor()
{
    if (!FEditor) {
        FEditor = new TDovInplaceExprEditor(this);
        FEditor->setFont(font());
        QPalette p = FEditor->palette();
        p.setColor(QPalette::Text, ColorToQColor(FHtmlText->GetHighlightColor()));
        FEditor->setPalette(p);
    }
    return FEditor;
}

void TDovCustomHTMLPanel::PopupURLClick(QObject *, const QPoint &, const QString &) {}

void TDovCustomHTMLPanel::DoControlShow(QObject *Sender, QWidget *Control)
{
    if (OnControlShow)
        OnControlShow(Sender, Control);
}

// Does nothing without a visible editor, so key and mouse handlers can call it at any time.
// Whether the edit is accepted makes no difference in this base version.
void TDovCustomHTMLPanel::EndEdit(bool, bool Hide)
{
    if (!FEditor || !FEditor->IsEditorVisible())
        return;
    FEditor->setModified(false);
    if (Hide) {
        // The editor goes first, as RefreshHtml may replace the text that it stands on.
        HideEditor();
        RefreshHtml();
    }
}

void TDovCustomHTMLPanel::HideEditor()
{
    if (FEditor && FEditor->IsEditorVisible())
        FEditor->Hide();
}

void TDovCustomHTMLPanel::AdjustEditorWidth()
{
    if (!FEditor)
        return;
    const QFontMetrics metrics(font());
    // A text of 30 pixels gives 34 and is raised to 64, one of 100 gives 104, one of 200 is cut to
    // 120. A button's width comes on top.
    int width = std::clamp(metrics.horizontalAdvance(FEditor->text()) + 4, 64, 120);
    if (!FEditor->Button()->isHidden())
        width += FEditor->Button()->width();
    // The editor only grows while typing and does not shrink when text is deleted.
    if (FEditor->width() >= width)
        return;
    FEditor->resize(width, FEditor->height());
    if (FFocusedBlock) {
        FHtmlText->ResizeBlock(FFocusedBlock, width, -1);
        // The extent is refreshed before the focus rectangle is computed, because InflateClipped
        // cuts at it and would clip the widened link at the old edge.
        FTextExtent = FHtmlText->Extent();
        UpdateExtent();
        FFocusRect = InflateClipped(FFocusedBlock->Rect, 1, 1);
    }
    viewport()->update();
}

void TDovCustomHTMLPanel::PopupExit()
{
    if (FEditor && FEditor->IsEditorVisible()) {
        // The editor stays visible here, since it takes the focus back below.
        EndEdit(true, false);
        FEditor->CloseUp();
        FEditor->setFocus();
    } else {
        setFocus();
    }
}

bool TDovCustomHTMLPanel::viewportEvent(QEvent *Event)
{
    if (Event->type() == QEvent::ToolTip)
        return true; // hints are shown as the mouse moves
    return QAbstractScrollArea::viewportEvent(Event);
}

void TDovCustomHTMLPanel::TrackMouse(const QPoint &ClientPos, const QPoint &GlobalPos)
{
    EnsureLayout();
    // Taken after EnsureLayout, as a layout can change the scroll range and with it the offset.
    FClickPoint = ClientPos + ScrollOffset();
    FHoverBlock = FHtmlText->GetBlockAt(FClickPoint);
    if (FHoverBlock && FHoverBlock->Disabled)
        FHoverBlock = nullptr;
    QString hint;
    if (FHoverBlock) {
        TTextRect rect;
        // GetLinkAt does not look into table cells, so a link in a cell gets its URL from the
        // block but an empty hover rectangle.
        const bool link = !FHtmlText->GetLinkAt(FClickPoint, &rect).isEmpty();
        FHoverRect = link ? InflateClipped(rect, 1, 1) : TTextRect();
        FHoverURL = FHoverBlock->Href;
        hint = DecodeXmlText(FHoverBlock->Alt);
        if (FHoverBlock->Kind == tbkMenu) {
            if (!FHoverTimer) {
                FHoverTimer = new QTimer(this);
                FHoverTimer->setInterval(200);
                connect(FHoverTimer, &QTimer::timeout, this, [this] { MenuTimer(); });
            }
            // Moving about within one menu entry does not restart the 200 ms wait, nor does it
            // open the entry again after the timer has fired.
            if (FHoverBlock != FMenuBlock) {
                FMenuBlock = FHoverBlock;
                FHoverTimer->start();
            }
        }
    } else {
        FHoverRect = TTextRect();
        FHoverURL.clear();
        if (FHoverTimer)
            FHoverTimer->stop();
    }
    // Repaints only when the hovered block changes, not on each mouse move.
    if (FHtmlText->HoverBlock() != FHoverBlock) {
        FHtmlText->SetHoverBlock(FHoverBlock);
        viewport()->update();
    }
    if (FHoverURL.isEmpty())
        viewport()->unsetCursor();
    else
        viewport()->setCursor(Qt::PointingHandCursor);
    // The tooltip property holds the hint shown last, so the same hint is not popped up again on
    // each move.
    if (hint != toolTip()) {
        setToolTip(hint);
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(GlobalPos, hint, viewport());
    }
}

void TDovCustomHTMLPanel::MenuTimer()
{
    if (!FHoverBlock || FHoverBlock->Kind != tbkMenu)
        return;
    // The timer repeats by itself, so stopping it here makes it fire once per start.
    FHoverTimer->stop();
    const QPointF client = FClickPoint - ScrollOffset();
    const QPointF global = viewport()->mapToGlobal(client);
    // The entry opens through a made-up left click that takes the same path as a real one,
    // mousePressEvent and then mouseReleaseEvent. The events are posted, so they run after this
    // handler returns, and Qt deletes them. No button counts as down at the release.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(
            viewport(),
            new QMouseEvent(type, client, global, Qt::LeftButton,
                            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                            Qt::NoModifier));
}

void TDovCustomHTMLPanel::mouseMoveEvent(QMouseEvent *Event)
{
    // A link remembered from an ended edit is meant for the click that follows at once; once the
    // mouse moves it no longer applies.
    FClickedLink.clear();
    TrackMouse(Event->position().toPoint(), Event->globalPosition().toPoint());
    QAbstractScrollArea::mouseMoveEvent(Event);
}

void TDovCustomHTMLPanel::leaveEvent(QEvent *Event)
{
    // Only the highlight in the text is removed; FHoverBlock and FHoverURL keep their values until
    // the next mouse event.
    if (FHtmlText->HoverBlock()) {
        FHtmlText->SetHoverBlock(nullptr);
        viewport()->update();
    }
    QAbstractScrollArea::leaveEvent(Event);
}

void TDovCustomHTMLPanel::mousePressEvent(QMouseEvent *Event)
{
    if (FHoverTimer)
        FHoverTimer->stop();
    // An edit that this click ends may rebuild the text and move the links:
    // the click goes to the link that was under the mouse before.
    const int version = FTextVersion;
    // Taking the link empties the field, so it serves one click only.
    QString link = std::exchange(FClickedLink, QString());
    TrackMouse(Event->position().toPoint(), Event->globalPosition().toPoint());
    if (link.isEmpty())
        link = FHoverURL;
    if (Event->button() == Qt::LeftButton) {
        if (!hasFocus() && CaptureFocus) {
            // The edit ends before the focus moves, and this may rebuild the text; the version
            // check below notices that.
            EndEdit(true, true);
            setFocus(Qt::MouseFocusReason);
        }
        FPressed = true;
    }
    // TrackMouse went by position, so the hover is set again by URL when the text has changed or
    // another link is meant.
    if (FTextVersion != version || link != FHoverURL)
        HoverLink(link);
    QAbstractScrollArea::mousePressEvent(Event);
}

// An empty or unknown URL clears the hover. FindLink leaves the block alone on failure, so the
// null set here stands.
void TDovCustomHTMLPanel::HoverLink(const QString &URL)
{
    EnsureLayout();
    TTextRect rect;
    TTextBlock *block = nullptr;
    if (URL.isEmpty() || !FHtmlText->FindLink(URL, rect, &block))
        block = nullptr;
    FHoverBlock = block;
    FHoverURL = block ? URL : QString();
    FHoverRect = block ? InflateClipped(rect, 1, 1) : TTextRect();
}

void TDovCustomHTMLPanel::mouseReleaseEvent(QMouseEvent *Event)
{
    // A click needs a left press in the panel first and a release inside the viewport; dragging
    // out before letting go cancels it.
    const bool click = FPressed && Event->button() == Qt::LeftButton &&
                       viewport()->rect().contains(Event->position().toPoint());
    FPressed = false;
    QAbstractScrollArea::mouseReleaseEvent(Event);
    if (click)
        Click();
}

void TDovCustomHTMLPanel::SetFocusedLink(TTextBlock *Block, const QString &URL,
                                         const TTextRect &Rect)
{
    InvalidateTextRect(FFocusRect);
    FFocusedBlock = Block;
    FFocusedURL = URL;
    FFocusRect = Rect;
    InvalidateTextRect(FFocusRect);
}

void TDovCustomHTMLPanel::Click()
{
    if (!FHoverURL.isEmpty()) {
        SetFocusedLink(FHoverBlock, FHoverURL, FHoverRect);
        // The block is null when the text changed after the hover was set, as TextInvalidated
        // clears the pointer but not the URL. The link then takes the focus but is not reported.
        if (FFocusedBlock)
            DoURLClick();
    }
    if (OnClick)
        OnClick(this);
}

void TDovCustomHTMLPanel::wheelEvent(QWheelEvent *Event)
{
    QScrollBar *bar = verticalScrollBar();
    // One notch of a common wheel is 120 units and so scrolls 120 pixels, upwards when positive;
    // the bar keeps the value in its range.
    if (bar->maximum() > 0)
        bar->setValue(bar->value() - Event->angleDelta().y());
    // Accepted even when there is nothing to scroll, so a parent window does not scroll instead.
    Event->accept();
}

// Moves the frame and raises OnClick, but does not report the URL; that takes Enter, F2 or, on a
// menu entry, Right. Without a focused block it starts at the first link, or at the last one going
// backward.
void TDovCustomHTMLPanel::MoveFocus(bool Backward)
{
    EnsureLayout();
    TTextBlock *next = FHtmlText->NextLink(FFocusedBlock, Backward);
    if (!next)
        return;
    TTextRect rect;
    FHtmlText->FindLink(next->Href, rect);
    SetFocusedLink(next, next->Href, InflateClipped(rect, 1, 1));
    // Handlers that read the click point get the link's top left corner, as if it had been clicked
    // there.
    FClickPoint = QPoint(FFocusRect.Left, FFocusRect.Top);
    if (OnClick)
        OnClick(this);
}

bool TDovCustomHTMLPanel::HandleKey(QKeyEvent *Event)
{
    const int key = Event->key();
    switch (key) {
    case Qt::Key_Right:
        // On a link that opens a menu, Right opens it, as in a menu.
        if (FFocusedBlock && FFocusedBlock->Kind == tbkMenu &&
            !(FEditor && FEditor->IsEditorVisible())) {
            FClickPoint = QPoint(FFocusRect.Left, FFocusRect.Top);
            DoURLClick();
            return true;
        }
        [[fallthrough]];
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Ending the edit may rebuild the text and clear FFocusedBlock. The layout in MoveFocus
        // finds it again by URL, so the move goes on from the same link.
        EndEdit(true, true);
        // Shift turns any of these keys backward, so Shift+Down goes to the previous link as
        // Shift+Tab does.
        MoveFocus(key == Qt::Key_Backtab || key == Qt::Key_Left || key == Qt::Key_Up ||
                  Event->modifiers().testFlag(Qt::ShiftModifier));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2:
        // With the editor open the key only ends the edit; the link is not reported until it is
        // pressed again.
        if (FEditor && FEditor->IsEditorVisible()) {
            EndEdit(true, true);
        } else if (FFocusedBlock) {
            FClickPoint = QPoint(FFocusRect.Left, FFocusRect.Top);
            DoURLClick();
        }
        return true;
    case Qt::Key_Escape:
        EndEdit(false, true);
        // Counts as used even when no edit was open.
        return true;
    default:
        return false;
    }
}

void TDovCustomHTMLPanel::keyPressEvent(QKeyEvent *Event)
{
    if (HandleKey(Event))
        Event->accept();
    else
        QAbstractScrollArea::keyPressEvent(Event);
}

// On false, Qt passes Tab on to keyPressEvent, and that is how HandleKey gets to see it.
bool TDovCustomHTMLPanel::focusNextPrevChild(bool)
{
    // Tab moves between the links, never out of the panel.
    return false;
}

void TDovCustomHTMLPanel::resizeEvent(QResizeEvent *Event)
{
    QAbstractScrollArea::resizeEvent(Event);
    // Nothing is laid out here; the new width reaches the text at the next paint or EnsureLayout.
    UpdateExtent();
}

void TDovCustomHTMLPanel::showEvent(QShowEvent *Event)
{
    QAbstractScrollArea::showEvent(Event);
    FHtmlText->EnumControls(
        this, [this](QObject *Sender, QWidget *Control) { DoControlShow(Sender, Control); });
}

// Replaces Qt's shifting of the viewport: the embedded controls and the open editor are placed
// anew and everything is repainted at the new offset.
void TDovCustomHTMLPanel::scrollContentsBy(int, int)
{
    const QPoint offset = ScrollOffset();
    // Without a layout the controls have no positions yet; Paint places the pending ones later.
    if (FHtmlText->IsLaidOut())
        FHtmlText->PlaceControls(viewport(), -offset.x(), -offset.y());
    if (FEditor && FEditor->IsEditorVisible() && FFocusedBlock)
        FEditor->InternalMove(FFocusRect, false);
    viewport()->update();
}
