/*
 * Turns stored bytes into text by trying the strictest reading first: ASCII, then UTF-8, then
 * Windows-1252, which maps every byte and so cannot fail.
 */
#include "rtl/text/textcodec.h"

#include <QStringDecoder>

namespace {

// Code points of the bytes 0x80 to 0x9F; the others equal their Latin-1 value.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

bool IsAsciiText(const QString &Text)
{
    for (QChar c : Text)
        if (c.unicode() > 0x7F)
            return false;
    return true;
}

QString DecodeWindows1252(const char *Data, qsizetype Count)
{
    QString result(Count, Qt::Uninitialized);
    QChar *out = result.data();
    for (qsizetype i = 0; i < Count; ++i) {
        const auto b = static_cast<unsigned char>(Data[i]);
        // Byte 0x80 takes entry 0 and becomes 0x20AC; 0xE9 lies past the table's range and stays
        // 0xE9.
        out[i] = (b >= 0x80 && b <= 0x9F) ? QChar(Cp1252High[b - 0x80]) : QChar(b);
    }
    return result;
}

QString DecodeStoredText(const char *Data, qsizetype Count)
{
    bool ascii = true;
    for (qsizetype i = 0; i < Count && ascii; ++i)
        ascii = static_cast<unsigned char>(Data[i]) < 0x80;
    if (ascii)
        return QString::fromLatin1(Data, Count);
    // Stateless makes a sequence cut off at the end an error, not a state kept for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Converting to QString runs the decoder, so hasError must be asked after it.
    QString text = utf8(QByteArrayView(Data, Count));
    if (!utf8.hasError())
        return text;
    return DecodeWindows1252(Data, Count);
}
