/*
 * Draws a one-pixel frame and a caption bar round the child widgets the panel holds, and keeps
 * them off both by way of the contents margins. Settings that change the geometry go through
 * UpdateClientRect, which recomputes the margins and repaints the whole panel; those that change
 * only the bar's look go through InvalidateCaption. Mouse events pass through HitButton to
 * SetHotButton, which does no more than highlight a button. Clicks are not handled here: HitButton
 * is public for whoever acts on them.
 */
#include "ui/controls/framedpanel.h"

#include "ui/colors/qtcolors.h"
#include "ui/controls/alignlayout.h"
#include "ui/controls/controlbitmaps.h"
#include "ui/controls/docking/dockpanel.h"
#include "ui/controls/fontline.h"

#include <QEnterEvent>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

TDovFramedPanel::TDovFramedPanel(QWidget *Parent) : QWidget(Parent)
{
    new TDovAlignLayout(this);
    // Qt does not clear the background under this attribute, so paintEvent fills the client area
    // itself while the panel is empty.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves arrive only while a mouse button is held, and the highlight would
    // not follow the pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    // Frame and caption start switched on, so the margins must match from the beginning: 17 on top
    // with a 16-pixel caption, 1 on the other sides.
    UpdateClientRect();
}

TDovFramedPanel::~TDovFramedPanel() = default;

void TDovFramedPanel::SetCaption(const QString &Value)
{
    if (FCaption == Value)
        return;
    FCaption = Value;
    InvalidateCaption();
}

void TDovFramedPanel::SetFrameColor(TColor Value)
{
    FFrameColor = Value;
    update();
}

void TDovFramedPanel::SetActive(bool Value)
{
    if (FActive == Value)
        return;
    FActive = Value;
    InvalidateCaption();
}

void TDovFramedPanel::SetShowCaption(bool Value)
{
    FShowCaption = Value;
    UpdateClientRect();
}

void TDovFramedPanel::SetShowFrame(bool Value)
{
    FShowFrame = Value;
    UpdateClientRect();
}

void TDovFramedPanel::SetShowCloseButton(bool Value)
{
    FShowCloseButton = Value;
    InvalidateCaption();
}

void TDovFramedPanel::SetShowAlignButton(bool Value)
{
    FShowAlignButton = Value;
    InvalidateCaption();
}

int TDovFramedPanel::CaptionHeight() const
{
    // Two pixels of room beside the font's line, at least the designed 16.
    return std::max(16, FontLineHeight(font()) + 2);
}

void TDovFramedPanel::changeEvent(QEvent *Event)
{
    QWidget::changeEvent(Event);
    // CaptionHeight depends on the font, so the top margin has to follow it.
    if (Event->type() == QEvent::FontChange)
        UpdateClientRect();
}

void TDovFramedPanel::UpdateClientRect()
{
    const int frame = FShowFrame ? 1 : 0;
    setContentsMargins(frame, frame + (FShowCaption ? CaptionHeight() : 0), frame, frame);
    update();
}

QRect TDovFramedPanel::CaptionRect() const
{
    const int frame = FShowFrame ? 1 : 0;
    return QRect(frame, frame, width() - 2 * frame, CaptionHeight());
}

void TDovFramedPanel::InvalidateCaption()
{
    update(CaptionRect());
}

// Only the first direct child decides; a later visible one does not make the panel count as
// filled.
bool TDovFramedPanel::IsEmpty() const
{
    const QList<QWidget *> children = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    return children.isEmpty() || children.first()->isHidden();
}

// Works in slots of 16 pixels from the bar's right end. On a framed panel 200 wide, right is 199:
// x from 184 up is the last slot, 168 to 183 the one before it. Without a close button the last
// slot belongs to the alignment button.
int TDovFramedPanel::HitButton(const QPoint &Point) const
{
    if (!FShowCaption || !(FShowCloseButton || FShowAlignButton) || Point.y() > CaptionHeight())
        return hbNone;
    const QRect caption = CaptionRect();
    const int right = caption.x() + caption.width();
    if (Point.x() > right - 16) {
        if (FShowCloseButton)
            return hbClose;
        return FShowAlignButton ? hbAlign : hbNone;
    }
    if (Point.x() > right - 32 && FShowAlignButton)
        return hbAlign;
    return hbNone;
}

void TDovFramedPanel::SetHotButton(int Value)
{
    if (FHotButton == Value)
        return;
    FHotButton = Value;
    InvalidateCaption();
}

void TDovFramedPanel::mouseMoveEvent(QMouseEvent *Event)
{
    SetHotButton(HitButton(Event->position().toPoint()));
    QWidget::mouseMoveEvent(Event);
}

void TDovFramedPanel::enterEvent(QEnterEvent *Event)
{
    // The pointer can enter straight onto a button, before a move is reported.
    SetHotButton(HitButton(Event->position().toPoint()));
    QWidget::enterEvent(Event);
}

void TDovFramedPanel::leaveEvent(QEvent *Event)
{
    SetHotButton(hbNone);
    QWidget::leaveEvent(Event);
}

void TDovFramedPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect client = contentsRect();
    if (IsEmpty())
        painter.fillRect(client, palette().button());
    if (FShowFrame) {
        painter.setPen(ColorToQColor(FFrameColor));
        // A one-pixel pen makes drawRect cover one pixel more than the given width and height;
        // shrinking keeps the right and bottom edges inside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    if (FShowCaption)
        PaintCaption(painter);
}

void TDovFramedPanel::PaintCaption(QPainter &Painter)
{
    const bool active = FActive || HasFocus(this);
    QRect bar = CaptionRect();
    Painter.drawPixmap(bar, WindowPanelBackground(active));
    const QColor glyphColor = active ? QColor(Qt::white) : QColor(Qt::black);
    // Each call paints at the right end of bar and cuts those 16 pixels off, so the order of calls
    // sets the places and the text gets the rest. A bar at x 1, 198 wide, puts close at 183 and
    // alignment at 167, and leaves the text 166 less two insets of 3.
    const auto drawButton = [&](int Button, TWindowPanelGlyph Glyph) {
        const QRect square(bar.x() + bar.width() - 16, bar.y(), 16, 16);
        if (FHotButton == Button)
            Painter.fillRect(square, active ? QColor(Qt::blue) : QColor(0, 0, 128));
        Painter.drawPixmap(square.topLeft(), WindowPanelGlyph(Glyph, glyphColor));
        bar.setWidth(bar.width() - 16);
    };
    if (FShowCloseButton)
        drawButton(hbClose, wpgClose);
    if (FShowAlignButton && parentWidget()) {
        // The glyph shows the parent's alignment, not the panel's own; for other alignments no
        // glyph is drawn and the text keeps the space.
        switch (GetControlAlign(parentWidget())) {
        case alTop:
            drawButton(hbAlign, wpgTop);
            break;
        case alBottom:
            drawButton(hbAlign, wpgBottom);
            break;
        case alLeft:
            drawButton(hbAlign, wpgLeft);
            break;
        case alRight:
            drawButton(hbAlign, wpgRight);
            break;
        default:
            break;
        }
    }
    QFont captionFont = font();
    captionFont.setBold(false);
    captionFont.setItalic(false);
    captionFont.setUnderline(false);
    Painter.setFont(captionFont);
    Painter.setPen(glyphColor);
    Painter.drawText(bar.adjusted(3, 0, -3, 0),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, FCaption);
}
