// How many pixel rows a text's ink covers: drawn alone on a large canvas, and
// as a widget shows it (the rows where a picture with the text differs from
// the same picture without it). A widget that cuts the text shows fewer rows.
#pragma once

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
