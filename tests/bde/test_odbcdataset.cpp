// Query results of the ODBC connection as datasets: field types and sizes as
// the driver describes the columns, and the rows' values.
#include "adapters/bde/odbcconnection.h"
#include "adapters/bde/odbcdataset.h"
#include "adapters/bde/odbcrows.h"
#include "roundtrip.h"
#include "rtl/data/dataset.h"
#include "rtl/data/memorydataset.h"
#include "rtl/text/exceptions.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

namespace {

using DB::TFieldType;

// Checks how column descriptions turn into dataset fields and how rows come back from the
// connection. The mapping functions get made-up columns and need no database, while the SQLite
// tests run SQL against a database file in a temporary folder of their own. There the field list
// is checked before the rows, which are walked with Next until Eof. Where no fixed values are
// listed, one way of reading measures another: a forward-only cursor is stepped beside a whole
// dataset of the same query.
TEST(ODBCDataSetTest, FieldTypesAndSizesFollowTheColumnDescription)
{
    const struct
    {
        short SQLType;
        // 64 bits wide so that a size beyond int can be tried: 2^40 in the SQL_LONGVARCHAR row has
        // to come out as INT_MAX.
        quint64 Size;
        // Becomes the field size for the NUMERIC rows alone: 2 stays 2 and -2 is raised to 0. The
        // timestamp's 6 digits leave its size at 0.
        short Digits;
        TFieldType Type;
        int FieldSize;
    } cases[] = {
        {SQL_TINYINT, 3, 0, TFieldType::ftSmallint, 0},
        {SQL_SMALLINT, 5, 0, TFieldType::ftSmallint, 0},
        {SQL_INTEGER, 10, 0, TFieldType::ftInteger, 0},
        {SQL_BIGINT, 19, 0, TFieldType::ftLargeint, 0},
        {SQL_DOUBLE, 15, 0, TFieldType::ftFloat, 0},
        {SQL_NUMERIC, 10, 2, TFieldType::ftBCD, 2},
        {SQL_NUMERIC, 10, -2, TFieldType::ftBCD, 0},
        {SQL_BIT, 1, 0, TFieldType::ftBoolean, 0},
        {SQL_CHAR, 8, 0, TFieldType::ftFixedChar, 8},
        {SQL_VARCHAR, 200, 0, TFieldType::ftString, 200},
        {SQL_WVARCHAR, 31, 0, TFieldType::ftWideString, 31},
        {SQL_WLONGVARCHAR, 8190, 0, TFieldType::ftMemo, 8190},
        {SQL_LONGVARCHAR, quint64(1) << 40, 0, TFieldType::ftMemo, INT_MAX},
        {SQL_BINARY, 16, 0, TFieldType::ftBytes, 16},
        {SQL_VARBINARY, 255, 0, TFieldType::ftVarBytes, 255},
        {SQL_LONGVARBINARY, 65536, 0, TFieldType::ftBlob, 65536},
        {SQL_TYPE_DATE, 10, 0, TFieldType::ftDate, 0},
        {SQL_TYPE_TIME, 8, 0, TFieldType::ftTime, 0},
        {SQL_TYPE_TIMESTAMP, 26, 6, TFieldType::ftDateTime, 0},
        {SQL_GUID, 36, 0, TFieldType::ftGuid, 36},
        {SQL_UNKNOWN_TYPE, 40, 0, TFieldType::ftString, 40},
    };
    // The size is asked for with the expected type, not with the result of ODBCFieldType, so a
    // wrong type mapping does not also upset the size check.
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.SQLType);
        EXPECT_EQ(ODBCFieldType(testCase.SQLType), testCase.Type);
        EXPECT_EQ(ODBCFieldSize(TODBCColumn{{}, testCase.SQLType, testCase.Size, testCase.Digits},
                                testCase.Type),
                  testCase.FieldSize);
    }
}

class ODBCDataSetSqliteTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion in SetUp keeps googletest from running the test body, so no test goes
        // on without its folder.
        ASSERT_TRUE(Folder.isValid());
        Connection.Open(QStringLiteral("DRIVER=SQLite3;Database=") + Folder.filePath("test.db"),
                        omCreate);
    }

    // Declared before Connection because members are destroyed in reverse order: the connection
    // goes first, then the folder with the database file is removed.
    QTemporaryDir Folder;
    TODBCConnection Connection;
};

// A driver may report any column size: a field's precision is at most what
// a field can hold, as its size is.
TEST(ODBCDataSetTest, APrecisionPastWhatAFieldHoldsIsTheMostItCan)
{
    TMemoryDataSet dataSet;
    AddODBCFieldDefs(dataSet, {TODBCColumn{QStringLiteral("n"), SQL_NUMERIC, quint64(1) << 40, 2},
                               TODBCColumn{QStringLiteral("f"), SQL_DOUBLE, 15, 0}});
    // 2^40 has 32 zero low bits, so a bare cast to a 32-bit int would give 0 here. The second
    // column shows that an ordinary precision, 15, passes unchanged.
    EXPECT_EQ(dataSet.FieldDefs().Items(0).Precision, INT_MAX);
    EXPECT_EQ(dataSet.FieldDefs().Items(1).Precision, 15);
}

TEST_F(ODBCDataSetSqliteTest, OpenQueryReturnsAnOpenDataSetOfTheRows)
{
    Connection.ExecuteScript(
        QStringLiteral("CREATE TABLE item (id INTEGER, code SMALLINT, name VARCHAR(20), note TEXT, "
                       "price DOUBLE, added DATE);\n"
                       "INSERT INTO item VALUES (1, 7, 'first', 'long note', 2.5, '2024-02-29');\n"
                       "INSERT INTO item VALUES (2, NULL, 'second', NULL, NULL, NULL);\n"));
    // The dataset arrives open and on its first row; the checks below call neither Open nor First.
    // ORDER BY makes the full row come before the one with NULLs.
    const std::unique_ptr<TDataSet> dataSet =
        Connection.OpenQuery(QStringLiteral("SELECT * FROM item ORDER BY id"));
    ASSERT_TRUE(dataSet->GetActive());
    // Asserted, since the loop below uses the field count to index the six expected entries.
    ASSERT_EQ(dataSet->FieldCount(), 6);
    const struct
    {
        QString Name;
        TFieldType Type;
        int Size;
    } fields[] = {
        {"id", TFieldType::ftInteger, 0},   {"code", TFieldType::ftSmallint, 0},
        {"name", TFieldType::ftString, 20}, {"note", TFieldType::ftMemo, 65536},
        {"price", TFieldType::ftFloat, 0},  {"added", TFieldType::ftDate, 0},
    };
    for (int i = 0; i < dataSet->FieldCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(dataSet->Fields(i)->FieldName(), fields[i].Name);
        EXPECT_EQ(dataSet->Fields(i)->DataType(), fields[i].Type);
        EXPECT_EQ(dataSet->Fields(i)->Size(), fields[i].Size);
    }
    EXPECT_EQ(dataSet->RecordCount(), 2);
    // The column was created as "name": finding it as "NAME" shows that the lookup ignores case.
    EXPECT_EQ(dataSet->FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("first"));
    EXPECT_EQ(dataSet->FieldByName(QStringLiteral("code"))->AsInteger(), 7);
    EXPECT_EQ(dataSet->FieldByName(QStringLiteral("price"))->AsFloat(), 2.5);
    EXPECT_EQ(dataSet->FieldByName(QStringLiteral("added"))->AsString(),
              QStringLiteral("2024-02-29"));
    dataSet->Next();
    EXPECT_EQ(dataSet->FieldByName(QStringLiteral("id"))->AsInteger(), 2);
    EXPECT_TRUE(dataSet->FieldByName(QStringLiteral("code"))->IsNull());
    EXPECT_TRUE(dataSet->FieldByName(QStringLiteral("note"))->IsNull());
    // The dataset reaches Eof by stepping past the second row, not by standing on it.
    dataSet->Next();
    EXPECT_TRUE(dataSet->Eof());
}

// SQLite keeps texts and bytes longer than their declared size: such a value
// in a bound column is read again whole.
TEST_F(ODBCDataSetSqliteTest, RowsReadThroughBoundColumnsMatchRowsReadValueByValue)
{
    // The moduli mix NULLs, short and overlong values. Row 101 puts 5000 times 'ä€' and its
    // number, 10003 characters, into VARCHAR(5); row 7 has a NULL r, row 10 a NULL s.
    Connection.ExecuteScript(QStringLiteral(
        "CREATE TABLE block (id INTEGER, r DOUBLE, s VARCHAR(5), bin VARBINARY(4), d DATE, "
        "ts TIMESTAMP, flag BIT, note TEXT);\n"
        "INSERT INTO block WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
        "WHERE i < 700) SELECT i, CASE WHEN i % 7 = 0 THEN NULL ELSE i * 0.25 END, "
        "CASE WHEN i % 5 = 0 THEN NULL WHEN i % 100 = 1 THEN replace(hex(zeroblob(5000)), "
        "'00', 'ä€') || i ELSE 'r' || i END, CASE WHEN i % 3 = 0 THEN NULL WHEN i % 50 = 1 THEN "
        "x'00ff00ff00ff00ff00' ELSE x'00ff' END, '2024-02-29', '2024-03-05 10:20:30.125', "
        "i % 2, 'note' FROM n;\n"));
    CheckBoundReading(Connection, QStringLiteral("id, r, s, bin, d, ts, flag"));
    // 601 % 3 and 601 % 50 are both 1, so this row holds nine bytes in a VARBINARY(4). Comparing
    // with fixed bytes also catches a cut that both ways of reading would share, and the zero
    // bytes catch an end taken at the first zero.
    const TQueryRows bytes =
        Connection.Query(QStringLiteral("SELECT bin FROM block WHERE id = 601"));
    ASSERT_EQ(bytes.Rows.size(), 1);
    EXPECT_EQ(bytes.Rows[0].value(0).toByteArray(), QByteArray::fromHex("00ff00ff00ff00ff00"));
}

// A cursor gives the rows that OpenQuery gives, one fetch at a time, and
// cannot go back.
TEST_F(ODBCDataSetSqliteTest, ACursorGivesTheSameRowsForwardOnly)
{
    Connection.ExecuteScript(QStringLiteral(
        "CREATE TABLE many (id INTEGER, s VARCHAR(5), note TEXT);\n"
        "INSERT INTO many WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
        "WHERE i < 300) SELECT i, CASE WHEN i % 3 = 0 THEN NULL ELSE 'r' || i END, "
        "'note ' || i FROM n;\n"));
    const QString select = QStringLiteral("SELECT id, s, note FROM many ORDER BY id");
    const std::unique_ptr<TDataSet> whole = Connection.OpenQuery(select);
    const std::unique_ptr<TDataSet> cursor = Connection.OpenCursor(select);
    ASSERT_TRUE(cursor->GetActive());
    ASSERT_EQ(cursor->FieldCount(), whole->FieldCount());
    for (int i = 0; i < cursor->FieldCount(); ++i) {
        EXPECT_EQ(cursor->Fields(i)->FieldName(), whole->Fields(i)->FieldName());
        EXPECT_EQ(cursor->Fields(i)->DataType(), whole->Fields(i)->DataType());
        EXPECT_EQ(cursor->Fields(i)->Size(), whole->Fields(i)->Size());
    }
    // A cursor has not fetched its rows yet and reports -1 for their number, where the dataset of
    // OpenQuery knows it.
    EXPECT_EQ(cursor->RecordCount(), -1);
    int rows = 0;
    // Both datasets step together, but the cursor's Eof alone ends the loop. The row count and the
    // Eof of whole, checked afterwards, show that neither ended early.
    for (; !cursor->Eof(); cursor->Next(), whole->Next(), ++rows)
        for (int i = 0; i < cursor->FieldCount(); ++i) {
            ASSERT_EQ(cursor->Fields(i)->IsNull(), whole->Fields(i)->IsNull()) << rows << " " << i;
            ASSERT_EQ(cursor->Fields(i)->AsString(), whole->Fields(i)->AsString()) << rows;
        }
    EXPECT_EQ(rows, 300);
    EXPECT_TRUE(whole->Eof());
    // Past the end the cursor's fields still show the last row fetched, id 300.
    EXPECT_EQ(cursor->Fields(0)->AsInteger(), 300);
    EXPECT_THROW(cursor->First(), EDatabaseError);
    // Without a result set OpenCursor returns a null pointer, so its callers must test for that;
    // OpenQuery returns an empty dataset instead.
    EXPECT_FALSE(Connection.OpenCursor(QStringLiteral("CREATE TABLE t (a INTEGER)")));
}

TEST_F(ODBCDataSetSqliteTest, AStatementWithoutRowsGivesADataSetWithoutFields)
{
    const std::unique_ptr<TDataSet> dataSet =
        Connection.OpenQuery(QStringLiteral("CREATE TABLE t (a INTEGER)"));
    EXPECT_EQ(dataSet->FieldCount(), 0);
    EXPECT_TRUE(dataSet->IsEmpty());
}

TEST_F(ODBCDataSetSqliteTest, AFailingQueryRaisesTheDriverMessage)
{
    try {
        Connection.OpenQuery(QStringLiteral("SELECT * FROM nowhere"));
        // Reached when nothing was thrown; without it a query that wrongly succeeds would pass the
        // test.
        ADD_FAILURE() << "no EDatabaseError";
    } catch (const EDatabaseError &error) {
        EXPECT_TRUE(error.Message().contains(QStringLiteral("no such table: nowhere")))
            << error.Message().toStdString();
    }
}

} // namespace
