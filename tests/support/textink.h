// How many pixel rows a text's ink covers: drawn alone on a large canvas, and
// as a widget shows it (the rows where a picture with the text differs from
// the same picture without it). A widget that cuts the text shows fewer rows.
#pragma once

#include <QAbstractItemView>
#include <QFont>
#include <QImage>
#include <QPainter>

inline int InkRows(const QImage &With, const QImage &Without)
{
    const QImage a = With.convertToFormat(QImage::Format_RGB32);
    const QImage b = Without.convertToFormat(QImage::Format_RGB32);
    int rows = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                ++rows;
                break;
            }
    return rows;
}

inline int InkRows(const QString &Text, const QFont &Font)
{
    QImage blank(800, 400, QImage::Format_RGB32);
    blank.fill(Qt::white);
    QImage drawn = blank;
    QPainter painter(&drawn);
    painter.setFont(Font);
    painter.setPen(Qt::black);
    painter.drawText(QPoint(20, 200), Text);
    painter.end();
    return InkRows(drawn, blank);
}

// How many pixel columns the text of Item covers as View paints it (from its
// first to its last column that differs from the row's background): a name
// elided or cut short covers fewer than its whole width.
inline int InkWidth(QAbstractItemView *View, const QModelIndex &Item)
{
    const QImage row = View->viewport()
                           ->grab(View->visualRect(Item))
                           .toImage()
                           .convertToFormat(QImage::Format_RGB32);
    const QRgb background = row.pixel(row.width() - 1, 0);
    int first = row.width();
    int last = -1;
    for (int y = 0; y < row.height(); ++y)
        for (int x = 0; x < row.width(); ++x)
            if (row.pixel(x, y) != background) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return last < first ? 0 : last - first + 1;
}
