// The grid's cached cell texts paint exactly what the painter's own text
// drawing paints, and the cache keeps only what the last paints drew.
#include "ui/grids/celltextcache.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

const QSize CanvasSize(240, 48);

// Paints through Paint on a white canvas with Font, left to right as on a
// widget, on a screen scaled by Scale.
template <typename TPaint> QImage Painted(const QFont &Font, TPaint Paint, qreal Scale = 1)
{
    QImage image(CanvasSize * Scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(Scale);
    image.fill(Qt::white);
    QPainter canvas(&image);
    canvas.setLayoutDirection(Qt::LeftToRight);
    canvas.setFont(Font);
    canvas.setPen(QColor(20, 40, 160));
    Paint(canvas);
    return image;
}

QFont Font(const QString &Family, qreal Points, bool Bold = false, bool Italic = false)
{
    QFont font(Family);
    font.setPointSizeF(Points);
    font.setBold(Bold);
    font.setItalic(Italic);
    return font;
}

// Text drawn by the painter and twice by the cache, laid out and then from
// the glyphs it kept, are the same pixels.
void ExpectPaintedAlike(TCellTextCache &Cache, const QFont &Font, const QString &Text,
                        const QRect &Rect, int Flags, qreal Scale)
{
    const QImage expected = Painted(
        Font, [&](QPainter &Canvas) { Canvas.drawText(Rect, Flags | Qt::TextSingleLine, Text); },
        Scale);
    for (int pass = 0; pass < 2; ++pass) {
        const QImage drawn = Painted(
            Font, [&](QPainter &Canvas) { Cache.Draw(Canvas, Rect, Flags, Text); }, Scale);
        ASSERT_TRUE(drawn == expected)
            << Text.toStdString() << " in " << Font.family().toStdString() << " "
            << Font.pointSizeF() << " at " << Rect.x() << "," << Rect.y() << " " << Rect.width()
            << "x" << Rect.height() << " flags " << Flags << " scale " << Scale << " pass " << pass;
    }
}

const QStringList Texts = {
    QStringLiteral("R12C3"),
    QStringLiteral("Hello, world"),
    QStringLiteral("  leading blanks"),
    QStringLiteral("trailing blanks   "),
    QStringLiteral("tab\there"),
    QStringLiteral("line\nbreak\r\nand return"),
    QStringLiteral("Ünïcödé ÅÉÎ çg"),
    QStringLiteral("ffi fl fi office"),
    QStringLiteral("x\u0303 n\u0301 combining"),
    QStringLiteral("\u05e9\u05dc\u05d5\u05dd"),
    QStringLiteral("mixed abc \u05e9\u05dc\u05d5\u05dd 123"),
    QStringLiteral("\u0645\u0631\u062d\u0628\u0627"),
    QStringLiteral("\u65e5\u672c\u8a9e \U0001F600"),
    QStringLiteral("a text much too long for the narrowest of the rectangles here"),
    QStringLiteral("&Mnemonic && more"),
    QStringLiteral(" "),
};
const QList<int> Alignments = {
    Qt::AlignLeft | Qt::AlignBottom,    Qt::AlignRight | Qt::AlignBottom,
    Qt::AlignHCenter | Qt::AlignBottom, Qt::AlignLeft | Qt::AlignVCenter,
    Qt::AlignRight | Qt::AlignVCenter,  Qt::AlignHCenter | Qt::AlignVCenter};

// Every text in every rectangle and alignment, painted alike by the painter
// and the cache; false after the first difference.
bool PaintAllAlike(const QFont &Font, const QList<QRect> &Rects, qreal Scale)
{
    TCellTextCache cache;
    for (const QString &text : Texts)
        for (const QRect &rect : Rects)
            for (const int flags : Alignments) {
                ExpectPaintedAlike(cache, Font, text, rect, flags, Scale);
                if (::testing::Test::HasFatalFailure())
                    return false;
            }
    return true;
}

} // namespace

TEST(CellTextCache, PaintsAsTheTextDrawingOfThePainter)
{
    const QList<QFont> fonts = {
        Font(QStringLiteral("Liberation Sans"), 9),
        Font(QStringLiteral("DejaVu Serif"), 11, true, true),
        Font(QStringLiteral("Liberation Mono"), 8),
        Font(QStringLiteral("DejaVu Sans"), 13.5),
        Font(QStringLiteral("Liberation Sans Narrow"), 10, false, true),
        // Bold and slanted by the font engine: the face has neither.
        Font(QStringLiteral("Noto Sans Mono"), 12, true, true),
        Font(QStringLiteral("Liberation Serif"), 22, false, true),
    };
    // The last begins left of the canvas, as a cell scrolled partly out.
    const QList<QRect> rects = {QRect(3, 2, 60, 13), QRect(5, 4, 220, 38), QRect(1, 20, 17, 9),
                                QRect(2, 3, 100, 16), QRect(-7, 5, 40, 13)};
    for (const QFont &font : fonts)
        if (!PaintAllAlike(font, rects, 1))
            return;
}

// Pixels of a scaled screen are not whole pixels of the text's layout.
TEST(CellTextCache, PaintsAsThePainterOnAScaledScreen)
{
    PaintAllAlike(Font(QStringLiteral("Liberation Sans"), 9),
                  {QRect(3, 2, 60, 13), QRect(2, 3, 100, 16)}, 1.5);
}

// Underlined fonts and painters laying out right to left or by the text are
// drawn by the painter itself, with the same result.
TEST(CellTextCache, PaintsUnderlinedAndRightToLeftTextAsThePainter)
{
    const QRect rect(2, 2, 80, 14);
    const QString text = QStringLiteral("\u05e9\u05dc\u05d5\u05dd and text  ");
    for (const Qt::LayoutDirection direction :
         {Qt::LeftToRight, Qt::RightToLeft, Qt::LayoutDirectionAuto})
        for (const bool underline : {false, true}) {
            QFont font = Font(QStringLiteral("Liberation Sans"), 9);
            font.setUnderline(underline);
            TCellTextCache cache;
            const auto paint = [&](bool Cached) {
                return Painted(font, [&](QPainter &Canvas) {
                    Canvas.setLayoutDirection(direction);
                    if (Cached)
                        cache.Draw(Canvas, rect, Qt::AlignRight | Qt::AlignBottom, text);
                    else
                        Canvas.drawText(rect, Qt::AlignRight | Qt::AlignBottom | Qt::TextSingleLine,
                                        text);
                });
            };
            EXPECT_TRUE(paint(true) == paint(false)) << direction << underline;
            EXPECT_EQ(cache.Count(), direction == Qt::LeftToRight && !underline ? 1 : 0);
        }
}

// A paint that draws other texts drops the old ones once the cache holds
// more than twice the most texts a paint drew.
TEST(CellTextCache, KeepsOnlyWhatThePaintsDrew)
{
    TCellTextCache cache;
    QImage image(CanvasSize, QImage::Format_ARGB32_Premultiplied);
    QPainter canvas(&image);
    canvas.setLayoutDirection(Qt::LeftToRight);
    canvas.setFont(Font(QStringLiteral("Liberation Sans"), 9));
    const auto paint = [&](int First, int Count) {
        cache.BeginPaint();
        for (int i = First; i < First + Count; ++i)
            cache.Draw(canvas, QRect(0, 0, 60, 13), Qt::AlignLeft, QString::number(i));
        cache.EndPaint();
    };
    paint(0, 10);
    EXPECT_EQ(cache.Count(), 10);
    // The same texts again are found, not added.
    paint(0, 10);
    EXPECT_EQ(cache.Count(), 10);
    paint(10, 10);
    EXPECT_EQ(cache.Count(), 20);
    // A third set passes twice the ten a paint drew: only its own stay.
    paint(20, 10);
    EXPECT_EQ(cache.Count(), 10);
    // A smaller paint keeps the rest until the cache outgrows the limit.
    paint(40, 1);
    EXPECT_EQ(cache.Count(), 11);
}
