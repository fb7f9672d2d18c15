/*
 * Turns float, currency and date values into text and back, aiming to keep every bit. Each writer
 * gives ExactText its candidate texts, the usual form first, together with its own reader;
 * ExactText reads them back in order and takes the first that yields the same bytes. A writer and
 * its reader therefore have to change together. The readers share TryXmlNumber and one fixed set
 * of format settings.
 */
#include "schema/files/xmlvalues.h"

#include "rtl/streams/filer.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"

#include <QRegularExpression>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>

namespace {

const QString SInvalidCurrency = QStringLiteral("'%s' is not a valid currency value");

// The 80-bit extended format holds a 64-bit mantissa with its leading 1 written out, low byte
// first, then a 15-bit exponent with this bias and the sign in the top bit of the last byte.
constexpr int ExtendedBias = 16383;
constexpr int ExtendedMaxExponent = 0x7FFF;

// Number and date forms of the XML text, whatever the program's settings.
const TFormatSettings &XmlSettings()
{
    static const TFormatSettings settings = [] {
        TFormatSettings s;
        s.DecimalSeparator = u'.';
        s.DateSeparator = u'/';
        s.TimeSeparator = u':';
        s.ShortDateFormat = QStringLiteral("mm/dd/yyyy");
        s.LongTimeFormat = QStringLiteral("hh:nn:ss:z");
        return s;
    }();
    return settings;
}

// Without a precision, to_chars gives the fewest digits that read back to the same T, so a float
// must not be widened first: 0.1f gives 0.1, but as a double it would give 0.10000000149011612.
template <class T> QString ShortestText(T Value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, Value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

// A decimal number, or INF, -INF and NAN in any case.
bool TryXmlNumber(const QString &Text, double &Value)
{
    const QString text = Text.trimmed();
    const bool negative = text.startsWith(u'-');
    const QStringView word = QStringView(text).mid(negative || text.startsWith(u'+') ? 1 : 0);
    if (word.compare(QLatin1StringView("INF"), Qt::CaseInsensitive) == 0) {
        Value = negative ? -HUGE_VAL : HUGE_VAL;
        return true;
    }
    if (word.compare(QLatin1StringView("NAN"), Qt::CaseInsensitive) == 0) {
        Value = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    return TryStrToFloat(Text, Value, XmlSettings());
}

double XmlNumber(const QString &Text)
{
    double value;
    if (TryXmlNumber(Text, value))
        return value;
    return StrToFloat(Text, XmlSettings()); // raises the conversion error
}

// The first of the texts that reads back to exactly Value; the first text
// when none does. Empty texts are no candidates.
template <class T, class TRead>
QString ExactText(std::initializer_list<QString> Texts, const T &Value, TRead Read)
{
    QString first;
    for (const QString &text : Texts) {
        if (text.isEmpty())
            continue;
        if (first.isEmpty())
            first = text;
        try {
            const T back = Read(text);
            // Bytes are compared because == would take -0.0 for 0.0 and would never accept a NaN.
            if (std::memcmp(&back, &Value, sizeof(T)) == 0)
                return text;
        } catch (const EConvertError &) {
        }
    }
    return first;
}

// "0x" mantissa "p" exponent: the value is the 64-bit mantissa times two to
// the exponent. Empty for infinities and NaNs.
QString HexExtendedText(const TExtendedBytes &Value)
{
    quint64 mantissa = 0;
    for (int i = 7; i >= 0; --i)
        mantissa = (mantissa << 8) | Value[i];
    const int signExp = Value[8] | (Value[9] << 8);
    const int exponent = signExp & ExtendedMaxExponent;
    if (exponent == ExtendedMaxExponent)
        return QString();
    // The mantissa is taken as a whole number, hence the 63; exponent field 0 has the scale of
    // field 1, hence the max. For 1.0 the field is 16383, which gives 0x8000000000000000p-63.
    const int power = std::max(exponent, 1) - ExtendedBias - 63;
    QString text = (signExp & 0x8000) ? QStringLiteral("-0x") : QStringLiteral("0x");
    text += QString::number(mantissa, 16).toUpper() + u'p';
    if (power >= 0)
        text += u'+';
    return text + QString::number(power);
}

// Returns false, with Value untouched, when the text is not in this form or the format cannot hold
// its value exactly; XmlToExtended then tries the decimal reading.
bool ReadHexExtended(QStringView Text, TExtendedBytes &Value)
{
    qsizetype i = 0;
    const bool negative = Text.startsWith(u'-');
    if (negative || Text.startsWith(u'+'))
        ++i;
    if (Text.mid(i, 2).compare(QLatin1StringView("0x"), Qt::CaseInsensitive) != 0)
        return false;
    i += 2;
    quint64 mantissa = 0;
    const qsizetype digitsStart = i;
    for (; i < Text.size(); ++i) {
        const qsizetype digit = QStringView(u"0123456789abcdef").indexOf(Text[i].toLower());
        if (digit < 0)
            break;
        // One more digit would push set bits out of the 64; leading zeros do no harm.
        if (mantissa >> 60)
            return false;
        mantissa = mantissa * 16 + quint64(digit);
    }
    if (i == digitsStart || i >= Text.size() || Text[i].toLower() != u'p')
        return false;
    bool ok = false;
    const qint64 power = Text.mid(i + 1).toInt(&ok);
    if (!ok)
        return false;
    qint64 exponent = 0;
    if (mantissa != 0) {
        // The leading 1 moves to bit 63 and the exponent makes up for it: 0x1p0 is shifted by 63
        // and gets 0 - 63 + 63 + 16383 = 16383.
        const int shift = std::countl_zero(mantissa);
        mantissa <<= shift;
        exponent = power - shift + 63 + ExtendedBias;
        if (exponent >= ExtendedMaxExponent)
            return false;
        if (exponent <= 0) {
            // A denormal: representable only when no bits are shifted out.
            const qint64 shiftRight = 1 - exponent;
            if (shiftRight > 63 || (mantissa & ((quint64(1) << shiftRight) - 1)) != 0)
                return false;
            // The smallest denormal, 0x1p-16445, arrives with exponent -62 and is shifted right by
            // 63, which leaves mantissa 1.
            mantissa >>= shiftRight;
            exponent = 0;
        }
    }
    for (int b = 0; b < 8; ++b)
        Value[b] = static_cast<unsigned char>(mantissa >> (8 * b));
    const int signExp = int(exponent) | (negative ? 0x8000 : 0);
    Value[8] = static_cast<unsigned char>(signExp & 0xFF);
    Value[9] = static_cast<unsigned char>(signExp >> 8);
    return true;
}

QString ExactCurrencyText(qint64 Scaled)
{
    // Negated as unsigned, because the lowest qint64 has no positive counterpart.
    const quint64 magnitude = Scaled < 0 ? 0 - quint64(Scaled) : quint64(Scaled);
    QString text = QString::number(magnitude / 10000);
    if (const quint64 fraction = magnitude % 10000) {
        // The padding keeps the zeros after the point: 10500 has fraction 500, which becomes 0500
        // and then 05, so the text is 1.05.
        QString decimals = QString::number(fraction).rightJustified(4, u'0');
        while (decimals.endsWith(u'0'))
            decimals.chop(1);
        text += u'.' + decimals;
    }
    return Scaled < 0 ? u'-' + text : text;
}

// Dates that the date form can show: the years 1 to 9999.
bool InDateRange(double Value)
{
    static const double first = EncodeDate(1, 1, 1);
    // The added day lets in the times of the last day.
    static const double last = EncodeDate(9999, 12, 31) + 1;
    return Value >= first && Value < last;
}

} // namespace

QString ExtendedToXml(const TExtendedBytes &Value)
{
    const double value = ExtendedToDouble(Value.data());
    // The first two texts come from a double, so an extended with more than 53 significant bits
    // fails both and is written in hexadecimal.
    return ExactText({FloatToStrF(value, ffFixed, 16, 18, XmlSettings()), ShortestText(value),
                      HexExtendedText(Value)},
                     Value, XmlToExtended);
}

TExtendedBytes XmlToExtended(const QString &Text)
{
    TExtendedBytes value;
    if (!ReadHexExtended(QStringView(Text).trimmed(), value))
        DoubleToExtended(XmlNumber(Text), value.data());
    return value;
}

QString SingleToXml(float Value)
{
    return ExactText({FloatToStrF(Value, ffGeneral, 15, 0, XmlSettings()), ShortestText(Value)},
                     Value, XmlToSingle);
}

float XmlToSingle(const QString &Text)
{
    const double value = XmlNumber(Text);
    constexpr double overflow = 0x1.ffffffp+127; // halfway above the largest single
    // Converting a double beyond the range of float is undefined, so rounding is settled by hand.
    // The largest single written with 15 digits is 3.40282346638529 times 10^38, slightly too
    // large; the second test brings it back.
    if (std::fabs(value) >= overflow)
        return value < 0 ? -HUGE_VALF : HUGE_VALF;
    if (std::fabs(value) > std::numeric_limits<float>::max())
        return value < 0 ? -std::numeric_limits<float>::max() : std::numeric_limits<float>::max();
    return float(value);
}

QString CurrencyToXml(qint64 Scaled)
{
    return ExactText({FloatToStrF(double(Scaled) / 10000.0, ffGeneral, 15, 0, XmlSettings()),
                      ExactCurrencyText(Scaled)},
                     Scaled, XmlToCurrency);
}

qint64 XmlToCurrency(const QString &Text)
{
    // A plain amount of up to four decimals is read exactly.
    static const QRegularExpression plain(QStringLiteral("^([+-]?)(\\d+)(?:\\.(\\d{0,4}))?$"));
    const QString text = Text.trimmed();
    const QRegularExpressionMatch match = plain.match(text);
    if (match.hasMatch()) {
        bool ok = false;
        // Joining the digits avoids floating point: -1.5 becomes -1 and 5000, read as -15000.
        const qint64 scaled =
            (match.captured(1) + match.captured(2) + match.captured(3).leftJustified(4, u'0'))
                .toLongLong(&ok);
        if (ok)
            return scaled;
        throw EConvertError(Format(SInvalidCurrency, {Text}));
    }
    const double scaled = XmlNumber(Text) * 10000.0;
    // Written as a negation so that NaN is refused too.
    if (!(std::fabs(scaled) < 0x1p63))
        throw EConvertError(Format(SInvalidCurrency, {Text}));
    return std::llround(scaled);
}

QString DateToXml(double Value)
{
    QString text;
    if (InDateRange(Value)) {
        text = FormatDateTime(QStringLiteral("mm/dd/yyyy"), Value, XmlSettings());
        // The time goes down to milliseconds; a finer one does not read back, and the number of
        // days is written instead.
        if (std::fmod(Value, 1.0) != 0)
            text += u' ' + FormatDateTime(QStringLiteral("hh:nn:ss:z"), Value, XmlSettings());
    }
    return ExactText({text, ShortestText(Value)}, Value, XmlToDate);
}

double XmlToDate(const QString &Text)
{
    double value;
    // Numbers come first, so a count of days is taken as it stands; a date with slashes is no
    // number and goes on to StrToDateTime.
    if (TryXmlNumber(Text, value))
        return value;
    return StrToDateTime(Text, XmlSettings());
}
