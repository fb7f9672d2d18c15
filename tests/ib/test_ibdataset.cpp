// Query results of a Firebird connection as datasets: field types and sizes
// from the output columns' description, and the rows' values.
#include "ibtestdatabase.h"

#include "rtl/data/dataset.h"
#include "rtl/text/exceptions.h"

namespace {

using DB::TFieldType;

using IBDataSetTest = IBTestDatabase;

// The table stays empty, so types and sizes can come only from the statement's description and not
// from values.
TEST_F(IBDataSetTest, FieldTypesAndSizesFollowTheOutputColumns)
{
    Database.Execute(QStringLiteral(
        "CREATE TABLE T (S SMALLINT, I INTEGER, B BIGINT, N NUMERIC(9,2), D DECIMAL(18,4), "
        "F FLOAT, DP DOUBLE PRECISION, C CHAR(5), V VARCHAR(20), V1 VARCHAR(10) CHARACTER SET "
        "WIN1252, VN VARCHAR(10) CHARACTER SET NONE, O CHAR(4) CHARACTER SET OCTETS, "
        "VO VARCHAR(8) CHARACTER SET OCTETS, DT DATE, TM TIME, TS TIMESTAMP, BO BOOLEAN, "
        "MT BLOB SUB_TYPE TEXT, BB BLOB)"));
    // Size means different things by type: the scale for exact numerics, so NUMERIC(9,2) gives 2
    // and DECIMAL(18,4) gives 4, and the declared length for text and OCTETS columns. Blobs are
    // expected to report 8, and the other types 0. The order must follow the CREATE TABLE above,
    // since the fields are matched by index.
    const struct
    {
        const char *Name;
        TFieldType Type;
        int Size;
    } fields[] = {
        {"S", TFieldType::ftSmallint, 0},  {"I", TFieldType::ftInteger, 0},
        {"B", TFieldType::ftLargeint, 0},  {"N", TFieldType::ftBCD, 2},
        {"D", TFieldType::ftBCD, 4},       {"F", TFieldType::ftFloat, 0},
        {"DP", TFieldType::ftFloat, 0},    {"C", TFieldType::ftFixedChar, 5},
        {"V", TFieldType::ftString, 20},   {"V1", TFieldType::ftString, 10},
        {"VN", TFieldType::ftString, 10},  {"O", TFieldType::ftBytes, 4},
        {"VO", TFieldType::ftVarBytes, 8}, {"DT", TFieldType::ftDate, 0},
        {"TM", TFieldType::ftTime, 0},     {"TS", TFieldType::ftDateTime, 0},
        {"BO", TFieldType::ftBoolean, 0},  {"MT", TFieldType::ftMemo, 8},
        {"BB", TFieldType::ftBlob, 8},
    };
    const std::unique_ptr<TDataSet> dataSet = Database.OpenQuery(QStringLiteral("SELECT * FROM T"));
    // This has to stop the test on a mismatch, because the loop uses the dataset's count to index
    // the array.
    ASSERT_EQ(dataSet->FieldCount(), int(std::size(fields)));
    for (int index = 0; index < dataSet->FieldCount(); ++index) {
        SCOPED_TRACE(fields[index].Name);
        const TField *field = dataSet->Fields(index);
        EXPECT_EQ(field->FieldName(), QString::fromLatin1(fields[index].Name));
        EXPECT_EQ(field->DataType(), fields[index].Type);
        EXPECT_EQ(field->Size(), fields[index].Size);
    }
    EXPECT_TRUE(dataSet->IsEmpty());
}

TEST_F(IBDataSetTest, CatalogRowsAreReadToTheEnd)
{
    // The tables are created in reverse alphabetical order, so the expected order can come only
    // from the query's ORDER BY.
    Database.ExecuteScript(QStringLiteral("CREATE TABLE B_ONE (X INTEGER);\n"
                                          "CREATE TABLE A_TWO (Y VARCHAR(5), Z SMALLINT);\n"));
    const std::unique_ptr<TDataSet> dataSet = Database.OpenQuery(
        QStringLiteral("SELECT R.RDB$RELATION_NAME AS NAME, COUNT(*) AS FIELDS, "
                       "CAST(NULL AS VARCHAR(10)) AS NOTHING FROM RDB$RELATIONS R "
                       "JOIN RDB$RELATION_FIELDS F ON F.RDB$RELATION_NAME = R.RDB$RELATION_NAME "
                       "WHERE R.RDB$SYSTEM_FLAG = 0 GROUP BY 1 ORDER BY 1"));
    // The full count must be known before the loop has moved through the rows. The system flag
    // filter leaves just the two tables made here.
    EXPECT_EQ(dataSet->RecordCount(), 2);
    QStringList rows;
    // Each row is folded into one string of name, field count and a null mark: A_TWO with two
    // columns gives "A_TWO=2/N". Looking up "name" in lower case also shows that field names
    // ignore case.
    for (; !dataSet->Eof(); dataSet->Next()) {
        // Catalog names are CHAR columns, blank-padded.
        rows.append(dataSet->FieldByName(QStringLiteral("name"))->AsString().trimmed() + u'=' +
                    dataSet->FieldByName(QStringLiteral("FIELDS"))->AsString() + u'/' +
                    (dataSet->FieldByName(QStringLiteral("NOTHING"))->IsNull() ? u'N' : u'?'));
    }
    EXPECT_EQ(rows, QStringList({"A_TWO=2/N", "B_ONE=1/N"}));
    EXPECT_EQ(dataSet->FieldByName(QStringLiteral("NAME"))->DataType(), TFieldType::ftFixedChar);
    // The size comes from the catalog's own name column, so this number depends on how the engine
    // declares it.
    EXPECT_EQ(dataSet->FieldByName(QStringLiteral("NAME"))->Size(), 31);
}

TEST_F(IBDataSetTest, AStatementWithOneOutputRowGivesThatRow)
{
    // The changed terminator keeps the semicolon inside the procedure body from ending the
    // statement early.
    Database.ExecuteScript(QStringLiteral("SET TERM ^;\n"
                                          "CREATE PROCEDURE P RETURNS (R INTEGER) AS\n"
                                          "BEGIN R = 7; END^\n"));
    // EXECUTE PROCEDURE returns its output as a single row and not through a cursor, and the
    // dataset must still hold that row like a query's.
    const std::unique_ptr<TDataSet> dataSet =
        Database.OpenQuery(QStringLiteral("EXECUTE PROCEDURE P"));
    EXPECT_EQ(dataSet->RecordCount(), 1);
    EXPECT_EQ(dataSet->FieldByName(QStringLiteral("R"))->AsInteger(), 7);
}

TEST_F(IBDataSetTest, AFailingQueryRaisesTheEngineMessageAndTheStatement)
{
    const QString sql = QStringLiteral("SELECT * FROM NOWHERE");
    try {
        // The error must come from opening the query, not from a later read, so the result is not
        // kept.
        Database.OpenQuery(sql);
        ADD_FAILURE() << "no EDatabaseError";
    } catch (const EDatabaseError &error) {
        EXPECT_TRUE(error.Message().contains(QStringLiteral("NOWHERE")))
            << error.Message().toStdString();
        // The message is the engine's text, a line break and then the statement, so the statement
        // is looked for at the end.
        EXPECT_TRUE(error.Message().endsWith(u'\n' + sql)) << error.Message().toStdString();
    }
}

} // namespace
