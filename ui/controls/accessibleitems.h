// Screen-reader access to the items a control paints itself (tabs, grid
// cells): the control's accessible interface lists them as its children,
// each with a role, a name, its place and whether it is selected.
#pragma once

#include "ui/controls/export.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QRect>

#include <functional>

struct TAccessibleItemInfo
{
    QAccessible::Role Role = QAccessible::NoRole;
    QString Name;
    // In the control's coordinates.
    QRect Rect;
    bool Selected = false;
};

class ORVANE_UI_CONTROLS_EXPORT TAccessibleItems : public QAccessibleWidget
{
public:
    TAccessibleItems(QWidget *Widget, QAccessible::Role Role, std::function<int()> Count,
                     std::function<TAccessibleItemInfo(int)> Item);
    ~TAccessibleItems() override;

    int childCount() const override;
    QAccessibleInterface *child(int Index) const override;
    int indexOfChild(const QAccessibleInterface *Child) const override;
    QAccessibleInterface *childAt(int X, int Y) const override;

    int Count() const { return FCount(); }
    TAccessibleItemInfo Item(int Index) const { return FItem(Index); }

private:
    std::function<int()> FCount;
    std::function<TAccessibleItemInfo(int)> FItem;
    mutable QHash<int, QAccessible::Id> FChildren;
};
