// SQLite's own library as the link of SQLite databases: the same fields,
// values, row counts, catalog, errors and transactions as the SQLite ODBC
// driver gives on the same database.
#include "adapters/bde/bdelink.h"
#include "adapters/bde/odbcconnection.h"
#include "adapters/bde/sqliteconnection.h"
#include "adapters/bde/sqlitevalues.h"

#include "rtl/data/dataset.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"
#include "tests/support/errors.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using DB::TFieldType;

// The declared types of the columns of the table of cases.
const QStringList DeclaredTypes = {
    "INTEGER",    "INT",          "BIGINT",       "SMALLINT",       "TINYINT",
    "MEDIUMINT",  "INT UNSIGNED", "INTERVAL",     "DOUBLE",         "DOUBLE PRECISION",
    "REAL",       "FLOAT",        "NUMERIC",      "NUMERIC(10,2)",  "DECIMAL(10,3)",
    "VARCHAR(5)", "VARCHAR(300)", "CHAR(4)",      "NVARCHAR(10)",   "TEXT",
    "TEXT(20)",   "CLOB",         "MEMO",         "LONGVARCHAR",    "WTEXT",
    "BLOB",       "BLOB(10)",     "VARBINARY(4)", "VARBINARY(300)", "LONGVARBINARY",
    "BINARY(8)",  "DATE",         "TIME",         "TIMESTAMP",      "DATETIME(3)",
    "DATETIME",   "BIT",          "BOOLEAN",      "BOOL",           "GUID",
    "",           "JSON",
};

// The values stored in every column of a row: the same literal is kept in
// the column's own type where it converts, else as it is.
const QStringList Literals = {
    "NULL",
    "0",
    "1",
    "-1",
    "42",
    "9007199254740993",
    "9223372036854775807",
    "-9223372036854775808",
    "2.5",
    "0.1",
    "1.0 / 3",
    "0.1 + 0.2",
    "1e20",
    "1e-5",
    "123456789.125",
    "-0.0",
    "1e300 * 1e10",
    "2460000.5",
    "20240229",
    "'abc'",
    "''",
    "'  42  '",
    "'12abc'",
    "'0x10'",
    "'2.5e3'",
    "'12.340'",
    "'y'",
    "'T'",
    "'no'",
    "X'00FF10'",
    "X''",
    "X'41'",
    "'2024-02-29'",
    "'2024-02-30'",
    "'2024/02/29'",
    "'02/29/2024'",
    "'20240229'",
    "'2024-2-9'",
    "'2024-02-29 13:45:07'",
    "'2024-02-29 13:45:07.250'",
    "'2024-02-29T13:45:07.123456789Z'",
    "'2024-02-29T23:45:07+02:00'",
    "'2024-03-01T00:30:00+01:00'",
    "'2024-02-29 1:05 pm'",
    "'12:00:00 am 2024-02-29'",
    "'20240229134507'",
    "'2024022913450712'",
    "'2024-02-29 13:45'",
    "'13:45:07'",
    "'13:45:07.5'",
    "'Größe ✓'",
};

class SQLiteLinkTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Folder.isValid());
        File = Folder.filePath(QStringLiteral("cases.db"));
        ODBC.Open(QStringLiteral("DRIVER=SQLite3;Database=") + File, omCreate);
        Native.Open(File);
    }

    // Runs a script through the ODBC link.
    void Script(const QString &Text) { ODBC.ExecuteScript(Text); }

    QTemporaryDir Folder;
    QString File;
    TODBCConnection ODBC;
    TSQLiteConnection Native;
};

// Byte arrays compare by their bytes; other values by type and value.
bool Same(const TVariant &Value, const TVariant &Expected)
{
    return Value.Type() == Expected.Type() &&
           (VarIsArray(Value) ? Value.ToBytes() == Expected.ToBytes() : Value == Expected);
}

std::string Shown(const TVariant &Value)
{
    return (VarIsArray(Value) ? QString::fromLatin1(Value.ToBytes().toHex()) : VarToStr(Value))
               .toStdString() +
           " (type " + std::to_string(Value.Type()) + ")";
}

// Checks (with gtest expectations) that two datasets have the same fields
// and the same records.
void ExpectSameRows(TDataSet &Native, TDataSet &ODBC)
{
    ASSERT_EQ(Native.FieldCount(), ODBC.FieldCount());
    for (int i = 0; i < ODBC.FieldCount(); ++i) {
        SCOPED_TRACE(ODBC.Fields(i)->FieldName().toStdString());
        EXPECT_EQ(Native.Fields(i)->FieldName(), ODBC.Fields(i)->FieldName());
        EXPECT_EQ(Native.Fields(i)->DataType(), ODBC.Fields(i)->DataType());
        EXPECT_EQ(Native.Fields(i)->Size(), ODBC.Fields(i)->Size());
    }
    int row = 0;
    for (; !ODBC.Eof(); ODBC.Next(), Native.Next(), ++row) {
        ASSERT_FALSE(Native.Eof()) << "row " << row;
        for (int i = 0; i < ODBC.FieldCount(); ++i) {
            const TVariant value = Native.Fields(i)->Value();
            const TVariant expected = ODBC.Fields(i)->Value();
            EXPECT_TRUE(Same(value, expected))
                << "row " << row << " (" << Literals.value(row).toStdString() << "), "
                << ODBC.Fields(i)->FieldName().toStdString() << ": " << Shown(value)
                << " instead of " << Shown(expected);
        }
    }
    EXPECT_TRUE(Native.Eof());
}

TEST_F(SQLiteLinkTest, ValuesOfEveryStoredKindReadAsTheDriverReadsThem)
{
    QStringList columns, values;
    for (int i = 0; i < DeclaredTypes.size(); ++i)
        columns.append(QStringLiteral("c%1 %2").arg(i).arg(DeclaredTypes[i]));
    QString script =
        QStringLiteral("CREATE TABLE cases (id INTEGER, %1);\n").arg(columns.join(u','));
    for (int row = 0; row < Literals.size(); ++row) {
        QStringList literals(DeclaredTypes.size(), Literals[row]);
        script += QStringLiteral("INSERT INTO cases VALUES (%1, %2);\n")
                      .arg(row)
                      .arg(literals.join(u','));
    }
    Script(script);
    for (const QString &select :
         {QStringLiteral("SELECT * FROM cases ORDER BY id"),
          // Expressions have no declared type; the names drop what comes
          // before a ".".
          QStringLiteral("SELECT c0 + 0, c8 * 1, c19 || '', c25, 1.5 AS \"a.b\", cases.c3 "
                         "FROM cases ORDER BY id")}) {
        SCOPED_TRACE(select.toStdString());
        const std::unique_ptr<TDataSet> native = Native.ExecSQL(select);
        const std::unique_ptr<TDataSet> odbc = ODBC.ExecSQL(select);
        ASSERT_TRUE(native && odbc);
        ExpectSameRows(*native, *odbc);
        const std::unique_ptr<TDataSet> cursor = Native.OpenCursor(select);
        const std::unique_ptr<TDataSet> odbcCursor = ODBC.OpenCursor(select);
        ExpectSameRows(*cursor, *odbcCursor);
    }
}

} // namespace
