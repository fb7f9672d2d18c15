/*
 * Checks how values get into SQL, without a database, in two forms. ValueToSQLLiteral and
 * BuildKeyCondition write the value into the statement as a literal, while BoundKeyCondition
 * writes a ? and returns the values beside the SQL. BoundData then decides in what form such a
 * value travels. Both key builders shape their conditions alike, so a change to one usually has to
 * be made in the other.
 */
#include "adapters/common/boundvalues.h"
#include "adapters/common/sqldatasets.h"
#include "adapters/common/sqlliterals.h"

#include "rtl/data/dataset.h"
#include "rtl/data/fieldtype.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"

#include "tests/support/errors.h"

#include <gtest/gtest.h>

namespace {

using DB::TFieldType;

TEST(SQLLiterals, DatesAndTimes)
{
    // The width is a minimum: longer text such as "1234" is kept whole, not cut to 3.
    EXPECT_EQ(PadLeft("7", 3, u'0'), "007");
    EXPECT_EQ(PadLeft("1234", 3, u'0'), "1234");
    EXPECT_EQ(DateToSQLText(EncodeDate(2024, 3, 5)), "2024-03-05");
    // The first argument chooses the 24-hour clock. With false, hour 0 is written as 12 AM.
    // Seconds are left out when they are 0.
    EXPECT_EQ(TimeToSQLText(false, EncodeTime(0, 5, 0, 0)), "12:05 AM");
    // The seconds decide whether anything follows the minutes: at 0 seconds the 250 milliseconds
    // are left out as well, while at 7 seconds they appear as ".250".
    EXPECT_EQ(TimeToSQLText(true, EncodeTime(13, 0, 0, 250)), "13:00");
    EXPECT_EQ(TimeToSQLText(true, EncodeTime(13, 0, 7, 250)), "13:00:07.250");
    // Without milliseconds the fraction is left out, and hour 13 becomes "01" with a leading zero.
    EXPECT_EQ(TimeToSQLText(false, EncodeTime(13, 4, 7, 0)), "01:04:07 PM");
    EXPECT_EQ(DateTimeToSQLText(true, EncodeDate(2024, 3, 5) + EncodeTime(9, 30, 0, 0)),
              "2024-03-05 09:30");
    // Milliseconds are written as such, never carried into the next second or day.
    EXPECT_EQ(TimeToSQLText(true, EncodeTime(13, 0, 7, 25)), "13:00:07.025");
    EXPECT_EQ(DateTimeToSQLText(true, EncodeDate(2024, 3, 5) + EncodeTime(23, 59, 59, 700)),
              "2024-03-05 23:59:59.700");
}

TEST(SQLLiterals, LiteralsByFieldType)
{
    EXPECT_EQ(ValueToSQLLiteral(TFieldType::ftString, TVariant(QStringLiteral("O'Brien"))),
              "'O''Brien'");
    EXPECT_EQ(ValueToSQLLiteral(TFieldType::ftInteger, TVariant(5)), "5");
    // A boolean is written as a bare word without quotes, unlike the date below.
    EXPECT_EQ(ValueToSQLLiteral(TFieldType::ftBoolean, TVariant(true)), "True");
    EXPECT_EQ(ValueToSQLLiteral(TFieldType::ftDate, TVariant::FromDate(EncodeDate(2024, 3, 5))),
              "'2024-03-05'");
    try {
        // The field type is what gets refused here; the value 1 would be fine for a number field.
        ValueToSQLLiteral(TFieldType::ftBlob, TVariant(1));
        FAIL();
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.Message(), "Unsupported data type");
    }
}

TEST(SQLLiterals, KeyConditions)
{
    // For several fields the values come as an array in the order of the fields. Each comparison
    // gets its own parentheses and they are joined with "and".
    const QList<TFieldDef> keys = {{"ID", TFieldType::ftInteger, 0},
                                   {"NAME", TFieldType::ftString, 20}};
    EXPECT_EQ(
        BuildKeyCondition(keys, VarArrayOf({TVariant(5), TVariant(QStringLiteral("O'Brien"))})),
        "(ID = 5) and (NAME = 'O''Brien')");
    // A single field takes the plain value instead of an array, and its condition has no
    // parentheses.
    EXPECT_EQ(BuildKeyCondition({keys.first()}, TVariant(5)), "ID = 5");
    // No key fields give an empty text, so a caller has to test for that before writing a WHERE in
    // front of it.
    EXPECT_EQ(BuildKeyCondition({}, TVariant(5)), "");
    // Without regard to case only text fields change.
    EXPECT_EQ(
        BuildKeyCondition(keys, VarArrayOf({TVariant(5), TVariant(QStringLiteral("ann"))}), true),
        "(ID = 5) and (UPPER(NAME) = UPPER('ann'))");
}

// A value never adds to the SQL it is written into: quotes in text are
// doubled, a number field takes only a number, and a name that is not an
// identifier is quoted.
TEST(SQLLiterals, HostileValuesStayLiterals)
{
    // The text holds four quotes and each is doubled, so the literal ends only at the closing
    // quote added around it.
    EXPECT_EQ(ValueToSQLLiteral(TFieldType::ftString, TVariant(QStringLiteral("x' OR 'a' = 'a"))),
              "'x'' OR ''a'' = ''a'");
    // Text for a number field is accepted when it is a number once the spaces around it are
    // removed, and it is written without quotes.
    EXPECT_EQ(ValueToSQLLiteral(TFieldType::ftInteger, TVariant(QStringLiteral(" 42 "))), "42");
    EXPECT_EQ(ValueToSQLLiteral(TFieldType::ftBCD, TVariant(QStringLiteral(" -12.3400"))),
              "-12.3400");
    // These 30 digits fit neither a double nor a 64-bit integer, so they must pass through as text
    // to stay exact. The trailing zeros of -12.3400 above are kept in the same way.
    EXPECT_EQ(ValueToSQLLiteral(TFieldType::ftFMTBcd,
                                TVariant(QStringLiteral("12345678901234567890.0123456789"))),
              "12345678901234567890.0123456789");
    EXPECT_EQ(ValueToSQLLiteral(TFieldType::ftFloat, TVariant(2.5)), "2.5");
    // A null and an unassigned variant both become NULL, without quotes and whatever the field
    // type.
    EXPECT_EQ(ValueToSQLLiteral(TFieldType::ftInteger, Null()), "NULL");
    EXPECT_EQ(ValueToSQLLiteral(TFieldType::ftFloat, TVariant()), "NULL");
    for (const TFieldType type :
         {TFieldType::ftInteger, TFieldType::ftLargeint, TFieldType::ftFloat, TFieldType::ftBCD})
        EXPECT_THROW(ValueToSQLLiteral(type, TVariant(QStringLiteral("1 OR 1 = 1"))), EVariantError)
            << int(type);
    // Neither name is a plain identifier, so both are quoted, and quotes inside are doubled: Say
    // "hi" becomes "Say ""hi""". The parenthesis in the first name thus stays part of the name.
    const QList<TFieldDef> keys = {{"NAME) OR (1 = 1", TFieldType::ftString, 20},
                                   {"Say \"hi\"", TFieldType::ftInteger, 0}};
    EXPECT_EQ(BuildKeyCondition(keys, VarArrayOf({TVariant(QStringLiteral("a'b")), TVariant(3)})),
              "(\"NAME) OR (1 = 1\" = 'a''b') and (\"Say \"\"hi\"\"\" = 3)");
}

// The bound form has a marker in place of each literal and the values with
// the types of their fields.
TEST(SQLLiterals, BoundKeyConditions)
{
    const QList<TFieldDef> keys = {{"ID", TFieldType::ftInteger, 0},
                                   {"NAME", TFieldType::ftString, 20}};
    // The last argument asks for a comparison without regard to case. UPPER then goes around the
    // marker as well as the column, but only for the text field; ID stays as it is.
    const TDovBoundSQL bound = BoundKeyCondition(
        keys, VarArrayOf({TVariant(5), TVariant(QStringLiteral("x' OR 'a' = 'a"))}), true);
    EXPECT_EQ(bound.SQL, "(ID = ?) and (UPPER(NAME) = UPPER(?))");
    ASSERT_EQ(bound.Params.size(), 2);
    // Params follow the order of the markers, so the first belongs to ID and the second to NAME.
    EXPECT_EQ(bound.Params[0].Value.ToInteger(), 5);
    EXPECT_EQ(bound.Params[0].FieldType, TFieldType::ftInteger);
    // The quotes are not doubled here: the value never becomes part of the SQL text and must
    // arrive unchanged.
    EXPECT_EQ(VarToStr(bound.Params[1].Value), "x' OR 'a' = 'a");
    EXPECT_EQ(bound.Params[1].FieldType, TFieldType::ftString);
    const TDovBoundSQL one = BoundKeyCondition({keys.first()}, TVariant(7));
    EXPECT_EQ(one.SQL, "ID = ?");
    EXPECT_EQ(one.Params.size(), 1);
    EXPECT_TRUE(BoundKeyCondition({}, TVariant(7)).SQL.isEmpty());
}

TEST(SQLLiterals, ParameterMarkersAndValues)
{
    // Only A and b are parameters. :a repeats :A, as names are compared without regard to case and
    // the first spelling is kept. The string, the :: cast, the quoted name and both kinds of
    // comment are skipped. The line comment ends at the line break, so scanning goes on with F.
    EXPECT_EQ(SQLParamNames("SELECT * FROM T WHERE A = :A AND B = :b AND C = :a AND D = ':X' "
                            "AND E = X::INTEGER -- :Y\n AND F = \":Z\" /* :W */"),
              QStringList({"A", "b"}));
}

// How a bound value travels: by its column's field type when known, else by
// its own kind; a NULL keeps its column's kind.
TEST(BoundValues, KindByColumnElseByValue)
{
    using DB::TFieldType;
    // Whole days and a fraction of a day add up to one number, which can then be bound as a date
    // and time or as a date alone.
    const double leapDay = EncodeDate(2024, 2, 29) + EncodeTime(13, 5, 7, 250);
    struct TCase
    {
        TDovBoundValue Value;
        TDovBoundKind Kind;
        bool IsNull;
        // Left empty where the bytes are not part of the check; the loop then skips them.
        QByteArray Bytes;
    };
    // The same leapDay is a DateTime by itself but a Date for an ftDate column. Currency is given
    // in ten-thousandths, so -123400 stands for -12.3400 and 5 for 0.0005. A null without a field
    // type counts as Text.
    const TCase cases[] = {
        {{Null()}, TDovBoundKind::Text, true, {}},
        {{TVariant(), TFieldType::ftBlob}, TDovBoundKind::Bytes, true, {}},
        {{TVariant(QStringLiteral("it's"))}, TDovBoundKind::Text, false, "it's"},
        {{TVariant(42)}, TDovBoundKind::Integer, false, {}},
        {{TVariant(2.5)}, TDovBoundKind::Float, false, {}},
        {{TVariant(true)}, TDovBoundKind::Boolean, false, {}},
        {{TVariant::FromDate(leapDay)}, TDovBoundKind::DateTime, false, {}},
        {{TVariant::FromDate(leapDay), TFieldType::ftDate}, TDovBoundKind::Date, false, {}},
        {{TVariant::FromBytes(QByteArray("a\0b", 3))},
         TDovBoundKind::Bytes,
         false,
         QByteArray("a\0b", 3)},
        {{TVariant(QStringLiteral("\u00e9")), TFieldType::ftMemo},
         TDovBoundKind::Text,
         false,
         "\xc3\xa9"},
        {{TVariant::FromCurrencyScaled(-123400)}, TDovBoundKind::Decimal, false, "-12.3400"},
        {{TVariant(QStringLiteral(" 1234.50 ")), TFieldType::ftBCD},
         TDovBoundKind::Decimal,
         false,
         "1234.50"},
        {{TVariant(QStringLiteral("7")), TFieldType::ftInteger}, TDovBoundKind::Integer, false, {}},
        // Exact text and currency keep their digits for a floating-point
        // column too; a float goes as its shortest exact text.
        {{TVariant(QStringLiteral("99999999999999.9999")), TFieldType::ftFloat},
         TDovBoundKind::Decimal,
         false,
         "99999999999999.9999"},
        {{TVariant::FromCurrencyScaled(5), TFieldType::ftFloat},
         TDovBoundKind::Decimal,
         false,
         "0.0005"},
        {{TVariant(0.1), TFieldType::ftBCD}, TDovBoundKind::Decimal, false, "0.1"},
    };
    for (const TCase &c : cases) {
        // The trace shows the index of the case in the array, counted from 0.
        SCOPED_TRACE(&c - cases);
        const TDovBoundData data = BoundData(c.Value);
        EXPECT_EQ(data.Kind, c.Kind);
        EXPECT_EQ(data.IsNull, c.IsNull);
        if (!c.Bytes.isEmpty()) {
            EXPECT_EQ(data.Bytes, c.Bytes);
        }
    }
    // A date and time value is split into separate Date and Time members, with the milliseconds
    // kept.
    const TDovBoundData stamp = BoundData({TVariant::FromDate(leapDay)});
    EXPECT_EQ(stamp.Date, QDate(2024, 2, 29));
    EXPECT_EQ(stamp.Time, QTime(13, 5, 7, 250));
    EXPECT_EQ(BoundData({TVariant(QStringLiteral("7")), TFieldType::ftInteger}).Integer, 7);
    // Text that is not a number must raise an error for a number column instead of being sent as
    // text.
    EXPECT_NE(ErrorOf([] {
                  BoundData({TVariant(QStringLiteral("x")), TFieldType::ftInteger});
              }),
              "");
    // Starting with a digit is not enough: the whole text has to be a number.
    EXPECT_NE(ErrorOf([] {
                  BoundData({TVariant(QStringLiteral("1; DROP")), TFieldType::ftFloat});
              }),
              "");
}

} // namespace
