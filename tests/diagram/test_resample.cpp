// Bilinear resampling of small bitmaps, pixel by pixel, for each source format.
#include "diagram/images/resample.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// A 24-bit image of the given rows, top row first.
QImage Rgb888(const QList<QList<QRgb>> &Rows)
{
    QImage image(int(Rows[0].size()), int(Rows.size()), QImage::Format_RGB888);
    for (int y = 0; y < Rows.size(); ++y)
        for (int x = 0; x < Rows[y].size(); ++x)
            image.setPixel(x, y, Rows[y][x]);
    return image;
}

// Filled with white so that a pixel the resampling does not write shows up as 0xFFFFFF.
QImage Target(int Width, int Height)
{
    QImage image(Width, Height, QImage::Format_RGB888);
    image.fill(Qt::white);
    return image;
}

// The pixels of an image, top row first.
QList<QList<QRgb>> Pixels(const QImage &Image)
{
    QList<QList<QRgb>> rows;
    for (int y = 0; y < Image.height(); ++y) {
        QList<QRgb> row;
        for (int x = 0; x < Image.width(); ++x)
            row.append(Image.pixel(x, y) & 0xFFFFFF);
        rows.append(row);
    }
    return rows;
}

using TRows = QList<QList<QRgb>>;

TEST(ResampleBitmap, TwoByTwoToOneGivesTheBottomLeftPixel)
{
    const QImage source = Rgb888({{0x102030, 0x405060}, {0x708090, 0xA0B0C0}});
    QImage target = Target(1, 1);
    ResampleBitmap(source, target);
    // One destination pixel takes source position 0 in both directions, without blending. Rows
    // count from the bottom, so that is the lower left pixel.
    EXPECT_EQ(Pixels(target), TRows({{0x708090}}));
}

TEST(ResampleBitmap, WideningBlendsNeighbouringColumns)
{
    // XStep 128: columns 0, half 0 and half 1, 1, 1 with itself past the end.
    const QImage source = Rgb888({{0x000000, 0xC8641E}});
    QImage target = Target(4, 1);
    ResampleBitmap(source, target);
    // Steps of 128 / 256 visit positions 0, 0.5, 1 and 1.5. The second pixel is half of 0xC8641E,
    // 0x64320F; the last has no right neighbour and keeps the full colour.
    EXPECT_EQ(Pixels(target), TRows({{0x000000, 0x64320F, 0xC8641E, 0xC8641E}}));
}

TEST(ResampleBitmap, HeighteningCountsRowsFromTheBottom)
{
    // Top A, bottom B; the destination's bottom row starts at B.
    const QImage source = Rgb888({{0x0000FF}, {0xFF0000}});
    QImage target = Target(1, 4);
    ResampleBitmap(source, target);
    // From the bottom up the positions are 0, 0.5, 1 and 1.5: B, a blend, A, A. The blend rounds
    // down, 255 * 128 / 256 = 127 = 0x7F.
    EXPECT_EQ(Pixels(target), TRows({{0x0000FF}, {0x0000FF}, {0x7F007F}, {0xFF0000}}));
}

TEST(ResampleBitmap, ThreeToTwoWeighsFractions)
{
    // XStep = 3 * 256 / 2 = 384: column 1 at x = 1 with weights 128 and 128.
    const QImage source = Rgb888({{0x000000, 0x646464, 0xC8C8C8}});
    QImage target = Target(2, 1);
    ResampleBitmap(source, target);
    // (100 + 200) / 2 = 150 = 0x96; the third column counts as much as the second.
    EXPECT_EQ(Pixels(target), TRows({{0x000000, 0x969696}}));
}

TEST(ResampleBitmap, PaletteSourceTakesItsColours)
{
    QImage source(2, 1, QImage::Format_Indexed8);
    source.setColorTable({qRgb(0, 0, 0), qRgb(200, 100, 30)});
    // The indexes run against the order of the colour table, so blending index numbers instead of
    // colours would give a different result.
    source.setPixel(0, 0, 1);
    source.setPixel(1, 0, 0);
    QImage target = Target(4, 1);
    ResampleBitmap(source, target);
    EXPECT_EQ(Pixels(target), TRows({{0xC8641E, 0x64320F, 0x000000, 0x000000}}));
}

TEST(ResampleBitmap, SixteenBitSourceIsReadAs565)
{
    QImage source(1, 1, QImage::Format_RGB16);
    // Red 31, green 63, blue 16.
    reinterpret_cast<quint16 *>(source.scanLine(0))[0] = quint16((31 << 11) | (63 << 5) | 16);
    QImage target = Target(2, 2);
    ResampleBitmap(source, target);
    // 31 * 65536 >> 13 = 248, 63 * 65536 >> 14 = 252, 16 * 65536 >> 13 = 128.
    EXPECT_EQ(Pixels(target), TRows({{0xF8FC80, 0xF8FC80}, {0xF8FC80, 0xF8FC80}}));
}

TEST(ResampleBitmap, FifteenBitSourceIsReadAs555)
{
    QImage source(1, 1, QImage::Format_RGB555);
    reinterpret_cast<quint16 *>(source.scanLine(0))[0] = quint16((31 << 10) | (8 << 5) | 1);
    QImage target = Target(1, 1);
    ResampleBitmap(source, target);
    // Five bits are scaled by 8 in each channel: 31 gives 0xF8, 8 gives 0x40 and 1 gives 0x08.
    EXPECT_EQ(Pixels(target), TRows({{0xF84008}}));
}

TEST(ResampleBitmap, OtherFormatsAreStretched)
{
    QImage source(2, 2, QImage::Format_RGB32);
    // With a single colour the result does not depend on how the stretching weighs pixels; the
    // test checks that all 15 are covered.
    source.fill(qRgb(10, 20, 30));
    QImage target = Target(5, 3);
    ResampleBitmap(source, target);
    for (const auto &row : Pixels(target))
        for (QRgb pixel : row)
            EXPECT_EQ(pixel, 0x0A141Eu);
}

TEST(ResampleBitmap, EmptyImagesChangeNothing)
{
    QImage target = Target(2, 2);
    ResampleBitmap(QImage(), target);
    EXPECT_EQ(Pixels(target), TRows({{0xFFFFFF, 0xFFFFFF}, {0xFFFFFF, 0xFFFFFF}}));
    // A null image has no 24-bit format either, yet it must be passed over quietly, unlike the
    // non-empty 32-bit target in the next test, which throws.
    QImage empty;
    EXPECT_NO_THROW(ResampleBitmap(Rgb888({{0x123456}}), empty));
}

TEST(ResampleBitmap, DestinationMustHave24Bits)
{
    QImage target(2, 2, QImage::Format_RGB32);
    EXPECT_ANY_THROW(ResampleBitmap(Rgb888({{0x123456}}), target));
}

} // namespace
