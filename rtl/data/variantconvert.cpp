/*
 * Converts between texts and the numeric forms of a variant: integers, doubles, currency scaled by
 * 10000 and dates as day counts, along with the rounding these need. ParseInteger, ParseFloat and
 * ParseCurrency share one path: trim to Latin-1 bytes, take one sign, read an unsigned magnitude
 * to the very end of the text, then check the range and apply the sign. ParseDate matches a
 * pattern instead, and the three text functions go the other way. Failure is reported by returning
 * false, not by raising, so a caller must test the result before using the output. Nothing is kept
 * between calls but the compiled date pattern.
 */
#include "rtl/data/variantconvert.h"

#include "rtl/text/sysutils.h"

#include <QDate>
#include <QRegularExpression>

#include <charconv>
#include <climits>
#include <cmath>
#include <string_view>

namespace VarConvert {

namespace {

// Julian day of day 0 of the date type, 1899-12-30.
constexpr qint64 DateEpochJulianDay = 2415019;
// Dates lie strictly between these values (0001-01-01 .. 9999-12-31 23:59:59.999).
constexpr double DateLowLimit = -693594.0;
constexpr double DateHighLimit = 2958466.0;
constexpr qint64 MillisecondsPerDay = 86400000;

// The text trimmed, as Latin-1 bytes for the character-level parsers below;
// characters outside Latin-1 become '?' and so fail to parse.
QByteArray ParseBytes(const QString &Text)
{
    return Text.trimmed().toLatin1();
}

// Consumes an optional sign; true when it was '-'.
bool TakeSign(const char *&P, const char *End)
{
    // At most one sign is consumed, so in "--5" the second one is left for the caller's digit
    // parsing to reject.
    if (P != End && (*P == '+' || *P == '-'))
        return *P++ == '-';
    return false;
}

bool IsDigit(char C)
{
    return C >= '0' && C <= '9';
}

} // namespace

// Rounds by the current floating-point mode, by default half to even: 2.5 gives 2 and 3.5 gives 4.
// Result is meaningful only when true is returned, since the last check can fail after it was
// written.
bool RoundToInt64(double Value, qint64 Min, qint64 Max, qint64 &Result)
{
    const double rounded = std::nearbyint(Value);
    // The negated form makes NaN fail too. For the full Int64 range double(Max) is already 2^63,
    // so the strict comparison keeps the cast below defined; the exact check after it catches
    // bounds that a double cannot represent.
    if (!(rounded >= double(Min) && rounded < double(Max) + 1.0))
        return false;
    Result = qint64(rounded);
    return Result >= Min && Result <= Max;
}

// Division rounding half to even; Denominator must be positive. 25 / 10 gives 2, 35 / 10 gives 4
// and -35 / 10 gives -4.
__int128 DivideRounded(__int128 Numerator, qint64 Denominator)
{
    __int128 quotient = Numerator / Denominator;
    const __int128 remainder = Numerator % Denominator;
    const __int128 twice = (remainder < 0 ? -remainder : remainder) * 2;
    // The direction comes from the numerator because the truncated quotient may be 0 and have no
    // sign: -7 / 10 truncates to 0 and must become -1.
    if (twice > Denominator || (twice == Denominator && (quotient & 1) != 0))
        quotient += Numerator < 0 ? -1 : 1;
    return quotient;
}

bool FitsInt64(__int128 Value)
{
    return Value >= LLONG_MIN && Value <= LLONG_MAX;
}

// Accepts an optional sign before decimal digits or a "$" or "0x" prefix, so "-$10" is -16. Result
// is left alone on failure.
bool ParseInteger(const QString &Text, qint64 &Result)
{
    const QByteArray bytes = ParseBytes(Text);
    const char *p = bytes.constData();
    const char *end = p + bytes.size();
    const bool negative = TakeSign(p, end);
    int base = 10;
    if (p != end && *p == '$') {
        base = 16;
        ++p;
    } else if (end - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        base = 16;
        p += 2;
    }
    quint64 magnitude = 0;
    // An unsigned target makes from_chars refuse a further minus sign. Comparing last with end
    // rejects trailing characters, as in "12abc", and also a bare "0x", which is read as decimal 0
    // followed by "x".
    const auto [last, error] = std::from_chars(p, end, magnitude, base);
    if (p == end || error != std::errc() || last != end)
        return false;
    // The negative range reaches one further: 9223372036854775808 is accepted only after a minus
    // sign. Negating while still unsigned avoids signed overflow for that value.
    if (magnitude > quint64(LLONG_MAX) + (negative ? 1 : 0))
        return false;
    Result = negative ? qint64(0 - magnitude) : qint64(magnitude);
    return true;
}

bool ParseFloat(const QString &Text, double &Result)
{
    const QByteArray bytes = ParseBytes(Text);
    const char *p = bytes.constData();
    const char *end = p + bytes.size();
    const bool negative = TakeSign(p, end);
    // from_chars also reads "inf", "nan" and other forms: check the shape first.
    const char *q = p;
    int digits = 0;
    for (; q != end && IsDigit(*q); ++q)
        ++digits;
    if (q != end && *q == '.') {
        for (++q; q != end && IsDigit(*q); ++q)
            ++digits;
    }
    // One digit on either side of the point is enough: "5." and ".5" pass, "." does not.
    if (digits == 0)
        return false;
    if (q != end && (*q == 'e' || *q == 'E')) {
        ++q;
        if (q != end && (*q == '+' || *q == '-'))
            ++q;
        const char *exponent = q;
        while (q != end && IsDigit(*q))
            ++q;
        if (q == exponent)
            return false;
    }
    if (q != end)
        return false;
    double value = 0;
    // Parsing starts at p, after the sign, because from_chars does not accept a plus sign. A value
    // too large for a double, such as "1E400", fails here.
    const auto [last, error] = std::from_chars(p, end, value);
    if (error != std::errc() || last != end)
        return false;
    Result = negative ? -value : value;
    return true;
}

// Works on decimal digits throughout, never through a double, so no binary rounding error enters.
// An exponent is not accepted.
bool ParseCurrency(const QString &Text, qint64 &Scaled)
{
    const QByteArray bytes = ParseBytes(Text);
    const char *p = bytes.constData();
    const char *end = p + bytes.size();
    const bool negative = TakeSign(p, end);
    // Integer digits beyond this cannot give a value in range.
    constexpr __int128 limit = __int128(LLONG_MAX) * 10;
    __int128 value = 0;
    bool anyDigit = false;
    // Stopping once the value passes the limit keeps the 128-bit arithmetic from overflowing on
    // long digit strings; the check after the decimals then rejects the text.
    for (; p != end && IsDigit(*p) && value <= limit; ++p) {
        value = value * 10 + (*p - '0');
        anyDigit = true;
    }
    int decimals = 0;
    int roundingDigit = 0;
    bool beyondRoundingDigit = false;
    if (p != end && *p == '.') {
        // Four decimals go into the value, the fifth decides the rounding, and later ones matter
        // only for telling an exact half from more than half.
        for (++p; p != end && IsDigit(*p); ++p) {
            anyDigit = true;
            if (decimals < 4)
                value = value * 10 + (*p - '0');
            else if (decimals == 4)
                roundingDigit = *p - '0';
            else if (*p != '0')
                beyondRoundingDigit = true;
            ++decimals;
        }
    }
    if (!anyDigit || p != end || value > limit)
        return false;
    // Pads to four decimals: "1.5" has reached 15 here and becomes 15000.
    for (; decimals < 4; ++decimals)
        value *= 10;
    // Half to even on the magnitude: "1.23445" stays 12344, "1.23455" becomes 12346, and
    // "1.234451" becomes 12345 because of the digit after the 5.
    if (roundingDigit > 5 || (roundingDigit == 5 && (beyondRoundingDigit || (value & 1) != 0)))
        ++value;
    if (negative)
        value = -value;
    // Checked after the sign is applied, so that the lowest Int64 value is still accepted.
    if (!FitsInt64(value))
        return false;
    Scaled = qint64(value);
    return true;
}

bool ParseDate(const QString &Text, double &Value)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(?:(\d{4})-(\d{1,2})-(\d{1,2}))?)"
                       R"((?:(?:^|[ T])(\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:\.(\d{1,3}))?)?)?$)"));
    const QRegularExpressionMatch match = pattern.match(Text.trimmed());
    // Both halves of the pattern are optional, so an empty text matches; at least one must really
    // be present.
    if (!match.hasMatch() || (!match.hasCaptured(1) && !match.hasCaptured(4)))
        return false;
    qint64 days = 0;
    if (match.hasCaptured(1)) {
        const QDate date(match.captured(1).toInt(), match.captured(2).toInt(),
                         match.captured(3).toInt());
        if (!date.isValid())
            return false;
        days = date.toJulianDay() - DateEpochJulianDay;
    }
    qint64 milliseconds = 0;
    if (match.hasCaptured(4)) {
        const int hours = match.captured(4).toInt();
        const int minutes = match.captured(5).toInt();
        const int seconds = match.captured(6).toInt();
        if (hours > 23 || minutes > 59 || seconds > 59)
            return false;
        // Groups that did not take part read as 0. The milliseconds are a decimal fraction, hence
        // the padding on the right: ".5" is 500, not 5.
        milliseconds = ((hours * 60 + minutes) * 60 + seconds) * 1000 +
                       match.captured(7).leftJustified(3, QLatin1Char('0')).toInt();
    }
    // Before day 0 the time counts forward from the start of the (negative) day.
    const double time = double(milliseconds) / MillisecondsPerDay;
    // For example "1899-12-29 06:00" is day -1 with time 0.25, which gives -1.25.
    Value = days >= 0 ? double(days) + time : double(days) - time;
    return true;
}

// Builds the text from the significant digits and the decimal exponent: 1234.5 yields digits
// "12345" and exponent 3, hence "1234.5". Negative zero gives "0".
QString FloatText(double Value, int Precision)
{
    if (std::isnan(Value))
        return QStringLiteral("NAN");
    if (std::isinf(Value))
        return Value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (Value == 0)
        return QStringLiteral("0");
    // "d.ddde+XX" with Precision digits; the exponent is that of the rounded value.
    char buffer[64];
    const char *end = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(Value),
                                    std::chars_format::scientific, Precision - 1)
                          .ptr;
    const std::string_view text(buffer, end - buffer);
    const std::size_t exponentPos = text.find('e');
    QString digits;
    for (const char c : text.substr(0, exponentPos)) {
        if (c != '.')
            digits += QLatin1Char(c);
    }
    while (digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    const char *exponentText = buffer + exponentPos + 1;
    // from_chars reads a minus sign but not a plus sign.
    if (*exponentText == '+')
        ++exponentText;
    int exponent = 0;
    std::from_chars(exponentText, end, exponent);

    QString result = Value < 0 ? QStringLiteral("-") : QString();
    // With 15 digits 1E14 is written out in full and 1E15 is not; at the small end 0.00001
    // (exponent -5) is the last one written out.
    if (exponent >= Precision || exponent < -5) {
        result += digits.at(0);
        if (digits.size() > 1)
            result += QLatin1Char('.') + digits.mid(1);
        result += QLatin1Char('E') + QString::number(exponent);
    } else if (exponent < 0) {
        result += QStringLiteral("0.") + QString(-exponent - 1, QLatin1Char('0')) + digits;
    } else if (digits.size() <= exponent + 1) {
        result += digits + QString(exponent + 1 - digits.size(), QLatin1Char('0'));
    } else {
        result += digits.left(exponent + 1) + QLatin1Char('.') + digits.mid(exponent + 1);
    }
    return result;
}

QString CurrencyText(qint64 Scaled)
{
    // Negating as unsigned keeps the lowest Int64 value from overflowing.
    const quint64 magnitude = Scaled < 0 ? 0 - quint64(Scaled) : quint64(Scaled);
    QString result = QString::number(magnitude / CurrencyScale);
    if (const quint64 fraction = magnitude % CurrencyScale) {
        // The leading zeros must be there before trailing ones are cut: 500 becomes "0500", then
        // "05", giving "0.05".
        QString decimals = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
        while (decimals.endsWith(QLatin1Char('0')))
            decimals.chop(1);
        result += QLatin1Char('.') + decimals;
    }
    return Scaled < 0 ? QLatin1Char('-') + result : result;
}

bool DateText(double Value, QString &Text)
{
    // NaN fails this test as well. The low limit is exclusive yet loses nothing of the first day,
    // as times there run downwards: -693593.75 is 0001-01-01 18:00.
    if (!(Value > DateLowLimit && Value < DateHighLimit))
        return false;
    // The parts as every date routine splits them: the time to the
    // millisecond, so that a fraction of a second stays in its day.
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    DecodeDate(Value, year, month, day);
    DecodeTime(Value, hour, minute, second, msec);
    const QDate date(year, month, day);
    QString timeText = QStringLiteral("%1:%2:%3")
                           .arg(hour, 2, 10, QLatin1Char('0'))
                           .arg(minute, 2, 10, QLatin1Char('0'))
                           .arg(second, 2, 10, QLatin1Char('0'));
    if (msec != 0)
        timeText += QStringLiteral(".%1").arg(msec, 3, 10, QLatin1Char('0'));
    // Must come before the midnight case, or the value 0 would give a date instead of "00:00:00".
    if (date.toJulianDay() == DateEpochJulianDay)
        Text = timeText;
    else if (hour == 0 && minute == 0 && second == 0 && msec == 0)
        Text = date.toString(QStringLiteral("yyyy-MM-dd"));
    else
        Text = date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + timeText;
    return true;
}

} // namespace VarConvert
