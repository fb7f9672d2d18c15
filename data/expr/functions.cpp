// The built-in functions of the expression language.
#include "data/expr/evaluator.h"

#include "rtl/text/sysutils.h"

#include <QRandomGenerator>
#include <cmath>
#include <numbers>

namespace {

const QString SInvalidArgumentType = QStringLiteral("Invalid %1 argument type for %2 function");

// An argument missing from the call arrives here as Empty, not as an error of its own; the
// conversion decides what becomes of it. The same holds for the two helpers below.
QString Text(const TEvaluator &E, const TExpression &Call, int Index)
{
    return VarToStr(E.Argument(Call, Index));
}

int Int(const TEvaluator &E, const TExpression &Call, int Index)
{
    return E.Argument(Call, Index).ToInteger();
}

double Number(const TEvaluator &E, const TExpression &Call, int Index)
{
    return E.Argument(Call, Index).ToDouble();
}

// A floating-point result; a domain error raises the platform's error.
TVariant Real(double Value)
{
    // SQRT(-1) and ACOS(2) give NaN and stop here; EXP(1000), LOG(0) and COT(0) give an infinity
    // and stop at the next test.
    if (std::isnan(Value))
        throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
    if (std::isinf(Value))
        throw EOverflow(QStringLiteral("Floating point overflow"));
    return TVariant(Value);
}

TVariant Coalesce(const TEvaluator &E, const TExpression &Call)
{
    TVariant value;
    // At least three places are tried, and those the call lacks give Empty. COALESCE(NULL)
    // therefore ends as Empty, while three or more arguments that are all Null give Null. The loop
    // stops at the first usable value, so later arguments are not evaluated.
    const int count = qMax(3, Call.ArgumentCount());
    for (int i = 1; i <= count; ++i) {
        value = E.Argument(Call, i);
        if (!VarIsNull(value) && !VarIsEmpty(value))
            return value;
    }
    return value;
}

TVariant Iif(const TEvaluator &E, const TExpression &Call)
{
    const TVariant test = E.Argument(Call, 1);
    // The test must already be a boolean: numbers, text and Null raise instead of being converted.
    if (VarType(test) != varBoolean)
        throw EVariantError(SInvalidArgumentType.arg(1).arg(QStringLiteral("IIF")));
    // Only the chosen branch is evaluated, so an error in the other one does not show. IIF(FALSE,
    // 1) gives Empty.
    return E.Argument(Call, test.ToBoolean() ? 2 : 3);
}

TVariant Lower(const TEvaluator &E, const TExpression &Call)
{
    return TVariant(AnsiLowerCase(Text(E, Call, 1)));
}

TVariant Upper(const TEvaluator &E, const TExpression &Call)
{
    return TVariant(AnsiUpperCase(Text(E, Call, 1)));
}

TVariant Length(const TEvaluator &E, const TExpression &Call)
{
    // Counts UTF-16 units: a character beyond U+FFFF counts as two.
    return TVariant(int(Text(E, Call, 1).size()));
}

TVariant Substring(const TEvaluator &E, const TExpression &Call)
{
    const QString text = Text(E, Call, 1);
    // Read in its own statement because C++ leaves the order in which a call's arguments are
    // evaluated open; this way they are evaluated from left to right.
    const int start = Int(E, Call, 2);
    return TVariant(Copy(text, start, Int(E, Call, 3)));
}

TVariant Left(const TEvaluator &E, const TExpression &Call)
{
    const QString text = Text(E, Call, 1);
    return TVariant(Copy(text, 1, Int(E, Call, 2)));
}

TVariant Right(const TEvaluator &E, const TExpression &Call)
{
    const QString text = Text(E, Call, 1);
    // A negative count is taken as 0 and gives an empty text; a count at or past the length gives
    // the whole text.
    const int n = qMax(0, Int(E, Call, 2));
    return TVariant(n >= text.size() ? text : text.right(n));
}

TVariant TrimBoth(const TEvaluator &E, const TExpression &Call)
{
    return TVariant(Trim(Text(E, Call, 1)));
}

TVariant TrimStart(const TEvaluator &E, const TExpression &Call)
{
    return TVariant(TrimLeft(Text(E, Call, 1)));
}

TVariant TrimEnd(const TEvaluator &E, const TExpression &Call)
{
    return TVariant(TrimRight(Text(E, Call, 1)));
}

TVariant Position(const TEvaluator &E, const TExpression &Call)
{
    const QString needle = Text(E, Call, 1);
    const QString text = Text(E, Call, 2);
    // indexOf counts from 0 and gives -1 when nothing is found, so adding 1 makes 0 mean absent:
    // POS('lo', 'hello') is 3 + 1 = 4. An empty needle would be found at the start, and is
    // reported as absent instead.
    return TVariant(needle.isEmpty() ? 0 : int(text.indexOf(needle)) + 1);
}

TVariant Replace(const TEvaluator &E, const TExpression &Call)
{
    const QString old = Text(E, Call, 1);
    const QString replacement = Text(E, Call, 2);
    QString text = Text(E, Call, 3);
    if (old.isEmpty())
        return TVariant(text);
    const qint64 count = text.count(old, Qt::CaseSensitive);
    // Checked before the text is built, so an oversized result takes no memory. Replacing 'a' by
    // 'bb' in 'banana' gives 6 + 3 * (2 - 1) = 9.
    CheckTextLength(text.size() + count * (replacement.size() - old.size()));
    text.replace(old, replacement, Qt::CaseSensitive);
    return TVariant(text);
}

TVariant Repeat(const TEvaluator &E, const TExpression &Call)
{
    const QString text = Text(E, Call, 1);
    const int n = Int(E, Call, 2);
    if (n <= 0)
        return TVariant(QString());
    // 400000 copies of a 3-character text would make 1200000 characters, above the limit of
    // 1048576, and raise before the copies are made.
    CheckTextLength(text.size() * qint64(n));
    return TVariant(text.repeated(n));
}

TVariant Concat(const TEvaluator &E, const TExpression &Call)
{
    TVariant result(Text(E, Call, 1));
    for (int i = 2; i <= Call.ArgumentCount(); ++i) {
        // The result is turned back into text and measured after each join, so a long argument
        // list stops at the first join past the limit.
        result = TVariant(VarToStr(result + E.Argument(Call, i)));
        CheckTextLength(VarToStr(result).size());
    }
    return result;
}

TVariant Abs(const TEvaluator &E, const TExpression &Call)
{
    const TVariant value = E.Argument(Call, 1);
    // These integer types stay integers, the smaller ones widened to 32 bits; other types go
    // through a double.
    switch (VarType(value)) {
    case varShortInt:
    case varSmallint:
    case varInteger:
        return TVariant(std::abs(value.ToInteger()));
    case varInt64:
        return TVariant(qint64(std::llabs(value.ToInt64())));
    default:
        return TVariant(std::fabs(value.ToDouble()));
    }
}

// F is fixed at compile time, which gives each wrapped function its own TFunctionImpl for the
// table. The result passes through Real, so the wrappers need not check their domain.
template <double (*F)(double)> TVariant Unary(const TEvaluator &E, const TExpression &Call)
{
    return Real(F(Number(E, Call, 1)));
}

double Cot(double X)
{
    return 1.0 / std::tan(X);
}

double Degrees(double X)
{
    return X * 180.0 / std::numbers::pi;
}

double Radians(double X)
{
    return X * std::numbers::pi / 180.0;
}

// std::acos and its kin are overloaded library functions whose address C++20 does not promise to
// give; these wrappers have the one signature that Unary takes.
double Acos(double X)
{
    return std::acos(X);
}
double Asin(double X)
{
    return std::asin(X);
}
double Atan(double X)
{
    return std::atan(X);
}
double Cos(double X)
{
    return std::cos(X);
}
double Sin(double X)
{
    return std::sin(X);
}
double Tan(double X)
{
    return std::tan(X);
}
double Exp(double X)
{
    return std::exp(X);
}
double Log(double X)
{
    return std::log(X);
}
double Log10(double X)
{
    return std::log10(X);
}
double Sqrt(double X)
{
    return std::sqrt(X);
}

TVariant Atan2(const TEvaluator &E, const TExpression &Call)
{
    const double y = Number(E, Call, 1);
    // The y value comes first, and the signs of both choose the quadrant: ATAN2(1, -1) is 135
    // degrees in radians, about 2.356.
    return Real(std::atan2(y, Number(E, Call, 2)));
}

// A whole number as a 32-bit integer (the variant's range check applies).
TVariant Whole(double Value)
{
    return VarAsType(TVariant(Value), varInteger);
}

TVariant Ceil(const TEvaluator &E, const TExpression &Call)
{
    return Whole(std::ceil(Number(E, Call, 1)));
}

TVariant Floor(const TEvaluator &E, const TExpression &Call)
{
    return Whole(std::floor(Number(E, Call, 1)));
}

TVariant Round(const TEvaluator &E, const TExpression &Call)
{
    // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return Whole(std::nearbyint(Number(E, Call, 1)));
}

TVariant Trunc(const TEvaluator &E, const TExpression &Call)
{
    // Cuts toward zero: -1.7 gives -1, where FLOOR gives -2.
    return Whole(std::trunc(Number(E, Call, 1)));
}

TVariant Sign(const TEvaluator &E, const TExpression &Call)
{
    const double value = Number(E, Call, 1);
    return TVariant(value < 0 ? -1 : (value > 0 ? 1 : 0));
}

TVariant Pi(const TEvaluator &, const TExpression &)
{
    return TVariant(std::numbers::pi);
}

TVariant Mod(const TEvaluator &E, const TExpression &Call)
{
    const TVariant a(Int(E, Call, 1));
    return VarMod(a, TVariant(Int(E, Call, 2)));
}

TVariant Power(const TEvaluator &E, const TExpression &Call)
{
    const double base = Number(E, Call, 1);
    // POWER(-8, 0.5) is NaN and POWER(0, -1) is infinite; both raise in Real.
    return Real(std::pow(base, Number(E, Call, 2)));
}

TVariant Rand(const TEvaluator &E, const TExpression &Call)
{
    // Without an argument the result is a fraction from 0 up to but not including 1. RAND(10)
    // gives a whole number from 0 to 9; a limit of 0 or less gives 0, as bounded needs a positive
    // one.
    if (Call.ArgumentCount() == 0)
        return TVariant(QRandomGenerator::global()->generateDouble());
    const int n = Int(E, Call, 1);
    return TVariant(n > 0 ? int(QRandomGenerator::global()->bounded(n)) : 0);
}

} // namespace

const TFunctionList &TEvaluator::DefaultFunctions()
{
    // Built once at the first call and kept until the program ends, as evaluators hold a reference
    // to it. Keys must be in upper case; several names may share one implementation.
    static const TFunctionList functions = {
        {"COALESCE", Coalesce},
        {"NVL", Coalesce},
        {"IIF", Iif},
        {"IF", Iif},
        {"LOWER", Lower},
        {"LCASE", Lower},
        {"UPPER", Upper},
        {"UCASE", Upper},
        {"LENGTH", Length},
        {"LEN", Length},
        {"SUBSTRING", Substring},
        {"SUBSTR", Substring},
        {"LEFT", Left},
        {"RIGHT", Right},
        {"TRIM", TrimBoth},
        {"LTRIM", TrimStart},
        {"RTRIM", TrimEnd},
        {"POS", Position},
        {"POSITION", Position},
        {"REPLACE", Replace},
        {"REPEAT", Repeat},
        {"CONCAT", Concat},
        {"ABS", Abs},
        {"ACOS", Unary<Acos>},
        {"ASIN", Unary<Asin>},
        {"ATAN", Unary<Atan>},
        {"COS", Unary<Cos>},
        {"SIN", Unary<Sin>},
        {"TAN", Unary<Tan>},
        {"COT", Unary<Cot>},
        {"ATAN2", Atan2},
        {"CEIL", Ceil},
        {"CEILING", Ceil},
        {"FLOOR", Floor},
        {"DEGREES", Unary<Degrees>},
        {"RADIANS", Unary<Radians>},
        {"EXP", Unary<Exp>},
        {"LOG", Unary<Log>},
        {"LOG10", Unary<Log10>},
        {"SQRT", Unary<Sqrt>},
        {"PI", Pi},
        {"MOD", Mod},
        {"POWER", Power},
        {"RAND", Rand},
        {"ROUND", Round},
        {"TRUNC", Trunc},
        {"TRUNCATE", Trunc},
        {"SIGN", Sign},
    };
    return functions;
}
