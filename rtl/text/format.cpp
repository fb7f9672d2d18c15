// Format of rtl/sysutils.h: "%" directives over a list of arguments.
#include "rtl/text/sysutils.h"

#include "rtl/text/exceptions.h"
#include "rtl/text/memorybudget.h"

namespace {

const QString SInvalidFormat = QStringLiteral("Format '%s' invalid or incompatible with argument");
const QString SArgumentMissing = QStringLiteral("No argument for format '%s'");

// Largest precision the float directives take.
constexpr int MaxFloatPrecision = 18;

// Reads the format text once from left to right; FPos and FArgIndex carry the place in the text
// and the next argument from method to method. A directive is "%", then optionally an index with
// ":", "-", a width, and "." with a precision, then the type letter. Text, arguments and settings
// are held by reference and must outlive the object.
class TFormatter
{
public:
    TFormatter(const QString &Fmt, const QList<TFormatArg> &Args, const TFormatSettings &Settings)
        : FFmt(Fmt), FArgs(Args), FSettings(Settings)
    {}

    QString Run();

private:
    [[noreturn]] void Fail(const QString &Message) const
    {
        // The message is built by plain substitution: formatting it with
        // Format would recurse on a broken format text.
        throw EConvertError(QString(Message).replace(QStringLiteral("%s"), FFmt));
    }
    // The null character given at the end is no digit and no type letter, so callers need no
    // bounds check.
    QChar Peek() const { return FPos < FFmt.size() ? FFmt[FPos] : QChar(); }
    const TFormatArg &NextArg();
    // Reads digits or "*" (an integer argument); false when neither is there.
    bool ReadNumber(int &Value);
    QString Convert(QChar Type, int Precision);
    QString IntegerText(const TFormatArg &Arg, QChar Type, int Precision) const;
    QString FloatText(const TFormatArg &Arg, QChar Type, int Precision) const;

    const QString &FFmt;
    const QList<TFormatArg> &FArgs;
    const TFormatSettings &FSettings;
    qsizetype FPos = 0;
    qsizetype FArgIndex = 0;
};

const TFormatArg &TFormatter::NextArg()
{
    // The check stands here because an index in the text, as in "%9:d", can set FArgIndex past the
    // end.
    if (FArgIndex >= FArgs.size())
        Fail(SArgumentMissing);
    return FArgs[FArgIndex++];
}

bool TFormatter::ReadNumber(int &Value)
{
    if (Peek() == u'*') {
        ++FPos;
        // "*" uses up an argument in reading order, so "%*.*f" takes the width, the precision and
        // then the value.
        const TFormatArg &arg = NextArg();
        if (arg.Kind() != TFormatArg::TKind::Integer)
            Fail(SInvalidFormat);
        Value = int(arg.Integer());
        return true;
    }
    const qsizetype start = FPos;
    Value = 0;
    while (Peek() >= u'0' && Peek() <= u'9') {
        // The cap at 2^24 keeps Value * 10 + 9 within an int, however many digits follow.
        Value = qMin(Value * 10 + (Peek().unicode() - u'0'), 1 << 24);
        ++FPos;
    }
    return FPos > start;
}

QString TFormatter::IntegerText(const TFormatArg &Arg, QChar Type, int Precision) const
{
    if (Arg.Kind() != TFormatArg::TKind::Integer)
        Fail(SInvalidFormat);
    QString digits;
    bool negative = false;
    if (Type == u'X') {
        digits = IntToHexBits(Arg.UnsignedInteger(), 0);
    } else if (Type == u'U' || Arg.IsUnsigned()) {
        digits = QString::number(Arg.UnsignedInteger());
    } else {
        negative = Arg.Integer() < 0;
        // Negated as unsigned, since the lowest 64-bit value has no positive counterpart. The sign
        // stays apart so that zeros go behind it: -42 with precision 5 gives "-00042".
        digits = QString::number(negative ? 0 - quint64(Arg.Integer()) : quint64(Arg.Integer()));
    }
    if (Precision > digits.size()) {
        ReserveText(qint64(Precision) + 1);
        digits = digits.rightJustified(Precision, u'0');
    }
    return negative ? u'-' + digits : digits;
}

QString TFormatter::FloatText(const TFormatArg &Arg, QChar Type, int Precision) const
{
    if (Arg.Kind() != TFormatArg::TKind::Float)
        Fail(SInvalidFormat);
    const double value = Arg.Float();
    // Precision counts significant digits for E and G, decimals for F, N and M. A negative one,
    // left out or read through "*", selects the default.
    const bool given = Precision >= 0;
    Precision = qMin(Precision, MaxFloatPrecision);
    switch (Type.unicode()) {
    case u'E':
        return FloatToStrF(value, ffExponent, given ? Precision : 15, 3, FSettings);
    case u'F':
        return FloatToStrF(value, ffFixed, MaxFloatPrecision, given ? Precision : 2, FSettings);
    case u'G':
        return FloatToStrF(value, ffGeneral, given ? Precision : 15, 0, FSettings);
    case u'N':
        return FloatToStrF(value, ffNumber, MaxFloatPrecision, given ? Precision : 2, FSettings);
    default: // 'M'
        return FloatToStrF(value, ffCurrency, MaxFloatPrecision,
                           given ? Precision : FSettings.CurrencyDecimals, FSettings);
    }
}

QString TFormatter::Convert(QChar Type, int Precision)
{
    switch (Type.unicode()) {
    case u'D':
    case u'U':
    case u'X':
        return IntegerText(NextArg(), Type, Precision);
    case u'E':
    case u'F':
    case u'G':
    case u'N':
    case u'M':
        return FloatText(NextArg(), Type, Precision);
    case u'S': {
        const TFormatArg &arg = NextArg();
        if (arg.Kind() != TFormatArg::TKind::String)
            Fail(SInvalidFormat);
        // For text the precision is a maximum length: "%.3s" turns "abcdef" into "abc".
        return Precision >= 0 ? arg.String().left(Precision) : arg.String();
    }
    case u'P': {
        const TFormatArg &arg = NextArg();
        if (arg.Kind() != TFormatArg::TKind::Pointer)
            Fail(SInvalidFormat);
        return IntToHex(reinterpret_cast<quintptr>(arg.Pointer()), int(sizeof(void *) * 2));
    }
    default:
        Fail(SInvalidFormat);
    }
}

QString TFormatter::Run()
{
    QString result;
    result.reserve(FFmt.size() + 16);
    while (FPos < FFmt.size()) {
        const qsizetype percent = FFmt.indexOf(u'%', FPos);
        if (percent < 0) {
            AppendReserved(result, QStringView(FFmt).mid(FPos));
            break;
        }
        AppendReserved(result, QStringView(FFmt).mid(FPos, percent - FPos));
        FPos = percent + 1;
        if (Peek() == u'%') {
            result += u'%';
            ++FPos;
            continue;
        }
        // The first number may be an argument index or the width; the ":" after it decides.
        // "%1:-8.3f" reads 1, moves to argument 1, then reads "-", 8 and 3 afresh.
        int number = 0;
        bool haveNumber = ReadNumber(number);
        if (haveNumber && Peek() == u':') {
            ++FPos;
            if (number < 0)
                Fail(SInvalidFormat);
            // Later directives go on from here: "%1:s %s" takes arguments 1 and 2, counted from 0.
            FArgIndex = number;
            haveNumber = false;
        }
        bool leftJustify = false;
        // After a width "-" is not looked for, so "%8-d" takes it as the type and fails.
        if (!haveNumber && Peek() == u'-') {
            leftJustify = true;
            ++FPos;
        }
        int width = 0;
        if (haveNumber)
            width = number;
        else
            ReadNumber(width);
        // -1 stands for no precision given; a point without a number means 0.
        int precision = -1;
        if (Peek() == u'.') {
            ++FPos;
            if (!ReadNumber(precision))
                precision = 0;
        }
        // Null when the text ends inside a directive, as with "%" or "%5" at the end.
        const QChar type = Peek().toUpper();
        if (type.isNull())
            Fail(SInvalidFormat);
        ++FPos;
        const QString text = Convert(type, precision);
        // The padding is made only once the budget has room for it.
        const qint64 length = qMax<qint64>(text.size(), width);
        ReserveText(result.size() + length, length);
        // Justifying does not cut: a width below the length of the text, or a negative one, has no
        // effect.
        result += leftJustify ? text.leftJustified(width) : text.rightJustified(width);
    }
    return result;
}

} // namespace

quint64 TFormatArg::UnsignedInteger() const
{
    // A narrow argument passes through 32 bits, so -1 gives 4294967295 and not
    // 18446744073709551615.
    return FWide ? quint64(FInteger) : quint64(quint32(FInteger));
}

QString Format(const QString &Fmt, const QList<TFormatArg> &Args, const TFormatSettings &Settings)
{
    return TFormatter(Fmt, Args, Settings).Run();
}
