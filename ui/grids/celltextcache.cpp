#include "ui/grids/celltextcache.h"

#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace {

// The line width drawText gives a line it does not wrap.
constexpr qreal UnwrappedLineWidth = 0x01000000;

// Texts the painter lays out by rules the cache does not follow: right to
// left or in the text's own direction, with lines drawn through or under the
// text, or with length variants; the painter draws these itself.
bool DrawnDirectly(const QPainter &Canvas, const QString &Text)
{
    const QFont &font = Canvas.font();
    return Canvas.layoutDirection() != Qt::LeftToRight || font.underline() || font.overline() ||
           font.strikeOut() || Text.contains(QChar(0x9c));
}

// Where a line of Width starts across Space of the horizontal alignment.
qreal Across(int Flags, qreal Space, qreal Width)
{
    if (Flags & Qt::AlignRight)
        return Space - Width;
    if (Flags & Qt::AlignHCenter)
        return (Space - Width) / 2;
    return 0;
}

// The whole pixels a box touches.
QRectF Touched(const QRectF &Box)
{
    return QRectF(QPointF(std::floor(Box.left()), std::floor(Box.top())),
                  QPointF(std::ceil(Box.right()), std::ceil(Box.bottom())));
}

bool WholePixels(const QPainter &Canvas)
{
    const QTransform &device = Canvas.deviceTransform();
    return device.type() <= QTransform::TxTranslate && device.dx() == std::floor(device.dx()) &&
           device.dy() == std::floor(device.dy());
}

} // namespace

const TCellTextCache::TEntry &TCellTextCache::Find(const QString &Text, const QFont &Font)
{
    ++FDrawn;
    auto it = FEntries.find(TKey{Text, Font});
    if (it == FEntries.end()) {
        // One line: tabs and line breaks show as spaces.
        QString shown = Text;
        std::replace_if(
            shown.begin(), shown.end(),
            [](QChar C) { return C == u'\t' || C == u'\r' || C == u'\n'; }, QChar(u' '));
        QTextLayout layout(shown, Font);
        QTextOption option;
        option.setTextDirection(Qt::LeftToRight);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(UnwrappedLineWidth);
        line.setPosition(QPointF(0, 0));
        layout.endLayout();
        TEntry entry;
        entry.Width = line.naturalTextWidth();
        entry.Height = line.ascent() + line.descent();
        entry.Advance = line.horizontalAdvance();
        entry.Runs = layout.glyphRuns();
        // The glyphs' own boxes, from the line's top left.
        for (const QGlyphRun &run : entry.Runs) {
            const QRawFont font = run.rawFont();
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype i = 0; i < glyphs.size(); ++i)
                entry.Ink |= font.boundingRect(glyphs[i]).translated(positions[i]);
        }
        it = FEntries.emplace(TKey{Text, Font}, std::move(entry)).first;
    }
    it->second.LastPaint = FPaint;
    return it->second;
}

void TCellTextCache::Draw(QPainter &Canvas, const QRect &Rect, int Flags, const QString &Text,
                          const std::function<void()> &BeforeUncut)
{
    if (Text.isEmpty())
        return;
    if (DrawnDirectly(Canvas, Text)) {
        if (BeforeUncut)
            BeforeUncut();
        Canvas.drawText(Rect, Flags | Qt::TextSingleLine, Text);
        return;
    }
    const TEntry &entry = Find(Text, Canvas.font());
    const QRectF r(Rect);
    const qreal top = Flags & Qt::AlignBottom    ? r.height() - entry.Height
                      : Flags & Qt::AlignVCenter ? (r.height() - entry.Height) / 2
                                                 : 0;
    // The painter places the line by its advance, trailing spaces included,
    // and cuts it when its box, as wide as its text, does not fit.
    const QPointF at(r.x() + Across(Flags, r.width(), entry.Advance), r.y() + top);
    // The text engine places a line at 1/64 pixel, cut towards zero.
    const QPointF placed(std::trunc(at.x() * 64) / 64, std::trunc(at.y() * 64) / 64);
    const QRectF box(r.x() + Across(Flags, r.width(), entry.Width), r.y() + top, entry.Width,
                     entry.Height);
    // Text reaching out of the rectangle is cut at its edges. The cut
    // changes nothing when every pixel the glyphs touch lies within the
    // rectangle, and is then left out: it costs more than the glyphs. Those
    // pixels are known on a painter that maps whole pixels to whole pixels.
    const bool inside = entry.Ink.isNull() ||
                        (WholePixels(Canvas) && r.contains(Touched(entry.Ink.translated(placed))));
    const bool clip = !inside && !r.contains(box);
    if (clip) {
        Canvas.save();
        Canvas.setClipRect(r, Qt::IntersectClip);
    } else if (!inside && BeforeUncut) {
        BeforeUncut();
    }
    for (const QGlyphRun &run : entry.Runs)
        Canvas.drawGlyphRun(placed, run);
    if (clip)
        Canvas.restore();
}

void TCellTextCache::BeginPaint()
{
    ++FPaint;
    FDrawn = 0;
}

void TCellTextCache::EndPaint()
{
    FMostDrawn = std::max(FMostDrawn, FDrawn);
    if (FEntries.size() <= 2 * size_t(FMostDrawn))
        return;
    std::erase_if(FEntries, [this](const auto &Item) { return Item.second.LastPaint != FPaint; });
}
