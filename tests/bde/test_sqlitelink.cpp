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
#include "tests/support/printers.h"
#include "userdatasources.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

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
    "'12:00:00 am'",
    "'20240229134507'",
    "'2024022913450712'",
    "'13:45:07'",
    "'13:45:07.5'",
    "'Größe ✓'",
};

// Opens one database file through both links, so that a difference in what they read comes from
// the reading and not from the data. Tables are made through the ODBC link alone and then compared
// with ExpectSameRows.
class SQLiteLinkTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Folder.isValid());
        File = Folder.filePath(QStringLiteral("cases.db"));
        // This link has to come first: it makes the file, which the other then opens without
        // asking for creation.
        ODBC.Open(QStringLiteral("DRIVER=SQLite3;Database=") + File, omCreate);
        Native.Open(File);
    }

    // Runs a script through the ODBC link.
    void Script(const QString &Text) { ODBC.ExecuteScript(Text); }

    // Comes before the connections so that it is destroyed after them, when neither holds the file
    // any more.
    QTemporaryDir Folder;
    QString File;
    TODBCConnection ODBC;
    TSQLiteConnection Native;
};

// Byte arrays compare by their bytes; other values by type and value.
bool Same(const TVariant &Value, const TVariant &Expected)
{
    // The type has to match before the values are looked at, so an integer 1 and a floating 1.0
    // count as different even though they compare equal as numbers.
    return Value.Type() == Expected.Type() &&
           (VarIsArray(Value) ? Value.ToBytes() == Expected.ToBytes() : Value == Expected);
}

// Writes a value for a failure message. Byte arrays appear as hex digits, and the type number is
// added because two values of different types can print alike, such as the number 42 and the text
// "42".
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
    // The loops below index the fields of both datasets by the ODBC count, so a different count
    // must stop here. The assertion leaves only this function; the calling test goes on.
    ASSERT_EQ(Native.FieldCount(), ODBC.FieldCount());
    for (int i = 0; i < ODBC.FieldCount(); ++i) {
        SCOPED_TRACE(ODBC.Fields(i)->FieldName().toStdString());
        EXPECT_EQ(Native.Fields(i)->FieldName(), ODBC.Fields(i)->FieldName());
        EXPECT_EQ(Native.Fields(i)->DataType(), ODBC.Fields(i)->DataType());
        EXPECT_EQ(Native.Fields(i)->Size(), ODBC.Fields(i)->Size());
    }
    int row = 0;
    // Both datasets advance together from where they stand and are left at their end, so a dataset
    // can be compared only once. Callers open new ones for another comparison.
    for (; !ODBC.Eof(); ODBC.Next(), Native.Next(), ++row) {
        // Ends the comparison when the native dataset runs out first, since there is no record
        // left to read.
        ASSERT_FALSE(Native.Eof()) << "row " << row;
        for (int i = 0; i < ODBC.FieldCount(); ++i) {
            const TVariant value = Native.Fields(i)->Value();
            const TVariant expected = ODBC.Fields(i)->Value();
            // The row number also picks the literal shown in the message, which fits the table of
            // cases, where the id is the index in Literals. For datasets of other tests it is
            // merely the entry with the same index, or empty past the end of the list.
            EXPECT_TRUE(Same(value, expected))
                << "row " << row << " (" << Literals.value(row).toStdString() << "), "
                << ODBC.Fields(i)->FieldName().toStdString() << ": " << Shown(value)
                << " instead of " << Shown(expected);
        }
    }
    // The loop ends with the ODBC rows, so only this check notices extra native ones.
    EXPECT_TRUE(Native.Eof());
}

TEST_F(SQLiteLinkTest, ValuesOfEveryStoredKindReadAsTheDriverReadsThem)
{
    QStringList columns, values;
    // Columns are named by their index in DeclaredTypes, which is how the queries below choose
    // them: c0 is INTEGER, c3 SMALLINT, c8 DOUBLE, c19 TEXT and c25 BLOB. The empty entry makes
    // c40 a column without a declared type.
    for (int i = 0; i < DeclaredTypes.size(); ++i)
        columns.append(QStringLiteral("c%1 %2").arg(i).arg(DeclaredTypes[i]));
    QString script =
        QStringLiteral("CREATE TABLE cases (id INTEGER, %1);\n").arg(columns.join(u','));
    for (int row = 0; row < Literals.size(); ++row) {
        // Repeats one literal for every column, so row 4 becomes "INSERT INTO cases VALUES (4, 42,
        // 42, ...)". The literals are SQL text, so SQLite itself works out those such as "1.0 /
        // 3".
        QStringList literals(DeclaredTypes.size(), Literals[row]);
        script += QStringLiteral("INSERT INTO cases VALUES (%1, %2);\n")
                      .arg(row)
                      .arg(literals.join(u','));
    }
    Script(script);
    // The join pairs each row with the one whose id is one higher, so two different literals meet
    // in a record and the last row, having no successor, drops out.
    for (const QString &select :
         {QStringLiteral("SELECT * FROM cases ORDER BY id"),
          // Expressions have no declared type; the names drop what comes
          // before a ".".
          QStringLiteral("SELECT c0 + 0, c8 * 1, c19 || '', c25, 1.5 AS \"a.b\", cases.c3 "
                         "FROM cases ORDER BY id"),
          // Columns of two tables, of the same names.
          QStringLiteral("SELECT * FROM cases JOIN cases AS other ON other.id = cases.id + 1 "
                         "ORDER BY cases.id")}) {
        SCOPED_TRACE(select.toStdString());
        const std::unique_ptr<TDataSet> native = Native.ExecSQL(select);
        const std::unique_ptr<TDataSet> odbc = ODBC.ExecSQL(select);
        // ExecSQL can return null for a statement without rows, so both results are checked before
        // they are dereferenced.
        ASSERT_TRUE(native && odbc);
        ExpectSameRows(*native, *odbc);
        // The same query is read a second time through OpenCursor, because a cursor is a separate
        // way to the rows and has to give the same fields and values.
        const std::unique_ptr<TDataSet> cursor = Native.OpenCursor(select);
        const std::unique_ptr<TDataSet> odbcCursor = ODBC.OpenCursor(select);
        ExpectSameRows(*cursor, *odbcCursor);
    }
}

// A text that ends inside a date or a time (which the driver reads past its
// end, with any result) is what it holds so far; a time alone is of today.
TEST(SQLiteTimestamps, TextEndingEarlyHoldsWhatItHasSoFar)
{
    SQL_TIMESTAMP_STRUCT stamp{};
    // The missing seconds and fraction come out as zero: "13:45" is read as 13:45:00.
    ASSERT_TRUE(SQLiteTimestamp("2024-02-29 13:45", stamp));
    EXPECT_EQ(QList<int>({stamp.year, stamp.month, stamp.day, stamp.hour, stamp.minute,
                          stamp.second, int(stamp.fraction)}),
              QList<int>({2024, 2, 29, 13, 45, 0, 0}));
    const QDate today = QDate::currentDate();
    // The time is complete but the date after it breaks off at the month, so the date is dropped
    // and today's is taken. The structure still holds 2024-02-29 from the call above, so the check
    // also shows that it is overwritten.
    ASSERT_TRUE(SQLiteTimestamp("12:00:00 am 2024-02", stamp));
    EXPECT_EQ(QDate(stamp.year, stamp.month, stamp.day), today);
    // Twelve o'clock "am" is midnight, hour 0 and not 12.
    EXPECT_EQ(stamp.hour, 0);
    // An unfinished date with no time beside it gives no timestamp at all, and the function
    // returns false.
    EXPECT_FALSE(SQLiteTimestamp("2024-02", stamp));
}

// Both links on databases of their own, each made by the same script.
class SQLiteLinkPairTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Folder.isValid());
        ODBC.Open(QStringLiteral("DRIVER=SQLite3;Database=") + Folder.filePath("odbc.db"),
                  omCreate);
        Native.Open(Folder.filePath("native.db"), smCreate);
        // The tables differ in the indexes SQLite keeps for them. The INTEGER key of t is the row
        // id and needs none, while its UNIQUE column and the INT key of k get automatic ones; pair
        // has its key columns in another order than the table. The single row of t is the starting
        // point for the counts in the tests.
        for (TBDELink *link : Links())
            for (const QString &sql :
                 {QStringLiteral("CREATE TABLE t (a INTEGER PRIMARY KEY, b VARCHAR(10) UNIQUE, c)"),
                  QStringLiteral("CREATE INDEX tc ON t (c DESC, b)"),
                  QStringLiteral("CREATE TABLE k (a INT PRIMARY KEY, b)"),
                  QStringLiteral("CREATE TABLE pair (a, b, c, PRIMARY KEY (b, a))"),
                  QStringLiteral("CREATE TABLE seq (id INTEGER PRIMARY KEY AUTOINCREMENT)"),
                  QStringLiteral("CREATE VIEW v AS SELECT * FROM t"),
                  QStringLiteral("INSERT INTO t VALUES (1, 'one', 1)")})
                link->Execute(sql);
    }

    // The pointers refer to members of the fixture, so the list owns nothing and is valid only
    // while the test runs.
    QList<TBDELink *> Links() { return {&ODBC, &Native}; }

    QTemporaryDir Folder;
    TODBCConnection ODBC;
    TSQLiteConnection Native;
};

TEST_F(SQLiteLinkPairTest, BoundValuesAreStoredAsTheDriverStoresThem)
{
    // Each entry pairs a value with the field type it is bound as, and the two need not agree:
    // "12.340" is text bound as ftBCD, "-0.5" text bound as ftFloat, and a date without a time is
    // bound as ftDateTime.
    const TDovBoundValues values = {
        {TVariant(true), TFieldType::ftBoolean},
        {TVariant(qint64(-42)), TFieldType::ftLargeint},
        {TVariant(7), TFieldType::ftUnknown},
        {TVariant(2.5), TFieldType::ftFloat},
        {TVariant(1.0 / 3), TFieldType::ftFloat},
        {TVariant(1e20), TFieldType::ftFloat},
        {TVariant(QStringLiteral("12.340")), TFieldType::ftBCD},
        {TVariant(QStringLiteral("-0.5")), TFieldType::ftFloat},
        {TVariant::FromDate(EncodeDate(2024, 2, 29)), TFieldType::ftDate},
        {TVariant::FromDate(EncodeTime(13, 45, 7, 250)), TFieldType::ftTime},
        {TVariant::FromDate(ComposeDateTime(EncodeDate(2024, 2, 29), EncodeTime(13, 45, 7, 250))),
         TFieldType::ftDateTime},
        {TVariant::FromDate(EncodeDate(1999, 12, 31)), TFieldType::ftDateTime},
        {TVariant(QStringLiteral("Größe ✓")), TFieldType::ftString},
        {TVariant(QStringLiteral("long ").repeated(1000)), TFieldType::ftMemo},
        {TVariant::FromBytes(QByteArray("\x00\xFF\x10", 3)), TFieldType::ftBlob},
        {Null(), TFieldType::ftString},
        {Null(), TFieldType::ftInteger},
    };
    for (TBDELink *link : Links()) {
        // Every value goes into three columns because SQLite converts by the declared type: x
        // keeps what it is given, d turns numeric text into a floating number, and s turns numbers
        // into text. The length in VARCHAR(5) cuts nothing off.
        link->Execute(QStringLiteral("CREATE TABLE p (id INTEGER, x, d DOUBLE, s VARCHAR(5))"));
        for (int i = 0; i < values.size(); ++i)
            link->Execute(QStringLiteral("INSERT INTO p VALUES (?, ?, ?, ?)"),
                          {{TVariant(i), TFieldType::ftInteger}, values[i], values[i], values[i]});
    }
    // typeof and quote let SQLite itself describe what it stored, so a difference in binding
    // cannot be hidden by how a link later reads the column.
    const QString select =
        QStringLiteral("SELECT id, typeof(x), quote(x), typeof(d), quote(d), typeof(s), quote(s) "
                       "FROM p ORDER BY id");
    const std::unique_ptr<TDataSet> native = Native.ExecSQL(select);
    const std::unique_ptr<TDataSet> odbc = ODBC.ExecSQL(select);
    // Two empty datasets would pass the comparison below, so the number of rows is checked first.
    EXPECT_EQ(native->RecordCount(), values.size());
    ExpectSameRows(*native, *odbc);
}

TEST_F(SQLiteLinkPairTest, RowCountsAndCatalogAreTheDriversOnes)
{
    // The order matters, since each statement works on what the earlier ones left. The first
    // insert gives t two rows, the second copies them under a + 10 to make four, the update
    // touches all four, and the delete for 99 finds none. After the full delete, RETURNING is
    // tried on a single row.
    for (const QString &sql : {
             QStringLiteral("INSERT INTO t VALUES (2, 'two', 2)"),
             QStringLiteral("INSERT INTO t SELECT a + 10, b || '+', c FROM t"),
             QStringLiteral("UPDATE t SET c = 5"),
             QStringLiteral("DELETE FROM t WHERE a = 99"),
             QStringLiteral("SELECT * FROM t"),
             QStringLiteral("CREATE TABLE z (q)"),
             QStringLiteral("CREATE TABLE y (a); CREATE TABLE w (b)"),
             QStringLiteral("DROP TABLE z"),
             QStringLiteral("PRAGMA user_version = 3"),
             QStringLiteral("DELETE FROM t"),
             QStringLiteral("INSERT INTO t VALUES (7, 'seven', 7) RETURNING a + 100"),
             QStringLiteral("UPDATE t SET c = 8 RETURNING a"),
         }) {
        SCOPED_TRACE(sql.toStdString());
        // Each link changes its own database, so the statement runs once on each and both stay in
        // the same state for the next one.
        EXPECT_EQ(Native.Execute(sql), ODBC.Execute(sql));
    }
    // Only queries hand out rows.
    for (const QString &sql : {
             QStringLiteral("SELECT a FROM t"),
             QStringLiteral(" /* note */ -- line\n select 1"),
             QStringLiteral("WITH n(i) AS (SELECT 2) SELECT i FROM n"),
             QStringLiteral("PRAGMA table_info(t)"),
             QStringLiteral("EXPLAIN QUERY PLAN SELECT 1"),
             QStringLiteral("VALUES (1, 2)"),
             QStringLiteral("INSERT INTO t VALUES (9, 'nine', 9) RETURNING a"),
             QStringLiteral("WITH n(i) AS (SELECT 10) INSERT INTO t SELECT i, 'ten', i FROM n "
                            "RETURNING a"),
         }) {
        SCOPED_TRACE(sql.toStdString());
        const std::unique_ptr<TDataSet> native = Native.ExecSQL(sql);
        const std::unique_ptr<TDataSet> odbc = ODBC.ExecSQL(sql);
        // Both links may return null for a statement, which counts as agreement; one null and one
        // dataset does not. Only an actual pair is compared further.
        ASSERT_EQ(bool(native), bool(odbc));
        if (odbc)
            ExpectSameRows(*native, *odbc);
    }
    for (const QString &setting :
         {QStringLiteral("synchronous"), QStringLiteral("busy_timeout"),
          QStringLiteral("foreign_keys"), QStringLiteral("journal_mode")}) {
        const QString sql = QStringLiteral("PRAGMA ") + setting;
        // These settings belong to the connection or the file and are not set by this test, so the
        // check covers what each link leaves in force after opening.
        EXPECT_EQ(Native.ExecSQL(sql)->Fields(0)->AsString(),
                  ODBC.ExecSQL(sql)->Fields(0)->AsString())
            << setting.toStdString();
    }
    EXPECT_EQ(Native.Tables(), ODBC.Tables());
    EXPECT_EQ(Native.DBMSName(), ODBC.DBMSName());
    // "T" asks for the table t in another letter case, and "missing" for a table that does not
    // exist. Whatever the driver answers to these, the native link has to answer too.
    for (const QString &table :
         {QStringLiteral("t"), QStringLiteral("k"), QStringLiteral("pair"), QStringLiteral("seq"),
          QStringLiteral("T"), QStringLiteral("missing")}) {
        SCOPED_TRACE(table.toStdString());
        const QList<TODBCIndexColumn> native = Native.IndexColumns(table);
        const QList<TODBCIndexColumn> odbc = ODBC.IndexColumns(table);
        // The loop indexes both lists by the ODBC size. Entries are compared by position, so the
        // order of the indexes and of the columns within them has to agree as well.
        ASSERT_EQ(native.size(), odbc.size());
        for (int i = 0; i < odbc.size(); ++i) {
            EXPECT_EQ(native[i].Index, odbc[i].Index);
            EXPECT_EQ(native[i].Column, odbc[i].Column);
            EXPECT_EQ(native[i].Unique, odbc[i].Unique);
        }
    }
}

TEST_F(SQLiteLinkPairTest, ErrorsAreWordedAsTheDriverWordsThem)
{
    for (const QString &sql : {
             // The list mixes errors of parsing, of constraints and of names with strings that
             // hold two statements or a named marker. The last one fails too, although its "?"
             // stands inside a comment.
             QStringLiteral("SELECT * FROM nowhere"),
             QStringLiteral("INSERT INTO t VALUES (1, 'again', 1)"),
             QStringLiteral("SELEC 1"),
             QStringLiteral("INSERT INTO t VALUES ("),
             QStringLiteral("SELECT 1; SELECT 2"),
             QStringLiteral("INSERT INTO k VALUES (5, 1); INSERT INTO k VALUES (6, 1)"),
             QStringLiteral("CREATE TABLE t (a)"),
             QStringLiteral("SELECT :name"),
             QStringLiteral("SELECT 1 -- why?"),
         }) {
        SCOPED_TRACE(sql.toStdString());
        const QString odbc = ErrorOf([&] { ODBC.Execute(sql); });
        // Two empty texts would compare equal, so the driver has to have reported an error for the
        // comparison to mean anything.
        EXPECT_FALSE(odbc.isEmpty());
        EXPECT_EQ(ErrorOf([&] { Native.Execute(sql); }), odbc);
        // Runs the statement again through ExecSQL, since a caller may meet the error by either
        // method and should read the same words.
        EXPECT_EQ(ErrorOf([&] { Native.ExecSQL(sql); }), ErrorOf([&] { ODBC.ExecSQL(sql); }));
    }
    // Values go to the "?" markers in order; fewer are refused, more are
    // not used, and other markers are refused.
    const TDovBoundValues one = {{TVariant(1), TFieldType::ftInteger}};
    // For a statement with a single "?", the second value is the surplus one that is left unused.
    const TDovBoundValues two = {{TVariant(1), TFieldType::ftInteger},
                                 {TVariant(2), TFieldType::ftInteger}};
    for (const QString &sql : {QStringLiteral("SELECT ?, ?"), QStringLiteral("SELECT :name, ?"),
                               QStringLiteral("SELECT ?1, ?1")}) {
        SCOPED_TRACE(sql.toStdString());
        const QString odbc = ErrorOf([&] { ODBC.ExecSQL(sql, one); });
        EXPECT_FALSE(odbc.isEmpty());
        EXPECT_EQ(ErrorOf([&] { Native.ExecSQL(sql, one); }), odbc);
    }
    // With markers, a column without a declared type takes the type of its
    // value in the first row.
    for (const QString &sql :
         {QStringLiteral("SELECT ?"), QStringLiteral("SELECT ?1, '?', \"?\" AS \"it's?\""),
          QStringLiteral("SELECT ?, 1 + 1, 2.5, 'x', x'00', NULL, c, b FROM t"),
          QStringLiteral("SELECT ?, 1 + 1 FROM t WHERE a = 0")}) {
        SCOPED_TRACE(sql.toStdString());
        // In the list above, the condition a = 0 matches no row of t, which leaves no first value
        // to take a type from. The fields still have to agree with the driver's.
        const std::unique_ptr<TDataSet> native = Native.ExecSQL(sql, two);
        const std::unique_ptr<TDataSet> odbc = ODBC.ExecSQL(sql, two);
        ExpectSameRows(*native, *odbc);
    }
    // Neither statement of a refused pair ran, and the link goes on.
    EXPECT_EQ(Native.ExecSQL(QStringLiteral("SELECT count(*) FROM k"))->Fields(0)->AsString(),
              QStringLiteral("0"));
}

TEST_F(SQLiteLinkPairTest, TransactionsCommitOrRollBack)
{
    // Counts through the same connection that changes the table, so it would also see rows that
    // are not yet committed.
    const auto count = [this] {
        return Native.ExecSQL(QStringLiteral("SELECT count(*) FROM t"))->Fields(0)->AsInteger();
    };
    EXPECT_FALSE(Native.InTransaction());
    EXPECT_EQ(ErrorOf([this] { Native.Commit(); }), SODBCNotInTransaction);
    Native.StartTransaction();
    EXPECT_TRUE(Native.InTransaction());
    // The refused second start leaves the first transaction open, as the insert and the rollback
    // after it rely on.
    EXPECT_EQ(ErrorOf([this] { Native.StartTransaction(); }), SODBCInTransaction);
    Native.Execute(QStringLiteral("INSERT INTO t VALUES (2, 'two', 2)"));
    Native.Rollback();
    EXPECT_FALSE(Native.InTransaction());
    // Only the row from SetUp remains, so the insert of 2 was undone.
    EXPECT_EQ(count(), 1);
    Native.StartTransaction();
    Native.Execute(QStringLiteral("INSERT INTO t VALUES (3, 'three', 3)"));
    Native.Commit();
    EXPECT_EQ(count(), 2);
    // Closing rolls back what is not committed.
    Native.StartTransaction();
    Native.Execute(QStringLiteral("INSERT INTO t VALUES (4, 'four', 4)"));
    Native.Close();
    EXPECT_FALSE(Native.Connected());
    EXPECT_EQ(ErrorOf([this] { Native.Execute(QStringLiteral("SELECT 1")); }), SODBCNotConnected);
    Native.Open(Folder.filePath("native.db"));
    // Still the rows 1 and 3. The row 4 went with the connection, because it was never committed.
    EXPECT_EQ(count(), 2);
}

// A database that another connection locks is waited for as long as the
// Timeout setting tells, then refused in the driver's words.
TEST_F(SQLiteLinkPairTest, ALockedDatabaseIsWaitedForThenRefused)
{
    // The timeout is in milliseconds. Both links below get this same string, and with it the file
    // that Native has open.
    const QString text =
        QStringLiteral("DRIVER=SQLite3;Database=%1;Timeout=100").arg(Folder.filePath("native.db"));
    Native.StartTransaction();
    // The insert is what makes sure that Native holds the write lock; in SQLite, beginning a
    // transaction need not take one by itself.
    Native.Execute(QStringLiteral("INSERT INTO t VALUES (2, 'two', 2)"));
    TODBCConnection odbc;
    odbc.Open(text);
    const std::unique_ptr<TBDELink> native = OpenBDELink(text);
    // Without this check, the driver manager's link could be compared with itself and the test
    // would still pass.
    ASSERT_TRUE(dynamic_cast<TSQLiteConnection *>(native.get()));
    const QString insert = QStringLiteral("INSERT INTO t VALUES (3, 'three', 3)");
    QElapsedTimer waited;
    waited.start();
    const QString error = ErrorOf([&] { native->Execute(insert); });
    // The limit lies 20 ms under the setting, so a wait that ends slightly early still passes,
    // while a refusal without waiting does not.
    EXPECT_GE(waited.elapsed(), 80);
    EXPECT_EQ(error, ErrorOf([&] { odbc.Execute(insert); }));
    Native.Rollback();
    // The rollback releases the lock, and the statement refused before now adds its one row
    // through the same link, which shows that the failed wait did not spoil it.
    EXPECT_EQ(native->Execute(insert), 1);
}

// SQLite's own library opens the databases of the SQLite 3 driver that ask
// for nothing else; the driver manager opens the others.
TEST(SQLiteLinkChoice, SQLiteFilesOpenNativelyUnlessTheStringAsksForMore)
{
    QTemporaryDir folder;
    const QString file = folder.filePath("chosen.db");
    TSQLiteConnection maker;
    // The file has to exist before the cases run, because their strings do not ask for it to be
    // made.
    maker.Open(file, smCreate);
    maker.Close();
    const struct
    {
        QString Text;
        // Whether TSQLiteConnection is expected. An option that is off or empty, such as
        // LongNames=0 or "LoadExt=", counts as not asked for and keeps the link native;
        // LongNames=1, BigInt=1 or a named extension sends the string to the driver manager.
        bool Native;
    } cases[] = {
        {QStringLiteral("DRIVER=SQLite3;Database=%1"), true},
        {QStringLiteral("DRIVER={SQLite3};DATABASE={%1};FKSupport=1;UID=u;PWD=p"), true},
        {QStringLiteral("DRIVER=SQLite3;Database=%1;Timeout=2000;StepAPI=1;NoCreat=1"), true},
        {QStringLiteral("DRIVER=SQLite3;Database=%1;LongNames=1"), false},
        {QStringLiteral("DRIVER=SQLite3;Database=%1;LongNames=0;NoTXN=;LoadExt="), true},
        {QStringLiteral("DRIVER=SQLite3;Database=%1;LoadExt=x.so"), false},
        {QStringLiteral("DRIVER=SQLite3;Database=%1;BigInt=1"), false},
        {QStringLiteral("DRIVER=SQLite3;Database=%1;SyncPragma=full"), true},
        {QStringLiteral("DRIVER=SQLite3;Database=%1;SyncPragma={x;y}"), false},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.Text.toStdString());
        const std::unique_ptr<TBDELink> link = OpenBDELink(testCase.Text.arg(file));
        // OpenBDELink returns the common base class, so the cast is how the choice becomes
        // visible: it gives null for a link of another class.
        EXPECT_EQ(dynamic_cast<TSQLiteConnection *>(link.get()) != nullptr, testCase.Native);
        EXPECT_TRUE(link->Connected());
        // The expected setting is read from the string itself, so foreign keys have to be off
        // wherever FKSupport=1 is absent, whichever link was chosen.
        const bool foreignKeys = testCase.Text.contains(QStringLiteral("FKSupport=1"));
        EXPECT_EQ(link->ExecSQL(QStringLiteral("PRAGMA foreign_keys"))->Fields(0)->AsString(),
                  foreignKeys ? QStringLiteral("1") : QStringLiteral("0"));
    }
    // Data sources of the driver: their settings count as the string's.
    {
        // Both sources name the same existing file and differ in LongNames, which alone has to
        // move the second one to the driver manager. The braces end the life of the sources before
        // the checks that follow.
        const TUserDataSources sources(
            folder, QStringLiteral("[plain]\nDriver=SQLite3\nDatabase=%1\nTimeout=500\n"
                                   "[longnames]\nDriver=SQLite3\nDatabase=%1\nLongNames=1\n")
                        .arg(file));
        for (const auto &[text, native] : {std::pair{QStringLiteral("DSN=plain"), true},
                                           std::pair{QStringLiteral("DSN=longnames"), false}}) {
            SCOPED_TRACE(text.toStdString());
            const std::unique_ptr<TBDELink> link = OpenBDELink(text);
            EXPECT_EQ(dynamic_cast<TSQLiteConnection *>(link.get()) != nullptr, native);
            EXPECT_TRUE(link->Connected());
        }
    }
    // A missing file is refused with its name and not made, unless the
    // string says NoCreat=0.
    const QString missing = folder.filePath("missing.db");
    for (const QString &text : {QStringLiteral("DRIVER=SQLite3;Database=%1"),
                                QStringLiteral("DRIVER={SQLite3};DATABASE={%1};FKSupport=1")}) {
        // The whole message is compared, not just the file name in it, so the wording is fixed for
        // both ways of writing the string.
        EXPECT_EQ(ErrorOf([&] { OpenBDELink(text.arg(missing)); }),
                  SODBCDatabaseFileMissing.arg(missing));
        EXPECT_FALSE(QFile::exists(missing));
    }
    // The link is a temporary that is destroyed at the end of this statement; the file it made
    // stays for the check below.
    EXPECT_TRUE(OpenBDELink(QStringLiteral("DRIVER=SQLite3;Database=%1;NoCreat=0").arg(missing))
                    ->Connected());
    EXPECT_TRUE(QFile::exists(missing));
    // A file that cannot be opened fails as through the driver.
    const QString text = QStringLiteral("DRIVER=SQLite3;Database=") + folder.path();
    // The path is that of the folder itself. It exists, so it is not refused as missing, yet it
    // cannot be opened as a database, which leaves the error to the opening itself.
    TODBCConnection odbc;
    EXPECT_EQ(ErrorOf([&] { OpenBDELink(text); }), ErrorOf([&] { odbc.Open(text); }));
}

// The driver manager's link and SQLite's own treat a missing database file
// alike, whether the string or its data source names it: refused with its
// name and not made, unless NoCreat=0 of either lets the driver make it.
TEST(SQLiteLinkChoice, BothLinksTreatAMissingFileAlike)
{
    QTemporaryDir folder;
    const QString missing = folder.filePath("missing.db");
    // The sources have to outlive the loop below, which opens them by name. They cover a plain
    // source, one with an option that needs the driver manager, and one that allows the file to be
    // made.
    const TUserDataSources sources(
        folder, QStringLiteral("[gone]\nDriver=SQLite3\nDatabase=%1\n"
                               "[gonelong]\nDriver=SQLite3\nDatabase=%1\nLongNames=1\n"
                               "[making]\nDriver=SQLite3\nDatabase=%1\nNoCreat=0\n")
                    .arg(missing));
    const struct
    {
        QString Text;
        // Whether the file is there afterwards. The string goes before the data source:
        // "DSN=gone;NoCreat=0" makes the file although the source does not allow it, and
        // "DSN=making;NoCreat=1" refuses although the source does.
        bool Made;
    } cases[] = {
        {QStringLiteral("DRIVER=SQLite3;Database=%1"), false},
        {QStringLiteral("DRIVER=SQLite3;Database=%1;NoCreat=1"), false},
        {QStringLiteral("DRIVER=SQLite3;Database=%1;LongNames=1"), false},
        {QStringLiteral("DRIVER=SQLite3;Database=%1;NoCreat=0"), true},
        {QStringLiteral("DRIVER=SQLite;Database=%1"), false},
        {QStringLiteral("DSN=gone"), false},
        {QStringLiteral("DSN=gonelong"), false},
        {QStringLiteral("DSN=making"), true},
        {QStringLiteral("DSN=gone;NoCreat=0"), true},
        {QStringLiteral("DSN=making;NoCreat=1"), false},
    };
    // The first always goes through the driver manager, the second lets OpenBDELink choose. Both
    // drop the link at once, so no connection is left open when the file is removed for the next
    // run.
    const std::function<void(const QString &)> links[] = {
        [](const QString &Text) { TODBCConnection().Open(Text); },
        [](const QString &Text) { OpenBDELink(Text); },
    };
    for (const auto &testCase : cases) {
        const QString text = testCase.Text.arg(missing);
        for (int link = 0; link < 2; ++link) {
            SCOPED_TRACE(text.toStdString() + (link == 0 ? " (driver manager)" : " (either)"));
            // An earlier case may have made the file, and then a case that should be refused would
            // simply open it. Removing a file that is not there fails without harm, so the result
            // is not looked at.
            QFile::remove(missing);
            if (testCase.Made) {
                EXPECT_NO_THROW(links[link](text));
            } else {
                EXPECT_EQ(ErrorOf([&] { links[link](text); }),
                          SODBCDatabaseFileMissing.arg(missing));
            }
            // Checked after both branches: a refusal must not leave an empty file behind, and a
            // successful opening must have made one.
            EXPECT_EQ(QFile::exists(missing), testCase.Made);
        }
    }
}

} // namespace
