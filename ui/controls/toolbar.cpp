/*
 * Paints a tool bar and its buttons either through the platform's style or from a small table of
 * colours. The bar holds the shared state: the colour style, the background pixmap and the button
 * whose menu is open. Its buttons read the style and the open button back through FToolBar when
 * they paint, so a change of either needs a repaint of the buttons. A press on the arrow part of a
 * button goes to the bar's DropDown, which records the button, opens the menu and drops the record
 * when the menu hides.
 */
#include "ui/controls/toolbar.h"

#include "ui/colors/qtcolors.h"
#include "ui/controls/controlbitmaps.h"

#include <QBitmap>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionToolButton>

namespace {

// One row per style after tbcsNone, in the order of the enum; a new style needs its row at the
// matching place.
const TColor ToolBarStyleColors[3][6] = {
    {0x7CA3A3, 0xEED2C1, 0xC56A31, 0xE2B598, 0x6F4B4B, 0xE8E6E1},
    {0x947C7C, 0xACE1FF, 0x6F4B4B, 0x59AFFF, 0x6F4B4B, 0x59AFFF},
    {0x7CA3A3, 0x8DC6B6, 0x70A093, 0x70A093, 0x70A093, 0x8DC6B6},
};

// The image as a silhouette in one colour.
QPixmap Silhouette(const QPixmap &Image, const QColor &Color)
{
    QPixmap shape(Image.size());
    // Without the ratio, a high-resolution image would give a silhouette larger on screen than the
    // icon it replaces.
    shape.setDevicePixelRatio(Image.devicePixelRatio());
    shape.fill(Color);
    shape.setMask(Image.mask());
    return shape;
}

} // namespace

TDovToolButton::TDovToolButton(QAction *Action, QMenu *DropDown, TDovToolBar *Parent)
    : QToolButton(Parent), FToolBar(Parent), FDropDownMenu(DropDown)
{
    setDefaultAction(Action);
    setAutoRaise(true);
    // Taken from the bar once, here, so the bar's button style and icon size should be set before
    // its buttons are added.
    setToolButtonStyle(Parent->toolButtonStyle());
    setIconSize(Parent->iconSize());
}

QSize TDovToolButton::sizeHint() const
{
    QSize size = QToolButton::sizeHint();
    if (FDropDownMenu)
        size.rwidth() += DropDownWidth;
    return size;
}

void TDovToolButton::mousePressEvent(QMouseEvent *Event)
{
    // On a button 40 pixels wide, x from 28 up opens the menu. The base class does not see that
    // press, so the button's own action is not triggered by it.
    if (FDropDownMenu && Event->button() == Qt::LeftButton &&
        Event->position().x() >= width() - DropDownWidth) {
        FToolBar->DropDown(this);
        return;
    }
    QToolButton::mousePressEvent(Event);
}

void TDovToolButton::paintEvent(QPaintEvent *Event)
{
    const TDovToolBarColorStyle colorStyle = FToolBar->GetColorStyle();
    if (colorStyle == tbcsNone && !FDropDownMenu) {
        QToolButton::paintEvent(Event);
        return;
    }
    QPainter painter(this);
    if (colorStyle == tbcsNone) {
        // The platform's button with a drop-down arrow of ours.
        QStyleOptionToolButton option;
        initStyleOption(&option);
        // The platform draws its button in what is left of the arrow's 12 pixels: 28 of 40.
        option.rect.setWidth(width() - DropDownWidth);
        style()->drawComplexControl(QStyle::CC_ToolButton, &option, &painter, this);
        painter.drawPixmap(width() - 14, (height() - 16) / 2, ToolBarImage(tbiDropDown));
        return;
    }
    PaintStyled(painter, colorStyle);
}

void TDovToolButton::PaintStyled(QPainter &Painter, TDovToolBarColorStyle Style)
{
    const auto color = [Style](int Index) {
        return ColorToQColor(TDovToolBar::StyleColor(Style, Index));
    };
    QRect r = rect();
    r.setTop(r.top() + 1);
    const bool hot = underMouse() && isEnabled();
    // A press on the arrow bypasses QToolButton, so isDown() stays false; the bar's record keeps
    // the button looking pressed while its menu is open.
    const bool pressed = isDown() || FToolBar->GetDropDownButton() == this;
    if (pressed || hot || isChecked()) {
        // Pressed or checked wins over hot: a checked button takes frame 4 with fill 3 under the
        // mouse and fill 5 elsewhere, a merely hot one frame 2 with fill 1.
        Painter.setPen(color(pressed || isChecked() ? 4 : 2));
        if (pressed || isChecked())
            Painter.setBrush(color(hot ? 3 : 5));
        else
            Painter.setBrush(color(1));
        // A one-pixel pen draws the right and bottom edges one pixel outside the rectangle, hence
        // the -1.
        Painter.drawRect(r.adjusted(0, 0, -1, -1));
        if (FDropDownMenu)
            Painter.drawLine(r.right() - DropDownWidth, r.top(), r.right() - DropDownWidth,
                             r.bottom());
    }
    const bool captions = toolButtonStyle() != Qt::ToolButtonIconOnly;
    QRect caption = r;
    if (!icon().isNull()) {
        QPixmap image = icon().pixmap(iconSize());
        if (!isEnabled())
            image = Silhouette(image, ColorToQColor(clBtnShadow));
        // Placed by its size on screen, not by its pixels.
        const QSize size = image.deviceIndependentSize().toSize();
        const int y = r.top() + (r.height() - size.height()) / 2;
        int x;
        if (captions) {
            // With a 16-pixel icon and r.left() 0, the icon starts at 2 and the caption at 22.
            x = r.left() + 2;
            caption.setLeft(x + size.width() + 4);
        } else {
            // Centred beside the arrow: 36 pixels with a menu leave 24, so a 16-pixel icon starts
            // at 4.
            const int width = r.width() - (FDropDownMenu ? DropDownWidth : 0);
            x = r.left() + (width - size.width()) / 2;
        }
        Painter.drawPixmap(x, y, image);
    }
    if (FDropDownMenu) {
        Painter.drawPixmap(r.right() + 1 - 14, r.top() + (r.height() - 16) / 2,
                           ToolBarImage(tbiDropDown));
        if (captions)
            caption.setRight(r.right() - 16);
    }
    if (captions) {
        QFont plain = FToolBar->font();
        plain.setBold(false);
        plain.setItalic(false);
        plain.setUnderline(false);
        Painter.setFont(plain);
        Painter.setPen(palette().color(QPalette::ButtonText));
        Painter.drawText(caption.adjusted(0, 2, 0, -2), Qt::AlignVCenter | Qt::TextSingleLine,
                         text());
    }
}

TColor TDovToolBar::StyleColor(TDovToolBarColorStyle Style, int Index)
{
    // tbcsStudioSilver is 2 and reads row 1. Index must be 0 to 5; it is not checked.
    return Style == tbcsNone ? clNone : ToolBarStyleColors[Style - 1][Index];
}

TDovToolBar::TDovToolBar(QWidget *Parent) : QToolBar(Parent)
{
    setIconSize(QSize(16, 16));
}

TDovToolBar::~TDovToolBar() = default;

void TDovToolBar::SetColorStyle(TDovToolBarColorStyle Value)
{
    FColorStyle = Value;
    // A null pixmap is what tells paintEvent to leave the bar to QToolBar.
    FBackground = Value == tbcsNone ? QPixmap() : ToolBarBackground(Value - 1);
    update();
    for (QToolButton *button : findChildren<QToolButton *>())
        button->update();
}

TDovToolButton *TDovToolBar::AddButton(QAction *Action, QMenu *DropDown)
{
    auto *button = new TDovToolButton(Action, DropDown, this);
    // In a QToolBar a widget is shown and hidden through the action that addWidget returns, not
    // through the widget itself.
    QAction *place = addWidget(button);
    // The button shows while its command does.
    const auto follow = [place, Action] { place->setVisible(Action->isVisible()); };
    if (!Action->isVisible())
        follow();
    // With place as the context, the connection ends when place is deleted, so follow never runs
    // on a deleted action.
    connect(Action, &QAction::visibleChanged, place, follow);
    return button;
}

void TDovToolBar::DropDown(TDovToolButton *Button)
{
    QMenu *menu = Button->GetDropDownMenu();
    if (!menu)
        return;
    // popup() returns at once, so the record has to outlast this call; the menu's aboutToHide
    // clears it. The connection is single-shot because each opening makes a new one.
    FDropDownButton = Button;
    Button->update();
    connect(
        menu, &QMenu::aboutToHide, this,
        [this, Button] {
            // Another button may have opened its menu meanwhile; its record must stay.
            if (FDropDownButton == Button)
                FDropDownButton = nullptr;
            Button->update();
        },
        Qt::SingleShotConnection);
    menu->popup(Button->mapToGlobal(QPoint(0, Button->height())));
}

void TDovToolBar::paintEvent(QPaintEvent *Event)
{
    if (FBackground.isNull()) {
        QToolBar::paintEvent(Event);
        return;
    }
    QPainter painter(this);
    // The last two pixel rows stay free: at height 26 the background is stretched over rows 0 to
    // 23 and the line lies on row 23.
    const QRect bar(0, 0, width(), height() - 2);
    painter.drawPixmap(bar, FBackground);
    painter.setPen(ColorToQColor(StyleColor(FColorStyle, 0)));
    painter.drawLine(bar.left(), bar.bottom(), bar.right(), bar.bottom());
}
