/*
 * Pins down how TVariant converts, calculates, compares and stores values, mostly through tables
 * whose rows give operands, the expected type and the expected text. A row is run through the real
 * operators and functions, and results are compared as text, so formatting by ToString is tested
 * along with the value. ExpectError and the message builders above the tests check failures by
 * exception type and exact wording. The array and copy tests follow a different path: they change
 * one variant and then look at another that shared its elements. Each test builds its own
 * variants, so the order of the tests does not matter.
 */
#include "rtl/data/variant.h"
#include "rtl/text/sysutils.h"
#include "tests/support/printers.h"

#include <QVariant>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>

// Readable failure output.
[[maybe_unused]] static void PrintTo(const TVariant &V, std::ostream *Out)
{
    *Out << VarTypeAsText(V.Type()).toStdString();
    // ToString raises for arrays and for Null, so these print their type alone; otherwise
    // reporting a failure would itself throw.
    if (!VarIsArray(V) && !VarIsNull(V))
        *Out << " " << V.ToString().toStdString();
}

namespace {

using TBinary = std::function<TVariant(const TVariant &, const TVariant &)>;

// One common function type lets an operation stand as a column in a table and lets loops run over
// a list of operations.
const TBinary Add = [](const TVariant &A, const TVariant &B) { return A + B; };
const TBinary Subtract = [](const TVariant &A, const TVariant &B) { return A - B; };
const TBinary Multiply = [](const TVariant &A, const TVariant &B) { return A * B; };
const TBinary Divide = [](const TVariant &A, const TVariant &B) { return A / B; };
const TBinary Div = VarDiv;
const TBinary Mod = VarMod;
const TBinary And = [](const TVariant &A, const TVariant &B) { return A & B; };
const TBinary Or = [](const TVariant &A, const TVariant &B) { return A | B; };
const TBinary Xor = [](const TVariant &A, const TVariant &B) { return A ^ B; };

// Runs Action and checks that it raises E with exactly Message.
template <typename E> void ExpectError(const std::function<void()> &Action, const QString &Message)
{
    // ADD_FAILURE records the failure without throwing, so a silent return of Action is reported
    // and the catch is skipped. An exception of a type not derived from E leaves this function and
    // fails the test through the framework.
    try {
        Action();
        ADD_FAILURE() << "no exception, expected: " << Message.toStdString();
    } catch (const E &error) {
        EXPECT_EQ(error.Message(), Message);
    }
}

QString CastMessage(const QString &From, const QString &To)
{
    // The two-argument form of arg fills both places in one pass. From "Null" and "Integer" comes
    // "Could not convert variant of type (Null) into type (Integer)".
    return QStringLiteral("Could not convert variant of type (%1) into type (%2)").arg(From, To);
}

QString OverflowMessage(const QString &From, const QString &To)
{
    return QStringLiteral("Overflow while converting variant of type (%1) into type (%2)")
        .arg(From, To);
}

const QString BoundsMessage = QStringLiteral("Variant or safe array index out of bounds");

// A plain double makes a varDouble, so tables need this to get a varCurrency. The value is kept as
// a whole number of ten-thousandths: 1.5 becomes 15000.
TVariant Currency(double Value)
{
    return TVariant::FromCurrency(Value);
}

// The whole part counts days from 1899-12-30 and the fraction is the time of day, so 45000.5 is
// noon on 2023-03-15.
TVariant Date(double Value)
{
    return TVariant::FromDate(Value);
}

} // namespace

TEST(VariantTypes, ConstructorsGiveTheTypeOfTheValue)
{
    // The casts choose the constructor, and with it the type: quint8(5) gives varByte, a bare 5
    // gives varInteger. The 64-bit types, signed or not, all arrive as varInt64, which is why the
    // next test looks at the upper limit.
    const struct
    {
        TVariant Value;
        TVarType Type;
    } cases[] = {
        {TVariant(), varEmpty},
        {Unassigned(), varEmpty},
        {Null(), varNull},
        {TVariant(true), varBoolean},
        {TVariant(qint8(-5)), varShortInt},
        {TVariant(qint16(-5)), varSmallint},
        {TVariant(5), varInteger},
        {TVariant(quint8(5)), varByte},
        {TVariant(quint16(5)), varWord},
        {TVariant(quint32(5)), varLongWord},
        {TVariant(qint64(5)), varInt64},
        {TVariant(quint64(5)), varInt64},
        {TVariant(qsizetype(5)), varInt64},
        {TVariant(1.5f), varSingle},
        {TVariant(1.5), varDouble},
        {Currency(1.5), varCurrency},
        {Date(1.5), varDate},
        {TVariant("text"), varString},
        {TVariant(QStringLiteral("text")), varString},
        {VarAsType(TVariant("text"), varOleStr), varOleStr},
        {VarArrayOf({1, 2}), varArray | varVariant},
        {TVariant::FromBytes("ab"), varArray | varByte},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.Value.Type(), c.Type) << VarTypeAsText(c.Type).toStdString();
        EXPECT_EQ(VarType(c.Value), c.Type);
        EXPECT_TRUE(VarIsType(c.Value, c.Type));
    }
}

TEST(VariantTypes, UnsignedValueAboveInt64RangeIsRefused)
{
    // The largest signed value still fits. One more, 9223372036854775808, has no varInt64 form and
    // must raise instead of wrapping to a negative number.
    EXPECT_EQ(TVariant(quint64(LLONG_MAX)).ToInt64(), LLONG_MAX);
    ExpectError<EVariantOverflowError>([] { TVariant(quint64(LLONG_MAX) + 1); },
                                       QStringLiteral("Variant overflow"));
}

TEST(VariantTypes, TypeNames)
{
    // An array type is its element type with the varArray bit added, and its name is built from
    // the element's. A code without a name is shown in hexadecimal with four digits, as in
    // "$000E".
    const struct
    {
        TVarType Type;
        const char *Name;
    } cases[] = {
        {varEmpty, "Empty"},
        {varNull, "Null"},
        {varSmallint, "Smallint"},
        {varInteger, "Integer"},
        {varSingle, "Single"},
        {varDouble, "Double"},
        {varCurrency, "Currency"},
        {varDate, "Date"},
        {varOleStr, "OleStr"},
        {varDispatch, "Dispatch"},
        {varError, "Error"},
        {varBoolean, "Boolean"},
        {varVariant, "Variant"},
        {varUnknown, "Unknown"},
        {varShortInt, "ShortInt"},
        {varByte, "Byte"},
        {varWord, "Word"},
        {varLongWord, "LongWord"},
        {varInt64, "Int64"},
        {varString, "String"},
        {varArray | varByte, "Array of Byte"},
        {varArray | varVariant, "Array of Variant"},
        {0x000E, "$000E"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(VarTypeAsText(c.Type), QLatin1String(c.Name));
}

TEST(VariantTypes, Predicates)
{
    // A Date is neither ordinal nor float although it converts to a double, so it is not numeric
    // either. Currency counts as a float and Boolean as an ordinal.
    const struct
    {
        TVariant Value;
        bool Ordinal;
        bool Float;
        bool Str;
        bool Array;
    } cases[] = {
        {TVariant(), false, false, false, false},
        {Null(), false, false, false, false},
        {TVariant(true), true, false, false, false},
        {TVariant(quint8(1)), true, false, false, false},
        {TVariant(qint64(1)), true, false, false, false},
        {TVariant(1.5f), false, true, false, false},
        {TVariant(1.5), false, true, false, false},
        {Currency(1), false, true, false, false},
        {Date(1), false, false, false, false},
        {TVariant("1"), false, false, true, false},
        {VarAsType(TVariant("1"), varOleStr), false, false, true, false},
        {VarArrayOf({1}), false, false, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(VarTypeAsText(c.Value.Type()).toStdString());
        EXPECT_EQ(VarIsOrdinal(c.Value), c.Ordinal);
        EXPECT_EQ(VarIsFloat(c.Value), c.Float);
        // Numeric is expected to be exactly the union of the two columns, so the table has no
        // column of its own for it.
        EXPECT_EQ(VarIsNumeric(c.Value), c.Ordinal || c.Float);
        EXPECT_EQ(VarIsStr(c.Value), c.Str);
        EXPECT_EQ(VarIsArray(c.Value), c.Array);
    }
}

TEST(VariantEmptyNull, EmptyAndNullAreDistinct)
{
    const TVariant empty{};
    const TVariant null = Null();
    EXPECT_TRUE(VarIsEmpty(empty));
    EXPECT_TRUE(VarIsClear(empty));
    EXPECT_FALSE(VarIsNull(empty));
    EXPECT_TRUE(VarIsNull(null));
    EXPECT_FALSE(VarIsEmpty(null));
    EXPECT_FALSE(VarIsClear(null));
    // Both stand for a missing value, yet they compare as different; only Empty counts as clear.
    EXPECT_FALSE(empty == null);
    EXPECT_TRUE(empty == Unassigned());
    EXPECT_TRUE(null == Null());
}

TEST(VariantEmptyNull, ClearLeavesEmpty)
{
    TVariant array = VarArrayCreate({0, 1}, varVariant);
    // The loop variable is a copy, so clearing it leaves the array outside untouched for the check
    // that follows.
    for (TVariant value : {TVariant(5), TVariant(QStringLiteral("text")), Null(), array}) {
        value.Clear();
        EXPECT_TRUE(VarIsEmpty(value));
        EXPECT_EQ(value.ToInteger(), 0);
    }
    // A copy cleared lets go of its share of the elements.
    TVariant copy = array;
    copy.Clear();
    // VariantElementToWrite returns null while another variant holds the same elements. A result
    // here therefore shows that the copies from the loop and the cleared one have all released
    // their share.
    EXPECT_NE(array.VariantElementToWrite(0), nullptr);
}

TEST(VariantEmptyNull, EmptyConvertsToZeroEmptyTextAndFalse)
{
    const TVariant empty{};
    EXPECT_EQ(empty.ToInteger(), 0);
    EXPECT_EQ(empty.ToInt64(), 0);
    EXPECT_EQ(empty.ToDouble(), 0.0);
    EXPECT_EQ(empty.ToCurrencyScaled(), 0);
    EXPECT_EQ(empty.ToDate(), 0.0);
    EXPECT_FALSE(empty.ToBoolean());
    EXPECT_EQ(empty.ToString(), QString());
    EXPECT_EQ(VarToStr(empty), QString());
    // The default text stands in for Null only. Empty has a text of its own, the empty one, so "x"
    // is not returned.
    EXPECT_EQ(VarToStrDef(empty, QStringLiteral("x")), QString());
}

TEST(VariantEmptyNull, NullRefusesConversionsExceptVarToStr)
{
    const TVariant null = Null();
    // The conversions are stored as functions so that each runs inside ExpectError. They refer to
    // the local null above and must not outlive this test.
    const struct
    {
        std::function<void()> Convert;
        const char *Target;
    } cases[] = {
        {[&] { null.ToInteger(); }, "Integer"},
        {[&] { null.ToInt64(); }, "Int64"},
        {[&] { null.ToDouble(); }, "Double"},
        {[&] { null.ToCurrency(); }, "Currency"},
        {[&] { null.ToBoolean(); }, "Boolean"},
        {[&] { null.ToString(); }, "String"},
        {[&] { null.ToDate(); }, "Date"},
        {[&] { VarAsType(null, varByte); }, "Byte"},
        {[&] { VarAsType(null, varOleStr); }, "OleStr"},
    };
    // The exception type expected here is EVariantError, whereas unreadable text in the tests
    // below raises EVariantTypeCastError with a message of the same form.
    for (const auto &c : cases)
        ExpectError<EVariantError>(c.Convert, CastMessage("Null", c.Target));
    EXPECT_EQ(VarToStr(null), QString());
    EXPECT_EQ(VarToStrDef(null, QStringLiteral("(none)")), QStringLiteral("(none)"));
    EXPECT_EQ(VarToStrDef(TVariant(5), QStringLiteral("(none)")), QStringLiteral("5"));
    // Converting Null to varNull or to varEmpty is allowed, unlike the conversions in the table.
    EXPECT_TRUE(VarIsNull(VarAsType(null, varNull)));
    EXPECT_TRUE(VarIsEmpty(VarAsType(null, varEmpty)));
}

TEST(VariantConvert, ToString)
{
    // A Double is written with at most 15 significant digits, which turns 0.1 + 0.2 into "0.3" and
    // 9.999999999999998 into "10". A Single gets seven, so 12345678 becomes "1.234568E7". The
    // exponent form begins where the whole part needs more than 15 digits, as with 1E15, and for
    // small values below 0.00001. Currency shows up to four decimals without trailing zeros.
    const struct
    {
        TVariant Value;
        const char *Text;
    } cases[] = {
        {TVariant(42), "42"},
        {TVariant(-7), "-7"},
        {TVariant(qint64(LLONG_MIN)), "-9223372036854775808"},
        {TVariant(quint32(UINT_MAX)), "4294967295"},
        {TVariant(true), "True"},
        {TVariant(false), "False"},
        {TVariant(1.5), "1.5"},
        {TVariant(0.1), "0.1"},
        {TVariant(0.1 + 0.2), "0.3"},
        {TVariant(-2.5), "-2.5"},
        {TVariant(100.0), "100"},
        {TVariant(0.0), "0"},
        {TVariant(1.0 / 3), "0.333333333333333"},
        {TVariant(2.0 / 3), "0.666666666666667"},
        {TVariant(123456789012345.0), "123456789012345"},
        {TVariant(1e15), "1E15"},
        {TVariant(1e20), "1E20"},
        {TVariant(-1.25e20), "-1.25E20"},
        {TVariant(1.5e-10), "1.5E-10"},
        {TVariant(0.00001), "0.00001"},
        {TVariant(0.000001), "1E-6"},
        {TVariant(9.999999999999998), "10"},
        {TVariant(std::numeric_limits<double>::infinity()), "INF"},
        {TVariant(0.1f), "0.1"},
        {TVariant(1234567.0f), "1234567"},
        {TVariant(12345678.0f), "1.234568E7"},
        {Currency(1.5), "1.5"},
        {Currency(12.3456), "12.3456"},
        {Currency(-0.0001), "-0.0001"},
        {Currency(100), "100"},
        {TVariant::FromCurrencyScaled(LLONG_MAX), "922337203685477.5807"},
        {Date(45000), "2023-03-15"},
        {Date(45000.5), "2023-03-15 12:00:00"},
        {Date(36526.75), "2000-01-01 18:00:00"},
        {Date(0.25), "06:00:00"},
        {Date(0), "00:00:00"},
        {Date(-1.25), "1899-12-29 06:00:00"},
        {Date(2), "1900-01-01"},
        // Fractions of a second are kept to the millisecond, never carried
        // into the next second or day.
        {Date(45000 + 0.9999999), "2023-03-15 23:59:59.991"},
        {Date(45000 + EncodeTime(23, 59, 59, 700)), "2023-03-15 23:59:59.700"},
        {Date(EncodeTime(0, 0, 1, 5)), "00:00:01.005"},
        {Date(-1 - EncodeTime(23, 59, 59, 500)), "1899-12-29 23:59:59.500"},
        {TVariant("text"), "text"},
    };
    // A date without a time shows only the day, and a value from 0 up to 1 shows only the time.
    // For negative values the fraction still counts forward within the day: -1.25 is day -1 at
    // 06:00, not six hours before it. 0.9999999 of a day is 86399.99136 seconds, hence
    // 23:59:59.991.
    for (const auto &c : cases)
        EXPECT_EQ(c.Value.ToString(), QString::fromUtf8(c.Text));
}

TEST(VariantConvert, DateOutsideYearsOneToNineThousandHasNoText)
{
    // The last day that has a text is 9999-12-31, number 2958465, and 3000000 lies beyond it.
    ExpectError<EVariantTypeCastError>([] { Date(3e6).ToString(); }, CastMessage("Date", "String"));
}

TEST(VariantConvert, TextToInteger)
{
    // Text may carry spaces around it, a sign, an exponent or a hexadecimal prefix. A fraction is
    // rounded half to even, so "2.5" gives 2, "3.5" gives 4 and ".5" gives 0.
    const struct
    {
        const char *Text;
        int Value;
    } cases[] = {
        {"12", 12}, {" 42 ", 42}, {"-7", -7},    {"+7", 7}, {"$1F", 31}, {"0x10", 16},  {"2.5", 2},
        {"3.5", 4}, {"-2.5", -2}, {"1e3", 1000}, {"1.", 1}, {".5", 0},   {"1.5E1", 15},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TVariant(c.Text).ToInteger(), c.Value) << c.Text;
}

TEST(VariantConvert, TextThatIsNoNumberRaises)
{
    // Empty and blank text raise, unlike an Empty variant, which converts to 0. The comma is not a
    // decimal separator, "1e" lacks the digits of its exponent, and the words for infinity and
    // not-a-number are refused.
    for (const char *text : {"abc", "", " ", "1,5", "12abc", "inf", "nan", "1e", "--1", "$"}) {
        SCOPED_TRACE(text);
        ExpectError<EVariantTypeCastError>([&] { TVariant(text).ToInteger(); },
                                           CastMessage("String", "Integer"));
        ExpectError<EVariantTypeCastError>([&] { TVariant(text).ToDouble(); },
                                           CastMessage("String", "Double"));
        ExpectError<EVariantTypeCastError>([&] { TVariant(text).ToCurrency(); },
                                           CastMessage("String", "Currency"));
    }
    // The message names the type the variant has at that moment, so an OleStr is not reported as a
    // String.
    ExpectError<EVariantTypeCastError>(
        [] { VarAsType(VarAsType(TVariant("x"), varOleStr), varInt64); },
        CastMessage("OleStr", "Int64"));
}

TEST(VariantConvert, TextToDouble)
{
    // The results are compared exactly, so parsing must give the very double that the literal in
    // the table stands for.
    const struct
    {
        const char *Text;
        double Value;
    } cases[] = {
        {"1.5", 1.5}, {"-.5", -0.5}, {"1E20", 1e20}, {"2.5e-3", 0.0025}, {" 7 ", 7}, {"1e+2", 100},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TVariant(c.Text).ToDouble(), c.Value) << c.Text;
    // Hexadecimal is for integers only.
    EXPECT_THROW(TVariant("$10").ToDouble(), EVariantTypeCastError);
}

TEST(VariantConvert, IntegerRangeIsChecked)
{
    // 3000000000 is above the Integer limit of 2147483647 but well within Int64. The text is a
    // proper number, so the narrow conversion reports an overflow and not a failed cast.
    EXPECT_EQ(TVariant("3000000000").ToInt64(), 3000000000LL);
    ExpectError<EVariantOverflowError>([] { TVariant("3000000000").ToInteger(); },
                                       OverflowMessage("String", "Integer"));
    ExpectError<EVariantOverflowError>([] { TVariant(qint64(1) << 40).ToInteger(); },
                                       OverflowMessage("Int64", "Integer"));
    ExpectError<EVariantOverflowError>([] { TVariant(1e10).ToInteger(); },
                                       OverflowMessage("Double", "Integer"));
    ExpectError<EVariantOverflowError>([] { TVariant(1e19).ToInt64(); },
                                       OverflowMessage("Double", "Int64"));
    // Not-a-number lies inside no integer range and is therefore treated as an overflow.
    ExpectError<EVariantOverflowError>([] { TVariant(std::nan("")).ToInteger(); },
                                       OverflowMessage("Double", "Integer"));
    EXPECT_EQ(TVariant(1e10).ToInt64(), 10000000000LL);
}

TEST(VariantConvert, FloatsRoundHalfToEven)
{
    // A tie goes to the even neighbour: 2.5 to 2, 3.5 to 4, -3.5 to -4. Anything past the tie
    // rounds normally, as Currency 2.5001 to 3 shows. Noon on day 45000 stays 45000 because that
    // number is even.
    const struct
    {
        TVariant Value;
        int Rounded;
    } cases[] = {
        {TVariant(2.5), 2},     {TVariant(3.5), 4},  {TVariant(-2.5), -2}, {TVariant(2.6), 3},
        {Currency(2.5), 2},     {Currency(3.5), 4},  {Currency(-3.5), -4}, {Currency(2.5001), 3},
        {Date(45000.5), 45000}, {TVariant(1.5f), 2},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.Value.ToInteger(), c.Rounded) << c.Value.ToString().toStdString();
}

TEST(VariantConvert, Booleans)
{
    // True is -1 as a number, the pattern with all bits set. This value carries through to sums,
    // bit operations and range checks elsewhere in these tests.
    EXPECT_EQ(TVariant(true).ToInteger(), -1);
    EXPECT_EQ(TVariant(true).ToInt64(), -1);
    EXPECT_EQ(TVariant(true).ToDouble(), -1.0);
    EXPECT_EQ(TVariant(true).ToCurrency(), -1.0);
    EXPECT_EQ(TVariant(false).ToInteger(), 0);
    EXPECT_EQ(TVariant(false).ToDouble(), 0.0);

    // Text is matched against the words True and False without regard to case or outer spaces.
    // Other text has to be a number, and any number except zero is true, so "-2.5" is true and
    // "0.0" is false.
    const struct
    {
        TVariant Value;
        bool Result;
    } cases[] = {
        {TVariant("True"), true},     {TVariant("true"), true}, {TVariant("FALSE"), false},
        {TVariant(" false "), false}, {TVariant("1"), true},    {TVariant("0"), false},
        {TVariant("-2.5"), true},     {TVariant("0.0"), false}, {TVariant(2), true},
        {TVariant(0), false},         {TVariant(0.1), true},    {Currency(0), false},
        {Currency(0.0001), true},     {TVariant(true), true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.Value.ToBoolean(), c.Result) << c.Value.ToString().toStdString();
    ExpectError<EVariantTypeCastError>([] { TVariant("yes").ToBoolean(); },
                                       CastMessage("String", "Boolean"));
}

TEST(VariantConvert, Currency)
{
    // The scaled value is the amount times 10000. 0.1 has no exact binary form, yet the result
    // must be exactly 1000, and true gives -10000 because it counts as -1.
    EXPECT_EQ(Currency(1.5).ToCurrencyScaled(), 15000);
    EXPECT_EQ(Currency(0.1).ToCurrencyScaled(), 1000);
    EXPECT_EQ(TVariant::FromCurrencyScaled(15000).ToDouble(), 1.5);
    EXPECT_EQ(TVariant(7).ToCurrencyScaled(), 70000);
    EXPECT_EQ(TVariant(true).ToCurrencyScaled(), -10000);

    // A fifth decimal is rounded half to even on the scaled value: 1.00005 is 10000.5 and becomes
    // 10000, 1.00015 is 10001.5 and becomes 10002. The tail in 1.000051 lifts it past the tie to
    // 10001. The two limits need 19 digits, more than a double can hold, so text has to reach the
    // scaled form without passing through one.
    const struct
    {
        const char *Text;
        qint64 Scaled;
    } texts[] = {
        {"0.1", 1000},
        {"-12.3456", -123456},
        {"1.00005", 10000},
        {"1.00015", 10002},
        {"1.000051", 10001},
        {"922337203685477.5807", LLONG_MAX},
        {"-922337203685477.5808", LLONG_MIN},
        {"1.5e2", 1500000},
    };
    for (const auto &c : texts)
        EXPECT_EQ(TVariant(c.Text).ToCurrencyScaled(), c.Scaled) << c.Text;

    // This is one ten-thousandth above the largest amount that the table accepts.
    ExpectError<EVariantOverflowError>([] { TVariant("922337203685477.5808").ToCurrency(); },
                                       OverflowMessage("String", "Currency"));
    ExpectError<EVariantOverflowError>([] { TVariant(1e16).ToCurrency(); },
                                       OverflowMessage("Double", "Currency"));
    // The number fits its own type, but not once it is multiplied by 10000.
    ExpectError<EVariantOverflowError>([] { TVariant(qint64(LLONG_MAX)).ToCurrency(); },
                                       OverflowMessage("Int64", "Currency"));
}

TEST(VariantConvert, Dates)
{
    // Time alone falls on day 0, so "12:00" is 0.5. Before that day the time is added to the size
    // of the negative number: six o'clock on 1899-12-29 is -1.25, not -0.75.
    const struct
    {
        const char *Text;
        double Value;
    } cases[] = {
        {"2023-03-15", 45000},
        {"2023-03-15 12:00:00", 45000.5},
        {"2023-03-15T18:00", 45000.75},
        {"12:00", 0.5},
        {"06:00:00", 0.25},
        {"00:00:00.5", 0.5 / 86400},
        {"1899-12-29 06:00:00", -1.25},
        {"1899-12-30", 0},
        {"0001-01-01", -693593},
        {"9999-12-31", 2958465},
    };
    for (const auto &c : cases) {
        EXPECT_DOUBLE_EQ(TVariant(c.Text).ToDate(), c.Value) << c.Text;
        EXPECT_EQ(VarAsType(TVariant(c.Text), varDate).Type(), varDate);
    }
    // February 30 and month 13 are not in the calendar, 24:00 is past the last hour, and an hour
    // without minutes is no time. The text "45000" is refused as well, although the integer 45000
    // converts to a date.
    for (const char *text : {"2023-02-30", "2023-13-01", "0000-01-01", "24:00", "12:60", "45000",
                             "15.03.2023", "2023-03-15 12", "2023-03-15T", ""}) {
        ExpectError<EVariantTypeCastError>([&] { TVariant(text).ToDate(); },
                                           CastMessage("String", "Date"));
    }
    // Date texts round-trip.
    for (const double value : {45000.0, 45000.5, 0.25, -1.25, 2958465.0, -693593.0,
                               45000 + EncodeTime(23, 59, 59, 700)}) {
        // The text keeps milliseconds, so the value with 700 of them survives the way there and
        // back. The comparison allows the tiny rounding differences of a double.
        const TVariant date = Date(value);
        EXPECT_DOUBLE_EQ(TVariant(date.ToString()).ToDate(), value);
    }
    EXPECT_EQ(TVariant(45000).ToDate(), 45000.0);
    EXPECT_EQ(Date(45000.5).ToDouble(), 45000.5);
}

TEST(VariantConvert, AsTypeChecksTheTargetRange)
{
    // Several rows sit right on a limit of the target type, such as -32768 for Smallint and 65535
    // for Word, to show that the limit itself is accepted.
    const struct
    {
        TVariant Value;
        TVarType Type;
        const char *Text;
    } cases[] = {
        {TVariant(200), varByte, "200"},
        {TVariant("-32768"), varSmallint, "-32768"},
        {TVariant(-128), varShortInt, "-128"},
        {TVariant(65535), varWord, "65535"},
        {TVariant(qint64(UINT_MAX)), varLongWord, "4294967295"},
        {TVariant(1.5), varCurrency, "1.5"},
        {TVariant(1.5), varSingle, "1.5"},
        {TVariant("2.5"), varDouble, "2.5"},
        {TVariant(1), varBoolean, "True"},
        {TVariant(45000), varDate, "2023-03-15"},
        {TVariant(12), varString, "12"},
        {TVariant(12), varOleStr, "12"},
    };
    for (const auto &c : cases) {
        const TVariant converted = VarAsType(c.Value, c.Type);
        EXPECT_EQ(converted.Type(), c.Type);
        EXPECT_EQ(converted.ToString(), QLatin1String(c.Text));
    }
    // Most rows are one step outside a range, such as 256 for Byte. True fails for Byte because it
    // is -1, and 1e40 exceeds the largest Single, about 3.4e38.
    const struct
    {
        TVariant Value;
        TVarType Type;
    } overflows[] = {
        {TVariant(256), varByte},       {TVariant(-1), varByte},
        {TVariant(32768), varSmallint}, {TVariant(128), varShortInt},
        {TVariant(-1), varWord},        {TVariant(qint64(1) << 32), varLongWord},
        {TVariant(true), varByte},      {TVariant(1e40), varSingle},
    };
    for (const auto &c : overflows) {
        ExpectError<EVariantOverflowError>(
            [&] { VarAsType(c.Value, c.Type); },
            OverflowMessage(VarTypeAsText(c.Value.Type()), VarTypeAsText(c.Type)));
    }
    // An array source or a target such as varDispatch has no conversion at all, so the error is a
    // failed cast and not an overflow.
    ExpectError<EVariantTypeCastError>([] { VarAsType(VarArrayOf({1}), varInteger); },
                                       CastMessage("Array of Variant", "Integer"));
    ExpectError<EVariantTypeCastError>([] { VarAsType(TVariant(1), varDispatch); },
                                       CastMessage("Integer", "Dispatch"));
    ExpectError<EVariantTypeCastError>([] { VarArrayOf({1}).ToString(); },
                                       CastMessage("Array of Variant", "String"));
}

TEST(VariantArithmetic, ResultTypesAndValues)
{
    // Integer results move to a wider type when they do not fit: INT_MAX + 1 becomes an Int64, and
    // LLONG_MAX + 1 becomes a Double. Small types are calculated as Integer, so the bytes 200 and
    // 100 add up to 300. The square of 3037000500 is about 9.223372037000e18, just over the Int64
    // limit, and so tests the check on multiplication closely.
    const struct
    {
        // Two texts are joined by Add, so "1" and "2" give "12". Text beside a number, or under
        // another operator, is read as a Double. Empty adapts to its partner, acting as 0 for a
        // number and as empty text for a text.
        TVariant A;
        TBinary Op;
        TVariant B;
        // Currency stays Currency with an Integer, but turns into Double beside a Double or when
        // the amount overflows. Its products round half to even: 0.0001 times 0.5 is half a unit
        // and gives 0, while 0.0003 times 0.5 is 1.5 units and gives 0.0002. A Date plus or minus
        // a number is a Date, the difference of two Dates is a Double count of days.
        TVarType Type;
        const char *Text;
    } cases[] = {
        {2, Add, 3, varInteger, "5"},
        {INT_MAX, Add, 1, varInt64, "2147483648"},
        {INT_MIN, Subtract, 1, varInt64, "-2147483649"},
        {65536, Multiply, 65536, varInt64, "4294967296"},
        {qint64(LLONG_MAX), Add, 1, varDouble, "9.22337203685478E18"},
        {qint64(3037000500), Multiply, qint64(3037000500), varDouble, "9.22337203700025E18"},
        {qint64(2), Add, 3, varInt64, "5"},
        {quint32(1), Add, 1, varInt64, "2"},
        {quint8(200), Add, quint8(100), varInteger, "300"},
        {qint16(2), Multiply, qint8(3), varInteger, "6"},
        {"1", Add, "2", varString, "12"},
        {"1", Add, 2, varDouble, "3"},
        {2, Add, "1.5", varDouble, "3.5"},
        {"5", Subtract, "2", varDouble, "3"},
        {"3", Multiply, "4", varDouble, "12"},
        {TVariant(), Add, "a", varString, "a"},
        {TVariant(), Add, TVariant(), varInteger, "0"},
        {TVariant(), Add, 5, varInteger, "5"},
        {true, Add, 1, varInteger, "0"},
        {true, Add, true, varInteger, "-2"},
        {1.5, Add, 1, varDouble, "2.5"},
        {1.5f, Add, 1, varDouble, "2.5"},
        {Currency(1.5), Add, 2, varCurrency, "3.5"},
        {Currency(1.5), Multiply, Currency(1.5), varCurrency, "2.25"},
        {Currency(0.0001), Multiply, Currency(0.5), varCurrency, "0"},
        {Currency(0.0003), Multiply, Currency(0.5), varCurrency, "0.0002"},
        {Currency(1.5), Add, 0.25, varDouble, "1.75"},
        {Currency(1.5), Subtract, qint64(LLONG_MAX), varDouble, "-9.22337203685478E18"},
        {TVariant::FromCurrencyScaled(LLONG_MAX), Add, Currency(1), varDouble, "922337203685479"},
        {Date(45000), Add, 1, varDate, "2023-03-16"},
        {1, Add, Date(45000), varDate, "2023-03-16"},
        {Date(45000), Add, 0.5, varDate, "2023-03-15 12:00:00"},
        {Date(45000), Subtract, 1, varDate, "2023-03-14"},
        {Date(45001), Subtract, Date(45000), varDouble, "1"},
        {Date(2), Multiply, 2, varDouble, "4"},
        {7, Divide, 2, varDouble, "3.5"},
        {6, Divide, 3, varDouble, "2"},
        {"1", Divide, 4, varDouble, "0.25"},
        {Currency(1), Divide, 8, varDouble, "0.125"},
        {7, Div, 2, varInteger, "3"},
        {-7, Div, 2, varInteger, "-3"},
        {7.6, Div, 2, varInteger, "4"},
        {"9", Div, 2, varInteger, "4"},
        {qint64(10), Div, 3, varInt64, "3"},
        {INT_MIN, Div, -1, varInt64, "2147483648"},
        {qint64(LLONG_MIN), Div, -1, varDouble, "9.22337203685478E18"},
        {-7, Mod, 2, varInteger, "-1"},
        {7, Mod, -2, varInteger, "1"},
        {qint64(LLONG_MIN), Mod, -1, varInt64, "0"},
        {qint64(10), Mod, 4, varInt64, "2"},
    };
    // Div rounds its operands to integers first and then cuts the quotient toward zero: 7.6
    // becomes 8 and gives 4, while -7 by 2 gives -3. Mod takes the sign of the left operand. The
    // lowest value divided by -1 does not fit its type and widens; the same pair under Mod must
    // give 0, although the plain C++ expression would overflow.
    for (const auto &c : cases) {
        const TVariant result = c.Op(c.A, c.B);
        SCOPED_TRACE(c.A.ToString().toStdString() + " ? " + c.B.ToString().toStdString());
        // Type names are compared instead of codes so that a failure can be read without a table.
        EXPECT_EQ(VarTypeAsText(result.Type()), VarTypeAsText(c.Type));
        EXPECT_EQ(result.ToString(), QString::fromUtf8(c.Text));
    }
}

TEST(VariantArithmetic, OleStringsConcatenateToOleStr)
{
    // The result stays OleStr as long as no operand is a String. One String is enough to make it a
    // String.
    const TVariant ole = VarAsType(TVariant("a"), varOleStr);
    EXPECT_EQ((ole + ole).Type(), varOleStr);
    EXPECT_EQ((ole + TVariant()).Type(), varOleStr);
    EXPECT_EQ((ole + TVariant("b")).Type(), varString);
    EXPECT_EQ((ole + TVariant("b")).ToString(), QStringLiteral("ab"));
}

TEST(VariantArithmetic, NullPropagates)
{
    const TVariant values[] = {TVariant(1), TVariant("a"), TVariant(),  TVariant(true),
                               Currency(1), Date(1),       TVariant(0), Null()};
    // Null wins before the other operand is looked at: Null divided by 0 raises no division error,
    // and "a" is not converted to a number. Both orders are tried because the operators could
    // treat left and right differently.
    for (const TBinary &op : {Add, Subtract, Multiply, Divide, Div, Mod, And, Or, Xor}) {
        for (const TVariant &value : values) {
            EXPECT_TRUE(VarIsNull(op(Null(), value)));
            EXPECT_TRUE(VarIsNull(op(value, Null())));
        }
    }
    EXPECT_TRUE(VarIsNull(-Null()));
    EXPECT_TRUE(VarIsNull(~Null()));
}

TEST(VariantArithmetic, Unary)
{
    // The results are worked out while the table is built. Negating INT_MIN needs an Int64, and
    // LLONG_MIN needs a Double. Minus true is 1, since true is -1. The complement of a Boolean
    // stays a Boolean, while Empty acts as 0 and gives -1.
    const struct
    {
        TVariant Result;
        TVarType Type;
        const char *Text;
    } cases[] = {
        {-TVariant(5), varInteger, "-5"},
        {-TVariant(INT_MIN), varInt64, "2147483648"},
        {-TVariant(qint64(5)), varInt64, "-5"},
        {-TVariant(qint64(LLONG_MIN)), varDouble, "9.22337203685478E18"},
        {-TVariant(1.5), varDouble, "-1.5"},
        {-Currency(1.5), varCurrency, "-1.5"},
        {-Date(1.5), varDate, "1899-12-29 12:00:00"},
        {-TVariant("2"), varDouble, "-2"},
        {-TVariant(true), varInteger, "1"},
        {-TVariant(), varInteger, "0"},
        {~TVariant(5), varInteger, "-6"},
        {~TVariant(qint64(0)), varInt64, "-1"},
        {~TVariant(true), varBoolean, "False"},
        {~TVariant(), varInteger, "-1"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(VarTypeAsText(c.Result.Type()), VarTypeAsText(c.Type)) << c.Text;
        EXPECT_EQ(c.Result.ToString(), QString::fromUtf8(c.Text));
    }
}

TEST(VariantArithmetic, LogicalOperations)
{
    // Two Booleans give a Boolean; other pairs are combined bit by bit as integers. 12 and 10 are
    // 1100 and 1010 in binary, which share 1000, or 8. True beside a number is -1 with all bits
    // set, so combining it with 6 by And leaves 6.
    const struct
    {
        TVariant A;
        TBinary Op;
        TVariant B;
        TVarType Type;
        const char *Text;
    } cases[] = {
        {true, And, false, varBoolean, "False"},
        {true, And, true, varBoolean, "True"},
        {true, Or, false, varBoolean, "True"},
        {false, Or, false, varBoolean, "False"},
        {true, Xor, true, varBoolean, "False"},
        {true, Xor, false, varBoolean, "True"},
        {12, And, 10, varInteger, "8"},
        {12, Or, 3, varInteger, "15"},
        {6, Xor, 3, varInteger, "5"},
        {true, And, 6, varInteger, "6"},
        {"12", And, 10, varInteger, "8"},
        {qint64(1) << 40, Or, 1, varInt64, "1099511627777"},
    };
    for (const auto &c : cases) {
        const TVariant result = c.Op(c.A, c.B);
        EXPECT_EQ(VarTypeAsText(result.Type()), VarTypeAsText(c.Type)) << c.Text;
        EXPECT_EQ(result.ToString(), QString::fromUtf8(c.Text));
    }
}

TEST(VariantArithmetic, Errors)
{
    ExpectError<EVariantTypeCastError>([] { TVariant("abc") + 1; },
                                       CastMessage("String", "Double"));
    // Adding text to something other than text or Empty is a calculation, so "x" is converted to a
    // number and not joined to "True".
    ExpectError<EVariantTypeCastError>([] { TVariant(true) + "x"; },
                                       CastMessage("String", "Double"));
    // The / operator calculates in floating point even for two integers, so its zero divisor
    // raises EZeroDivide, and zero by zero raises EInvalidOp. VarDiv and VarMod work on integers
    // and raise EDivByZero instead.
    ExpectError<EZeroDivide>([] { TVariant(1) / 0; },
                             QStringLiteral("Floating point division by zero"));
    ExpectError<EInvalidOp>([] { TVariant(0) / 0.0; },
                            QStringLiteral("Invalid floating point operation"));
    ExpectError<EDivByZero>([] { VarDiv(1, 0); }, QStringLiteral("Division by zero"));
    // Empty converts to 0 and therefore counts as a zero divisor.
    ExpectError<EDivByZero>([] { VarMod(1, TVariant()); }, QStringLiteral("Division by zero"));
    // The product 1e309 is above the largest double, about 1.8e308. It must raise and not come
    // back as infinity.
    ExpectError<EOverflow>([] { TVariant(1e308) * 10; }, QStringLiteral("Floating point overflow"));
    ExpectError<EOverflow>([] { TVariant(1e308) / 1e-10; },
                           QStringLiteral("Floating point overflow"));
    const TVariant array = VarArrayOf({1});
    for (const TBinary &op : {Add, Subtract, Multiply, Divide, Div, Mod, And, Or, Xor}) {
        ExpectError<EVariantInvalidOpError>([&] { op(array, 1); },
                                            QStringLiteral("Invalid variant operation"));
        // An array operand is refused even beside Null, so this check has to come before the rule
        // that Null makes the result Null.
        ExpectError<EVariantInvalidOpError>([&] { op(Null(), array); },
                                            QStringLiteral("Invalid variant operation"));
    }
    EXPECT_THROW(-array, EVariantInvalidOpError);
    EXPECT_THROW(~array, EVariantInvalidOpError);
}

TEST(VariantCompare, Relationships)
{
    // Two texts are compared character by character, so "B" comes before "a" and "10" before "9".
    // Text beside a number is compared as a number, which puts "10" above 9. Null equals only
    // itself and is below everything else here, Empty included, whereas Empty equals 0, false and
    // empty text.
    const struct
    {
        TVariant A;
        TVariant B;
        // Two Booleans order false before true, although true equals -1 as a number. An unsigned
        // 4294967295 must stay above -1, which a 32-bit comparison would call equal. The largest
        // Currency and the largest Int64 hold the same raw number, but the Currency stands for a
        // ten-thousandth of it and is the smaller.
        TVariantRelationship Relation;
    } cases[] = {
        {1, 1.0, vrEqual},
        {1, 2, vrLessThan},
        {2.5, 2, vrGreaterThan},
        {"a", "b", vrLessThan},
        {"B", "a", vrLessThan},
        {"abc", "abc", vrEqual},
        {"abc", "ABC", vrGreaterThan},
        {"10", 9, vrGreaterThan},
        {"10", "9", vrLessThan},
        {"1.5", Currency(1.5), vrEqual},
        {Null(), Null(), vrEqual},
        {Null(), 0, vrLessThan},
        {Null(), -1e300, vrLessThan},
        {Null(), "", vrLessThan},
        {Null(), TVariant(), vrLessThan},
        {0, Null(), vrGreaterThan},
        {TVariant(), TVariant(), vrEqual},
        {TVariant(), 0, vrEqual},
        {TVariant(), "", vrEqual},
        {TVariant(), "a", vrLessThan},
        {TVariant(), false, vrEqual},
        {false, true, vrLessThan},
        {"True", true, vrEqual},
        {"false", true, vrLessThan},
        {true, -1, vrEqual},
        {Date(45000), "2023-03-15", vrEqual},
        {"2023-03-16", Date(45000.5), vrGreaterThan},
        {Date(45000), 45000, vrEqual},
        {Currency(1.5), 1.5, vrEqual},
        {Currency(0.0001), 0, vrGreaterThan},
        {qint64(9007199254740993), qint64(9007199254740992), vrGreaterThan},
        {quint32(UINT_MAX), -1, vrGreaterThan},
        {TVariant::FromCurrencyScaled(LLONG_MAX), qint64(LLONG_MAX), vrLessThan},
        // Integers and Doubles compare exactly, not as the Double nearest
        // the integer.
        {qint64(LLONG_MAX), 9223372036854775808.0, vrLessThan},
        {qint64(LLONG_MIN), -9223372036854775808.0, vrEqual},
        {qint64(9007199254740993), 9007199254740992.0, vrGreaterThan},
        {9007199254740992.0, qint64(9007199254740993), vrLessThan},
        {-3, -2.5, vrLessThan},
    };
    for (const auto &c : cases) {
        // VarToStr is used because several rows hold Null, for which ToString raises.
        SCOPED_TRACE(VarToStr(c.A).toStdString() + " vs " + VarToStr(c.B).toStdString());
        EXPECT_EQ(VarCompareValue(c.A, c.B), c.Relation);
        // Each operator has to agree with the relation from VarCompareValue, so one row also
        // covers the six operators.
        EXPECT_EQ(c.A == c.B, c.Relation == vrEqual);
        EXPECT_EQ(c.A != c.B, c.Relation != vrEqual);
        EXPECT_EQ(c.A < c.B, c.Relation == vrLessThan);
        EXPECT_EQ(c.A <= c.B, c.Relation != vrGreaterThan);
        EXPECT_EQ(c.A > c.B, c.Relation == vrGreaterThan);
        EXPECT_EQ(c.A >= c.B, c.Relation != vrLessThan);
    }
}

TEST(VariantCompare, Errors)
{
    ExpectError<EVariantTypeCastError>([] { (void)(TVariant("abc") == 1); },
                                       CastMessage("String", "Double"));
    // Beside a Boolean the text is read as a Boolean, so the message names that type and not
    // Double.
    ExpectError<EVariantTypeCastError>([] { (void)(TVariant("maybe") == true); },
                                       CastMessage("String", "Boolean"));
    ExpectError<EVariantInvalidOpError>([] { (void)(VarArrayOf({1}) == VarArrayOf({1})); },
                                        QStringLiteral("Invalid variant operation"));
    // Null sorts below the plain values, but there is no order between it and an array, not even
    // an empty one.
    EXPECT_THROW((void)(Null() < VarArrayOf({})), EVariantInvalidOpError);
}

TEST(VariantArray, TwoDimensionsWithNonZeroLowBounds)
{
    // The bounds come in pairs of low and high: the first dimension runs from 1 to 3, the second
    // from -1 to 0, which makes six elements. The bound functions count dimensions from 1.
    TVariant array = VarArrayCreate({1, 3, -1, 0}, varInteger);
    EXPECT_EQ(array.Type(), varArray | varInteger);
    EXPECT_TRUE(VarIsArray(array));
    EXPECT_EQ(VarArrayDimCount(array), 2);
    EXPECT_EQ(VarArrayLowBound(array, 1), 1);
    EXPECT_EQ(VarArrayHighBound(array, 1), 3);
    EXPECT_EQ(VarArrayLowBound(array, 2), -1);
    EXPECT_EQ(VarArrayHighBound(array, 2), 0);

    // Each element is read as 0 just before it is written. The formula gives a different number
    // for each pair, for example 9 for (1, -1) and 10 for (1, 0), so an index mapped to the wrong
    // place would meet a value already stored.
    for (int i = 1; i <= 3; ++i) {
        for (int j = -1; j <= 0; ++j) {
            const TVariant element = array.GetElement({i, j});
            EXPECT_EQ(element.Type(), varInteger);
            EXPECT_EQ(element.ToInteger(), 0);
            array.PutElement({i, j}, i * 10 + j);
        }
    }
    // Reading back only after the last write also catches a write that landed on an earlier
    // element.
    for (int i = 1; i <= 3; ++i) {
        for (int j = -1; j <= 0; ++j)
            EXPECT_EQ(array.GetElement({i, j}).ToInteger(), i * 10 + j);
    }

    // Stored values take the element type.
    array.PutElement({2, 0}, "7");
    EXPECT_EQ(array.GetElement({2, 0}).Type(), varInteger);
    EXPECT_EQ(array.GetElement({2, 0}).ToInteger(), 7);
    ExpectError<EVariantTypeCastError>(
        [&] {
            array.PutElement({2, 0}, "x");
        },
        CastMessage("String", "Integer"));

    // The first four lists leave one dimension by a single step, below or above. The last two have
    // too few and too many indices, which raise the same error.
    for (const QList<int> &indices :
         QList<QList<int>>{{0, 0}, {4, 0}, {1, -2}, {1, 1}, {1}, {1, 0, 0}})
        ExpectError<EVariantBadIndexError>([&] { array.GetElement(indices); }, BoundsMessage);
    ExpectError<EVariantBadIndexError>([&] { array.PutElement({4, 0}, 1); }, BoundsMessage);
    // This array has dimensions 1 and 2, so 0 and 3 are the nearest numbers outside.
    ExpectError<EVariantBadIndexError>([&] { VarArrayLowBound(array, 0); }, BoundsMessage);
    ExpectError<EVariantBadIndexError>([&] { VarArrayHighBound(array, 3); }, BoundsMessage);
}

TEST(VariantArray, InitialElementsOfEachType)
{
    const struct
    {
        TVarType Type;
        const char *Text;
    } cases[] = {
        {varSmallint, "0"}, {varDouble, "0"}, {varCurrency, "0"},    {varDate, "00:00:00"},
        {varOleStr, ""},    {varString, ""},  {varBoolean, "False"}, {varInt64, "0"},
    };
    for (const auto &c : cases) {
        // The index counts in the array's own bounds, so 6 is the second and last element of 5 to
        // 6, not an offset from zero.
        const TVariant element = VarArrayCreate({5, 6}, c.Type)[6];
        EXPECT_EQ(element.Type(), c.Type);
        EXPECT_EQ(element.ToString(), QLatin1String(c.Text));
    }
    // An array of variants starts with Empty elements, as it has no fixed type that could supply a
    // zero.
    EXPECT_TRUE(VarIsEmpty(VarArrayCreate({5, 6}, varVariant)[5]));
}

TEST(VariantArray, ElementsInPlace)
{
    TVariant array = VarArrayCreate({5, 6}, varVariant);
    // The copy shares the elements at first. PutElement then has to give this array its own before
    // it writes.
    TVariant copy = array;
    ASSERT_NE(array.VariantElement(5), nullptr);
    // A change leaves the copy as it was.
    array.PutElement(6, TVariant(7));
    EXPECT_EQ(array[6].ToInteger(), 7);
    EXPECT_TRUE(VarIsEmpty(copy[6]));
    EXPECT_EQ(array.VariantElement(6)->ToInteger(), 7);
    // Outside the bounds, other element types, more dimensions, no array.
    EXPECT_EQ(array.VariantElement(4), nullptr);
    // The pointer is null wherever no single element can be reached: outside the bounds, with
    // elements that are not variants, with more than one dimension, or on a scalar. Callers have
    // to test it before use.
    EXPECT_EQ(array.VariantElement(7), nullptr);
    EXPECT_EQ(VarArrayCreate({0, 1}, varInteger).VariantElement(0), nullptr);
    EXPECT_EQ(VarArrayCreate({0, 1, 0, 1}, varVariant).VariantElement(0), nullptr);
    EXPECT_EQ(TVariant(3).VariantElement(0), nullptr);
    // To write: only an array that no other variant holds.
    copy = array;
    // Writing through a pointer would also change the copy, so none is given out while the
    // elements are shared. PutElement remains possible because it separates them first.
    EXPECT_EQ(array.VariantElementToWrite(5), nullptr);
    // Assigning Empty to the copy releases its share, after which the array is the sole holder and
    // the pointer is available.
    copy = TVariant();
    ASSERT_NE(array.VariantElementToWrite(5), nullptr);
    *array.VariantElementToWrite(5) = TVariant(8);
    EXPECT_EQ(array[5].ToInteger(), 8);
    EXPECT_EQ(array.VariantElementToWrite(7), nullptr);
    TVariant integers = VarArrayCreate({0, 1}, varInteger);
    EXPECT_EQ(integers.VariantElementToWrite(0), nullptr);
    // Nor one whose elements are still those of the list it was made of.
    const QList<TVariant> values{TVariant(1)};
    TVariant made = VarArrayOf(values);
    // The array still uses the storage of the list, so direct writing is refused. PutElement moves
    // it to elements of its own, and the list keeps its 1.
    EXPECT_EQ(made.VariantElementToWrite(0), nullptr);
    made.PutElement(0, TVariant(2));
    ASSERT_NE(made.VariantElementToWrite(0), nullptr);
    EXPECT_EQ(values.constFirst().ToInteger(), 1);
}

TEST(Variant, AssignsIntegersAndBooleansOverAnyValue)
{
    TVariant value(QStringLiteral("text"));
    value = 5;
    EXPECT_EQ(value.Type(), varInteger);
    EXPECT_EQ(value.ToInteger(), 5);
    // An array held before must be released by the assignment of a Boolean, just as a text is by
    // the assignment of an Integer above.
    value = VarArrayCreate({0, 1}, varVariant);
    value = true;
    EXPECT_EQ(value.Type(), varBoolean);
    EXPECT_TRUE(value.ToBoolean());
    // Other integer types keep their own type.
    value = qint16(3);
    EXPECT_EQ(value.Type(), varSmallint);
    value = quint8(4);
    EXPECT_EQ(value.Type(), varByte);
}

TEST(VariantArray, CreateErrors)
{
    const QString message = QStringLiteral("Error creating variant or safe array");
    // The bounds must form pairs, at least one of them, and a high bound may be at most one below
    // its low bound. Empty, Null, Dispatch and array types cannot be element types. In the last
    // row each dimension has 2147483648 elements, which multiply to 2 to the power of 62, too many
    // even at one byte each.
    const struct
    {
        QList<int> Bounds;
        TVarType Type;
    } cases[] = {
        {{}, varInteger},
        {{0}, varInteger},
        {{0, 1, 2}, varInteger},
        {{5, 3}, varInteger},
        {{0, 1}, varEmpty},
        {{0, 1}, varNull},
        {{0, 1}, varDispatch},
        {{0, 1}, varArray | varByte},
        {{0, INT_MAX, 0, INT_MAX}, varByte},
    };
    for (const auto &c : cases) {
        ExpectError<EVariantArrayCreateError>([&] { VarArrayCreate(c.Bounds, c.Type); }, message);
    }
    // A high bound one below the low bound is an empty array.
    const TVariant empty = VarArrayCreate({1, 0}, varInteger);
    EXPECT_EQ(VarArrayHighBound(empty, 1), 0);
    EXPECT_THROW(empty[1], EVariantBadIndexError);
}

TEST(VariantArray, NotAnArray)
{
    const QString message = QStringLiteral("Variant is not an array");
    TVariant scalar(5);
    // Asking for the number of dimensions is allowed for any variant here and answers 0, while the
    // other array functions raise.
    EXPECT_EQ(VarArrayDimCount(scalar), 0);
    ExpectError<EVariantNotArrayError>([&] { VarArrayLowBound(scalar, 1); }, message);
    ExpectError<EVariantNotArrayError>([&] { VarArrayHighBound(Null(), 1); }, message);
    ExpectError<EVariantNotArrayError>([&] { scalar.GetElement({0}); }, message);
    ExpectError<EVariantNotArrayError>([&] { scalar.PutElement({0}, 1); }, message);
}

TEST(VariantArray, ArrayOfVariants)
{
    TVariant array = VarArrayOf({1, "a", Null(), VarArrayOf({2.5})});
    EXPECT_EQ(array.Type(), varArray | varVariant);
    EXPECT_EQ(VarArrayDimCount(array), 1);
    EXPECT_EQ(VarArrayLowBound(array, 1), 0);
    EXPECT_EQ(VarArrayHighBound(array, 1), 3);
    EXPECT_EQ(array[0].Type(), varInteger);
    EXPECT_EQ(array[1].ToString(), QStringLiteral("a"));
    EXPECT_TRUE(VarIsNull(array[2]));
    // The element is itself an array, so it can be indexed again without first being stored in a
    // variable.
    EXPECT_EQ(array[3][0].ToDouble(), 2.5);
    // Elements of a variant array keep the type they are given.
    array.PutElement({0}, Currency(1.5));
    EXPECT_EQ(array[0].Type(), varCurrency);

    const TVariant empty = VarArrayOf({});
    EXPECT_EQ(VarArrayLowBound(empty, 1), 0);
    // An array without elements has its high bound one below the low one, so a loop from low to
    // high does not run.
    EXPECT_EQ(VarArrayHighBound(empty, 1), -1);
}

TEST(VariantArray, ByteArrayRoundTrip)
{
    // The literal is split because the A after \xff would be read as another hexadecimal digit.
    // The length is given because the first byte is a null, which would otherwise end the data at
    // once.
    const QByteArray bytes("\x00\xff"
                           "A\x80",
                           4);
    TVariant array = TVariant::FromBytes(bytes);
    EXPECT_EQ(array.Type(), varArray | varByte);
    EXPECT_EQ(VarArrayLowBound(array, 1), 0);
    EXPECT_EQ(VarArrayHighBound(array, 1), 3);
    EXPECT_EQ(array.ToBytes(), bytes);
    EXPECT_EQ(array[1].Type(), varByte);
    EXPECT_EQ(array[1].ToInteger(), 255);
    EXPECT_EQ(array[2].ToInteger(), 'A');

    // 66 is the code of B. The text "7" is converted to the number 7, so the last byte becomes
    // \x07 and not the character 7.
    array.PutElement({0}, 66);
    array.PutElement({3}, "7");
    EXPECT_EQ(array.ToBytes(), QByteArray("B\xff"
                                          "A\x07",
                                          4));
    ExpectError<EVariantOverflowError>([&] { array.PutElement({0}, 256); },
                                       OverflowMessage("Integer", "Byte"));

    const TVariant created = VarArrayCreate({10, 12}, varByte);
    // The low bound of 10 plays no part in the bytes: 10 to 12 are three elements, each starting
    // as zero.
    EXPECT_EQ(created.ToBytes(), QByteArray(3, '\0'));
    EXPECT_EQ(TVariant::FromBytes(QByteArray()).ToBytes(), QByteArray());
    EXPECT_EQ(VarArrayHighBound(TVariant::FromBytes(QByteArray()), 1), -1);

    // Only an array of Byte converts to bytes. An array of variants and a text are both refused,
    // even if their contents would fit.
    ExpectError<EVariantTypeCastError>([] { VarArrayOf({1}).ToBytes(); },
                                       CastMessage("Array of Variant", "Array of Byte"));
    ExpectError<EVariantTypeCastError>([] { TVariant("ab").ToBytes(); },
                                       CastMessage("String", "Array of Byte"));
}

TEST(VariantArray, ByteArrayDataIsNotCopied)
{
    const QByteArray bytes(1 << 20, 'x');
    const TVariant array = TVariant::FromBytes(bytes);
    // Equal addresses mean that the variant and its result share the block of the original, so a
    // megabyte passes through without a copy. The original stays alive, which keeps the address
    // valid after the temporary is gone.
    EXPECT_EQ(array.ToBytes().constData(), bytes.constData());
    const TVariant copy = array;
    EXPECT_EQ(copy.ToBytes().constData(), bytes.constData());
}

TEST(VariantCopy, CopiesOfArraysAreIndependent)
{
    TVariant original = VarArrayCreate({1, 2, 1, 2}, varVariant);
    original.PutElement({1, 1}, "a");
    TVariant copy = original;
    // This write must separate the copy from the original first, for an index in two dimensions
    // just as for one.
    copy.PutElement({1, 1}, "b");
    copy.PutElement({2, 2}, 5);
    EXPECT_EQ(original.GetElement({1, 1}).ToString(), QStringLiteral("a"));
    EXPECT_TRUE(VarIsEmpty(original.GetElement({2, 2})));
    EXPECT_EQ(copy.GetElement({1, 1}).ToString(), QStringLiteral("b"));

    TVariant assigned;
    assigned = original;
    // Here the source of the assignment is changed and not the target, so separation is tested in
    // the other direction.
    original.PutElement({1, 1}, "c");
    EXPECT_EQ(assigned.GetElement({1, 1}).ToString(), QStringLiteral("a"));

    const QByteArray bytes("abc");
    TVariant bytesOriginal = TVariant::FromBytes(bytes);
    TVariant bytesCopy = bytesOriginal;
    // The cast stores the code of z as a number. Three holders share the bytes at this point, and
    // only the one written to may change.
    bytesCopy.PutElement({0}, int('z'));
    EXPECT_EQ(bytesOriginal.ToBytes(), QByteArray("abc"));
    EXPECT_EQ(bytesCopy.ToBytes(), QByteArray("zbc"));
    EXPECT_EQ(bytes, QByteArray("abc"));
}

TEST(VariantCopy, ArrayStoredInItselfKeepsTheOldValue)
{
    TVariant array = VarArrayOf({1, 2});
    // The argument is the array being changed. It has to be stored as it was before the call; an
    // array that really contained itself would hold its own elements and could not be released.
    array.PutElement({0}, array);
    EXPECT_EQ(array[0].Type(), varArray | varVariant);
    EXPECT_EQ(array[0][0].ToInteger(), 1);
    EXPECT_EQ(array[1].ToInteger(), 2);
}

TEST(VariantCopy, ADeepNestingOfArraysIsLetGoOf)
{
    // Deeper than the stack could follow one array inside the other, in
    // one and in two dimensions.
    TVariant nested = 1;
    TVariant grid = 2;
    // Each round wraps the previous value in a new array, so the first value ends up 200000 levels
    // deep. The second chain does the same in arrays of one by two elements.
    for (int i = 0; i < 200000; ++i) {
        nested = VarArrayOf({nested, i});
        TVariant outer = VarArrayCreate({0, 0, 0, 1}, varVariant);
        outer.PutElement({0, 1}, grid);
        // Moving hands over the new array without leaving a second holder behind.
        grid = std::move(outer);
    }
    // The copy keeps the whole chain alive, so clearing the first variant gives up only a share.
    // The chain is taken apart when the copy is cleared.
    TVariant copy = nested;
    nested.Clear();
    EXPECT_EQ(copy[1].ToInteger(), 199999);
    copy.Clear();
    grid.Clear();
    EXPECT_TRUE(VarIsEmpty(copy));
}

TEST(VariantCopy, ScalarsCopyAndMove)
{
    const TVariant text("hello");
    TVariant copy = text;
    TVariant moved = std::move(copy);
    EXPECT_EQ(moved.Type(), varString);
    EXPECT_EQ(moved.ToString(), QStringLiteral("hello"));
    // The number replaces a text that is still shared, so only this variant's share may go.
    moved = 3.5;
    EXPECT_EQ(moved.Type(), varDouble);
    EXPECT_EQ(text.ToString(), QStringLiteral("hello"));
}

// Numbers, texts and arrays assigned over one another, copied and moved: the
// target takes the value, a copied source keeps it, a moved one is Empty.
TEST(VariantCopy, AssignmentsBetweenKinds)
{
    // Both loops run over the same five values, giving 25 pairs, among them those where target and
    // source are of the same kind.
    const TVariant values[] = {TVariant(), 7, 2.5, TVariant("text"), VarArrayOf({1, "a"})};
    for (const TVariant &target : values) {
        for (const TVariant &source : values) {
            TVariant copied = target;
            copied = source;
            EXPECT_EQ(copied.Type(), source.Type());
            // An array has no text, so its second element, "a", is compared in its place.
            EXPECT_EQ(VarToStr(VarIsArray(copied) ? copied[1] : copied),
                      VarToStr(VarIsArray(source) ? source[1] : source));
            TVariant moved = target;
            TVariant taken = source;
            moved = std::move(taken);
            EXPECT_EQ(moved.Type(), source.Type());
            // C++ alone promises little about a moved object. Here it has to be Empty, so it can
            // be used again at once.
            EXPECT_TRUE(VarIsEmpty(taken));
        }
    }
    // An array element taken over its own array.
    TVariant nested = VarArrayOf({VarArrayOf({"inner"}), 2});
    // The source lives inside the array that is being replaced. If the old array were released
    // before the element was taken, the inner text would go with it.
    nested = nested[0];
    EXPECT_EQ(nested[0].ToString(), QStringLiteral("inner"));
    // Every value fits in 32 bytes, so that large arrays stay compact.
    EXPECT_LE(sizeof(TVariant), 32u);
}

TEST(VariantMetaType, TravelsInsideQVariant)
{
    EXPECT_TRUE(QMetaType::fromType<TVariant>().isValid());
    EXPECT_STREQ(QMetaType::fromType<TVariant>().name(), "TVariant");
    // The stored array holds a Null and a text, so the trip through QVariant has to keep nested
    // values and their types.
    const QVariant wrapped = QVariant::fromValue(VarArrayOf({Null(), "x"}));
    const TVariant unwrapped = wrapped.value<TVariant>();
    EXPECT_TRUE(VarIsNull(unwrapped[0]));
    EXPECT_EQ(unwrapped[1].ToString(), QStringLiteral("x"));
    // Null must come back as Null. A default TVariant, which value returns when it finds nothing
    // to convert, would be Empty and fail here.
    EXPECT_TRUE(VarIsNull(QVariant::fromValue(Null()).value<TVariant>()));
}
