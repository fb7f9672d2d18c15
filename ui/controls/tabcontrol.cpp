/*
 * Draws a strip of tabs along one side of a widget and keeps the rest as a display area. The base
 * control holds the captions and the selected index; painting, hit tests, tool tips and screen
 * readers share the rectangles that TabRect works out from them. Changes of geometry go through
 * UpdateLayout, which stores the display rectangle and calls DisplayRectChanged. Mouse and keys
 * select through SetTabIndex, where OnChanging can refuse. The tab control keeps objects and the
 * page control pages in lists that must stay parallel to the captions.
 */
#include "ui/controls/tabcontrol.h"

#include "ui/controls/accessibleitems.h"

#include "ui/colors/qtcolors.h"
#include "ui/controls/controlbitmaps.h"
#include "ui/controls/fontline.h"
#include "ui/controls/imagelist.h"
#include "ui/controls/toolpanel.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QStyleOptionTab>
#include <QStyleOptionTabWidgetFrame>
#include <QToolTip>
#include <algorithm>

namespace {

// A rectangle from its edges, the right and bottom edge exclusive.
QRect Edges(int Left, int Top, int Right, int Bottom)
{
    return QRect(Left, Top, Right - Left, Bottom - Top);
}

int RightOf(const QRect &Rect)
{
    return Rect.x() + Rect.width();
}

int BottomOf(const QRect &Rect)
{
    return Rect.y() + Rect.height();
}

// The outline of the selected tab on its extended rectangle T.
QPolygon TabShape(const QRect &T, TTabPosition Position, bool Slanted)
{
    const int l = T.x(), t = T.y(), r = RightOf(T), b = BottomOf(T);
    // The slanted edge climbs at 45 degrees, h pixels across and h up: with t 0 and b 28, h is 25
    // and the edge runs from l - 1, 27 to l + 24, 2. The first and last points lie on the side
    // facing the body, which an unclosed line through them leaves open.
    if (Slanted && Position == tpTop) {
        const int h = b - t - 3;
        return QPolygon(
            {{l - 1, b - 1}, {l + h - 1, t + 2}, {l + h + 4, t}, {r - 2, t}, {r, t + 2}, {r, b}});
    }
    if (Slanted && Position == tpBottom) {
        const int h = b - t - 2;
        return QPolygon({{l, t}, {l + h, b - 2}, {l + h + 4, b}, {r - 2, b}, {r, b - 2}, {r, t}});
    }
    switch (Position) {
    case tpTop:
        return QPolygon({{l, b - 1}, {l, t + 2}, {l + 2, t}, {r - 2, t}, {r, t + 2}, {r, b}});
    case tpBottom:
        return QPolygon({{l, t}, {l, b - 2}, {l + 2, b}, {r - 2, b}, {r, b - 2}, {r, t}});
    case tpLeft:
        return QPolygon({{r - 1, t}, {l + 2, t}, {l, t + 2}, {l, b - 2}, {l + 2, b}, {r, b}});
    case tpRight:
        return QPolygon({{l, t}, {r - 2, t}, {r, t + 2}, {r, b - 2}, {r - 2, b}, {l, b}});
    }
    return {};
}

} // namespace

namespace {

// A caption as it reads: without the markers of its access key, "&&" as "&".
QString PlainCaption(QString Caption)
{
    // The pairs are set aside first, or removing the single markers would take them too: "R&&D
    // &List" becomes "R&D List".
    Caption.replace(QLatin1String("&&"), QLatin1String("\x01"));
    return Caption.remove(QLatin1Char('&')).replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

// Screen readers see the control as a list of page tabs named by their captions.
QAccessibleInterface *AccessibleTabs(const QString &, QObject *Object)
{
    // Null for other objects lets Qt try its other factories. The functions below read the control
    // at each call, so they hold no copy of its captions.
    auto *tabs = qobject_cast<TDovCustomTabControl *>(Object);
    if (!tabs)
        return nullptr;
    return new TAccessibleItems(
        tabs, QAccessible::PageTabList, [tabs] { return tabs->TabCount(); },
        [tabs](int Index) {
            return TAccessibleItemInfo{QAccessible::PageTab,
                                       PlainCaption(tabs->GetTabCaption(Index)),
                                       tabs->TabRect(Index), Index == tabs->GetTabIndex()};
        });
}

void InstallAccessibleTabs()
{
    QAccessible::installFactory(AccessibleTabs);
}

} // namespace

// Runs when the library is loaded, so no other code has to install the factory.
Q_CONSTRUCTOR_FUNCTION(InstallAccessibleTabs)

TDovCustomTabControl::TDovCustomTabControl(QWidget *Parent) : QWidget(Parent), FSelectedFont(font())
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(289, 193);
}

TDovCustomTabControl::~TDovCustomTabControl() = default;

// An index of -1 clears the selection. When OnChanging refuses, nothing has been altered yet;
// Change comes last, so its handler sees the new selection and layout.
void TDovCustomTabControl::SetTabIndex(int Index)
{
    if (Index < -1 || Index >= TabCount() || Index == FTabIndex)
        return;
    if (OnChanging) {
        bool allow = true;
        OnChanging(this, allow);
        if (!allow)
            return;
    }
    // Stored before FitTabs, which gives the tab at this index its whole length.
    FTabIndex = Index;
    // Fitted tabs give the selected one its whole caption.
    if (FSelectedLength > 0)
        FitTabs();
    update();
    Change();
}

bool TDovCustomTabControl::event(QEvent *Event)
{
    // A tab whose caption is cut shows it whole as its tool tip.
    if (Event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(Event);
        const int tab = IndexOfTabAt(help->pos());
        // Without a set width the natural length is the full one and no tip appears; a tab cut
        // from 90 pixels to 60 gets one.
        if (tab >= 0 && NaturalTabLength(tab) < FullTabLength(tab))
            QToolTip::showText(help->globalPos(), PlainCaption(GetTabCaption(tab)), this,
                               TabRect(tab));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(Event);
}

void TDovCustomTabControl::Change()
{
    if (OnChange)
        OnChange(this);
}

void TDovCustomTabControl::SetTabPosition(TTabPosition Value)
{
    FTabPosition = Value;
    UpdateLayout();
}

void TDovCustomTabControl::SetTabStyle(TDovTabStyle Value)
{
    FTabStyle = Value;
    UpdateLayout();
}

void TDovCustomTabControl::SetBgColor(TColor Value)
{
    FBgColor = Value;
    update();
}

void TDovCustomTabControl::SetBorderColor(TColor Value)
{
    FBorderColor = Value;
    update();
}

void TDovCustomTabControl::SetTabColorValue(TColor Value)
{
    FTabColor = Value;
    update();
}

void TDovCustomTabControl::SetBodyOffset(int Value)
{
    FBodyOffset = Value;
    UpdateLayout();
}

void TDovCustomTabControl::SetSelectedFont(const QFont &Value)
{
    FSelectedFont = Value;
    update();
}

void TDovCustomTabControl::SetShowCloseIcon(bool Value)
{
    FShowCloseIcon = Value;
    UpdateLayout();
}

void TDovCustomTabControl::SetImages(TDovImageList *Value)
{
    FImages = Value;
    UpdateLayout();
}

// Zero makes each tab as long as its caption needs. FitTabs writes the same field, so a fit
// replaces a width set here.
void TDovCustomTabControl::SetTabWidth(int Value)
{
    if (FTabWidth == Value)
        return;
    FTabWidth = Value;
    UpdateLayout();
}

bool TDovCustomTabControl::GetTabStop() const
{
    return focusPolicy() != Qt::NoFocus;
}

void TDovCustomTabControl::SetTabStop(bool Value)
{
    setFocusPolicy(Value ? Qt::StrongFocus : Qt::NoFocus);
}

void TDovCustomTabControl::SetUpdatesSuspended(bool Value)
{
    setUpdatesEnabled(!Value);
}

void TDovCustomTabControl::InsertTabCaption(int Index, const QString &Caption)
{
    Index = std::clamp(Index, 0, TabCount());
    FCaptions.insert(Index, Caption);
    // The selection stays on the same tab: with tab 2 selected, a caption put at 1 moves the index
    // to 3. Change is not called.
    if (FTabIndex >= Index)
        ++FTabIndex;
    UpdateLayout();
}

void TDovCustomTabControl::RemoveTabCaption(int Index)
{
    if (Index < 0 || Index >= TabCount())
        return;
    FCaptions.removeAt(Index);
    // With three tabs: tab 2 selected and 0 removed gives 1, still the same tab; tab 2 selected
    // and removed gives 1, the new last tab; tab 1 selected and removed gives -1, no selection.
    // Change is not called here either.
    if (FTabIndex > Index || FTabIndex >= TabCount())
        --FTabIndex;
    else if (FTabIndex == Index)
        FTabIndex = -1;
    UpdateLayout();
}

void TDovCustomTabControl::SetTabCaptionText(int Index, const QString &Caption)
{
    if (Index < 0 || Index >= TabCount())
        return;
    FCaptions[Index] = Caption;
    UpdateLayout();
}

int TDovCustomTabControl::GetImageIndex(int TabIndex) const
{
    int imageIndex = -1;
    if (OnGetImageIndex)
        OnGetImageIndex(TabIndex, imageIndex);
    return imageIndex;
}

// The close icon adds half its size because callers count the width twice. In the slanted style a
// set tab width leads to the second case, whose 3 pixels above and below make the strip 6 pixels
// thicker.
QSize TDovCustomTabControl::Padding() const
{
    if (FTabStyle == dtsVS2005TopTabs && IsHorizontal() && FTabWidth == 0)
        return QSize((FImages ? 8 : 13) + (FShowCloseIcon ? CloseIconSize / 2 + 2 : 0), 0);
    return QSize(6 + (FShowCloseIcon ? CloseIconSize / 2 : 0), 3);
}

// A 16-pixel line without images gives 16 + 2 * 3 + 4 = 26, or 20 with the slanted style's zero
// padding. For tabs at the left or right this is the strip's width.
int TDovCustomTabControl::TabHeight() const
{
    const int imageHeight = FImages ? FImages->Height() : 0;
    return std::max(fontMetrics().height(), imageHeight) + 2 * Padding().height() + 4;
}

int TDovCustomTabControl::NaturalTabLength(int Index) const
{
    if (FTabWidth > 0)
        return FSelectedLength > 0 && Index == FTabIndex ? FSelectedLength : FTabWidth;
    return FullTabLength(Index);
}

int TDovCustomTabControl::FullTabLength(int Index) const
{
    const int imageWidth = FImages ? FImages->Width() + 2 : 0;
    // The wider of the two fonts counts, so a tab keeps its length when it is selected.
    const int text = std::max(fontMetrics().horizontalAdvance(FCaptions.at(Index)),
                              QFontMetrics(FSelectedFont).horizontalAdvance(FCaptions.at(Index)));
    const int padded = text + imageWidth + 2 * Padding().width();
    if (FTabStyle != dtsVS2005TopTabs || !IsHorizontal())
        return padded;
    // The slant grows with the font's height: the whole caption still fits
    // beside it, the image and the close icon as PaintTab places them.
    const int slant = TabHeight() - 6 - 2;
    // Follows PaintTab, whose text rectangle is TabHeight - 6 high and moves right by that less 2.
    // With natural widths, a 30-pixel line, a 50-pixel caption and neither images nor close icon,
    // TabHeight is 34, slant 26 and painted 86, more than the padded 76; with a 16-pixel line
    // painted is 72 and padded wins.
    const int painted = 8 + slant + imageWidth + (FShowCloseIcon ? CloseIconSize : 0) + text + 2;
    return std::max(padded, painted);
}

QRect TDovCustomTabControl::TabRect(int Index) const
{
    // An index of -1, for no selection, gives an empty rectangle, on which CloseArea relies.
    if (Index < 0 || Index >= TabCount())
        return {};
    const int thickness = TabHeight();
    int start = 2;
    // After lengths of 60 and 80 the third tab starts at 142.
    for (int i = 0; i < Index; ++i)
        start += NaturalTabLength(i);
    const int length = NaturalTabLength(Index);
    switch (FTabPosition) {
    case tpTop:
        return QRect(start, 0, length, thickness);
    case tpBottom:
        return QRect(start, height() - thickness, length, thickness);
    case tpLeft:
        return QRect(0, start, thickness, length);
    case tpRight:
        return QRect(width() - thickness, start, thickness, length);
    }
    return {};
}

int TDovCustomTabControl::IndexOfTabAt(const QPoint &Point) const
{
    for (int i = 0; i < TabCount(); ++i)
        if (TabRect(i).contains(Point))
            return i;
    return -1;
}

// Leaves 2 pixels for a frame on the free sides and TabHeight + 2 on the strip's side: at 289 by
// 193 with top tabs 26 high it spans 2, 28 to 287, 191. Without tabs the strip shrinks to the
// frame.
QRect TDovCustomTabControl::SystemDisplayRect() const
{
    const int strip = TabCount() > 0 ? TabHeight() + 2 : 2;
    const int w = width(), h = height();
    switch (FTabPosition) {
    case tpTop:
        return Edges(2, strip, w - 2, h - 2);
    case tpBottom:
        return Edges(2, 2, w - 2, h - strip);
    case tpLeft:
        return Edges(strip, 2, w - 2, h - 2);
    case tpRight:
        return Edges(2, 2, w - strip, h - 2);
    }
    return {};
}

void TDovCustomTabControl::UpdateLayout()
{
    const QRect r = SystemDisplayRect();
    QRect d = r;
    // In these styles the area runs out to the widget's edges, and FBodyOffset sets it apart from
    // the strip. PaintFlat undoes the same sums to find the body, so both must change together.
    if (FTabStyle != dtsDefault) {
        switch (FTabPosition) {
        case tpTop:
            d = Edges(0, r.y() + FBodyOffset - 2, width(), height());
            break;
        case tpBottom:
            d = Edges(0, 0, width(), BottomOf(r) - FBodyOffset);
            break;
        case tpLeft:
            d = Edges(r.x() + FBodyOffset, 0, width(), height());
            break;
        case tpRight:
            d = Edges(0, 0, RightOf(r) - FBodyOffset, height());
            break;
        }
    }
    // Stored first, because DisplayRectChanged reads it to place the pages.
    FDisplayRect = d;
    DisplayRectChanged();
    update();
}

// Matches the column where PaintTab puts the icon on top and bottom tabs, 4 pixels in from the
// right edge, but takes the tab's whole height.
QRect TDovCustomTabControl::CloseArea() const
{
    const QRect tab = TabRect(FTabIndex);
    if (tab.isEmpty())
        return {};
    const int right = RightOf(tab) - 4;
    return Edges(right - CloseIconSize, tab.y(), right, BottomOf(tab));
}

void TDovCustomTabControl::FitTabs()
{
    // Cleared before the early return as well, or later resizes could not queue a fit again.
    FFitPending = false;
    if (!IsHorizontal())
        return;
    FSelectedLength = 0;
    int whole = 4;
    for (int i = 0; i < TabCount(); ++i)
        whole += FullTabLength(i);
    if (width() < whole && TabCount() > 0) {
        // The selected tab keeps its whole caption while the others still get
        // room for a few letters; otherwise all tabs share the width evenly.
        const int selected = FTabIndex >= 0 ? FullTabLength(FTabIndex) : 0;
        // At a width of 300 with three tabs of 120 and 7-pixel letters, others is (300 - 4 - 120)
        // / 2 = 88, above the limit of 37, so the lengths are 120, 88 and 88. At a width of 180 it
        // is 28, and all three get 176 / 3 = 58.
        const int others = TabCount() > 1 ? (width() - 4 - selected) / (TabCount() - 1) : 0;
        if (FFitKeepsSelected && selected > 0 &&
            others >= 3 * fontMetrics().averageCharWidth() + 16) {
            FSelectedLength = selected;
            FTabWidth = others;
        } else {
            FTabWidth = std::max(0, (width() - 4) / TabCount());
        }
    } else {
        FTabWidth = 0;
    }
    UpdateLayout();
}

void TDovCustomTabControl::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    UpdateLayout();
    // The fit waits for the event loop, so a run of resizes before then costs one fit. Qt drops
    // the call if the control is destroyed first.
    if (FFitting && !FFitPending) {
        FFitPending = true;
        QMetaObject::invokeMethod(
            this, [this] { FitTabs(); }, Qt::QueuedConnection);
    }
}

void TDovCustomTabControl::changeEvent(QEvent *Event)
{
    QWidget::changeEvent(Event);
    if (Event->type() == QEvent::FontChange)
        UpdateLayout();
}

// Both mouse handlers go on to QWidget's handler after this returns, so OnCloseTab must not delete
// the control directly.
void TDovCustomTabControl::TryClose(QMouseEvent *Event)
{
    if (Event->button() != Qt::LeftButton || !FShowCloseIcon || !OnCloseTab)
        return;
    if (!CloseArea().contains(Event->position().toPoint()))
        return;
    Event->accept();
    OnCloseTab(this);
}

void TDovCustomTabControl::mousePressEvent(QMouseEvent *Event)
{
    if (Event->button() == Qt::LeftButton) {
        const int index = IndexOfTabAt(Event->position().toPoint());
        if (index >= 0)
            SetTabIndex(index);
        // Comes after the selection, because CloseArea belongs to the selected tab: one press on
        // another tab's icon selects and closes it, unless OnChanging refused the selection.
        if (FCloseOnPress)
            TryClose(Event);
    }
    QWidget::mousePressEvent(Event);
}

void TDovCustomTabControl::mouseReleaseEvent(QMouseEvent *Event)
{
    if (!FCloseOnPress && Event->modifiers() == Qt::NoModifier && Event->buttons() == Qt::NoButton)
        TryClose(Event);
    QWidget::mouseReleaseEvent(Event);
}

void TDovCustomTabControl::keyPressEvent(QKeyEvent *Event)
{
    const bool forward = Event->key() == Qt::Key_Right || Event->key() == Qt::Key_Down;
    const bool backward = Event->key() == Qt::Key_Left || Event->key() == Qt::Key_Up;
    if ((forward || backward) && TabCount() > 0) {
        // The clamp stops at the ends without wrapping, and from no selection either direction
        // goes to tab 0.
        SetTabIndex(std::clamp(FTabIndex + (forward ? 1 : -1), 0, TabCount() - 1));
        return;
    }
    QWidget::keyPressEvent(Event);
}

void TDovCustomTabControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (FTabStyle == dtsDefault)
        PaintDefault(painter);
    else
        PaintFlat(painter);
}

void TDovCustomTabControl::PaintDefault(QPainter &Painter)
{
    Painter.fillRect(rect(), palette().window());
    // Indexed by TTabPosition, so the order must match its values.
    static const QTabBar::Shape shapes[] = {QTabBar::RoundedNorth, QTabBar::RoundedSouth,
                                            QTabBar::RoundedWest, QTabBar::RoundedEast};
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    // Gives back the 2 pixels that SystemDisplayRect took on each side, so the frame meets the
    // widget's edges.
    frame.rect = FDisplayRect.adjusted(-2, -2, 2, 2);
    frame.shape = shapes[FTabPosition];
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &Painter, this);
    for (int i = 0; i < TabCount(); ++i) {
        QStyleOptionTab tab;
        tab.initFrom(this);
        tab.rect = TabRect(i);
        tab.shape = shapes[FTabPosition];
        tab.state.setFlag(QStyle::State_Selected, i == FTabIndex);
        // initFrom reports the focus of the whole control; this narrows it to the selected tab.
        tab.state.setFlag(QStyle::State_HasFocus, i == FTabIndex && hasFocus());
        style()->drawControl(QStyle::CE_TabBarTabShape, &tab, &Painter, this);
        PaintTab(Painter, i);
    }
}

void TDovCustomTabControl::PaintFlat(QPainter &Painter)
{
    const QRect d = FDisplayRect;
    QRect body = d;
    QRect strip;
    QRect border;
    // With top tabs 26 high and an FBodyOffset of 5, d starts at 28 + 5 - 2 = 31 and the body at
    // 31 - 5 + 2 = 28; the strip fills rows 0 to 27 and the border is row 27.
    switch (FTabPosition) {
    case tpTop:
        body.setTop(d.y() - FBodyOffset + 2);
        strip = Edges(d.x(), 0, RightOf(d), body.y());
        border = Edges(d.x(), strip.height() - 1, RightOf(d), strip.height());
        break;
    case tpBottom:
        body.setHeight(d.height() + FBodyOffset);
        strip = Edges(d.x(), BottomOf(body), RightOf(d), height());
        border = Edges(d.x(), strip.y(), RightOf(d), strip.y() + 1);
        break;
    case tpLeft:
        body.setLeft(d.x() - FBodyOffset);
        strip = Edges(0, d.y(), body.x(), BottomOf(d));
        border = Edges(strip.width() - 1, d.y(), strip.width(), BottomOf(d));
        break;
    case tpRight:
        body.setWidth(d.width() + FBodyOffset);
        strip = Edges(RightOf(body), d.y(), width(), BottomOf(d));
        border = Edges(strip.x(), d.y(), strip.x() + 1, BottomOf(d));
        break;
    }
    // The order matters: the border lies on the strip's edge row, and the selected tab, painted
    // later and 2 pixels longer towards the body, covers it there.
    Painter.fillRect(body, ColorToQColor(FTabColor));
    Painter.fillRect(strip, ColorToQColor(FBgColor));
    Painter.fillRect(border, ColorToQColor(FBorderColor));
    for (int i = 0; i < TabCount(); ++i)
        PaintTab(Painter, i);
}

void TDovCustomTabControl::PaintTab(QPainter &Painter, int Index)
{
    QRect t = TabRect(Index);
    switch (FTabPosition) {
    case tpTop:
        t.setHeight(t.height() + 2);
        break;
    case tpBottom:
        t.setTop(t.y() - 2);
        break;
    case tpLeft:
        t.setWidth(t.width() + 2);
        break;
    case tpRight:
        t.setLeft(t.x() - 2);
        break;
    }
    const bool selected = Index == FTabIndex;
    const bool slanted = FTabStyle == dtsVS2005TopTabs && IsHorizontal();
    Painter.save();
    if (selected && FTabStyle != dtsDefault) {
        const QPolygon shape = TabShape(t, FTabPosition, slanted);
        // Fill and outline are drawn apart: a pen on the polygon would also close the side where
        // the tab opens into the body.
        Painter.setPen(Qt::NoPen);
        Painter.setBrush(ColorToQColor(FTabColor));
        Painter.drawPolygon(shape);
        Painter.setPen(ColorToQColor(FBorderColor));
        Painter.setBrush(Qt::NoBrush);
        Painter.drawPolyline(shape);
    }
    Painter.setFont(selected ? FSelectedFont : font());
    QRect text = t.adjusted(4, 4, -4, -4);
    if (slanted) {
        // The caption starts past the slant. FullTabLength repeats this sum and must change with
        // it.
        text.setLeft(text.left() + text.height() - 2);
        if (FTabPosition == tpTop)
            text.setTop(text.top() + 1);
    }
    // Where the insets leave less than the caption's line, the line keeps its
    // height about the same middle: no accent or descender is cut.
    const int cut = FontLineHeight(Painter.font()) - text.height();
    // A 21-pixel line in a height of 16 is cut by 5: the rectangle grows by 3 above and 2 below.
    if (cut > 0)
        text.adjust(0, -(cut + 1) / 2, 0, cut / 2);
    const int imageIndex = GetImageIndex(Index);
    if (FImages && imageIndex >= 0) {
        FImages->Draw(Painter, text.x(), text.y() + (text.height() - FImages->Height()) / 2,
                      imageIndex, isEnabled());
        text.setLeft(text.left() + FImages->Width() + 2);
    }
    if (FShowCloseIcon) {
        Painter.drawPixmap(RightOf(text) - CloseIconSize,
                           text.y() + (text.height() - CloseIconSize) / 2, CloseTabBitmap(false));
        text.setRight(text.right() - CloseIconSize);
    }
    const QString caption = Painter.fontMetrics().elidedText(FCaptions.at(Index), Qt::ElideRight,
                                                             text.width(), Qt::TextShowMnemonic);
    Painter.setPen(palette().color(QPalette::WindowText));
    Painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, caption);
    if (selected && hasFocus() && GetTabStop()) {
        QString plain = FCaptions.at(Index);
        plain.replace(QStringLiteral("&&"), QStringLiteral("&"));
        const int textWidth = Painter.fontMetrics().horizontalAdvance(plain) + 1;
        const QRect focus(text.x(), text.y() + (text.height() - Painter.fontMetrics().height()) / 2,
                          std::min(textWidth, text.width()), Painter.fontMetrics().height());
        DrawFocusRect(Painter, focus.adjusted(-1, -1, 1, 1));
    }
    Painter.restore();
}

TDovTabControl::TDovTabControl(QWidget *Parent) : TDovCustomTabControl(Parent)
{
    SetTabColorValue(clWhite);
}

int TDovTabControl::AddTab(const QString &Caption, QObject *Object)
{
    InsertTab(TabCount(), Caption, Object);
    return TabCount() - 1;
}

void TDovTabControl::InsertTab(int Index, const QString &Caption, QObject *Object)
{
    // Clamped before either list changes, so that object and caption go in at the same index.
    Index = std::clamp(Index, 0, TabCount());
    FObjects.insert(Index, Object);
    InsertTabCaption(Index, Caption);
}

void TDovTabControl::DeleteTab(int Index)
{
    if (Index < 0 || Index >= TabCount())
        return;
    FObjects.removeAt(Index);
    RemoveTabCaption(Index);
}

int TDovTabControl::IndexOfTabObject(const QObject *Object) const
{
    return int(FObjects.indexOf(Object));
}

TDovPageControl::TDovPageControl(QWidget *Parent) : TDovCustomTabControl(Parent)
{
    SetCloseOnPress(true);
}

int TDovPageControl::AddPage(QWidget *Page, const QString &Caption)
{
    InsertPage(PageCount(), Page, Caption);
    return PageCount() - 1;
}

void TDovPageControl::InsertPage(int Index, QWidget *Page, const QString &Caption)
{
    Index = std::clamp(Index, 0, PageCount());
    // A page of another page control moves straight across: leaving its
    // window on the way would cost a walk of that window's focus chain.
    if (auto *old = qobject_cast<TDovPageControl *>(Page->parentWidget()); old && old != this)
        old->TakePage(Page);
    Page->setParent(this);
    Page->hide();
    // Goes in before the caption, whose UpdateLayout already places the pages by index. The page
    // stays hidden until it is selected, which the first page is at once unless OnChanging
    // refuses.
    FPages.insert(Index, Page);
    InsertTabCaption(Index, Caption);
    if (GetTabIndex() < 0)
        SetTabIndex(Index);
}

void TDovPageControl::RemovePage(QWidget *Page)
{
    if (!TakePage(Page))
        return;
    // Hidden first, since a page without a parent is a window of its own. From here on the caller
    // owns it.
    Page->hide();
    Page->setParent(nullptr);
}

bool TDovPageControl::TakePage(QWidget *Page)
{
    const int index = IndexOfPage(Page);
    if (index < 0)
        return false;
    const bool wasActive = index == GetTabIndex();
    FPages.removeAt(index);
    RemoveTabCaption(index);
    // Removing the selected tab 1 of three leaves no selection, so the page that moved up to 1 is
    // selected. After the last tab, RemoveTabCaption has already stepped back to the one before.
    if (wasActive && PageCount() > 0)
        SetTabIndex(std::min(index, PageCount() - 1));
    return true;
}

int TDovPageControl::IndexOfPage(const QWidget *Page) const
{
    for (int i = 0; i < FPages.size(); ++i)
        if (FPages.at(i) == Page)
            return i;
    return -1;
}

void TDovPageControl::SetPageCaption(QWidget *Page, const QString &Caption)
{
    SetTabCaptionText(IndexOfPage(Page), Caption);
}

void TDovPageControl::Change()
{
    // Pages are switched before OnChange runs, so its handler finds the new one in place.
    DisplayRectChanged();
    TDovCustomTabControl::Change();
}

void TDovPageControl::DisplayRectChanged()
{
    // Called for every page added: pages already in place are left alone.
    const QRect display = GetDisplayRect();
    for (int i = 0; i < FPages.size(); ++i) {
        QWidget *page = FPages.at(i);
        // A null entry is passed over but keeps its index, so the other pages still match their
        // captions.
        if (!page)
            continue;
        if (page->geometry() != display)
            page->setGeometry(display);
        // isHidden tells the page's own state; isVisible would be false for each page while the
        // control itself is not shown. The geometry is set first, so a page appears in its place.
        if (page->isHidden() == (i == GetTabIndex()))
            page->setVisible(i == GetTabIndex());
    }
}
