/*
 * Scales an image to the size of a 24-bit destination. ResampleBitmap checks both images and picks
 * by source format a small reader that returns one pixel's channels, together with the shifts
 * suited to their bit depth. The Resample template then blends four neighbouring source pixels for
 * each destination pixel. Supporting another format takes only a reader and its shifts; formats
 * without one go through QPainter.
 */
#include "diagram/images/resample.h"

#include "rtl/text/exceptions.h"

#include <QImage>
#include <QPainter>
#include <array>

namespace {

const QString SNot24Bit = QStringLiteral("The destination of a resampling must be a 24-bit image");
const QString SSourceTooLarge = QStringLiteral("The image is too large to be resampled");

using TChannels = std::array<int, 3>; // red, green, blue as the source stores them

// Resamples with Read(x, scanLine) giving a source pixel's channels; Shifts
// scale each channel's weighted sum (16 for 8-bit channels) to 8 bits.
template <class TReader>
void Resample(const QImage &Source, QImage &Destination, const TReader &Read,
              const TChannels &Shifts)
{
    const int sw = Source.width();
    const int sh = Source.height();
    const int dw = Destination.width();
    const int dh = Destination.height();
    // Source pixels per destination pixel, times 256. Going from 100 to 40 columns gives 640, or
    // 2.5 pixels, so x = 1 falls on column 2 with weights 128 and 128. The product is formed in 64
    // bits because a width just under 2^24 times 256 does not fit an int.
    const qint64 xStep = qint64(sw) * 256 / dw;
    const qint64 yStep = qint64(sh) * 256 / dh;
    for (int y = 0; y < dh; ++y) {
        const qint64 sy = y * yStep;
        const int row = int(sy >> 8);
        // Each pair of weights adds up to 256, so the four products below add up to 65536; a shift
        // by 16 therefore restores the scale of an 8-bit channel.
        const int rowWeights[2] = {int(256 - (sy & 255)), int(sy & 255)};
        // Row 0 is the last scan line; the row after the last is the last again.
        const int scanLines[2] = {sh - 1 - std::min(row, sh - 1),
                                  sh - 1 - std::min(row + 1, sh - 1)};
        // Written from the bottom up to match the source rows; otherwise the picture would come
        // out upside down.
        uchar *out = Destination.scanLine(dh - 1 - y);
        for (int x = 0; x < dw; ++x) {
            const qint64 sx = x * xStep;
            const int col = int(sx >> 8);
            const int colWeights[2] = {int(256 - (sx & 255)), int(sx & 255)};
            // At the right edge the neighbour is the last column again, which keeps the read
            // inside the scan line.
            const int cols[2] = {std::min(col, sw - 1), std::min(col + 1, sw - 1)};
            qint64 sums[3] = {0, 0, 0};
            for (int r = 0; r < 2; ++r)
                for (int c = 0; c < 2; ++c) {
                    const TChannels pixel = Read(cols[c], scanLines[r]);
                    const qint64 weight = qint64(rowWeights[r]) * colWeights[c];
                    for (int i = 0; i < 3; ++i)
                        sums[i] += pixel[i] * weight;
                }
            for (int i = 0; i < 3; ++i)
                out[x * 3 + i] = uchar(std::min<qint64>(sums[i] >> Shifts[i], 255));
        }
    }
}

TChannels RgbChannels(QRgb Color)
{
    return {qRed(Color), qGreen(Color), qBlue(Color)};
}

} // namespace

void ResampleBitmap(const QImage &Source, QImage &Destination)
{
    // Comes first because the steps divide by the destination size; an empty image therefore
    // returns quietly, whatever its format.
    if (Source.width() == 0 || Source.height() == 0 || Destination.width() == 0 ||
        Destination.height() == 0)
        return;
    if (Destination.format() != QImage::Format_RGB888)
        throw Exception(SNot24Bit);
    if (Source.width() >= (1 << 24) || Source.height() >= (1 << 24))
        throw Exception(SSourceTooLarge);
    constexpr TChannels eightBits = {16, 16, 16};
    switch (Source.format()) {
    case QImage::Format_Indexed8: {
        const QList<QRgb> palette = Source.colorTable();
        Resample(
            Source, Destination,
            [&](int X, int Y) {
                const int index = Source.constScanLine(Y)[X];
                // An index beyond the colour table counts as black instead of reading past its
                // end.
                return index < palette.size() ? RgbChannels(palette[index]) : TChannels{};
            },
            eightBits);
        break;
    }
    // Shifting by 13 instead of 16 multiplies a 5-bit channel by 8, and 14 multiplies the 6-bit
    // green by 4, so full values become 248 and 252.
    case QImage::Format_RGB16:
        Resample(Source, Destination,
                 [&](int X, int Y) {
                     const quint16 p =
                         reinterpret_cast<const quint16 *>(Source.constScanLine(Y))[X];
                     return TChannels{p >> 11, (p >> 5) & 0x3F, p & 0x1F};
                 },
                 {13, 14, 13});
        break;
    case QImage::Format_RGB555:
        Resample(Source, Destination,
                 [&](int X, int Y) {
                     const quint16 p =
                         reinterpret_cast<const quint16 *>(Source.constScanLine(Y))[X];
                     return TChannels{(p >> 10) & 0x1F, (p >> 5) & 0x1F, p & 0x1F};
                 },
                 {13, 13, 13});
        break;
    case QImage::Format_RGB888:
        Resample(
            Source, Destination,
            [&](int X, int Y) {
                const uchar *p = Source.constScanLine(Y) + X * 3;
                return TChannels{p[0], p[1], p[2]};
            },
            eightBits);
        break;
    default: {
        // The painter blends by default, so what Destination already holds shows through
        // transparent source pixels.
        QPainter canvas(&Destination);
        canvas.drawImage(QRect(0, 0, Destination.width(), Destination.height()), Source);
        break;
    }
    }
}
