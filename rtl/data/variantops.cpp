// Arithmetic, logical operations and comparison of variants (rules in rtl/variant.h).
#include "rtl/data/variant.h"

#include "rtl/data/variantconvert.h"
#include "rtl/text/memorybudget.h"

#include <algorithm>
#include <climits>
#include <cmath>

using namespace VarConvert;

namespace {

const QString SVarInvalidOp = QStringLiteral("Invalid variant operation");
const QString SDivByZero = QStringLiteral("Division by zero");
const QString SZeroDivide = QStringLiteral("Floating point division by zero");
const QString SInvalidOp = QStringLiteral("Invalid floating point operation");
const QString SOverflow = QStringLiteral("Floating point overflow");

// Kinds of arithmetic, in the order in which a result type widens.
enum class TNumKind { Integer, Int64, Currency, Double };

// An operand of arithmetic or comparison, taken in its widest kind.
struct TNumber
{
    // Arithmetic and VarCompareValue read Int for the first three kinds and Real only for Double,
    // so the field that does not belong to Kind stays 0.
    TNumKind Kind = TNumKind::Integer;
    qint64 Int = 0;  // Integer, Int64: the value; Currency: scaled by 10000
    double Real = 0; // Double
    bool IsDate = false;

    double AsDouble() const
    {
        if (Kind == TNumKind::Double)
            return Real;
        return Kind == TNumKind::Currency ? double(Int) / CurrencyScale : double(Int);
    }
    // Scaled currency value of an integer or currency; false when out of range.
    bool AsCurrency(qint64 &Scaled) const
    {
        // The product is formed in 128 bits, where no 64-bit Int times 10000 can overflow, and
        // only then tested. The integer 922337203685477 still fits as a currency; 922337203685478
        // does not.
        const __int128 scaled = Kind == TNumKind::Currency ? Int : __int128(Int) * CurrencyScale;
        if (!FitsInt64(scaled))
            return false;
        Scaled = qint64(scaled);
        return true;
    }
};

TNumber NumberOf(const TVariant &V)
{
    TNumber number;
    switch (V.Type()) {
    case varEmpty:
    case varBoolean:
    case varShortInt:
    case varSmallint:
    case varInteger:
    case varByte:
    case varWord:
        number.Int = V.ToInt64();
        break;
    case varLongWord:
    case varInt64:
        number.Kind = TNumKind::Int64;
        number.Int = V.ToInt64();
        break;
    case varCurrency:
        number.Kind = TNumKind::Currency;
        number.Int = V.ToCurrencyScaled();
        break;
    default:
        number.Kind = TNumKind::Double;
        number.Real = V.ToDouble();
        number.IsDate = V.Type() == varDate;
        break;
    }
    return number;
}

// Operands of 64-bit types keep 64-bit results.
bool IsWide(const TVariant &V)
{
    return V.Type() == varInt64 || V.Type() == varLongWord;
}

TVariant IntegerResult(qint64 Value, bool Wide)
{
    // Operands that are not wide still widen when the result leaves the int range: 2147483647 + 1
    // becomes the 64-bit 2147483648. With Wide set, even a small result such as 2 stays 64-bit.
    if (!Wide && Value >= INT_MIN && Value <= INT_MAX)
        return TVariant(int(Value));
    return TVariant(Value);
}

// True when an operand is Null, which makes the result Null; arrays take no
// part in operations.
bool NullOperand(const TVariant &A, const TVariant &B)
{
    // The array test comes first, so an array paired with Null raises instead of giving Null.
    if (VarIsArray(A) || VarIsArray(B))
        throw EVariantInvalidOpError(SVarInvalidOp);
    return VarIsNull(A) || VarIsNull(B);
}

// Both operands texts, or one a text and the other Empty.
bool IsTextPair(const TVariant &A, const TVariant &B)
{
    // The first condition demands at least one text. Two Empty operands therefore fail it and are
    // added or compared as integers.
    return (VarIsStr(A) || VarIsStr(B)) && (VarIsStr(A) || VarIsEmpty(A)) &&
           (VarIsStr(B) || VarIsEmpty(B));
}

double CheckedReal(double Result, double X, double Y)
{
    // Only an infinite or NaN result from finite operands raises; an infinity or NaN that was
    // already in X or Y is passed on.
    if (!std::isfinite(Result) && std::isfinite(X) && std::isfinite(Y))
        throw EOverflow(SOverflow);
    return Result;
}

enum class TArithOp { Add, Subtract, Multiply };

// False on overflow.
bool IntegerOp(TArithOp Op, qint64 X, qint64 Y, qint64 &Result)
{
    // The builtins return true on overflow, hence the negation. Result then holds the wrapped
    // value and must not be used.
    switch (Op) {
    case TArithOp::Add:
        return !__builtin_add_overflow(X, Y, &Result);
    case TArithOp::Subtract:
        return !__builtin_sub_overflow(X, Y, &Result);
    case TArithOp::Multiply:
        return !__builtin_mul_overflow(X, Y, &Result);
    }
    return false;
}

// On scaled values; false on overflow.
bool CurrencyOp(TArithOp Op, qint64 X, qint64 Y, qint64 &Result)
{
    // Sums and differences of scaled values keep the scale, but a product carries it twice and
    // must be divided once: 1.5 * 2.5 is 15000 * 25000 = 375000000, which becomes 37500, or 3.75.
    if (Op != TArithOp::Multiply)
        return IntegerOp(Op, X, Y, Result);
    const __int128 product = DivideRounded(__int128(X) * Y, CurrencyScale);
    if (!FitsInt64(product))
        return false;
    Result = qint64(product);
    return true;
}

double RealOp(TArithOp Op, double X, double Y)
{
    switch (Op) {
    case TArithOp::Add:
        return CheckedReal(X + Y, X, Y);
    case TArithOp::Subtract:
        return CheckedReal(X - Y, X, Y);
    case TArithOp::Multiply:
        break;
    }
    return CheckedReal(X * Y, X, Y);
}

TVariant Arithmetic(TArithOp Op, const TVariant &A, const TVariant &B)
{
    // The operation is tried in the wider kind of the two operands. When an integer or currency
    // result overflows, control falls through to RealOp, so the largest qint64 plus 1 gives a
    // Double instead of raising.
    if (NullOperand(A, B))
        return Null();
    const TNumber x = NumberOf(A);
    const TNumber y = NumberOf(B);
    // This relies on the declaration order of TNumKind; a new kind must be placed where it widens.
    const TNumKind kind = std::max(x.Kind, y.Kind);
    qint64 result = 0;
    qint64 scaledX = 0;
    qint64 scaledY = 0;
    if (kind <= TNumKind::Int64 && IntegerOp(Op, x.Int, y.Int, result))
        return IntegerResult(result, kind == TNumKind::Int64);
    if (kind == TNumKind::Currency && x.AsCurrency(scaledX) && y.AsCurrency(scaledY) &&
        CurrencyOp(Op, scaledX, scaledY, result))
        return TVariant::FromCurrencyScaled(result);
    const double real = RealOp(Op, x.AsDouble(), y.AsDouble());
    // A date plus or minus a number stays a date, while the difference of two dates is a plain
    // count of days: 45000 - 44990 gives the Double 10.
    const bool dateResult = Op != TArithOp::Multiply && (x.IsDate || y.IsDate) &&
                            !(Op == TArithOp::Subtract && x.IsDate && y.IsDate);
    return dateResult ? TVariant::FromDate(real) : TVariant(real);
}

enum class TLogicOp { And, Or, Xor };

TVariant Logical(TLogicOp Op, const TVariant &A, const TVariant &B)
{
    // Null wins even where the other operand would settle the answer: False and Null is Null.
    if (NullOperand(A, B))
        return Null();
    if (A.Type() == varBoolean && B.Type() == varBoolean) {
        const bool x = A.ToBoolean();
        const bool y = B.ToBoolean();
        return TVariant(Op == TLogicOp::And ? x && y : Op == TLogicOp::Or ? x || y : x != y);
    }
    // Unless both operands are Boolean, the operation works on the bits of 64-bit integers: 6 and
    // 3 gives 2.
    const qint64 x = A.ToInt64();
    const qint64 y = B.ToInt64();
    return IntegerResult(Op == TLogicOp::And  ? x & y
                         : Op == TLogicOp::Or ? x | y
                                              : x ^ y,
                         IsWide(A) || IsWide(B));
}

template <typename T> TVariantRelationship Relation(const T &X, const T &Y)
{
    if (X < Y)
        return vrLessThan;
    return Y < X ? vrGreaterThan : vrEqual;
}

// An integer and a float compared exactly, not through the float nearest
// the integer (which may equal a float just past the integer's range).
TVariantRelationship CompareExactly(qint64 X, double Y)
{
    constexpr double TwoTo63 = 9223372036854775808.0;
    // The cast to qint64 below is defined only for values within its range, so NaN and floats
    // beyond either end must leave before it.
    if (std::isnan(Y))
        return Relation(double(X), Y);
    // The bounds are uneven because -2^63 is a valid qint64 and 2^63 is not.
    if (Y >= TwoTo63)
        return vrLessThan;
    if (Y < -TwoTo63)
        return vrGreaterThan;
    // Whole parts are compared as integers, and the fraction decides only a tie. For 3 and 3.5
    // both wholes are 3 and 0 < 0.5 gives less; for -3 and -3.5 the fraction is -0.5, which gives
    // greater.
    const double whole = std::trunc(Y);
    if (X != qint64(whole))
        return Relation(X, qint64(whole));
    return Relation(0.0, Y - whole);
}

} // namespace

TVariantRelationship VarCompareValue(const TVariant &A, const TVariant &B)
{
    if (VarIsArray(A) || VarIsArray(B))
        throw EVariantInvalidOpError(SVarInvalidOp);
    // Unlike arithmetic, comparison gives a definite answer for Null: it equals itself and sorts
    // before other values.
    if (VarIsNull(A) || VarIsNull(B)) {
        if (VarIsNull(A) && VarIsNull(B))
            return vrEqual;
        return VarIsNull(A) ? vrLessThan : vrGreaterThan;
    }
    // Relation against 0 turns the sign of the text comparison into a relationship. The comparison
    // is case-sensitive.
    if (IsTextPair(A, B))
        return Relation(QString::compare(A.ToString(), B.ToString()), 0);
    const TVarType a = A.Type();
    const TVarType b = B.Type();
    // A Boolean paired with a number is not handled here; it goes on to NumberOf and is compared
    // as an integer.
    if ((a == varBoolean && (b == varBoolean || VarIsStr(B))) || (b == varBoolean && VarIsStr(A)))
        return Relation(A.ToBoolean(), B.ToBoolean());
    // This must come before NumberOf, which would read the text as a number instead of a date.
    if ((a == varDate && VarIsStr(B)) || (VarIsStr(A) && b == varDate))
        return Relation(A.ToDate(), B.ToDate());
    const TNumber x = NumberOf(A);
    const TNumber y = NumberOf(B);
    const TNumKind kind = std::max(x.Kind, y.Kind);
    qint64 scaledX = 0;
    qint64 scaledY = 0;
    if (kind <= TNumKind::Int64)
        return Relation(x.Int, y.Int);
    if (kind == TNumKind::Currency && x.AsCurrency(scaledX) && y.AsCurrency(scaledY))
        return Relation(scaledX, scaledY);
    // Through doubles, 9007199254740993 and 9007199254740992.0 would look equal; here the first is
    // greater. Dates are left to the plain comparison at the end.
    if (x.Kind <= TNumKind::Int64 && y.Kind == TNumKind::Double && !y.IsDate)
        return CompareExactly(x.Int, y.Real);
    if (y.Kind <= TNumKind::Int64 && x.Kind == TNumKind::Double && !x.IsDate) {
        // The operands are passed in swapped order, so less and greater must be exchanged in the
        // answer.
        const TVariantRelationship reverse = CompareExactly(y.Int, x.Real);
        return reverse == vrEqual ? vrEqual : reverse == vrLessThan ? vrGreaterThan : vrLessThan;
    }
    // What remains includes two floats, a currency with a float, and an integer too large to be
    // scaled as currency.
    return Relation(x.AsDouble(), y.AsDouble());
}

// The six operators only interpret VarCompareValue, so an array operand raises even for == and !=.
bool operator==(const TVariant &A, const TVariant &B)
{
    return VarCompareValue(A, B) == vrEqual;
}

bool operator!=(const TVariant &A, const TVariant &B)
{
    return VarCompareValue(A, B) != vrEqual;
}

bool operator<(const TVariant &A, const TVariant &B)
{
    return VarCompareValue(A, B) == vrLessThan;
}

bool operator<=(const TVariant &A, const TVariant &B)
{
    return VarCompareValue(A, B) != vrGreaterThan;
}

bool operator>(const TVariant &A, const TVariant &B)
{
    return VarCompareValue(A, B) == vrGreaterThan;
}

bool operator>=(const TVariant &A, const TVariant &B)
{
    return VarCompareValue(A, B) != vrLessThan;
}

TVariant operator+(const TVariant &A, const TVariant &B)
{
    // Texts must be caught before Arithmetic: "1" + "2" joins to "12", whereas "1" + 2 is
    // calculated and gives 3.
    if (IsTextPair(A, B)) {
        const TVarType type =
            A.Type() == varString || B.Type() == varString ? varString : varOleStr;
        const QString left = A.ToString();
        const QString right = B.ToString();
        ReserveText(left.size() + right.size());
        return VarAsType(QString(left + right), type);
    }
    return Arithmetic(TArithOp::Add, A, B);
}

TVariant operator-(const TVariant &A, const TVariant &B)
{
    return Arithmetic(TArithOp::Subtract, A, B);
}

TVariant operator*(const TVariant &A, const TVariant &B)
{
    return Arithmetic(TArithOp::Multiply, A, B);
}

TVariant operator/(const TVariant &A, const TVariant &B)
{
    if (NullOperand(A, B))
        return Null();
    // Division works in Double whatever the operand types, so 6 / 3 gives the Double 2.
    const double x = A.ToDouble();
    const double y = B.ToDouble();
    // Zero or NaN over zero is an invalid operation; another dividend raises the zero-divide
    // error.
    if (y == 0) {
        if (x == 0 || std::isnan(x))
            throw EInvalidOp(SInvalidOp);
        throw EZeroDivide(SZeroDivide);
    }
    return TVariant(CheckedReal(x / y, x, y));
}

TVariant operator-(const TVariant &A)
{
    // Subtracting from 0 reuses the widening rules: negating -2147483648 gives the 64-bit
    // 2147483648.
    return Arithmetic(TArithOp::Subtract, TVariant(0), A);
}

TVariant VarDiv(const TVariant &A, const TVariant &B)
{
    if (NullOperand(A, B))
        return Null();
    const qint64 x = A.ToInt64();
    const qint64 y = B.ToInt64();
    if (y == 0)
        throw EDivByZero(SDivByZero);
    // This quotient, 2^63, does not fit qint64 and the integer division would be undefined, so it
    // is returned as a Double.
    if (x == LLONG_MIN && y == -1)
        return TVariant(-double(x));
    // The quotient is cut toward zero: -7 by 2 gives -3.
    return IntegerResult(x / y, IsWide(A) || IsWide(B));
}

TVariant VarMod(const TVariant &A, const TVariant &B)
{
    if (NullOperand(A, B))
        return Null();
    const qint64 x = A.ToInt64();
    const qint64 y = B.ToInt64();
    if (y == 0)
        throw EDivByZero(SDivByZero);
    // A divisor of -1 leaves no remainder, and skipping % avoids its undefined case for the
    // smallest qint64. The sign follows the dividend: -7 by 2 gives -1.
    return IntegerResult(y == -1 ? 0 : x % y, IsWide(A) || IsWide(B));
}

TVariant operator&(const TVariant &A, const TVariant &B)
{
    return Logical(TLogicOp::And, A, B);
}

TVariant operator|(const TVariant &A, const TVariant &B)
{
    return Logical(TLogicOp::Or, A, B);
}

TVariant operator^(const TVariant &A, const TVariant &B)
{
    return Logical(TLogicOp::Xor, A, B);
}

TVariant operator~(const TVariant &A)
{
    // The single operand is passed twice to reuse the array and Null checks.
    if (NullOperand(A, A))
        return Null();
    if (A.Type() == varBoolean)
        return TVariant(!A.ToBoolean());
    return IntegerResult(~A.ToInt64(), IsWide(A));
}
