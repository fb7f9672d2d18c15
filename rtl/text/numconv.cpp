// Conversions between texts and integers, floats and booleans of
// rtl/sysutils.h (float formatting is in floatformat.cpp and formatfloat.cpp).
#include "rtl/text/sysutils.h"

#include "rtl/text/exceptions.h"

#include <charconv>
#include <limits>
#include <string>

namespace {

const QString SInvalidInteger = QStringLiteral("'%s' is not a valid integer value");
const QString SInvalidFloat = QStringLiteral("'%s' is not a valid floating point value");
const QString SInvalidBoolean = QStringLiteral("'%s' is not a valid boolean value");

[[noreturn]] void ConvertError(const QString &Message, const QString &S)
{
    throw EConvertError(Format(Message, {S}));
}

int DigitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    // 99 is above either base, so a character that is no digit ends as -1. "A" gives 10 in base 16
    // but -1 in base 10.
    int d = 99;
    if (u >= u'0' && u <= u'9')
        d = u - u'0';
    else if (u >= u'A' && u <= u'F')
        d = u - u'A' + 10;
    else if (u >= u'a' && u <= u'f')
        d = u - u'a' + 10;
    return d < base ? d : -1;
}

// Reads an integer of 32 or 64 bits: leading blanks, a sign, then decimal
// digits or hexadecimal ones after "$" or "0x". Hexadecimal texts may use
// every bit (so "$FFFFFFFF" is -1 in 32 bits); decimal ones must fit the range.
bool ParseInteger(const QString &S, bool Wide, qint64 &Value)
{
    qsizetype i = 0;
    const qsizetype n = S.size();
    while (i < n && S[i] == u' ')
        ++i;
    bool negative = false;
    // The sign is stepped over whether it is plus or minus. It stands before the prefix, so "-$10"
    // is -16.
    if (i < n && (S[i] == u'-' || S[i] == u'+'))
        negative = S[i++] == u'-';
    int base = 10;
    if (i < n && S[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < n && S[i] == u'0' && (S[i + 1] == u'x' || S[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // An empty text, a lone sign or a bare prefix has no digit and is refused.
    if (i >= n)
        return false;
    // The largest magnitude allowed. A negative decimal may be one larger: in 32 bits
    // "-2147483648" fits, but "2147483648" does not.
    quint64 limit;
    if (base == 16)
        limit = Wide ? std::numeric_limits<quint64>::max() : std::numeric_limits<quint32>::max();
    else
        limit = quint64(Wide ? std::numeric_limits<qint64>::max()
                             : std::numeric_limits<qint32>::max()) +
                (negative ? 1 : 0);
    quint64 magnitude = 0;
    for (; i < n; ++i) {
        const int d = DigitValue(S[i], base);
        // Tested before multiplying, so the magnitude can't overflow. With the limit 2147483647
        // and 214748364 read so far, a 7 passes because 2147483640 / 10 is 214748364, while an 8
        // fails because 2147483639 / 10 is 214748363. A trailing blank is no digit and fails too.
        if (d < 0 || magnitude > (limit - quint64(d)) / quint64(base))
            return false;
        magnitude = magnitude * quint64(base) + quint64(d);
    }
    // Widens the 32 bits with their sign, so that "$80000000" becomes -2147483648 and not
    // 2147483648.
    if (!Wide && base == 16)
        magnitude = quint64(qint64(qint32(quint32(magnitude))));
    // The subtraction is unsigned because the magnitude of the smallest 64-bit number doesn't fit
    // a signed one. Value is written only here, so a failed call leaves it alone.
    Value = qint64(negative ? 0 - magnitude : magnitude);
    return true;
}

} // namespace

QString IntToStr(qint64 Value)
{
    return QString::number(Value);
}

QString IntToHexBits(quint64 Value, int Digits)
{
    // Digits is a minimum: 255 with 4 digits gives "00FF", and a longer number is not cut.
    return QString::number(Value, 16).toUpper().rightJustified(Digits, u'0');
}

bool TryStrToInt64(const QString &S, qint64 &Value)
{
    return ParseInteger(S, true, Value);
}

bool TryStrToInt(const QString &S, int &Value)
{
    // Parsing goes into a local variable, so Value keeps its content when the text is refused.
    qint64 v;
    if (!ParseInteger(S, false, v))
        return false;
    Value = int(v);
    return true;
}

int StrToInt(const QString &S)
{
    int value;
    // The variable has no value until parsing succeeds. ConvertError never returns, so the return
    // below is reached only with a value set.
    if (!TryStrToInt(S, value))
        ConvertError(SInvalidInteger, S);
    return value;
}

qint64 StrToInt64(const QString &S)
{
    qint64 value;
    if (!TryStrToInt64(S, value))
        ConvertError(SInvalidInteger, S);
    return value;
}

int StrToIntDef(const QString &S, int Default)
{
    int value;
    return TryStrToInt(S, value) ? value : Default;
}

qint64 StrToInt64Def(const QString &S, qint64 Default)
{
    qint64 value;
    return TryStrToInt64(S, value) ? value : Default;
}

// Works in two stages. The syntax is checked by hand, with the decimal separator of Settings,
// while a copy in C form is built; then std::from_chars converts that copy. Value is written only
// on success.
bool TryStrToFloat(const QString &S, double &Value, const TFormatSettings &Settings)
{
    // Copy the number in C form: [-]digits[.digits][e[-]digits].
    std::string text;
    qsizetype i = 0;
    qsizetype n = S.size();
    while (i < n && S[i] == u' ')
        ++i;
    // Blanks at the end are allowed here, unlike in the integer texts.
    while (n > i && S[n - 1] == u' ')
        --n;
    const auto isDigit = [&](qsizetype at) { return at < n && S[at] >= u'0' && S[at] <= u'9'; };
    if (i < n && (S[i] == u'-' || S[i] == u'+'))
        text += char(S[i++].unicode());
    int mantissaDigits = 0;
    // Needed because std::from_chars reports too large and too small with the same error; its sign
    // tells them apart. "123" counts to 3, and "0.005" to -2 for the two zeros after the point.
    int magnitude = 0; // decimal exponent of the first significant digit, roughly
    bool significant = false;
    for (; isDigit(i); ++i, ++mantissaDigits) {
        significant = significant || S[i] != u'0';
        magnitude += significant ? 1 : 0;
        text += char(S[i].unicode());
    }
    if (i < n && S[i] == Settings.DecimalSeparator) {
        text += '.';
        for (++i; isDigit(i); ++i, ++mantissaDigits) {
            magnitude -= (!significant && S[i] == u'0') ? 1 : 0;
            significant = significant || S[i] != u'0';
            text += char(S[i].unicode());
        }
    }
    // One digit on either side of the separator is enough: with "." as separator, ".5" and "5."
    // pass, but "." alone does not.
    if (mantissaDigits == 0)
        return false;
    if (i < n && (S[i] == u'e' || S[i] == u'E')) {
        text += 'e';
        ++i;
        const qsizetype exponentStart = i;
        if (i < n && (S[i] == u'-' || S[i] == u'+'))
            text += char(S[i++].unicode());
        // An exponent mark needs digits behind it, so "1e" and "1e+" are refused.
        if (!isDigit(i))
            return false;
        for (; isDigit(i); ++i)
            text += char(S[i].unicode());
        bool ok;
        magnitude += S.mid(exponentStart, i - exponentStart).toInt(&ok);
        // An exponent too long for an int can't be added, so a large number with its sign stands
        // in for it.
        if (!ok)
            magnitude = S[exponentStart] == u'-' ? -100000 : 100000;
    }
    // Whatever is left over makes the text invalid, thousand separators included.
    if (i != n)
        return false;
    double value = 0;
    const char *first = text.data();
    // std::from_chars takes a minus sign but no plus sign, so a leading plus is skipped.
    const auto [end, error] =
        std::from_chars(first + (text[0] == '+' ? 1 : 0), first + text.size(), value);
    // "1e-400" has the magnitude 1 - 400 = -399 and becomes zero, with the sign kept. "1e400" has
    // 401 and is refused.
    if (error == std::errc::result_out_of_range && magnitude < 0)
        value = text[0] == '-' ? -0.0 : 0.0; // too small: zero
    else if (error != std::errc() || end != first + text.size())
        return false;
    Value = value;
    return true;
}

double StrToFloat(const QString &S, const TFormatSettings &Settings)
{
    double value;
    if (!TryStrToFloat(S, value, Settings))
        ConvertError(SInvalidFloat, S);
    return value;
}

double StrToFloatDef(const QString &S, double Default, const TFormatSettings &Settings)
{
    double value;
    return TryStrToFloat(S, value, Settings) ? value : Default;
}

QString BoolToStr(bool B, bool UseBoolStrs)
{
    if (UseBoolStrs)
        return B ? QStringLiteral("True") : QStringLiteral("False");
    // Either form can be read back by TryStrToBool: "-1" is a number other than zero and so counts
    // as true.
    return B ? QStringLiteral("-1") : QStringLiteral("0");
}

bool TryStrToBool(const QString &S, bool &Value)
{
    double number;
    // The words are tried first, in any case; then a number counts as false only when it is zero.
    if (SameText(S, QStringLiteral("True")))
        Value = true;
    else if (SameText(S, QStringLiteral("False")))
        Value = false;
    else if (TryStrToFloat(S, number))
        Value = number != 0;
    else
        return false;
    return true;
}

bool StrToBool(const QString &S)
{
    bool value;
    if (!TryStrToBool(S, value))
        ConvertError(SInvalidBoolean, S);
    return value;
}

bool StrToBoolDef(const QString &S, bool Default)
{
    bool value;
    return TryStrToBool(S, value) ? value : Default;
}
