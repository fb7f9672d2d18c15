/*
 * Places a widget's children against the edges of a rectangle that shrinks with each edge control
 * placed. Alignment, asked size and last given size are kept as dynamic properties on each
 * control, where the free functions and the layout both read them. setGeometry first totals what
 * the edge controls ask for, then places them, scaled down where the client needs the room. The
 * recorded given size lets the next pass tell a squeezed control from one resized from outside.
 */
#include "ui/controls/alignlayout.h"

#include <QWidget>

#include <algorithm>

namespace {
constexpr const char *AlignProperty = "DovAlign";
// The size a control asked for and the size the layout last gave it.
constexpr const char *WantedProperty = "DovAlignWanted";
constexpr const char *GivenProperty = "DovAlignGiven";

int EdgeSize(const QWidget *Control)
{
    return IsVerticalAlign(GetControlAlign(Control)) ? Control->height() : Control->width();
}

// The room the edge controls of one axis leave the client: half of the
// length, so that a document beside a docked window is never a sliver of a
// small screen, and not less than the client's minimum.
int ClientKeep(const QWidget *Client, int Length, bool Vertical)
{
    if (!Client)
        return 0;
    const QSize minimum = Client->minimumSizeHint().expandedTo(Client->minimumSize());
    // The minimum can lift the share above half, but not above the whole length: with a length of
    // 400, a minimum of 250 keeps 250 and one of 500 keeps 400.
    return std::min(Length, std::max(Length / 2, Vertical ? minimum.height() : minimum.width()));
}
} // namespace

// A control that still has the size the layout gave it keeps its earlier wish; any other size
// becomes the new wish. Asked 300 and given 200, it reports 300, but after a resize to 250 it
// reports 250.
int GetAlignedSize(const QWidget *Control)
{
    const int size = EdgeSize(Control);
    const QVariant given = Control->property(GivenProperty);
    return given.isValid() && given.toInt() == size ? Control->property(WantedProperty).toInt()
                                                    : size;
}

TAlign GetControlAlign(const QWidget *Control)
{
    return TAlign(Control->property(AlignProperty).toInt());
}

bool IsVerticalAlign(TAlign Align)
{
    return Align != alLeft && Align != alRight;
}

void RealignParent(QWidget *Control)
{
    if (QWidget *parent = Control->parentWidget(); parent && parent->layout()) {
        // A layout that counts as up to date ignores activate, so it is invalidated first; the
        // controls then move at once instead of at the next layout event.
        parent->layout()->invalidate();
        parent->layout()->activate();
    }
}

void SetControlAlign(QWidget *Control, TAlign Align)
{
    Control->setProperty(AlignProperty, int(Align));
    QWidget *parent = Control->parentWidget();
    if (auto *layout = parent ? qobject_cast<TDovAlignLayout *>(parent->layout()) : nullptr;
        layout && layout->indexOf(Control) < 0)
        layout->addWidget(Control);
    RealignParent(Control);
}

TDovAlignLayout::TDovAlignLayout(QWidget *Parent) : QLayout(Parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

TDovAlignLayout::~TDovAlignLayout()
{
    qDeleteAll(FItems);
}

void TDovAlignLayout::AddControl(QWidget *Control, TAlign Align)
{
    Control->setProperty(AlignProperty, int(Align));
    addWidget(Control);
}

void TDovAlignLayout::addItem(QLayoutItem *Item)
{
    FItems.append(Item);
}

QLayoutItem *TDovAlignLayout::itemAt(int Index) const
{
    return Index >= 0 && Index < FItems.size() ? FItems.at(Index) : nullptr;
}

QLayoutItem *TDovAlignLayout::takeAt(int Index)
{
    return Index >= 0 && Index < FItems.size() ? FItems.takeAt(Index) : nullptr;
}

QSize TDovAlignLayout::sizeHint() const
{
    return QSize(100, 100);
}

void TDovAlignLayout::setGeometry(const QRect &Rect)
{
    QLayout::setGeometry(Rect);
    QRect rest = contentsRect();
    QList<QWidget *> shown;
    QWidget *client = nullptr;
    int wantedHeight = 0, wantedWidth = 0;
    for (QLayoutItem *item : FItems) {
        QWidget *control = item->widget();
        if (!control || control->isHidden() || GetControlAlign(control) == alNone)
            continue;
        shown.append(control);
        const TAlign align = GetControlAlign(control);
        if (align == alClient) {
            // The first client alone sets the room to keep; further clients are still placed, over
            // the same rectangle.
            client = client ? client : control;
            continue;
        }
        // Asked sizes are gathered before any control moves, because GetAlignedSize compares
        // against the current size.
        const int wanted = GetAlignedSize(control);
        control->setProperty(WantedProperty, wanted);
        (IsVerticalAlign(align) ? wantedHeight : wantedWidth) += wanted;
    }
    // The edge controls of each axis share what the client leaves them, in
    // proportion to the sizes they ask for.
    const auto fitted = [](int Wanted, int Total, int Room) {
        // Asked sizes of 300 and 100 in a room of 200 become 150 and 50. Division rounds down, so
        // the sum stays within the room; the 64-bit product avoids overflow.
        return Total > Room && Total > 0 ? int(qint64(Wanted) * std::max(0, Room) / Total) : Wanted;
    };
    const int roomHeight = rest.height() - ClientKeep(client, rest.height(), true);
    const int roomWidth = rest.width() - ClientKeep(client, rest.width(), false);
    for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
        for (QWidget *control : shown) {
            if (GetControlAlign(control) != align)
                continue;
            const int wanted = control->property(WantedProperty).toInt();
            const int height = fitted(wanted, wantedHeight, roomHeight);
            const int width = fitted(wanted, wantedWidth, roomWidth);
            switch (align) {
            case alTop:
                control->setGeometry(rest.left(), rest.top(), rest.width(), height);
                rest.setTop(rest.top() + height);
                break;
            case alBottom:
                // bottom() is the last row inside the rectangle, hence the 1: with rows 0 to 99
                // and a height of 20 the control starts at 80.
                control->setGeometry(rest.left(), rest.bottom() + 1 - height, rest.width(), height);
                rest.setBottom(rest.bottom() - height);
                break;
            case alLeft:
                control->setGeometry(rest.left(), rest.top(), width, rest.height());
                rest.setLeft(rest.left() + width);
                break;
            case alRight:
                control->setGeometry(rest.right() + 1 - width, rest.top(), width, rest.height());
                rest.setRight(rest.right() - width);
                break;
            default:
                control->setGeometry(rest);
                break;
            }
            // Read back from the control, since its minimum or maximum size may have changed what
            // was set.
            if (align != alClient)
                control->setProperty(GivenProperty, EdgeSize(control));
        }
    }
}
