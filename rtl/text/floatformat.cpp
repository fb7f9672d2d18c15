// Float to text by the standard formats (FloatToDecimal, FloatToStrF,
// FloatToStr) of rtl/sysutils.h.
#include "rtl/text/sysutils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Significant digits the decimal conversion starts from, before rounding.
constexpr int MaxDigits = 18;
// Both markers go into Exponent while Digits stays empty. A finite double has a decimal exponent
// of a few hundred at most, so neither can be mistaken for a real one.
constexpr int InfExponent = 0x7FFF;
constexpr int NanExponent = 0x8000;

// Currency placements: "$" is the currency string, "1" the amount.
const char *const CurrencyPatterns[4] = {"$1", "1$", "$ 1", "1 $"};
// The amount comes in without a sign, so each entry brings its own minus or parentheses.
// NegCurrFormat is the index: with "$" and 1.50, entry 0 gives "($1.50)" and entry 5 gives
// "-1.50$".
const char *const NegCurrencyPatterns[16] = {"($1)", "-$1",  "$-1",   "$1-",  "(1$)", "-1$",
                                             "1-$",  "1$-",  "-1 $",  "-$ 1", "1 $-", "$ 1-",
                                             "$ -1", "1- $", "($ 1)", "(1 $)"};

QString ApplyCurrencyPattern(const char *Pattern, const QString &Amount,
                             const TFormatSettings &Settings)
{
    QString result;
    for (const char *p = Pattern; *p; ++p) {
        if (*p == '$')
            result += Settings.CurrencyString;
        else if (*p == '1')
            result += Amount;
        else
            result += QLatin1Char(*p);
    }
    return result;
}

// Digits of Rec with Decimals digits after the decimal point, optionally with
// thousand separators; no sign.
QString FixedText(const TFloatRec &Rec, int Decimals, bool Thousands,
                  const TFormatSettings &Settings)
{
    // Rec reads as 0.Digits times 10^Exponent, so 12.5 is "125" with Exponent 2. An index past the
    // end restores a stripped zero; one below 0 is a zero right after the point, as in 0.05.
    const auto digitAt = [&](qsizetype index) {
        return (index >= 0 && index < Rec.Digits.size()) ? QLatin1Char(Rec.Digits[index])
                                                         : QLatin1Char('0');
    };
    QString result;
    if (Rec.Exponent <= 0) {
        result += u'0';
    } else {
        for (int i = 0; i < Rec.Exponent; ++i) {
            result += digitAt(i);
            // The power of ten of the digit just written. In 1234567 a separator follows the
            // digits with place 6 and 3.
            const int place = Rec.Exponent - 1 - i;
            if (Thousands && place > 0 && place % 3 == 0)
                result += Settings.ThousandSeparator;
        }
    }
    if (Decimals > 0) {
        result += Settings.DecimalSeparator;
        for (int j = 0; j < Decimals; ++j)
            result += digitAt(qsizetype(Rec.Exponent) + j);
    }
    return result;
}

// d.dddE[sign]xx: the digits padded with zeros to MinDigits, the exponent to
// ExponentDigits digits; "+" only with ForceSign.
QString ExponentText(const TFloatRec &Rec, int MinDigits, bool ForceSign, int ExponentDigits,
                     const TFormatSettings &Settings)
{
    QByteArray digits = Rec.Digits;
    if (digits.isEmpty())
        digits = "0";
    while (digits.size() < MinDigits)
        digits += '0';
    QString result(1, QLatin1Char(digits[0]));
    if (digits.size() > 1) {
        result += Settings.DecimalSeparator;
        result += QLatin1StringView(digits.constData() + 1, digits.size() - 1);
    }
    // One digit stands before the point here, none in Rec, hence one less: 1500 is "15" with
    // Exponent 4 and becomes 1.5E3.
    const int exponent = Rec.Digits.isEmpty() ? 0 : Rec.Exponent - 1;
    result += u'E';
    if (exponent < 0)
        result += u'-';
    else if (ForceSign)
        result += u'+';
    result += QString::number(std::abs(exponent)).rightJustified(ExponentDigits, u'0');
    return result;
}

} // namespace

// Rounds half up on the decimal digits, at the tighter of the two limits Precision and Decimals.
// The double nearest to 1.005 starts 1.00499999999999989, so two decimals give 1, not 1.01.
TFloatRec FloatToDecimal(double Value, int Precision, int Decimals)
{
    TFloatRec rec;
    if (std::isnan(Value)) {
        rec.Exponent = NanExponent;
        return rec;
    }
    rec.Negative = std::signbit(Value);
    if (std::isinf(Value)) {
        rec.Exponent = InfExponent;
        return rec;
    }
    // MaxDigits significant digits, exactly rounded: "d.ddd...e[+-]x".
    char buffer[40];
    // fabs keeps a sign out of the buffer, so the first digit is at 0 and the others start at 2.
    // to_chars writes no terminator, which strchr and atoi below need.
    const auto converted = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(Value),
                                         std::chars_format::scientific, MaxDigits - 1);
    *converted.ptr = '\0';
    QByteArray digits(buffer, 1);
    digits.append(buffer + 2, MaxDigits - 1);
    int exponent = std::atoi(std::strchr(buffer, 'e') + 1) + 1;

    // The number of digits to keep, in 64 bits as Decimals may be large. With one decimal, 0.06
    // keeps 0 digits but still rounds up to 0.1, while 0.004 gives -1 and becomes zero.
    const qint64 keep =
        std::min<qint64>(std::clamp(Precision, 1, MaxDigits), qint64(exponent) + Decimals);
    if (Value != 0 && keep >= 0) {
        const bool roundUp = keep < MaxDigits && digits[keep] >= '5';
        digits.truncate(keep);
        if (roundUp) {
            // The carry runs left through nines. 9.99 cut to two digits turns "99" into "00", then
            // gets a "1" in front and exponent 2, which is 10.
            qsizetype i = keep - 1;
            while (i >= 0 && digits[i] == '9')
                digits[i--] = '0';
            if (i >= 0) {
                ++digits[i];
            } else {
                digits.prepend('1');
                ++exponent;
            }
        }
        while (!digits.isEmpty() && digits.back() == '0')
            digits.chop(1);
    } else {
        digits.clear();
    }
    // A value rounded away loses its sign, so -0.001 with two decimals does not show as "-0.00".
    if (digits.isEmpty()) {
        rec.Negative = false;
        return rec;
    }
    rec.Digits = digits;
    rec.Exponent = exponent;
    return rec;
}

QString FloatToStrF(double Value, TFloatFormat Format, int Precision, int Digits,
                    const TFormatSettings &Settings)
{
    Precision = std::clamp(Precision, 1, MaxDigits);
    const bool fixedKind = Format == ffFixed || Format == ffNumber || Format == ffCurrency;
    Digits = std::clamp(Digits, 0, fixedKind ? MaxDigits : 4);
    // 9999 decimals lift that limit for the other formats, so Precision alone decides the
    // rounding.
    const TFloatRec rec = FloatToDecimal(Value, Precision, fixedKind ? Digits : 9999);
    if (rec.Exponent == NanExponent)
        return QStringLiteral("NAN");
    if (rec.Exponent == InfExponent)
        return rec.Negative ? QStringLiteral("-INF") : QStringLiteral("INF");
    const QString sign = rec.Negative ? QStringLiteral("-") : QString();
    switch (Format) {
    case ffGeneral:
        // 0.0001 has Exponent -3 and stays in fixed form, 0.00001 has -4 and becomes 1E-5.
        if (rec.Exponent > Precision || rec.Exponent < -3)
            return sign + ExponentText(rec, 0, false, Digits, Settings);
        return sign +
               FixedText(rec, qMax(0, int(rec.Digits.size()) - rec.Exponent), false, Settings);
    case ffExponent:
        return sign + ExponentText(rec, Precision, true, Digits, Settings);
    default:
        break;
    }
    // Fixed kinds: a value with more integer digits than Precision is shown
    // in scientific form.
    if (rec.Exponent > Precision)
        return FloatToStrF(Value, ffExponent, Precision, 0, Settings);
    const QString amount = FixedText(rec, Digits, Format != ffFixed, Settings);
    if (Format != ffCurrency)
        return sign + amount;
    if (rec.Negative)
        return ApplyCurrencyPattern(NegCurrencyPatterns[std::clamp(Settings.NegCurrFormat, 0, 15)],
                                    amount, Settings);
    return ApplyCurrencyPattern(CurrencyPatterns[std::clamp(Settings.CurrencyFormat, 0, 3)], amount,
                                Settings);
}

QString FloatToStr(double Value, const TFormatSettings &Settings)
{
    // Fifteen significant digits hide the binary rounding error: 0.1 + 0.2 shows as 0.3.
    return FloatToStrF(Value, ffGeneral, 15, 0, Settings);
}
