/*
 * Turns variants into decimal text and orders such texts by their digits. DecimalText chooses the
 * conversion by the variant's type, with currency going through ScaledDecimalText.
 * CompareDecimalTexts parses both texts into one normal form and then compares sign, exponent and
 * digits, in that order.
 */
#include "data/types/decimaltext.h"

#include "rtl/data/variant.h"

#include <QLocale>
#include <optional>

namespace {

// A number as 0.Digits times 10 to the power of Exponent, its digits
// without leading or trailing zeros (none for zero).
struct TDecimal
{
    bool Negative = false;
    QString Digits;
    qint64 Exponent = 0;
};

std::optional<TDecimal> ParseDecimal(QStringView Text)
{
    Text = Text.trimmed();
    TDecimal result;
    qsizetype i = 0;
    if (i < Text.size() && (Text[i] == u'-' || Text[i] == u'+'))
        result.Negative = Text[i++] == u'-';
    qint64 pointAt = -1;
    for (; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (c == u'.' && pointAt < 0)
            pointAt = result.Digits.size();
        else if (c.isDigit() && c.unicode() < 128)
            result.Digits += c;
        else
            break;
    }
    if (result.Digits.isEmpty())
        return std::nullopt;
    qint64 exponent = 0;
    if (i < Text.size() && (Text[i] == u'e' || Text[i] == u'E')) {
        bool ok = false;
        exponent = Text.mid(i + 1).toLongLong(&ok);
        // The bound keeps the exponent arithmetic below far from the limits of qint64.
        if (!ok || exponent < -1000000000 || exponent > 1000000000)
            return std::nullopt;
        i = Text.size();
    }
    if (i != Text.size())
        return std::nullopt;
    // Digits were gathered without the point, so its index is the exponent: "0.05" gives 005 and
    // 1, and dropping two leading zeros makes that 5 and -1.
    result.Exponent = (pointAt < 0 ? result.Digits.size() : pointAt) + exponent;
    qsizetype leading = 0;
    while (leading < result.Digits.size() && result.Digits[leading] == u'0')
        ++leading;
    result.Digits.remove(0, leading);
    result.Exponent -= leading;
    while (result.Digits.endsWith(u'0'))
        result.Digits.chop(1);
    // Zero loses its sign and exponent here, so "-0" equals "0.00".
    if (result.Digits.isEmpty())
        result = TDecimal();
    return result;
}

int Sign(int Value)
{
    return Value < 0 ? -1 : (Value > 0 ? 1 : 0);
}

int CompareMagnitudes(const TDecimal &A, const TDecimal &B)
{
    if (A.Digits.isEmpty() || B.Digits.isEmpty())
        return int(!A.Digits.isEmpty()) - int(!B.Digits.isEmpty());
    if (A.Exponent != B.Exponent)
        return A.Exponent < B.Exponent ? -1 : 1;
    // Equal exponents line up the first digits, so text order is numeric order: 1.2 (12) is a
    // prefix of 1.25 (125) and comes first.
    return Sign(QStringView(A.Digits).compare(B.Digits));
}

} // namespace

QString ScaledDecimalText(qint64 Scaled, int Decimals)
{
    // Negating as unsigned also covers the lowest qint64, whose magnitude has no signed
    // counterpart.
    const quint64 magnitude = Scaled < 0 ? 0 - quint64(Scaled) : quint64(Scaled);
    // Padding guarantees a digit before the point: 5 with 2 decimals becomes 005, then 0.05.
    QString digits = QString::number(magnitude).rightJustified(Decimals + 1, u'0');
    if (Decimals > 0)
        digits.insert(digits.size() - Decimals, u'.');
    return Scaled < 0 ? u'-' + digits : digits;
}

QString DecimalText(const TVariant &Value)
{
    if (Value.Type() == varCurrency)
        return ScaledDecimalText(Value.ToCurrencyScaled(), 4);
    if (VarIsOrdinal(Value))
        return QString::number(Value.ToInt64());
    if (VarIsFloat(Value))
        return QString::number(Value.ToDouble(), 'g', QLocale::FloatingPointShortest);
    const TVariant text(Value.ToString().trimmed());
    // Text that is no number raises here.
    text.ToDouble();
    return text.ToString();
}

int CompareDecimalTexts(QStringView A, QStringView B)
{
    const std::optional<TDecimal> a = ParseDecimal(A);
    const std::optional<TDecimal> b = ParseDecimal(B);
    if (!a || !b)
        return int(bool(a)) - int(bool(b));
    const int aSign = a->Digits.isEmpty() ? 0 : (a->Negative ? -1 : 1);
    const int bSign = b->Digits.isEmpty() ? 0 : (b->Negative ? -1 : 1);
    if (aSign != bSign)
        return aSign < bSign ? -1 : 1;
    const int magnitude = CompareMagnitudes(*a, *b);
    // Below zero the larger magnitude is the smaller number, so -2 orders before -1.
    return aSign < 0 ? -magnitude : magnitude;
}
