/*
 * Arranges, draws and hit-tests the entries of the colour menu. Rebuild turns the visible entries
 * into cells, and painting, mouse handling and ItemRect all work from that list, so it has to run
 * again whenever an entry's visibility changes. Mouse moves keep the entry under the pointer in
 * FHot for highlighting; a left button release passes the entry to the menu's ClickItem, which
 * decides whether it counts.
 */
#include "ui/controls/colormenugrid.h"

#include "ui/colors/qtcolors.h"
#include "ui/controls/colormenu.h"
#include "ui/controls/controlbitmaps.h"

#include <QIcon>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Cell sizes: the measured item size plus the menu's own margins.
constexpr int ItemMargin = 14;
const QSize SwatchSize(4 + ItemMargin, 18);
const QSize SpecialSize(24 + ItemMargin, 45);

} // namespace

TColorMenuGrid::TColorMenuGrid(TDovColorPopupMenu *AMenu, QWidget *Parent)
    : QWidget(Parent), FMenu(AMenu)
{
    // Without tracking, moves would arrive only while a button is held and the highlight would not
    // follow the pointer.
    setMouseTracking(true);
}

void TColorMenuGrid::Rebuild()
{
    FCells.clear();
    int x = 0, y = 0, height = 0, columnWidth = 0;
    const QList<TColorMenuItem *> &items = FMenu->Items();
    for (int i = 0; i < items.size(); ++i) {
        TColorMenuItem *item = items.at(i);
        // Every fifth entry from the fifth on starts a new column.
        if (i > 0 && i % 5 == 0 && i <= TDovColorPopupMenu::PaletteSize) {
            // The new column starts after the widest cell of the last one. Eight swatch columns of
            // 18 put "More" at x 144 with "None" below it at y 45, so the full grid is 182 wide
            // and 90 high; without these two it is 144 wide.
            x += columnWidth;
            y = 0;
            columnWidth = 0;
        }
        if (!item->isVisible())
            continue;
        const QSize size = item->GetKind() == TColorMenuItem::ckSwatch ? SwatchSize : SpecialSize;
        FCells.append({item, QRect(QPoint(x, y), size)});
        y += size.height();
        height = std::max(height, y);
        columnWidth = std::max(columnWidth, size.width());
    }
    FSize = QSize(x + columnWidth, height);
    setFixedSize(FSize);
    update();
}

QSize TColorMenuGrid::sizeHint() const
{
    return FSize;
}

QRect TColorMenuGrid::ItemRect(const TColorMenuItem *Item) const
{
    // A hidden entry has no cell and gets an empty rectangle.
    for (const auto &[item, rect] : FCells)
        if (item == Item)
            return rect;
    return {};
}

TColorMenuItem *TColorMenuGrid::ItemAt(const QPoint &Point) const
{
    for (const auto &[item, rect] : FCells)
        if (rect.contains(Point))
            return item;
    return nullptr;
}

void TColorMenuGrid::mouseMoveEvent(QMouseEvent *Event)
{
    TColorMenuItem *hot = ItemAt(Event->position().toPoint());
    if (hot != FHot) {
        FHot = hot;
        update();
    }
}

void TColorMenuGrid::leaveEvent(QEvent *)
{
    FHot = nullptr;
    update();
}

void TColorMenuGrid::mouseReleaseEvent(QMouseEvent *Event)
{
    // Disabled entries have cells too, so they can be passed on here; ClickItem turns them away.
    if (TColorMenuItem *item = ItemAt(Event->position().toPoint());
        item && Event->button() == Qt::LeftButton)
        FMenu->ClickItem(item);
}

void TColorMenuGrid::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), ColorToQColor(clMenu));
    for (const auto &[item, rect] : FCells)
        DrawItem(painter, item, rect, item == FHot && item->isEnabled());
}

void TColorMenuGrid::DrawItem(QPainter &Painter, TColorMenuItem *Item, const QRect &Rect,
                              bool Selected)
{
    // The frame reaches one pixel beyond the cell on each side: a swatch cell of 18 gives an outer
    // square of 20 and, 3 pixels further in, a colour field of 14.
    const QRect outer = Rect.adjusted(-1, -1, 1, 1);
    Painter.setPen(ColorToQColor(Selected ? clGray : clMenu));
    Painter.setBrush(ColorToQColor(Selected ? clMenuHighlight : clMenu));
    Painter.drawRect(outer.adjusted(0, 0, -1, -1));
    const QRect inner = outer.adjusted(3, 3, -3, -3);
    if (Item->GetKind() == TColorMenuItem::ckSwatch) {
        Painter.setPen(ColorToQColor(clGray));
        Painter.setBrush(ColorToQColor(Item->GetColor()));
        Painter.drawRect(inner.adjusted(0, 0, -1, -1));
        return;
    }
    // The image is centred as 16 pixels wide, and a disabled entry shows the greyed pixmap that
    // QIcon derives from it.
    const QPixmap image =
        ToolBarImage(Item->GetKind() == TColorMenuItem::ckCustom ? tbiCustomColor : tbiNoColor);
    const int left = inner.center().x() - 8;
    Painter.drawPixmap(left, inner.top() + 2,
                       Item->isEnabled() ? image : QIcon(image).pixmap(16, 16, QIcon::Disabled));
    Painter.setPen(ColorToQColor(Item->isEnabled() ? clMenuText : clGrayText));
    Painter.drawText(QRect(inner.left(), inner.top() + 22, inner.width(), 16),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, Item->text());
}
