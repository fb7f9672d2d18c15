// The drawn grid of a colour menu's entries, laid out in columns.
#pragma once

#include <QList>
#include <QWidget>

class TColorMenuItem;
class TDovColorPopupMenu;

class TColorMenuGrid : public QWidget
{
    Q_OBJECT
public:
    TColorMenuGrid(TDovColorPopupMenu *AMenu, QWidget *Parent);

    // Lays the menu's visible entries out again.
    void Rebuild();
    QRect ItemRect(const TColorMenuItem *Item) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void leaveEvent(QEvent *Event) override;

private:
    TColorMenuItem *ItemAt(const QPoint &Point) const;
    void DrawItem(QPainter &Painter, TColorMenuItem *Item, const QRect &Rect, bool Selected);

    TDovColorPopupMenu *FMenu;
    QList<QPair<TColorMenuItem *, QRect>> FCells;
    TColorMenuItem *FHot = nullptr;
    QSize FSize;
};
