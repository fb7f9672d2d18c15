// Reading a widget's pop-up menu as a user sees it.
#pragma once

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QStringList>
#include <QTest>
#include <QTimer>

// Right-clicks At at Pos (its centre when null) and gives the captions of the
// pop-up menu that opens, "-" for a separator, then closes it with Esc. The
// click comes with the context menu event the window system makes of it.
inline QStringList PopupMenuItems(QWidget *At, QPoint Pos = QPoint())
{
    if (Pos.isNull())
        Pos = At->rect().center();
    QStringList items;
    QTimer::singleShot(0, At, [&items] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (const QAction *action : menu->actions())
            if (action->isVisible())
                items << (action->isSeparator() ? QStringLiteral("-") : action->text());
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    QTest::mousePress(At, Qt::RightButton, {}, Pos);
    QContextMenuEvent event(QContextMenuEvent::Mouse, Pos, At->mapToGlobal(Pos));
    QApplication::sendEvent(At, &event);
    QTest::mouseRelease(At, Qt::RightButton, {}, Pos);
    return items;
}
