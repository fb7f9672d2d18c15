// Query results of a Firebird connection as datasets: field types and sizes
// from the output columns' description, and the rows' values.
#include "ibtestdatabase.h"

#include "rtl/dataset.h"
#include "rtl/exceptions.h"

namespace {

using DB::TFieldType;

using IBDataSetTest = IBTestDatabase;

TEST_F(IBDataSetTest, FieldTypesAndSizesFollowTheOutputColumns)
{
    Database.Execute(QStringLiteral(
        "CREATE TABLE T (S SMALLINT, I INTEGER, B BIGINT, N NUMERIC(9,2), D DECIMAL(18,4), "
        "F FLOAT, DP DOUBLE PRECISION, C CHAR(5), V VARCHAR(20), V1 VARCHAR(10) CHARACTER SET "
        "WIN1252, VN VARCHAR(10) CHARACTER SET NONE, O CHAR(4) CHARACTER SET OCTETS, "
        "VO VARCHAR(8) CHARACTER SET OCTETS, DT DATE, TM TIME, TS TIMESTAMP, BO BOOLEAN, "
        "MT BLOB SUB_TYPE TEXT, BB BLOB)"));
    const struct
    {
        const char *Name;
        TFieldType Type;
        int Size;
    } Fields[] = {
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
    const std::unique_ptr<TDataSet> DataSet = Database.OpenQuery(QStringLiteral("SELECT * FROM T"));
    ASSERT_EQ(DataSet->FieldCount(), int(std::size(Fields)));
    for (int Index = 0; Index < DataSet->FieldCount(); ++Index) {
        SCOPED_TRACE(Fields[Index].Name);
        const TField *Field = DataSet->Fields(Index);
        EXPECT_EQ(Field->FieldName(), QString::fromLatin1(Fields[Index].Name));
        EXPECT_EQ(Field->DataType(), Fields[Index].Type);
        EXPECT_EQ(Field->Size(), Fields[Index].Size);
    }
    EXPECT_TRUE(DataSet->IsEmpty());
}

TEST_F(IBDataSetTest, CatalogRowsAreReadToTheEnd)
{
    Database.ExecuteScript(QStringLiteral("CREATE TABLE B_ONE (X INTEGER);\n"
                                          "CREATE TABLE A_TWO (Y VARCHAR(5), Z SMALLINT);\n"));
    const std::unique_ptr<TDataSet> DataSet = Database.OpenQuery(
        QStringLiteral("SELECT R.RDB$RELATION_NAME AS NAME, COUNT(*) AS FIELDS, "
                       "CAST(NULL AS VARCHAR(10)) AS NOTHING FROM RDB$RELATIONS R "
                       "JOIN RDB$RELATION_FIELDS F ON F.RDB$RELATION_NAME = R.RDB$RELATION_NAME "
                       "WHERE R.RDB$SYSTEM_FLAG = 0 GROUP BY 1 ORDER BY 1"));
    EXPECT_EQ(DataSet->RecordCount(), 2);
    QStringList Rows;
    for (; !DataSet->Eof(); DataSet->Next()) {
        // Catalog names are CHAR columns, blank-padded.
        Rows.append(DataSet->FieldByName(QStringLiteral("name"))->AsString().trimmed() + u'=' +
                    DataSet->FieldByName(QStringLiteral("FIELDS"))->AsString() + u'/' +
                    (DataSet->FieldByName(QStringLiteral("NOTHING"))->IsNull() ? u'N' : u'?'));
    }
    EXPECT_EQ(Rows, QStringList({"A_TWO=2/N", "B_ONE=1/N"}));
    EXPECT_EQ(DataSet->FieldByName(QStringLiteral("NAME"))->DataType(), TFieldType::ftFixedChar);
    EXPECT_EQ(DataSet->FieldByName(QStringLiteral("NAME"))->Size(), 31);
}

TEST_F(IBDataSetTest, AStatementWithOneOutputRowGivesThatRow)
{
    Database.ExecuteScript(QStringLiteral("SET TERM ^;\n"
                                          "CREATE PROCEDURE P RETURNS (R INTEGER) AS\n"
                                          "BEGIN R = 7; END^\n"));
    const std::unique_ptr<TDataSet> DataSet =
        Database.OpenQuery(QStringLiteral("EXECUTE PROCEDURE P"));
    EXPECT_EQ(DataSet->RecordCount(), 1);
    EXPECT_EQ(DataSet->FieldByName(QStringLiteral("R"))->AsInteger(), 7);
}

TEST_F(IBDataSetTest, AFailingQueryRaisesTheEngineMessageAndTheStatement)
{
    const QString SQL = QStringLiteral("SELECT * FROM NOWHERE");
    try {
        Database.OpenQuery(SQL);
        ADD_FAILURE() << "no EDatabaseError";
    } catch (const EDatabaseError &Error) {
        EXPECT_TRUE(Error.Message().contains(QStringLiteral("NOWHERE")))
            << Error.Message().toStdString();
        EXPECT_TRUE(Error.Message().endsWith(u'\n' + SQL)) << Error.Message().toStdString();
    }
}

} // namespace
