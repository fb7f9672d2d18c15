// TCellTextCache: cell texts laid out and shaped once and drawn again from
// their glyphs while text and font stay the same. A grid paints every visible
// cell on each repaint; laying the same short texts out again each time was
// most of its painting time. What is drawn is exactly what
// QPainter::drawText(Rect, Flags | Qt::TextSingleLine, Text) draws. The cache
// keeps only the texts the last paints drew, so its size follows the visible
// cells, never the row count.
#pragma once

#include "ui/grids/export.h"

#include <QFont>
#include <QGlyphRun>
#include <QRectF>
#include <QString>
#include <functional>
#include <unordered_map>

class QPainter;
class QRect;

class ORVANE_UI_GRIDS_EXPORT TCellTextCache
{
public:
    // Draws Text on one line in Rect with the painter's font and pen. Flags
    // are a horizontal and a vertical alignment. BeforeUncut, when given, is
    // called before drawing a text whose glyphs may reach out of Rect: one
    // whose line fits in Rect, so that it is not cut at Rect's edges.
    void Draw(QPainter &Canvas, const QRect &Rect, int Flags, const QString &Text,
              const std::function<void()> &BeforeUncut = {});
    // Bracket one paint. When the cache holds more than twice the most
    // texts one paint drew, the texts this paint did not draw are dropped.
    void BeginPaint();
    void EndPaint();
    int Count() const { return int(FEntries.size()); }

private:
    struct TKey
    {
        QString Text;
        QFont Font;
        bool operator==(const TKey &Other) const
        {
            return Text == Other.Text && Font == Other.Font;
        }
    };
    struct TKeyHash
    {
        size_t operator()(const TKey &Key) const { return qHash(Key.Text); }
    };
    struct TEntry
    {
        qreal Width = 0;
        qreal Height = 0;
        qreal Advance = 0;
        QRectF Ink;
        QList<QGlyphRun> Runs;
        quint32 LastPaint = 0;
    };
    const TEntry &Find(const QString &Text, const QFont &Font);

    std::unordered_map<TKey, TEntry, TKeyHash> FEntries;
    quint32 FPaint = 0;
    int FDrawn = 0;
    int FMostDrawn = 0;
};
