/*
 * Runs statements, queries and a script on a Firebird test database and checks the rows, the error
 * text and the transaction state they leave behind. Tests start from an empty ITEMS table, which
 * the fixture creates through the same Execute that the tests exercise. Changes go through Execute
 * or ExecuteScript, reads through Query, and a failure arrives as EDatabaseError with the
 * statement appended after a line break. The number of open transactions expected after a call is
 * 1, not 0, whether the call succeeded or failed.
 */
#include "ibtestdatabase.h"

#include "rtl/text/exceptions.h"

#include <QStringList>

namespace {

class IBStatements : public IBTestDatabase
{
protected:
    void SetUp() override
    {
        // The base fixture comes first because the CREATE TABLE below runs on its Database.
        IBTestDatabase::SetUp();
        Database.Execute(QStringLiteral("CREATE TABLE ITEMS (ID INTEGER NOT NULL PRIMARY KEY, "
                                        "NAME VARCHAR(20))"));
    }

    // COUNT(*) gives one row even for an empty table, so there is a value to convert, 0 in that
    // case.
    qint64 ItemCount() { return Value(QStringLiteral("SELECT COUNT(*) FROM ITEMS")).toLongLong(); }
};

struct ErrorCase
{
    // True sends the statement through Query, false through Execute.
    bool ByQuery;
    QString SQL;
    QString EngineText; // a part of the engine's message
};

class IBStatementErrors : public IBStatements, public ::testing::WithParamInterface<ErrorCase>
{
};

// Row 1 goes in before the failing statement: it gives the duplicate key cases something to clash
// with, and a final count of 1 shows that the failure neither added nor removed a row.
TEST_P(IBStatementErrors, CarryTheEngineMessageAndTheStatementAndLeaveNoTransaction)
{
    const ErrorCase &testCase = GetParam();
    Database.Execute(QStringLiteral("INSERT INTO ITEMS VALUES (1, 'one')"));
    try {
        if (testCase.ByQuery)
            Database.Query(testCase.SQL);
        else
            Database.Execute(testCase.SQL);
        // FAIL returns from the test, so the checks after the try block run only once an error was
        // caught.
        FAIL() << "no error";
    } catch (const EDatabaseError &error) {
        const QString message = error.Message();
        // An ASSERT, because the cut below takes off a fixed number of characters and would leave
        // nonsense if the statement were not at the end.
        ASSERT_TRUE(message.endsWith(u'\n' + testCase.SQL)) << error.what();
        // The extra 1 is the line break. For "SELEC 1 FROM RDB$DATABASE", 25 characters, 26 are
        // cut off.
        const QString engineMessage = message.chopped(testCase.SQL.size() + 1);
        EXPECT_FALSE(engineMessage.isEmpty());
        // Searched only after the statement is cut off: NO_SUCH_TABLE also stands in the SQL
        // itself and would be found there whatever the engine said.
        EXPECT_TRUE(engineMessage.contains(testCase.EngineText)) << error.what();
    }
    EXPECT_EQ(OpenTransactions(), 1);
    // For the EXECUTE BLOCK case this shows that the whole block is undone: row 2 goes in before
    // the clash, and would make the count 2 if it stayed.
    EXPECT_EQ(ItemCount(), 1);
}

// The last case is a valid INSERT that would succeed through Execute. It fails because Query must
// refuse to write, which the engine reports as "read-only".
INSTANTIATE_TEST_SUITE_P(
    IB, IBStatementErrors,
    ::testing::Values(ErrorCase{false, QStringLiteral("SELEC 1 FROM RDB$DATABASE"),
                                QStringLiteral("Token unknown")},
                      ErrorCase{false, QStringLiteral("INSERT INTO NO_SUCH_TABLE VALUES (1)"),
                                QStringLiteral("NO_SUCH_TABLE")},
                      ErrorCase{false, QStringLiteral("CREATE TABLE ITEMS (ID INTEGER)"),
                                QStringLiteral("ITEMS")},
                      ErrorCase{false, QStringLiteral("INSERT INTO ITEMS VALUES (1, 'again')"),
                                QStringLiteral("PRIMARY or UNIQUE KEY")},
                      ErrorCase{false,
                                QStringLiteral("EXECUTE BLOCK AS BEGIN\n"
                                               "  INSERT INTO ITEMS VALUES (2, 'two');\n"
                                               "  INSERT INTO ITEMS VALUES (1, 'clash');\n"
                                               "END"),
                                QStringLiteral("PRIMARY or UNIQUE KEY")},
                      ErrorCase{true, QStringLiteral("SELECT NO_SUCH_COLUMN FROM ITEMS"),
                                QStringLiteral("NO_SUCH_COLUMN")},
                      ErrorCase{true, QStringLiteral("INSERT INTO ITEMS VALUES (3, 'three')"),
                                QStringLiteral("read-only")}));

TEST_F(IBStatements, ExecuteCommitsEachStatement)
{
    // RETURNING makes the INSERT hand back a value, which Execute must cope with although nobody
    // reads it.
    Database.Execute(QStringLiteral("INSERT INTO ITEMS VALUES (1, 'one') RETURNING ID"));
    Database.Execute(QStringLiteral("UPDATE ITEMS SET NAME = 'uno' WHERE ID = 1"));
    EXPECT_EQ(OpenTransactions(), 1);
    // A second connection sees only committed changes, so finding 'uno' here proves that both the
    // INSERT and the UPDATE were committed.
    TIBDatabase other;
    other.Open(Path());
    EXPECT_EQ(other.Query(QStringLiteral("SELECT NAME FROM ITEMS")).Rows,
              QList<QVariantList>{{QStringLiteral("uno")}});
}

TEST_F(IBStatements, ParametersMustMatchTheMarkersAndFitTheirTypes)
{
    const QString insert = QStringLiteral("INSERT INTO ITEMS VALUES (?, ?)");
    // The result is the number of rows changed. The quote in "it's" needs no doubling, since the
    // value travels apart from the SQL.
    EXPECT_EQ(Database.Execute(insert, {{TVariant(1)}, {TVariant(QStringLiteral("it's"))}}), 1);
    // Gives the first line of the error, without the statement that follows it, or an empty string
    // when nothing was thrown. The comparison with "" further down depends on that.
    const auto message = [&](const TDovBoundValues &Params) {
        try {
            Database.Execute(insert, Params);
        } catch (const EDatabaseError &error) {
            return error.Message().section(u'\n', 0, 0);
        }
        return QString();
    };
    EXPECT_EQ(message({{TVariant(2)}}), "The statement has 2 parameters, but 1 values were given");
    EXPECT_EQ(message({{TVariant(2)}, {TVariant(QString(40000, u'x'))}}),
              "The value of parameter 2 is too long (40000 bytes)");
    // A value the column cannot take is the engine's error, not a changed statement.
    EXPECT_NE(message({{TVariant(QStringLiteral("2 OR 1 = 1"))}, {TVariant(QStringLiteral("x"))}}),
              "");
    // Still only the row from the first call, so none of the three refused calls inserted
    // anything.
    EXPECT_EQ(ItemCount(), 1);
    EXPECT_EQ(OpenTransactions(), 1);
}

TEST_F(IBStatements, ExecuteRunsASelectWithoutReadingIt)
{
    Database.Execute(QStringLiteral("SELECT * FROM ITEMS"));
    EXPECT_EQ(OpenTransactions(), 1);
}

TEST_F(IBStatements, QueryGivesAliasNamesAndRowsInOrder)
{
    // The rows go in as 2, 1, 3, which is neither ascending nor descending, so the expected 3, 2,
    // 1 can only come from ORDER BY.
    Database.Execute(QStringLiteral("INSERT INTO ITEMS VALUES (2, 'two')"));
    Database.Execute(QStringLiteral("INSERT INTO ITEMS VALUES (1, 'one')"));
    Database.Execute(QStringLiteral("INSERT INTO ITEMS VALUES (3, 'three')"));
    // The aliases cover three forms: quoted with mixed case, quoted without AS and with letters
    // outside ASCII, and unquoted on a computed column.
    const TQueryRows result = Database.Query(
        QStringLiteral("SELECT ID AS \"Key\", NAME \"nämé\", ID * 10 AS TENFOLD FROM ITEMS "
                       "ORDER BY ID DESC"));
    EXPECT_EQ(result.Columns, QStringList({QStringLiteral("Key"), QStringLiteral("nämé"),
                                           QStringLiteral("TENFOLD")}));
    const QList<QVariantList> expected = {
        {qint64(3), QStringLiteral("three"), qint64(30)},
        {qint64(2), QStringLiteral("two"), qint64(20)},
        {qint64(1), QStringLiteral("one"), qint64(10)},
    };
    EXPECT_EQ(result.Rows, expected);
}

TEST_F(IBStatements, QueryWithoutRowsKeepsTheColumns)
{
    const TQueryRows result = Database.Query(QStringLiteral("SELECT ID, NAME FROM ITEMS"));
    EXPECT_EQ(result.Columns, QStringList({QStringLiteral("ID"), QStringLiteral("NAME")}));
    EXPECT_TRUE(result.Rows.isEmpty());
}

TEST_F(IBStatements, QueryOfASelectableBlockFetchesEveryRow)
{
    // Not a SELECT, yet it returns rows: SUSPEND hands out the current N, so two of them must give
    // two rows.
    const TQueryRows result =
        Database.Query(QStringLiteral("EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN\n"
                                      "  N = 1; SUSPEND;\n"
                                      "  N = 2; SUSPEND;\n"
                                      "END"));
    EXPECT_EQ(result.Columns, QStringList{QStringLiteral("N")});
    EXPECT_EQ(result.Rows, (QList<QVariantList>{{qint64(1)}, {qint64(2)}}));
}

} // namespace

TEST_F(IBStatements, TableCanBeDroppedRightAfterItsRowsWereDeleted)
{
    // Deleting the row of M also deletes both rows of D through the cascade. D is dropped before M
    // because its foreign key refers to M.
    Database.ExecuteScript(QStringLiteral(
        "CREATE TABLE M (ID INTEGER NOT NULL PRIMARY KEY);\n"
        "CREATE TABLE D (ID INTEGER NOT NULL PRIMARY KEY, M_ID INTEGER REFERENCES M (ID) "
        "ON DELETE CASCADE);\n"
        "INSERT INTO M VALUES (1);\nINSERT INTO D VALUES (1, 1);\nINSERT INTO D VALUES (2, 1);\n"
        "DELETE FROM M;\nDROP TABLE D;\nDROP TABLE M;\n"));
    // Unquoted names are stored in upper case in the system tables, hence 'M' and 'D'. No row left
    // means that both drops took effect.
    EXPECT_EQ(Database
                  .Query(QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS "
                                        "WHERE RDB$RELATION_NAME IN ('M', 'D')"))
                  .Rows.size(),
              0);
}
