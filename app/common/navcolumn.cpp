/*
 * Builds a window's navigation column from nested vertical layouts. CreateNavColumn ends the
 * column with a stretch, AddNavPanel inserts panels before it, and AddNavLink appends buttons
 * inside a panel. The layout casts are unchecked, so Column must come from CreateNavColumn and
 * Panel from AddNavPanel.
 */
#include "app/common/navcolumn.h"

#include "ui/controls/linkbutton.h"
#include "ui/controls/navpanel.h"

#include <QVBoxLayout>

QWidget *CreateNavColumn(QWidget *Parent, int Width)
{
    auto *column = new QWidget(Parent);
    column->setFixedWidth(Width);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch(1);
    return column;
}

TDovNavPanel *AddNavPanel(QWidget *Column, const QString &Caption)
{
    auto *panel = new TDovNavPanel(Column);
    panel->SetCaption(Caption);
    auto *inner = new QVBoxLayout(panel);
    inner->setSpacing(2);
    auto *layout = static_cast<QVBoxLayout *>(Column->layout());
    // Panels stack above the stretch that keeps them at the top.
    layout->insertWidget(layout->count() - 1, panel);
    return panel;
}

QVBoxLayout *NavPanelLayout(TDovNavPanel *Panel)
{
    return static_cast<QVBoxLayout *>(Panel->layout());
}

TDovLinkButton *AddNavLink(TDovNavPanel *Panel, QAction *Action)
{
    auto *button = new TDovLinkButton(Panel);
    button->SetAction(Action);
    // The first three characters of the action's name are replaced: "actOpen" gives "lbOpen".
    button->setObjectName(QStringLiteral("lb") + Action->objectName().mid(3));
    // The button sizes itself to its caption; the layout keeps that size.
    button->setMinimumSize(button->size());
    NavPanelLayout(Panel)->addWidget(button);
    return button;
}
