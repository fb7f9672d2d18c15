/*
 * Docks windows in a panel whose inner edge can be a splitter, and works out where a dragged
 * window would land. Whether the panel is collapsed follows from its size and the splitter size,
 * so each size change passes through SetPanelSize and resizeEvent, where FToggling tells the
 * panel's own changes from those of the user. The client area is what remains inside splitter and
 * margin; UpdateClientRect hands it to the layout and the dock manager, which holds the zones of
 * docked windows. Layouts are saved as letters, with the manager's data first and the two sizes
 * after it.
 */
#include "ui/controls/docking/dockpanel.h"

#include "ui/controls/controlbitmaps.h"
#include "ui/controls/docking/dockdrag.h"
#include "ui/controls/docking/dockform.h"
#include "ui/controls/docking/docktree.h"

#include "rtl/text/exceptions.h"
#include "ui/colors/qtcolors.h"

#include <QApplication>
#include <QBuffer>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <algorithm>

namespace {

bool IsEdgeAligned(TAlign Align)
{
    return Align == alTop || Align == alBottom || Align == alLeft || Align == alRight;
}

bool IsValidSize(qint32 Size)
{
    return Size >= 0 && Size <= QWIDGETSIZE_MAX;
}

} // namespace

// Each byte becomes two letters from A to P, the high half first: 0x3F gives 3 and 15, so "DP".
QString EncodeLayoutText(const QByteArray &Data)
{
    QString text;
    text.reserve(Data.size() * 2);
    for (const char byte : Data) {
        // A plain char may be signed, and shifting a negative value would give a character before
        // A.
        const auto value = static_cast<unsigned char>(byte);
        text += QChar(u'A' + (value >> 4));
        text += QChar(u'A' + (value & 0x0F));
    }
    return text;
}

// Reverses EncodeLayoutText. Data is cleared at once and filled only on success, so a bad letter
// leaves it empty. A single letter left over at the end is ignored.
bool DecodeLayoutText(const QString &Text, QByteArray &Data)
{
    Data.clear();
    QByteArray data;
    data.reserve(Text.size() / 2);
    for (qsizetype i = 0; i + 1 < Text.size(); i += 2) {
        const int high = Text.at(i).unicode() - u'A';
        const int low = Text.at(i + 1).unicode() - u'A';
        if (high < 0 || high > 15 || low < 0 || low > 15)
            return false;
        data.append(char(high << 4 | low));
    }
    Data = data;
    return true;
}

bool HasFocus(const QWidget *Control)
{
    const QWidget *focused = QApplication::focusWidget();
    return Control && focused && (focused == Control || Control->isAncestorOf(focused));
}

TDovDockPanel::TDovDockPanel(QWidget *Parent) : QWidget(Parent), FLayout(new TDovAlignLayout(this))
{
    // Without tracking, move events come just while a button is down, and the cursor could not
    // change over the splitter.
    setMouseTracking(true);
    resize(185, 41);
    // Because the panel is the context object, Qt drops the connection when the panel is
    // destroyed.
    connect(qApp, &QApplication::focusChanged, this, [this] { FocusChanged(); });
}

TDovDockPanel::~TDovDockPanel() = default;

void TDovDockPanel::SetMargin(TMarginSides Value)
{
    FMargin = Value;
    update();
}

void TDovDockPanel::SetMarginSize(int Value)
{
    FMarginSize = std::max(0, Value);
    UpdateClientRect();
}

void TDovDockPanel::SetMarginColor(TColor Value)
{
    FMarginColor = Value;
    update();
}

void TDovDockPanel::SetShowSplitterDots(bool Value)
{
    FShowSplitterDots = Value;
    update();
}

void TDovDockPanel::SetSplitterSize(int Value)
{
    FSplitterSize = std::max(0, Value);
    UpdateClientRect();
}

void TDovDockPanel::SetAutoSplitter(bool Value)
{
    FAutoSplitter = Value;
    UpdateClientRect();
}

void TDovDockPanel::SetShowSplitterBorder(bool Value)
{
    FShowSplitterBorder = Value;
    update();
}

void TDovDockPanel::SetColor(TColor Value)
{
    FColor = Value;
    update();
}

void TDovDockPanel::SetAutoFitDockTabs(bool Value)
{
    if (FAutoFitDockTabs == Value)
        return;
    FAutoFitDockTabs = Value;
    if (FDockSite)
        emit UpdateTabWidths();
}

void TDovDockPanel::SetDockSite(bool Value)
{
    FDockSite = Value;
    // The dock manager is made once and kept when the panel stops being a dock site, so its
    // windows and zones stay known.
    if (FDockSite && !FDockManager)
        FDockManager = TDovDockTree::Create(this);
}

int TDovDockPanel::SplitterThickness() const
{
    return FSplitterSize;
}

// Takes the splitter off the side that faces the rest of the window, then the margin off all
// sides. A left panel 200 wide with a splitter of 5 and a margin of 1 has a client area from x = 1
// to 193.
QRect TDovDockPanel::AdjustClientRect(QRect Rect) const
{
    if (FAutoSplitter) {
        const int thickness = SplitterThickness();
        switch (GetAlign()) {
        case alTop:
            if (Rect.bottom() >= 0)
                Rect.setBottom(Rect.bottom() - thickness);
            break;
        case alBottom:
            if (Rect.top() < Rect.y() + Rect.height())
                Rect.setTop(Rect.top() + thickness);
            break;
        case alLeft:
            Rect.setRight(Rect.right() - thickness);
            break;
        case alRight:
            Rect.setLeft(Rect.left() + thickness);
            break;
        default:
            break;
        }
    }
    return Rect.adjusted(FMarginSize, FMarginSize, -FMarginSize, -FMarginSize);
}

QRect TDovDockPanel::ClientRect() const
{
    return AdjustClientRect(rect());
}

void TDovDockPanel::UpdateClientRect()
{
    const QRect client = ClientRect();
    // The client area is turned into content margins. In a panel 200 wide whose client area ends
    // at x = 194, the right margin is 199 - 194 = 5. Values below zero are cut because a small
    // panel can have an inverted client area.
    setContentsMargins(client.left(), client.top(), std::max(0, width() - 1 - client.right()),
                       std::max(0, height() - 1 - client.bottom()));
    if (FDockManager)
        FDockManager->ResetBounds();
    update();
}

int TDovDockPanel::GetPanelSize() const
{
    return GetAlignedSize(this);
}

// The size is the height for a panel at the top or bottom and the width otherwise. The parent is
// realigned so that its other children follow.
void TDovDockPanel::SetPanelSize(int Value)
{
    if (IsVerticalAlign(GetAlign()))
        resize(width(), Value);
    else
        resize(Value, height());
    RealignParent(this);
}

// Collapsed is no stored state: with a splitter of 5, a panel of size 5 is collapsed and one of
// size 6 is open.
bool TDovDockPanel::GetCollapsed() const
{
    return FSplitterSize >= GetPanelSize();
}

void TDovDockPanel::SetCollapsed(bool Value)
{
    if (Value != GetCollapsed())
        ToggleSize();
}

void TDovDockPanel::SetRestoreSize(int Value)
{
    // An open panel ignores the value, as ToggleSize stores the size to restore when it collapses
    // the panel.
    if (GetCollapsed())
        FRestoreSize = Value;
}

// Collapses to the splitter or opens again. With a snap size of 40, a panel of 240 stores 240 and
// shrinks to the splitter; the next call opens it to max(40, 240) = 240. With nothing stored it
// opens to 40.
void TDovDockPanel::ToggleSize()
{
    // The flag keeps resizeEvent from reading this size change as a drag and toggling a second
    // time. It stays set while OnToggleSize runs.
    const QScopedValueRollback toggling(FToggling, true);
    if (GetCollapsed()) {
        const int size = std::max(FSnapSize, FRestoreSize);
        FRestoreSize = 0;
        SetPanelSize(size);
    } else {
        FRestoreSize = std::max(FSnapSize, GetPanelSize());
        SetPanelSize(FSplitterSize);
    }
    if (OnToggleSize)
        OnToggleSize(this);
}

// The grip is 15 pixels long and centred on the splitter: in a top panel 200 wide it starts at 100
// - 7 = 93.
QRect TDovDockPanel::GetGripRect() const
{
    const int w = width(), h = height();
    switch (GetAlign()) {
    case alTop:
        return QRect(w / 2 - 7, h - FSplitterSize - 1, 15, FSplitterSize);
    case alBottom:
        return QRect(w / 2 - 7, 0, 15, FSplitterSize);
    case alLeft:
        return QRect(w - FSplitterSize, h / 2 - 7, FSplitterSize, 15);
    case alRight:
        return QRect(0, h / 2 - 7, FSplitterSize, 15);
    default:
        return {};
    }
}

// Stretches the grip to the full length of the edge. A top panel's strip is one pixel thicker than
// the splitter, since its grip starts one pixel higher: at height 100 and splitter 5 it covers
// rows 94 to 99.
QRect TDovDockPanel::SplitterStrip() const
{
    const QRect grip = GetGripRect();
    switch (GetAlign()) {
    case alTop:
        return QRect(0, grip.y(), width(), height() - grip.y());
    case alBottom:
        return QRect(0, 0, width(), grip.y() + grip.height());
    case alLeft:
        return QRect(grip.x(), 0, width() - grip.x(), height());
    case alRight:
        return QRect(0, 0, grip.x() + grip.width(), height());
    default:
        return {};
    }
}

// Tells which edge a drag would move. The reach is four pixels from the edge whatever the splitter
// size: in a left panel 200 wide, x = 196 hits and x = 195 does not.
TDovDockPanel::THitTest TDovDockPanel::HitTest(const QPoint &Point) const
{
    if (!FAutoSplitter)
        return htNowhere;
    switch (GetAlign()) {
    case alTop:
        return std::abs(Point.y() - height()) < 5 ? htBottom : htNowhere;
    case alBottom:
        return std::abs(Point.y()) < 5 ? htTop : htNowhere;
    case alLeft:
        return std::abs(Point.x() - width()) < 5 ? htRight : htNowhere;
    case alRight:
        return std::abs(Point.x()) < 5 ? htLeft : htNowhere;
    default:
        return htNowhere;
    }
}

void TDovDockPanel::mousePressEvent(QMouseEvent *Event)
{
    FGripPressed = false;
    const QPoint point = Event->position().toPoint();
    if (Event->button() == Qt::LeftButton) {
        // The order settles overlaps: the dock manager has the first say, then come the captions
        // it draws, the grip, and last the edge on which the grip lies.
        if (FDockManager && FDockManager->MouseDown(point))
            return;
        if (auto *form = qobject_cast<TDovDockForm *>(FDockManager ? FDockManager->CaptionAt(point)
                                                                   : nullptr)) {
            const QRect caption = FDockManager->CaptionRect(form);
            // The captions of docked windows are drawn on the panel, so the panel itself is passed
            // as the caption widget, with the corner of this window's caption.
            TDovDockDrag::Watch(form, this, Event->globalPosition().toPoint(),
                                mapToGlobal(caption.topLeft()));
            return;
        }
        if (FAutoSplitter && FShowSplitterDots && IsEdgeAligned(GetAlign()) &&
            GetGripRect().contains(point)) {
            FGripPressed = true;
            return;
        }
        FDragEdge = HitTest(point);
        if (FDragEdge != htNowhere) {
            // Screen coordinates are kept because the panel's own may shift while it is resized,
            // as they do when its left or top edge moves.
            FDragStart = Event->globalPosition().toPoint();
            FDragStartSize = GetPanelSize();
            return;
        }
    }
    QWidget::mousePressEvent(Event);
}

void TDovDockPanel::SetSizeFromDrag(const QPoint &Point)
{
    // The size is worked out from the start of the drag each time, so rounding or limits at one
    // step do not carry over to the next. Panels at the bottom or right grow as the mouse moves up
    // or left: starting at 200, a move of 30 to the left makes a right panel 230 wide.
    const QPoint delta = Point - FDragStart;
    switch (FDragEdge) {
    case htBottom:
        SetPanelSize(std::max(0, FDragStartSize + delta.y()));
        break;
    case htTop:
        SetPanelSize(std::max(0, FDragStartSize - delta.y()));
        break;
    case htRight:
        SetPanelSize(std::max(0, FDragStartSize + delta.x()));
        break;
    case htLeft:
        SetPanelSize(std::max(0, FDragStartSize - delta.x()));
        break;
    case htNowhere:
        break;
    }
}

void TDovDockPanel::mouseMoveEvent(QMouseEvent *Event)
{
    if (FDragEdge != htNowhere) {
        SetSizeFromDrag(Event->globalPosition().toPoint());
        return;
    }
    const QPoint point = Event->position().toPoint();
    if (FAutoSplitter && FShowSplitterDots && GetGripRect().contains(point))
        setCursor(Qt::PointingHandCursor);
    else if (const THitTest hit = HitTest(point); hit == htLeft || hit == htRight)
        setCursor(Qt::SplitHCursor);
    else if (hit == htTop || hit == htBottom)
        setCursor(Qt::SplitVCursor);
    else
        unsetCursor();
    QWidget::mouseMoveEvent(Event);
}

void TDovDockPanel::mouseReleaseEvent(QMouseEvent *Event)
{
    // The grip works like a button: the panel toggles when both press and release fall on it. The
    // result is taken before the flag is cleared.
    const bool onGrip = FGripPressed && GetGripRect().contains(Event->position().toPoint());
    FGripPressed = false;
    if (FDragEdge != htNowhere) {
        FDragEdge = htNowhere;
        return;
    }
    if (onGrip)
        ToggleSize();
    else
        QWidget::mouseReleaseEvent(Event);
}

void TDovDockPanel::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    UpdateClientRect();
    const QSize old = Event->oldSize();
    // Changes made by ToggleSize, panels without a splitter grip and the first resize, which has
    // no valid old size, need no correction.
    if (FToggling || !FAutoSplitter || !FShowSplitterDots || !old.isValid())
        return;
    const bool vertical = IsVerticalAlign(GetAlign());
    const int oldSize = vertical ? old.height() : old.width();
    const int newSize = GetPanelSize();
    // A change along the edge, such as the window growing taller beside a left panel, does not
    // count.
    if (oldSize == newSize)
        return;
    // With a splitter of 5 and a snap size of 40, a panel brought from 60 to 35 collapses, and 40
    // is stored as its restore size.
    if (FSplitterSize < oldSize && newSize < FSnapSize) {
        ToggleSize();
    } else if (newSize < FSplitterSize) {
        // Once: where the parent's layout gives the panel less again (a side
        // area wider than the window), the panel keeps what it is given.
        const QScopedValueRollback correcting(FToggling, true);
        SetPanelSize(FSplitterSize);
    }
}

void TDovDockPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor color = ColorToQColor(FColor);
    const bool edgeSplitter = FAutoSplitter && IsEdgeAligned(GetAlign());
    // Without background erasing, a panel with a splitter paints just the strip and leaves the
    // rest as it is.
    if (FEraseBackground || !edgeSplitter)
        painter.fillRect(rect(), color);
    else
        painter.fillRect(SplitterStrip(), color);
    if (FMarginSize > 0 && !GetCollapsed()) {
        // The margin lines run one pixel outside the client area, which is why they need a margin
        // of at least 1. Sides that are not in FMargin get the panel colour.
        const QRect c = ClientRect().adjusted(-1, -1, 1, 1);
        const auto side = [&](TMarginSide Side) {
            return FMargin.testFlag(Side) ? ColorToQColor(FMarginColor) : color;
        };
        painter.setPen(side(msLeft));
        painter.drawLine(c.topLeft(), c.bottomLeft());
        painter.setPen(side(msTop));
        painter.drawLine(c.topLeft(), c.topRight());
        painter.setPen(side(msRight));
        painter.drawLine(c.topRight(), c.bottomRight());
        painter.setPen(side(msBottom));
        painter.drawLine(c.bottomLeft(), c.bottomRight());
    }
    if (edgeSplitter)
        PaintSplitter(painter);
    if (FDockManager)
        FDockManager->PaintSite(painter);
}

void TDovDockPanel::PaintSplitter(QPainter &Painter)
{
    const QRect grip = GetGripRect();
    const bool vertical = IsVerticalAlign(GetAlign());
    if (FShowSplitterDots) {
        const QPixmap dot = SplitterDotBitmap();
        // Centres a dot of 3 pixels across the splitter: a splitter of 7 leaves 2 before it. The
        // three dots stand 5 pixels apart and so span the 15 pixels of the grip.
        const int across = (FSplitterSize - 3) / 2;
        for (int i = 0; i < 3; ++i) {
            if (vertical)
                Painter.drawPixmap(grip.x() + 5 * i, grip.y() + across, dot);
            else
                Painter.drawPixmap(grip.x() + across, grip.y() + 5 * i, dot);
        }
    }
    if (!FShowSplitterBorder)
        return;
    const QRect strip = SplitterStrip();
    Painter.setPen(ColorToQColor(clBtnShadow));
    // The line next to the client area is drawn in each case. The one on the outer edge is left
    // out when the strip fills the whole panel, as it does when collapsed.
    switch (GetAlign()) {
    case alTop:
        Painter.drawLine(strip.left(), strip.top(), strip.right(), strip.top());
        if (height() > strip.height())
            Painter.drawLine(strip.left(), strip.bottom(), strip.right(), strip.bottom());
        break;
    case alBottom:
        Painter.drawLine(strip.left(), strip.bottom(), strip.right(), strip.bottom());
        if (height() > strip.height())
            Painter.drawLine(strip.left(), strip.top(), strip.right(), strip.top());
        break;
    case alLeft:
        Painter.drawLine(strip.left(), strip.top(), strip.left(), strip.bottom());
        if (width() > strip.width())
            Painter.drawLine(strip.right(), strip.top(), strip.right(), strip.bottom());
        break;
    case alRight:
        Painter.drawLine(strip.right(), strip.top(), strip.right(), strip.bottom());
        if (width() > strip.width())
            Painter.drawLine(strip.left(), strip.top(), strip.left(), strip.bottom());
        break;
    default:
        break;
    }
}

// Splits the client area into an outer fifth on each side and a middle. In an area of 500 by 300,
// x below 100 is left and from 400 right; between them, y below 60 is top and from 240 bottom, so
// the corners belong to left and right. Outside the area the result is alNone and Rect is left as
// it was.
TAlign TDovDockPanel::DropZone(const QPoint &Point, QRect &Rect) const
{
    const QRect client = ClientRect();
    if (!client.contains(Point))
        return alNone;
    const int w = client.width(), h = client.height();
    const QPoint p = Point - client.topLeft();
    TAlign zone = alClient;
    QRect preview(0, 0, w, h);
    if (p.x() < w / 5) {
        zone = alLeft;
        preview = QRect(0, 0, w / 2, h);
    } else if (p.x() >= 4 * w / 5) {
        zone = alRight;
        // Starting at w - w / 2 makes the half end at the edge for odd widths too: 501 gives 251
        // plus 250.
        preview = QRect(w - w / 2, 0, w / 2, h);
    } else if (p.y() < h / 5) {
        zone = alTop;
        preview = QRect(0, 0, w, h / 2);
    } else if (p.y() >= 4 * h / 5) {
        zone = alBottom;
        preview = QRect(0, h - h / 2, w, h / 2);
    }
    Rect = preview.translated(client.topLeft());
    return zone;
}

bool TDovDockPanel::GetDropZone(const QPoint &Point, QRect &Rect) const
{
    return DropZone(Point, Rect) != alNone;
}

// The strip is a quarter of the parent deep, in screen coordinates. In a parent 600 high, a hidden
// bottom panel gets 150 rows from 599 + 1 - 150 = 450. Alignments other than the four edges give
// an empty rectangle, which DockOver takes as a refusal.
QRect TDovDockPanel::FirstDockStrip() const
{
    QWidget *parent = parentWidget();
    if (!parent)
        return {};
    // A hidden panel has no place yet: it would take the edge of its parent.
    const QRect place = isHidden() ? parent->rect() : geometry();
    const int high = parent->height() / 4, wide = parent->width() / 4;
    QRect strip;
    switch (GetAlign()) {
    case alTop:
        strip = QRect(place.left(), place.top(), place.width(), high);
        break;
    case alBottom:
        strip = QRect(place.left(), place.bottom() + 1 - high, place.width(), high);
        break;
    case alLeft:
        strip = QRect(place.left(), place.top(), wide, place.height());
        break;
    case alRight:
        strip = QRect(place.right() + 1 - wide, place.top(), wide, place.height());
        break;
    default:
        return {};
    }
    return QRect(parent->mapToGlobal(strip.topLeft()), strip.size());
}

bool TDovDockPanel::DockOver(const QPoint &Point, QRect &Rect, TAlign &Align) const
{
    if (!FDockSite)
        return false;
    const QRect client = ClientRect();
    if (isHidden() || client.width() <= 0 || client.height() <= 0) {
        Rect = FirstDockStrip();
        // The first window has no neighbour to be placed beside, so it takes the whole panel.
        Align = alClient;
        return !Rect.isEmpty();
    }
    QRect zone;
    Align = DropZone(Point, zone);
    if (Align == alNone) {
        // Beyond the client area only a panel at the top or bottom takes it,
        // below its windows.
        if (!IsVerticalAlign(GetAlign()))
            return false;
        Align = alClient;
        zone = client;
    }
    Rect = QRect(mapToGlobal(zone.topLeft()), zone.size());
    return true;
}

void TDovDockPanel::DockDrop(TDovDockForm *Form, TAlign Align)
{
    DockClient(Form, Align);
}

QRect TDovDockPanel::DockInfluence() const
{
    if (!FDockSite || !isVisible())
        return {};
    // The ten pixels added on each side make a thin panel easier to reach: one 5 wide reacts over
    // 25.
    return QRect(mapToGlobal(QPoint(0, 0)), size()).adjusted(-10, -10, 10, 10);
}

void TDovDockPanel::FitToClient(bool Show, QWidget *Client)
{
    if (!Show) {
        // With several windows visible, the panel keeps its size for those that remain.
        if (VisibleDockClientCount() > 1)
            return;
        SetPanelSize(0);
        return;
    }
    const bool vertical = IsVerticalAlign(GetAlign());
    QWidget *parent = parentWidget();
    const int quarter = parent ? (vertical ? parent->height() : parent->width()) / 4 : 0;
    if (vertical)
        SetPanelSize(Client ? Client->height() + FSplitterSize + 17 : quarter);
    else
        SetPanelSize(Client ? Client->width() + FSplitterSize + 1 : quarter);
    if (Client)
        Client->show();
}

void TDovDockPanel::DockClient(QWidget *Client, TAlign Align)
{
    // This also creates the dock manager, which the lines below use without a test.
    SetDockSite(true);
    if (FDockManager->FindZone(Client))
        return;
    // A window from another panel is undocked there first, so that the old panel drops its zone
    // and can shrink. This must come before the new parent is set, as the parent is what names the
    // old panel.
    if (auto *old = qobject_cast<TDovDockPanel *>(Client->parentWidget()); old && old != this)
        old->UndockClient(Client);
    Client->setParent(this);
    FDockManager->InsertControl(Client, Align);
    // Qt hides a widget when its parent changes, so it is shown again here.
    Client->show();
    // The count already includes the new window, so 1 means it is the first and decides the
    // panel's size.
    if (DockClients().size() == 1)
        FitToClient(true, Client);
    FDockManager->ResetBounds();
    update();
}

void TDovDockPanel::UndockClient(QWidget *Client)
{
    if (!FDockManager || !FDockManager->FindZone(Client))
        return;
    // Counted before the removal, which would otherwise make the last window look like none.
    const bool onlyOne = DockClients().size() == 1;
    // The zone goes before the window is hidden: the form's hideEvent then finds no host, so it
    // neither stores this panel as its last site nor calls back in here.
    FDockManager->RemoveControl(Client);
    Client->hide();
    // The window is left hidden and without a parent, so it is no longer deleted with the panel.
    Client->setParent(nullptr);
    if (FActiveClient == Client)
        FActiveClient = nullptr;
    if (onlyOne)
        FitToClient(false, nullptr);
    FDockManager->ResetBounds();
    update();
}

QList<QWidget *> TDovDockPanel::DockClients() const
{
    return FDockManager ? FDockManager->Controls() : QList<QWidget *>();
}

int TDovDockPanel::VisibleDockClientCount() const
{
    const QList<QWidget *> clients = DockClients();
    return int(std::count_if(clients.begin(), clients.end(),
                             [](const QWidget *Client) { return !Client->isHidden(); }));
}

void TDovDockPanel::SetActiveClient(QWidget *Client)
{
    if (FActiveClient == Client)
        return;
    FActiveClient = Client;
    update();
}

// Runs on each change of focus in the application. The active window is the first one that has the
// focus or holds the widget with it, and there is none when the focus is elsewhere.
void TDovDockPanel::FocusChanged()
{
    QWidget *active = nullptr;
    for (QWidget *client : DockClients())
        if (HasFocus(client)) {
            active = client;
            break;
        }
    SetActiveClient(active);
}

void TDovDockPanel::SaveLayout(QString &Text)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // The order written here, manager data, size and restore size, is the one ReadLayout expects.
    // A panel without a manager writes just the two sizes.
    if (FDockManager)
        FDockManager->SaveToStream(buffer);
    WriteStreamInt(buffer, GetPanelSize());
    WriteStreamInt(buffer, FRestoreSize);
    Text = EncodeLayoutText(buffer.data());
}

// An empty text changes nothing. For a damaged one the docked windows are put in their default
// arrangement before the exception is thrown, because the manager may already have taken in part
// of the data.
void TDovDockPanel::LoadLayout(const QString &Text)
{
    if (Text.isEmpty() || ReadLayout(Text))
        return;
    if (FDockManager)
        FDockManager->ArrangeDefault();
    throw EReadError(SDamagedDockLayout);
}

bool TDovDockPanel::ReadLayout(const QString &Text)
{
    QByteArray data;
    if (!DecodeLayoutText(Text, data))
        return false;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    if (FDockManager && !FDockManager->LoadFromStream(buffer))
        return false;
    qint32 size = 0;
    // A text that ends after the manager's data is accepted, and the panel keeps its size.
    if (!ReadStreamInt(buffer, size))
        return true;
    if (!IsValidSize(size))
        return false;
    if (qint32 restore = 0; ReadStreamInt(buffer, restore)) {
        if (!IsValidSize(restore))
            return false;
        // Set directly, since SetRestoreSize would ignore the value while the panel is open.
        FRestoreSize = restore;
    }
    // The size is applied once both numbers have passed their check, so a bad restore size leaves
    // the panel's size alone.
    SetPanelSize(size);
    return true;
}
