// Driving the query expression panel as a user does: clicking its links
// and the items of the menus they open.
#pragma once

#include "tools/querybuilder/exprpanel.h"

#include <QAction>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

// Clicks the link whose target is Href; false when the text has no such link.
inline bool ClickLink(TDovCustomHTMLPanel *Panel, const QString &Href)
{
    Panel->EnsureLayout();
    TTextRect rect;
    if (!Panel->HtmlText()->FindLink(Href, rect))
        return false;
    const QPoint at =
        QPoint((rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2) - Panel->ScrollOffset();
    QTest::mouseMove(Panel->viewport(), at);
    QTest::mouseClick(Panel->viewport(), Qt::LeftButton, {}, at);
    return true;
}

// The href of a link "command:number" of an object.
inline QString Href(const QString &Command, int ObjectId)
{
    return Command + u':' + QString::number(ObjectId);
}

// The visible item of an open menu (or one of its submenus) whose text,
// without "&", is Text; none when there is none.
inline QAction *MenuItem(QMenu *Menu, const QString &Text)
{
    for (QAction *action : Menu->actions()) {
        if (action->menu())
            if (QAction *inner = MenuItem(action->menu(), Text))
                return inner;
        if (action->isVisible() && QString(action->text()).remove(u'&') == Text)
            return action;
    }
    return nullptr;
}

// Clicks an item of an open menu with the mouse; false when the menu is not
// open or has no such enabled item.
inline bool ClickMenuItem(QMenu *Menu, const QString &Text)
{
    QAction *action = MenuItem(Menu, Text);
    if (!action || !action->isEnabled())
        return false;
    QMenu *owner = Menu;
    for (QAction *item : Menu->actions())
        if (item->menu() && item->menu()->actions().contains(action)) {
            owner = item->menu();
            Menu->setActiveAction(item);
            owner->popup(Menu->pos());
        }
    if (!owner->isVisible())
        return false;
    const QPoint at = owner->actionGeometry(action).center();
    QTest::mouseClick(owner, Qt::LeftButton, {}, at);
    return true;
}
