// Drawing helpers of the shapes: rectangles, scaled images, measured text.
#include "diagram/document/canvas.h"
#include "diagram/document/font.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

// At 192 DPI the 16-pixel icon is drawn 32 pixels wide. The last two arguments are top, then left,
// and are not scaled: 10, 20 covers columns 20 to 51 and rows 10 to 41, red up to column 35.
TEST(DiagramCanvas, ScaledImagesFollowTheDPI)
{
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter(&icon).fillRect(0, 0, 8, 16, Qt::red);
    QImage canvas(64, 64, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        DrawScaledImage(&painter, {icon}, 0, false, 192, 10, 20);
        // The list holds one image, so index 1 names none and the corner pixel has to stay white.
        DrawScaledImage(&painter, {icon}, 1, true, 192, 0, 0);
    }
    EXPECT_EQ(canvas.pixelColor(20, 10), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(33, 41), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(39, 41), QColor(Qt::white));
    EXPECT_EQ(canvas.pixelColor(20, 43), QColor(Qt::white));
    EXPECT_EQ(canvas.pixelColor(0, 0), QColor(Qt::white));
}

TEST(DiagramCanvas, TextIsMeasuredAtTheScreenResolution)
{
    TFont font;
    font.SetName(QStringLiteral("Liberation Sans"));
    const QSize small = MeasureText(&font, QStringLiteral("CUSTOMERS"));
    font.SetPixelsPerInch(192);
    EXPECT_EQ(MeasureText(&font, QStringLiteral("CUSTOMERS")), small);
    font.SetSize(16);
    const QSize large = MeasureText(&font, QStringLiteral("CUSTOMERS"));
    // Doubling the size from 8 to 16 should about double the width; half as much again leaves room
    // for rounded glyph widths.
    EXPECT_GT(large.width(), small.width() * 3 / 2);
    EXPECT_GT(small.height(), 8);
}

TEST(DiagramFont, SizeFollowsTheHeightAndTheResolution)
{
    TFont font;
    EXPECT_EQ(font.GetHeight(), -11);
    EXPECT_EQ(font.GetSize(), 8);
    EXPECT_EQ(font.GetColor(), clWindowText);
    ScaleFont(&font, 150, 100);
    // 96 x 150 / 100 gives 144, and 8 points at 144 per inch are 16 pixels.
    EXPECT_EQ(font.GetPixelsPerInch(), 144);
    EXPECT_EQ(font.GetHeight(), -16);
    EXPECT_EQ(font.GetSize(), 8);
    TFont copy;
    copy.Assign(&font);
    // The copy keeps its own 96 per inch and takes over the size, so SameFont holds although the
    // heights differ.
    EXPECT_EQ(copy.GetHeight(), -11);
    EXPECT_TRUE(SameFont(&copy, &font));
    int changes = 0;
    copy.OnChange = [&changes] { ++changes; };
    copy.SetStyle(TFont::fsItalic | TFont::fsBold);
    copy.SetStyle(TFont::fsItalic | TFont::fsBold);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(SameFont(&copy, &font));
    EXPECT_TRUE(copy.ToQFont().italic());
    EXPECT_EQ(copy.ToQFont().pixelSize(), 11);
}
