#include "adapters/common/sqldatasets.h"
#include "adapters/common/sqlliterals.h"

#include "rtl/dataset.h"
#include "rtl/exceptions.h"
#include "rtl/fieldtype.h"
#include "rtl/sysutils.h"

#include "tests/support/errors.h"

#include <gtest/gtest.h>

namespace {

using DB::TFieldType;

TEST(SQLLiterals, DatesAndTimes)
{
    EXPECT_EQ(PadLeft("7", 3, u'0'), "007");
    EXPECT_EQ(PadLeft("1234", 3, u'0'), "1234");
    EXPECT_EQ(DateToSQLText(EncodeDate(2024, 3, 5)), "2024-03-05");
    EXPECT_EQ(TimeToSQLText(false, EncodeTime(0, 5, 0, 0)), "12:05 AM");
    EXPECT_EQ(TimeToSQLText(true, EncodeTime(13, 0, 0, 250)), "13:00");
    EXPECT_EQ(TimeToSQLText(true, EncodeTime(13, 0, 7, 250)), "13:00:07.250");
    EXPECT_EQ(TimeToSQLText(false, EncodeTime(13, 4, 7, 0)), "01:04:07 PM");
    EXPECT_EQ(DateTimeToSQLText(true, EncodeDate(2024, 3, 5) + EncodeTime(9, 30, 0, 0)),
              "2024-03-05 09:30");
}

TEST(SQLLiterals, LiteralsByFieldType)
{
    EXPECT_EQ(ValueToSQLLiteral(TFieldType::ftString, TVariant(QStringLiteral("O'Brien"))),
              "'O''Brien'");
    EXPECT_EQ(ValueToSQLLiteral(TFieldType::ftInteger, TVariant(5)), "5");
    EXPECT_EQ(ValueToSQLLiteral(TFieldType::ftBoolean, TVariant(true)), "True");
    EXPECT_EQ(ValueToSQLLiteral(TFieldType::ftDate, TVariant::FromDate(EncodeDate(2024, 3, 5))),
              "'2024-03-05'");
    try {
        ValueToSQLLiteral(TFieldType::ftBlob, TVariant(1));
        FAIL();
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.Message(), "Unsupported data type");
    }
}

TEST(SQLLiterals, KeyConditions)
{
    const QList<TFieldDef> keys = {{"ID", TFieldType::ftInteger, 0},
                                   {"NAME", TFieldType::ftString, 20}};
    EXPECT_EQ(
        BuildKeyCondition(keys, VarArrayOf({TVariant(5), TVariant(QStringLiteral("O'Brien"))})),
        "(ID = 5) and (NAME = 'O''Brien')");
    EXPECT_EQ(BuildKeyCondition({keys.first()}, TVariant(5)), "ID = 5");
    EXPECT_EQ(BuildKeyCondition({}, TVariant(5)), "");
    // Without regard to case only text fields change.
    EXPECT_EQ(
        BuildKeyCondition(keys, VarArrayOf({TVariant(5), TVariant(QStringLiteral("ann"))}), true),
        "(ID = 5) and (UPPER(NAME) = UPPER('ann'))");
}

TEST(SQLLiterals, ParameterMarkersAndValues)
{
    EXPECT_EQ(SQLParamNames("SELECT * FROM T WHERE A = :A AND B = :b AND C = :a AND D = ':X' "
                            "AND E = X::INTEGER -- :Y\n AND F = \":Z\" /* :W */"),
              QStringList({"A", "b"}));
    EXPECT_EQ(VariantToSQLLiteral(Null()), "NULL");
    EXPECT_EQ(VariantToSQLLiteral(TVariant(QStringLiteral("it's"))), "'it''s'");
    EXPECT_EQ(VariantToSQLLiteral(TVariant(42)), "42");
    EXPECT_EQ(VariantToSQLLiteral(TVariant(true)), "True");
    EXPECT_EQ(VariantToSQLLiteral(TVariant::FromDate(EncodeDate(2024, 2, 29))),
              "'2024-02-29 00:00'");
    EXPECT_EQ(ErrorOf([] { VariantToSQLLiteral(TVariant::FromBytes("ab")); }),
              "Unsupported data type");
}

} // namespace
