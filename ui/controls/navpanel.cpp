/*
 * Draws a captioned panel and folds it to its caption on a click. MarginRect is the base of the
 * geometry: the caption, client and hit rectangles are worked out from it and the font's height
 * when needed, so none is stored. The setters, a resize and a font change end in Changed, which
 * turns the client area into contents margins and repaints. A left press and release on the
 * caption lead to SetCollapsed, which moves the children, rests the layout and changes the height.
 */
#include "ui/colors/qtcolors.h"
#include "ui/controls/navpanel.h"

#include <QLayout>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Rows follow the values of TDovColorStyle and columns the indexes of StyleColor, so a new style
// needs a row at its own value.
const TColor StyleColors[3][6] = {
    {clBtnFace, 0x808080, clBtnFace, 0x808080, 0xFFFFFF, clBtnText},
    {0xFFE9D7, 0xCF9365, 0xFFEFE3, 0xFFD1AD, 0xFFFFFF, 0x8B4215},
    {0xF3F3F3, 0xA7A7A7, 0xF0EEED, 0xA4A4A4, 0xEEEEEE, 0x323232},
};

} // namespace

TDovNavPanel::TDovNavPanel(QWidget *Parent) : QWidget(Parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(150, 150);
    SetColor(FColor);
}

TDovNavPanel::~TDovNavPanel() = default;

TColor TDovNavPanel::StyleColor(TDovColorStyle Style, int Index)
{
    return StyleColors[Style][Index];
}

void TDovNavPanel::Changed()
{
    const QRect client = ClientRect();
    // At 150 by 150 with the default margins and a 12-pixel font the client runs from 5, 28 to the
    // last pixel 144, 148, which gives contents margins of 5, 28, 5 and 1. A collapsed panel has
    // an empty client, so the margins of the expanded one are kept.
    if (!FCollapsed)
        setContentsMargins(client.left(), client.top(), std::max(0, width() - 1 - client.right()),
                           std::max(0, height() - 1 - client.bottom()));
    update();
}

void TDovNavPanel::SetAlignment(Qt::Alignment Value)
{
    FAlignment = Value;
    Changed();
}

void TDovNavPanel::SetMargin(TMarginSides Value)
{
    FMargin = Value;
    Changed();
}

void TDovNavPanel::SetMarginSize(int Value)
{
    FMarginSize = Value;
    Changed();
}

void TDovNavPanel::SetBorderSize(int Value)
{
    FBorderSize = Value;
    Changed();
}

void TDovNavPanel::SetStyle(TDovColorStyle Value)
{
    FStyle = Value;
    Changed();
}

void TDovNavPanel::SetAllowCollapse(bool Value)
{
    FAllowCollapse = Value;
    Changed();
}

void TDovNavPanel::SetShowBorders(bool Value)
{
    FShowBorders = Value;
    Changed();
}

void TDovNavPanel::SetColor(TColor Value)
{
    FColor = Value;
    // Transparent children take the body colour from the palette.
    QPalette colors = palette();
    colors.setColor(QPalette::Window, ColorToQColor(FColor));
    setPalette(colors);
    Changed();
}

void TDovNavPanel::SetCaption(const QString &Value)
{
    FCaption = Value;
    Changed();
}

int TDovNavPanel::FontHeight() const
{
    // QFontInfo gives the pixel size in use even for a font set in points, where
    // QFont::pixelSize() returns -1.
    return QFontInfo(font()).pixelSize();
}

QRect TDovNavPanel::MarginRect() const
{
    QRect margin = rect();
    if (FMargin.testFlag(msLeft))
        margin.setLeft(margin.left() + FMarginSize);
    if (FMargin.testFlag(msTop))
        margin.setTop(margin.top() + FMarginSize);
    if (FMargin.testFlag(msRight))
        margin.setRight(margin.right() - FMarginSize);
    if (FMargin.testFlag(msBottom))
        margin.setBottom(margin.bottom() - FMarginSize);
    return margin;
}

QRect TDovNavPanel::CaptionRect() const
{
    QRect caption = MarginRect();
    if (FShowBorders)
        caption.adjust(1, 1, -1, -1);
    caption.setHeight(FontHeight() + 10);
    return caption;
}

QRect TDovNavPanel::ClientRect() const
{
    if (FCollapsed)
        return QRect(0, MarginRect().top() + CollapsedHeight() + CollapseOffset, 0, 0);
    QRect client = MarginRect();
    client.setTop(client.top() + FontHeight() + 11);
    const int inset = FBorderSize + 1;
    return client.adjusted(inset, inset, -inset, -inset);
}

int TDovNavPanel::CollapsedHeight() const
{
    // The 12 is the 10 pixels the caption adds to the font and a border line above and below: a
    // 12-pixel font with the default top margin of 4 gives 28.
    return FontHeight() + 12 + (FMargin.testFlag(msTop) ? FMarginSize : 0) +
           (FMargin.testFlag(msBottom) ? FMarginSize : 0);
}

QRect TDovNavPanel::CaptionHitRect() const
{
    QRect hit = MarginRect();
    hit.setHeight(FontHeight() + 2 * FBorderSize + 11);
    return hit;
}

void TDovNavPanel::SetCollapsed(bool Value)
{
    if (FCollapsed == Value)
        return;
    const int offset = Value ? CollapseOffset : -CollapseOffset;
    // Taken before the resize below; expanding returns to this height.
    if (Value)
        FExpandedHeight = height();
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->move(child->x(), child->y() + offset);
    // Set before the resize, because Changed runs from resizeEvent and has to see the new state.
    FCollapsed = Value;
    // A panel with a layout is sized by its parent's layout: while collapsed
    // its height is held at the caption's and its own layout rests, so the
    // moved controls stay out of sight.
    if (QLayout *inner = layout()) {
        // Switched off before the height changes, or the layout would put the moved children back.
        // When expanding, the height limit is lifted first, because resize cannot exceed it.
        inner->setEnabled(!Value);
        setMaximumHeight(Value ? CollapsedHeight() : QWIDGETSIZE_MAX);
        if (!Value)
            inner->activate();
    }
    resize(width(), Value ? CollapsedHeight() : FExpandedHeight);
    Changed();
}

void TDovNavPanel::mousePressEvent(QMouseEvent *Event)
{
    if (Event->button() == Qt::LeftButton)
        FCaptionPressed = CaptionHitRect().contains(Event->position().toPoint());
    QWidget::mousePressEvent(Event);
}

void TDovNavPanel::mouseReleaseEvent(QMouseEvent *Event)
{
    // The press only leaves a note; the panel folds when the release is on the caption too, so
    // dragging off it cancels the click.
    const bool pressed = FCaptionPressed;
    FCaptionPressed = false;
    if (Event->button() == Qt::LeftButton && pressed && FAllowCollapse &&
        CaptionHitRect().contains(Event->position().toPoint()))
        SetCollapsed(!FCollapsed);
    QWidget::mouseReleaseEvent(Event);
}

void TDovNavPanel::changeEvent(QEvent *Event)
{
    QWidget::changeEvent(Event);
    if (Event->type() == QEvent::FontChange || Event->type() == QEvent::EnabledChange)
        Changed();
}

void TDovNavPanel::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    Changed();
}

void TDovNavPanel::DrawChevron(QPainter &Painter, int X, int Y, int Direction)
{
    // X, Y is the tip of the arrow. With Direction 1 the arms end 4 pixels below it, so it points
    // up; with -1 they end above it and it points down. The second line thickens each arm and the
    // white one is its highlight.
    const QColor frame = ColorToQColor(StyleColor(FStyle, 1));
    const int d = Direction;
    for (int side : {-1, 1}) {
        Painter.setPen(frame);
        Painter.drawLine(X, Y, X + side * 4, Y + 4 * d);
        Painter.drawLine(X, Y + d, X + side * 3, Y + 4 * d);
        Painter.setPen(Qt::white);
        Painter.drawLine(X, Y + 2 * d, X + side * 3, Y + 5 * d);
    }
}

void TDovNavPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const auto color = [this](int Index) { return ColorToQColor(StyleColor(FStyle, Index)); };
    QRect margin = MarginRect();
    const QRegion outside = QRegion(rect()).subtracted(QRegion(margin));
    for (const QRect &part : outside)
        painter.fillRect(part, color(0));
    if (FShowBorders) {
        painter.setPen(color(1));
        // drawRect with a one-pixel pen covers one pixel more than the rectangle each way, so it
        // is shrunk to stay inside the margins.
        painter.drawRect(margin.adjusted(0, 0, -1, -1));
        margin.adjust(1, 1, -1, -1);
    }
    const QRect caption = CaptionRect();
    painter.fillRect(caption.adjusted(1, 1, 0, 0), color(2));
    painter.setPen(color(4));
    painter.drawLine(caption.bottomLeft(), caption.topLeft());
    painter.drawLine(caption.topLeft(), caption.topRight());
    if (!FCollapsed) {
        painter.setPen(color(3));
        painter.drawLine(caption.bottomLeft(), caption.bottomRight());
    }
    painter.setPen(color(5));
    QFont bold = font();
    bold.setBold(true);
    // Set before the caption is elided, so that its width is measured in bold.
    painter.setFont(bold);
    const QRect text = caption.adjusted(2, 1, -2, -1);
    painter.drawText(text, FAlignment | Qt::AlignVCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(FCaption, Qt::ElideRight, text.width()));
    if (FAllowCollapse) {
        const int x = caption.right() + 1 - 10;
        if (FCollapsed) {
            const int y = (caption.height() + 5) / 2;
            DrawChevron(painter, x, y, -1);
            DrawChevron(painter, x, y + 4, -1);
        } else {
            const int y = (caption.height() + 1) / 2;
            DrawChevron(painter, x, y, 1);
            DrawChevron(painter, x, y + 4, 1);
        }
    }
    if (!(FCollapsed && FAllowCollapse)) {
        // The border has been taken off this rectangle above, so the fill leaves the frame
        // standing.
        QRect body = margin;
        body.setTop(caption.bottom() + 1);
        painter.fillRect(body, ColorToQColor(FColor));
    }
}
