/*
 * Presents the items a widget paints itself to assistive technology as accessible children,
 * numbered before the widget's real child widgets. The control's interface gets the count and the
 * details of the items from two callbacks. It creates an item's interface on first request and
 * keeps its id by index, and the item asks back through the control for its data, so it holds none
 * that could go stale.
 */
#include "ui/controls/accessibleitems.h"

#include <QPointer>
#include <QWidget>

namespace {

// One painted item, asked of its control each time.
class TAccessibleItem : public QAccessibleInterface
{
public:
    TAccessibleItem(QWidget *Widget, int Index) : FWidget(Widget), FIndex(Index) {}

    // Turns false when the widget is destroyed or the list has become shorter than the index; the
    // item may come back to life when the list grows again.
    bool isValid() const override { return Items() && FIndex < Items()->Count(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override
    {
        return FWidget ? FWidget->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface *parent() const override { return Items(); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text Kind) const override
    {
        return Kind == QAccessible::Name && isValid() ? Info().Name : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect local = Info().Rect;
        // The item's rectangle is in widget coordinates, while accessibility works in screen
        // coordinates.
        return QRect(FWidget->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override
    {
        return isValid() ? Info().Role : QAccessible::NoRole;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.selectable = true;
        state.selected = Info().Selected;
        state.invisible = !FWidget->isVisible();
        return state;
    }

private:
    TAccessibleItems *Items() const
    {
        return FWidget ? dynamic_cast<TAccessibleItems *>(
                             QAccessible::queryAccessibleInterface(FWidget.data()))
                       : nullptr;
    }
    // Needs isValid() to hold, since Items() may be null; the callers test it first.
    TAccessibleItemInfo Info() const { return Items()->Item(FIndex); }

    QPointer<QWidget> FWidget;
    int FIndex;
};

} // namespace

TAccessibleItems::TAccessibleItems(QWidget *Widget, QAccessible::Role Role,
                                   std::function<int()> Count,
                                   std::function<TAccessibleItemInfo(int)> Item)
    : QAccessibleWidget(Widget, Role), FCount(std::move(Count)), FItem(std::move(Item))
{}

TAccessibleItems::~TAccessibleItems()
{
    // The interfaces were registered by child() and would stay registered after the control's own
    // is gone.
    for (const QAccessible::Id id : std::as_const(FChildren))
        QAccessible::deleteAccessibleInterface(id);
}

int TAccessibleItems::childCount() const
{
    return FCount() + QAccessibleWidget::childCount();
}

QAccessibleInterface *TAccessibleItems::child(int Index) const
{
    // With 5 items and 2 child widgets, index 6 is child widget 1 of the base class.
    const int items = FCount();
    if (Index >= items)
        return QAccessibleWidget::child(Index - items);
    if (Index < 0)
        return nullptr;
    // One interface for each index, registered once, so repeated calls return the same object and
    // indexOfChild can compare pointers.
    auto found = FChildren.constFind(Index);
    if (found == FChildren.constEnd())
        found = FChildren.insert(
            Index, QAccessible::registerAccessibleInterface(new TAccessibleItem(widget(), Index)));
    return QAccessible::accessibleInterface(*found);
}

int TAccessibleItems::indexOfChild(const QAccessibleInterface *Child) const
{
    // Searching the registered items is enough, since child() is what creates them. One beyond the
    // present count is no longer a child and gives -1.
    for (auto i = FChildren.constBegin(); i != FChildren.constEnd(); ++i)
        if (QAccessible::accessibleInterface(i.value()) == Child)
            return i.key() < FCount() ? i.key() : -1;
    const int index = QAccessibleWidget::indexOfChild(Child);
    return index < 0 ? -1 : FCount() + index;
}

QAccessibleInterface *TAccessibleItems::childAt(int X, int Y) const
{
    const QPoint point = widget()->mapFromGlobal(QPoint(X, Y));
    // Where items overlap, the one with the lowest index wins; a point outside them all is left to
    // the child widgets.
    for (int i = 0; i < FCount(); ++i)
        if (FItem(i).Rect.contains(point))
            return child(i);
    return QAccessibleWidget::childAt(X, Y);
}
