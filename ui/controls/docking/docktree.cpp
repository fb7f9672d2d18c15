/*
 * Keeps the windows docked in a panel as a tree: a leaf zone holds one window, and a split zone
 * divides its rectangle among its children. Inserting, replacing or removing a window changes the
 * tree and ends in ResetBounds, which lets Layout move the visible windows and record their zone
 * rectangles in FCaptions. Painting and the mouse tests read only that list, so it has to be
 * rebuilt after every change of the tree. Saving writes the zones parent first with their nesting
 * level; loading checks the whole stream into records, then builds a new tree from them.
 */
#include "ui/controls/docking/docktree.h"

#include "ui/colors/qtcolors.h"
#include "ui/controls/docking/dockform.h"
#include "ui/controls/docking/dockpanel.h"

#include <QApplication>
#include <QIODevice>
#include <QPainter>
#include <QScopedValueRollback>
#include <QSet>
#include <QtEndian>
#include <algorithm>
#include <climits>
#include <numeric>

namespace {

// The deepest nesting of zones the tree makes: a window that would split a
// zone this deep goes beside a shallower one instead.
constexpr int MaxZoneDepth = 32;
// The deepest nesting a stored layout may hold: far above what the tree
// writes, and shallow enough for the tree's walks; deeper is damage.
constexpr int MaxStoredDepth = 256;
// A stored name equal to this one is followed by a page count and the page names; WriteDockName
// and ReadDockName must agree on that.
const QString TabHostName = QStringLiteral("@tabhost");

TDovDockTree *CreateDockTree(TDovDockPanel *DockSite)
{
    return new TDovDockTree(DockSite);
}

// Create builds trees through this pointer. SetFactory keeps it from becoming null.
TDovDockTree::TFactory DockTreeFactory = &CreateDockTree;

// Walks depth first, so the windows come out in the order in which the zones lie, hidden ones
// included.
void CollectControls(const TDovDockZone *Zone, QList<QWidget *> &Controls)
{
    if (Zone->Control)
        Controls.append(Zone->Control);
    for (const auto &child : Zone->Children)
        CollectControls(child.get(), Controls);
}

// Control must not be null: split zones have a null Control, so the search would return the first
// split. FindZone checks this for its callers.
TDovDockZone *FindIn(TDovDockZone *Zone, const QWidget *Control)
{
    if (Zone->Control == Control)
        return Zone;
    for (const auto &child : Zone->Children)
        if (TDovDockZone *found = FindIn(child.get(), Control))
            return found;
    return nullptr;
}

// The top zone has depth 0, as its Parent is null.
int ZoneDepth(const TDovDockZone *Zone)
{
    int depth = 0;
    for (; Zone->Parent; Zone = Zone->Parent)
        ++depth;
    return depth;
}

// How many levels of zones lie below Zone.
int ZoneHeight(const TDovDockZone *Zone)
{
    int height = 0;
    for (const auto &child : Zone->Children)
        height = std::max(height, 1 + ZoneHeight(child.get()));
    return height;
}

// Splits of the same orientation as their parent give their children to it,
// each keeping its far edge, so that windows side by side share one zone.
void Flatten(TDovDockZone &Zone)
{
    // Limit is the far edge of a child, measured from the start of its parent. Children that move
    // up are therefore shifted by the start of the split they leave. With a window ending at 100
    // and a split ending at 300 whose children end at 80 and 200, the new limits are 100, 180 and
    // 300.
    std::vector<std::unique_ptr<TDovDockZone>> children;
    int start = 0;
    for (auto &child : Zone.Children) {
        const int limit = child->Limit;
        if (child->Control || child->Orientation != Zone.Orientation) {
            children.push_back(std::move(child));
        } else {
            for (auto &inner : child->Children) {
                inner->Parent = &Zone;
                // A limit of 0 marks a child with no size of its own yet and must stay 0. Stored
                // limits can be huge, so the sum is made in 64 bits and capped.
                if (inner->Limit > 0)
                    inner->Limit = int(std::min<qint64>(qint64(start) + inner->Limit, INT_MAX));
                children.push_back(std::move(inner));
            }
        }
        start = limit;
    }
    Zone.Children = std::move(children);
}

// Removes zones that hold neither a window nor children, lets a zone with
// one child take that child's place, and flattens splits within splits.
void Tidy(std::unique_ptr<TDovDockZone> &Zone)
{
    // Children go first: a child that shrinks to a single inner split takes that split's
    // orientation, and only then can Flatten below see that it matches this zone. Zone itself must
    // not be null.
    for (auto &child : Zone->Children)
        Tidy(child);
    // A child that Tidy found empty has reset its own pointer, and Flatten would dereference it.
    std::erase_if(Zone->Children, [](const auto &Child) { return !Child; });
    if (!Zone->Control)
        Flatten(*Zone);
    if (!Zone->Control && Zone->Children.empty()) {
        // The caller sees the null pointer: the parent erases it, and for the top zone it means an
        // empty tree.
        Zone.reset();
        return;
    }
    if (!Zone->Control && Zone->Children.size() == 1) {
        // The parent and limit are copied before the last assignment, because that assignment
        // destroys the old zone they are read from.
        std::unique_ptr<TDovDockZone> only = std::move(Zone->Children.front());
        only->Parent = Zone->Parent;
        only->Limit = Zone->Limit;
        Zone = std::move(only);
    }
}

} // namespace

// One zone as read from a stream, held apart from the tree so that a damaged stream is found
// before any window moves. Name is empty for a split, and Pages is filled only for a tab host.
struct TDovDockTree::TZoneRecord
{
    int Level = 0;
    int Orientation = 0;
    int Limit = 0;
    QString Name;
    QStringList Pages;
};

// Asks isHidden rather than isVisible, so a window still counts while the panel or its form is not
// on the screen. A split is visible when at least one window below it is.
bool TDovDockZone::IsVisible() const
{
    if (Control)
        return !Control->isHidden();
    return std::any_of(Children.begin(), Children.end(),
                       [](const auto &Child) { return Child->IsVisible(); });
}

// Four bytes, lowest first, whatever the machine's own order: 258 is written as 2, 1, 0, 0.
void WriteStreamInt(QIODevice &Stream, qint32 Value)
{
    const qint32 little = qToLittleEndian(Value);
    Stream.write(reinterpret_cast<const char *>(&little), sizeof little);
}

// The length counts UTF-8 bytes, not characters, so a name with one accented letter can be longer
// than it looks.
void WriteStreamName(QIODevice &Stream, const QString &Name)
{
    const QByteArray bytes = Name.toUtf8();
    WriteStreamInt(Stream, qint32(bytes.size()));
    Stream.write(bytes);
}

// On a short read Value keeps what it had.
bool ReadStreamInt(QIODevice &Stream, qint32 &Value)
{
    qint32 little = 0;
    if (Stream.read(reinterpret_cast<char *>(&little), sizeof little) != sizeof little)
        return false;
    Value = qFromLittleEndian(little);
    return true;
}

bool ReadStreamName(QIODevice &Stream, QString &Name)
{
    // The length is checked against the bytes left before anything is read, so a damaged one
    // cannot ask for a huge buffer.
    qint32 length = 0;
    if (!ReadStreamInt(Stream, length) || length < 0 || length > Stream.bytesAvailable())
        return false;
    Name = QString::fromUtf8(Stream.read(length));
    return true;
}

// The dock site is the QObject parent, so it deletes the tree along with itself.
TDovDockTree::TDovDockTree(TDovDockPanel *ADockSite) : QObject(ADockSite), FDockSite(ADockSite) {}

TDovDockTree::~TDovDockTree() = default;

TDovDockTree *TDovDockTree::Create(TDovDockPanel *DockSite)
{
    return DockTreeFactory(DockSite);
}

// A null Factory brings back the plain tree. Trees that already exist are not affected.
void TDovDockTree::SetFactory(TFactory Factory)
{
    DockTreeFactory = Factory ? Factory : &CreateDockTree;
}

QList<QWidget *> TDovDockTree::Controls() const
{
    QList<QWidget *> controls;
    if (FTopZone)
        CollectControls(FTopZone.get(), controls);
    return controls;
}

TDovDockZone *TDovDockTree::FindZone(const QWidget *Control) const
{
    return FTopZone && Control ? FindIn(FTopZone.get(), Control) : nullptr;
}

// Puts the window beside DropOnto, or beside the whole arrangement when DropOnto is null or not
// docked here. It only changes zones and geometry: making the window a child of the dock site is
// left to the caller, as Apply does with Adopt.
void TDovDockTree::InsertControl(QWidget *Control, TAlign Align, QWidget *DropOnto)
{
    auto zone = std::make_unique<TDovDockZone>();
    zone->Control = Control;
    if (!FTopZone) {
        FTopZone = std::move(zone);
        ResetBounds();
        return;
    }
    // Every other alignment, alClient and alNone among them, counts as the bottom.
    if (Align != alTop && Align != alLeft && Align != alRight)
        Align = alBottom;
    const auto orientation =
        IsVerticalAlign(Align) ? TDovDockZone::doHorizontal : TDovDockZone::doVertical;
    const bool before = Align == alTop || Align == alLeft;
    TDovDockZone *target = FindZone(DropOnto);
    if (!target)
        target = FTopZone.get();
    // A split pushes the target and all below it one level down. A window at depth 31 may still be
    // split, as 31 + 1 + 0 gives 32; at depth 32 the sum is 33, so the new window joins the
    // parent's row.
    TDovDockZone *parent = target->Parent;
    // A split that would nest zones deeper than the tree goes is not made:
    // the window joins the row of the nearest split instead.
    const bool tooDeep = ZoneDepth(target) + 1 + ZoneHeight(target) > MaxZoneDepth;
    if (!target->Control && (target->Orientation == orientation || tooDeep)) {
        // Beside a split of that orientation (the whole arrangement), the
        // window joins it at its start or end.
        zone->Parent = target;
        target->Children.insert(before ? target->Children.begin() : target->Children.end(),
                                std::move(zone));
    } else if (parent && (parent->Orientation == orientation || tooDeep)) {
        auto it = std::find_if(parent->Children.begin(), parent->Children.end(),
                               [target](const auto &Child) { return Child.get() == target; });
        zone->Parent = parent;
        parent->Children.insert(before ? it : it + 1, std::move(zone));
    } else {
        // The target's place goes to a new zone split between it and the window.
        auto split = std::make_unique<TDovDockZone>();
        split->Orientation = orientation;
        split->Parent = parent;
        // The slot is the pointer that owns the target, in the parent's list or in FTopZone. The
        // target is moved out of it before the split moves in; otherwise the assignment would
        // delete the target with its windows.
        std::unique_ptr<TDovDockZone> &slot =
            parent ? *std::find_if(parent->Children.begin(), parent->Children.end(),
                                   [target](const auto &Child) { return Child.get() == target; })
                   : FTopZone;
        std::unique_ptr<TDovDockZone> old = std::move(slot);
        old->Parent = split.get();
        zone->Parent = split.get();
        if (before) {
            split->Children.push_back(std::move(zone));
            split->Children.push_back(std::move(old));
        } else {
            split->Children.push_back(std::move(old));
            split->Children.push_back(std::move(zone));
        }
        slot = std::move(split);
    }
    // New neighbours share their zone equally.
    TDovDockZone *shared = FindZone(Control)->Parent;
    // Layout gives equal parts as soon as one share is 0, so clearing the limits resets the whole
    // row, not just the new window.
    for (auto &child : shared->Children)
        child->Limit = 0;
    ResetBounds();
}

// The new window takes over the zone with its place and limit. Nothing happens when Old is not
// docked here.
void TDovDockTree::ReplaceControl(QWidget *Old, QWidget *New)
{
    if (TDovDockZone *zone = FindZone(Old)) {
        zone->Control = New;
        ResetBounds();
    }
}

// Drops the zone but neither hides nor reparents the window. The freed space goes to the next
// neighbour: with limits 100, 200 and 300, removing the second leaves shares of 100 and 200.
void TDovDockTree::RemoveControl(QWidget *Control)
{
    TDovDockZone *zone = FindZone(Control);
    if (!zone)
        return;
    zone->Control = nullptr;
    // Tidy may delete the zone found above, so that pointer must not be used after this call.
    Tidy(FTopZone);
    ResetBounds();
}

void TDovDockTree::ArrangeDefault()
{
    // The list is taken first, since resetting the top zone forgets which windows were docked.
    // Hidden windows are inserted again too.
    const QList<QWidget *> controls = Controls();
    FTopZone.reset();
    for (QWidget *control : controls)
        InsertControl(control, alBottom);
    ResetBounds();
}

// The bar lies one pixel inside the zone's frame. A window that is hidden or not docked here has
// no entry and gives an empty rectangle.
QRect TDovDockTree::CaptionRect(const QWidget *Control) const
{
    for (const auto &[control, rect] : FCaptions)
        if (control == Control)
            return QRect(rect.x() + 1, rect.y() + 1, rect.width(), GrabberSize);
    return {};
}

// To be called after each change of the tree or of the client area. The captions are cleared first
// because Layout only appends to them.
void TDovDockTree::ResetBounds()
{
    FCaptions.clear();
    if (FTopZone)
        Layout(FTopZone.get(), FDockSite->ClientRect());
    FDockSite->update();
}

void TDovDockTree::Layout(TDovDockZone *Zone, const QRect &Rect)
{
    // A hidden window gets neither a geometry nor a caption, so it can be neither painted nor
    // clicked here.
    if (Zone->Control) {
        if (!Zone->Control->isHidden()) {
            // Room for the caption bar above the window, and a frame round it.
            QRect bounds = Rect;
            bounds.setTop(bounds.top() + GrabberSize);
            bounds.adjust(1, 1, -1, -1);
            bounds.setTop(bounds.top() + 1);
            Zone->Control->setGeometry(bounds);
            FCaptions.append({Zone->Control, Rect});
        }
        return;
    }
    std::vector<TDovDockZone *> visible;
    for (const auto &child : Zone->Children)
        if (child->IsVisible())
            visible.push_back(child.get());
    if (visible.empty())
        return;
    // A doHorizontal zone stacks its children from top to bottom; a doVertical one sets them side
    // by side.
    const bool across = Zone->Orientation == TDovDockZone::doHorizontal;
    const int length = across ? Rect.height() : Rect.width();
    // Each child keeps its share of the length it had (equal shares when new).
    // Shares of stored limits may be as large as any 32-bit value.
    std::vector<qint64> shares;
    int previous = 0;
    qint64 total = 0;
    for (TDovDockZone *child : visible) {
        // A share is the distance from the previous visible child's far edge, so the space of a
        // hidden child falls to the visible one after it. A limit that does not rise above the
        // earlier ones gives 0.
        const qint64 share = child->Limit > previous ? qint64(child->Limit) - previous : 0;
        previous = std::max(previous, child->Limit);
        shares.push_back(share);
        total += share;
    }
    // One child without a share makes all of them equal.
    const bool equal = std::find(shares.begin(), shares.end(), 0) != shares.end() || total <= 0;
    int start = 0;
    for (size_t i = 0; i < visible.size(); ++i) {
        // Ends come from running sums, so rounding errors do not add up. Limits of 100 and 300 in
        // a length of 600 give shares of 100 and 200 and ends of 200 and 600; three equal children
        // in 100 end at 33, 66 and 100. The shares sum to the largest limit at most, so the 64-bit
        // product cannot overflow.
        int end =
            equal ? int(length * (i + 1) / visible.size())
                  : int(length *
                        std::accumulate(shares.begin(), shares.begin() + i + 1, qint64(0)) / total);
        if (i + 1 == visible.size())
            end = length;
        const QRect part = across ? QRect(Rect.x(), Rect.y() + start, Rect.width(), end - start)
                                  : QRect(Rect.x() + start, Rect.y(), end - start, Rect.height());
        // The new edge replaces the stored one and is what the next layout takes its shares from.
        // Hidden children keep their old limits.
        visible[i]->Limit = end;
        Layout(visible[i], part);
        start = end;
    }
}

void TDovDockTree::PaintSite(QPainter &Painter)
{
    for (const auto &[control, rect] : FCaptions)
        if (control)
            PaintDockFrame(Painter, control, rect);
}

void TDovDockTree::PaintDockFrame(QPainter &Painter, QWidget *Control, const QRect &Zone)
{
    Painter.save();
    if (!Control->size().isEmpty()) {
        // The frame runs round window and caption together: its top is raised to the zone's top,
        // the other sides lie one pixel outside the window.
        QRect frame = Control->geometry();
        frame.setTop(Zone.top() + 1);
        frame.adjust(-1, -1, 1, 1);
        Painter.setPen(ColorToQColor(clBtnShadow));
        Painter.setBrush(Qt::NoBrush);
        // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and
        // height, hence the reduction.
        Painter.drawRect(frame.adjusted(0, 0, -1, -1));
        Painter.drawLine(frame.left(), Zone.top() + 17, frame.right(), Zone.top() + 17);
    }
    const QRect caption(Zone.left() + 1, Zone.top() + 1, Zone.width(), GrabberSize);
    // A collapsed panel shows only its splitter, so the caption is left out. This exit has to
    // restore the painter as well.
    if (FDockSite->GetCollapsed() && FDockSite->GetAutoSplitter()) {
        Painter.restore();
        return;
    }
    PaintDockCaption(Painter, caption, Control->windowTitle(), HasFocus(Control), FDockSite->font());
    Painter.restore();
}

void PaintDockCaption(QPainter &Painter, const QRect &Caption, const QString &Text, bool Active,
                      const QFont &Font)
{
    Painter.save();
    Painter.setFont(Font);
    const QColor text = ColorToQColor(Active ? clWindow : clWindowText);
    Painter.fillRect(Caption, ColorToQColor(Active ? clActiveCaption : clInactiveBorder));
    // The cross sits in the last 15 pixels, the same strip that OnCaptionCloseMark tests; change
    // both together. For a caption from x = 0 to 99 the cross spans 88 to 94, clicks count from 85
    // to 99, and the text ends at 83.
    if (Caption.width() > 15) {
        const QRect mark(Caption.right() - 15 + (15 - 7) / 2, Caption.top() + (16 - 7) / 2, 7, 7);
        Painter.setPen(QPen(text, 2));
        Painter.drawLine(mark.topLeft(), mark.bottomRight());
        Painter.drawLine(mark.bottomLeft(), mark.topRight());
    }
    Painter.setPen(text);
    const QRect textRect(Caption.left() + 2, Caption.top() + 1, Caption.width() - 18,
                         TDovDockTree::GrabberSize - 1);
    Painter.setClipRect(textRect);
    Painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, Text);
    Painter.restore();
}

// A caption of 15 pixels or less has no cross painted, so it has no close area either.
bool OnCaptionCloseMark(const QRect &Caption, const QPoint &Point)
{
    return Caption.width() > 15 && Point.y() >= Caption.top() && Point.y() <= Caption.bottom() &&
           Point.x() > Caption.right() - 15 && Point.x() <= Caption.right();
}

// The whole caption bar counts here, the close mark included.
QWidget *TDovDockTree::CaptionAt(const QPoint &Point) const
{
    for (const auto &[control, rect] : FCaptions)
        if (control && CaptionRect(control).contains(Point))
            return control;
    return nullptr;
}

// Returns true only for a click on a close mark; elsewhere on a caption the click is left to the
// caller.
bool TDovDockTree::MouseDown(const QPoint &Point)
{
    for (const auto &[control, rect] : FCaptions) {
        if (control && OnCaptionCloseMark(CaptionRect(control), Point)) {
            // The pointer is copied and the loop left at once, because ResetBounds clears the list
            // that the loop walks. The layout is redone even if the window refused to close.
            QWidget *closing = control;
            closing->close();
            ResetBounds();
            return true;
        }
    }
    return false;
}

// Names a window by its object name and leaves the page list empty.
QString TDovDockTree::DockName(QWidget *Control, QStringList &) const
{
    return Control->objectName();
}

void TDovDockTree::WriteDockName(QIODevice &Stream, QWidget *Control) const
{
    QStringList pages;
    const QString name = Control ? DockName(Control, pages) : QString();
    WriteStreamName(Stream, name);
    if (name != TabHostName)
        return;
    WriteStreamInt(Stream, qint32(pages.size()));
    for (const QString &page : pages)
        WriteStreamName(Stream, page);
}

// One record: level, orientation as a single byte, limit, name. A window named "Log" takes 4 + 1 +
// 4 + 4 + 3 = 16 bytes. Splits are written with an empty name, and the children follow with the
// next level.
void TDovDockTree::WriteDockZone(QIODevice &Stream, const TDovDockZone *Zone, int Level) const
{
    WriteStreamInt(Stream, Level);
    const char orientation = char(Zone->Orientation);
    Stream.write(&orientation, 1);
    WriteStreamInt(Stream, Zone->Limit);
    WriteDockName(Stream, Zone->Control);
    for (const auto &child : Zone->Children)
        WriteDockZone(Stream, child.get(), Level + 1);
}

void TDovDockTree::SaveToStream(QIODevice &Stream)
{
    WriteStreamInt(Stream, StreamVersion);
    // Hidden windows are listed by name here although their zones are written below as well: a
    // zone record does not tell whether its window is shown.
    QStringList hidden;
    for (QWidget *control : Controls())
        if (control->isHidden() && !control->objectName().isEmpty())
            hidden.append(control->objectName());
    WriteStreamInt(Stream, qint32(hidden.size()));
    for (const QString &name : hidden)
        WriteStreamName(Stream, name);
    WriteStreamInt(Stream, FTopZone ? FTopZone->Limit : 0);
    if (FTopZone)
        WriteDockZone(Stream, FTopZone.get(), 0);
    // No zone has level -1, so it marks the end and lets other data follow in the same stream.
    WriteStreamInt(Stream, -1);
}

namespace {

// A stored name with, for a tab host, its page list.
bool ReadDockName(QIODevice &Stream, QString &Name, QStringList &Pages)
{
    if (!ReadStreamName(Stream, Name))
        return false;
    if (Name != TabHostName)
        return true;
    // Each page name needs at least its 4-byte length, so a count above a quarter of the bytes
    // left cannot be true.
    qint32 count = 0;
    if (!ReadStreamInt(Stream, count) || count < 0 || count > Stream.bytesAvailable() / 4)
        return false;
    for (qint32 i = 0; i < count; ++i) {
        QString page;
        if (!ReadStreamName(Stream, page))
            return false;
        Pages.append(page);
    }
    return true;
}

} // namespace

bool TDovDockTree::LoadFromStream(QIODevice &Stream)
{
    // The whole stream is read and checked before anything changes.
    qint32 version = 0, hiddenCount = 0, topLimit = 0;
    if (!ReadStreamInt(Stream, version) || !ReadStreamInt(Stream, hiddenCount) || hiddenCount < 0 ||
        hiddenCount > Stream.bytesAvailable() / 4)
        return false;
    QList<TZoneRecord> hidden;
    for (qint32 i = 0; i < hiddenCount; ++i) {
        TZoneRecord record;
        if (!ReadDockName(Stream, record.Name, record.Pages))
            return false;
        hidden.append(record);
    }
    if (!ReadStreamInt(Stream, topLimit))
        return false;
    QList<TZoneRecord> zones;
    int previousLevel = -1;
    while (Stream.bytesAvailable() > 0) {
        TZoneRecord record;
        qint32 level = 0;
        if (!ReadStreamInt(Stream, level))
            return false;
        // Reading stops right behind the marker, so the caller can go on with what follows it.
        if (level == -1)
            break;
        char orientation = 0;
        qint32 limit = 0;
        // A level may rise by only one from record to record, since each parent is written just
        // before its first child. It may fall by any amount. With previousLevel at -1 the first
        // record can only be level 0.
        if (level < 0 || level > MaxStoredDepth || level > previousLevel + 1 ||
            (zones.isEmpty() && level != 0) || !Stream.getChar(&orientation) || orientation < 0 ||
            orientation > 2 || !ReadStreamInt(Stream, limit) ||
            !ReadDockName(Stream, record.Name, record.Pages))
            return false;
        record.Level = level;
        record.Orientation = orientation;
        record.Limit = limit;
        zones.append(record);
        previousLevel = level;
    }
    // A name that stands for the dock site or a window holding it would make
    // a window its own ancestor: the layout is damaged.
    for (const QList<TZoneRecord> *records : {&hidden, &zones})
        for (const TZoneRecord &record : *records)
            if (NamesAncestor(record))
                return false;
    Apply(hidden, zones);
    // Set after Apply, as Tidy may have put another zone at the top.
    if (FTopZone)
        FTopZone->Limit = topLimit;
    return true;
}

// setParent hides a widget, so a caller that wants the window on the screen has to show it
// afterwards. A window already in the dock site is left alone.
void TDovDockTree::Adopt(QWidget *Control)
{
    if (Control->parentWidget() != FDockSite)
        Control->setParent(FDockSite);
}

void TDovDockTree::Apply(const QList<TZoneRecord> &Hidden, const QList<TZoneRecord> &Zones)
{
    const QScopedValueRollback loading(FLoading, true);
    // Taken before the tree is dropped, to find the windows that the layout does not mention.
    const QList<QWidget *> previous = Controls();
    FTopZone.reset();
    TDovDockZone *last = nullptr;
    int lastLevel = 0;
    QSet<QWidget *> placed;
    for (const TZoneRecord &record : Zones) {
        QWidget *control = nullptr;
        if (!record.Name.isEmpty()) {
            control = ResolveDockClient(record.Name, record.Pages);
            // A name that finds no window, or one already placed, is passed over. The last zone
            // and its level stay as they were, so the next record is placed relative to the last
            // zone that was added.
            if (!control || placed.contains(control))
                continue;
        }
        auto zone = std::make_unique<TDovDockZone>();
        zone->Orientation = TDovDockZone::TOrientation(record.Orientation);
        zone->Limit = record.Limit;
        zone->Control = control;
        TDovDockZone *added = zone.get();
        if (!last || record.Level == 0) {
            if (FTopZone) {
                // A second top zone: keep what was read below the first.
                zone->Parent = FTopZone.get();
                FTopZone->Children.push_back(std::move(zone));
            } else {
                FTopZone = std::move(zone);
            }
        } else if (record.Level > lastLevel) {
            zone->Parent = last;
            last->Children.push_back(std::move(zone));
        } else {
            // From the last zone the climb goes up one parent per level: after a zone of level 3,
            // a record of level 1 climbs twice and joins the parent of the zone reached. Skipped
            // records can leave the tree shallower than the levels say, so the climb also stops at
            // the top.
            TDovDockZone *sibling = last;
            for (int i = record.Level; i < lastLevel && sibling->Parent; ++i)
                sibling = sibling->Parent;
            TDovDockZone *parent = sibling->Parent ? sibling->Parent : FTopZone.get();
            zone->Parent = parent;
            parent->Children.push_back(std::move(zone));
        }
        if (control) {
            Adopt(control);
            control->show();
            placed.insert(control);
        }
        last = added;
        lastLevel = record.Level;
    }
    if (FTopZone)
        Tidy(FTopZone);
    // Hidden windows and windows that the layout does not name stay docked, hidden.
    QList<QWidget *> rest;
    // Runs after the zones are built, because each window placed there was shown; this hides those
    // that were hidden when the layout was saved.
    for (const TZoneRecord &record : Hidden)
        if (QWidget *control =
                record.Name.isEmpty() ? nullptr : ResolveDockClient(record.Name, record.Pages)) {
            control->hide();
            rest.append(control);
        }
    // A window the layout emptied (a tab host whose pages went to a new one)
    // goes; the others stay docked, hidden.
    QList<QWidget *> emptied;
    for (QWidget *control : previous)
        if (control && !placed.contains(control))
            (IsEmptied(control) ? emptied : rest).append(control);
    // The list can name a window twice or one that has its place already; such a window is not
    // inserted again.
    for (QWidget *control : rest)
        if (!placed.contains(control) && !FindZone(control)) {
            Adopt(control);
            control->hide();
            InsertControl(control, alBottom);
        }
    qDeleteAll(emptied);
    ResetBounds();
}

// No window counts as emptied here, so Apply deletes none and keeps the windows left over docked
// and hidden.
bool TDovDockTree::IsEmptied(QWidget *) const
{
    return false;
}

bool TDovDockTree::NamesAncestor(const TZoneRecord &Record) const
{
    const bool tabHost = Record.Name == TabHostName;
    // A tab host with a nameless page is refused as damaged, while an empty name in a plain record
    // is a split and passes.
    if (tabHost && std::any_of(Record.Pages.begin(), Record.Pages.end(),
                               [](const QString &Page) { return Page.isEmpty(); }))
        return true;
    const QStringList names = tabHost ? Record.Pages : QStringList{Record.Name};
    // The dock site and the widgets holding it up to its form are few: a name
    // that one of them carries, in any case, is refused without a search
    // through all the form's widgets for each name.
    return std::any_of(names.begin(), names.end(), [this](const QString &Name) {
        if (Name.isEmpty())
            return false;
        // The walk starts at the dock site and ends with its window, which is still compared.
        for (const QWidget *widget = FDockSite; widget;
             widget = widget->isWindow() ? nullptr : widget->parentWidget())
            if (widget->objectName().compare(Name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    });
}

// The dock site and the widgets that contain it are never returned, as docking one of them would
// put it inside itself.
QWidget *TDovDockTree::FindDockClient(const QString &Name) const
{
    QWidget *found = FindNamedWidget(Name);
    return found && found != FDockSite && !found->isAncestorOf(FDockSite) ? found : nullptr;
}

QWidget *TDovDockTree::FindNamedWidget(const QString &Name) const
{
    // An empty name would match any window.
    if (Name.isEmpty())
        return nullptr;
    // The site's own window is searched first and with exact case, so its widgets win over others
    // of the same name. The wider search below ignores case.
    if (QWidget *form = FDockSite->window())
        if (auto *found = form->findChild<QWidget *>(Name))
            return found;
    // Any window of the application, or any tool window wherever it is docked.
    for (QWidget *widget : QApplication::allWidgets())
        if ((widget->isWindow() || qobject_cast<TDovDockForm *>(widget)) &&
            widget->objectName().compare(Name, Qt::CaseInsensitive) == 0)
            return widget;
    return nullptr;
}

// Looks the window up by name alone, without the pages. Null makes Apply skip the record.
QWidget *TDovDockTree::ResolveDockClient(const QString &Name, const QStringList &)
{
    return FindDockClient(Name);
}
