/*
 * Tests how a script is cut into statements and run. One body with a trigger and procedures is run
 * under several ways of setting the terminator, and each must leave the same rows. The other tests
 * cover failure: a statement the engine rejects stops the script where it stands, while an
 * unusable SET TERM line is refused before the first statement runs.
 */
#include "ibtestdatabase.h"

#include "rtl/text/exceptions.h"

#include <QStringList>

namespace {

using IBScript = IBTestDatabase;

// A table, a trigger and procedures whose bodies hold ";", run and used.
const QString ScriptBody =
    QStringLiteral("CREATE TABLE ITEMS (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(30), "
                   "NAME_UPPER VARCHAR(30))^\n"
                   "CREATE TRIGGER ITEMS_BI FOR ITEMS ACTIVE BEFORE INSERT POSITION 0 AS\n"
                   "BEGIN\n"
                   "  NEW.NAME_UPPER = UPPER(NEW.NAME);\n"
                   "END^\n"
                   "/* a comment; with a delimiter ^ inside */\n"
                   "CREATE PROCEDURE ADD_ITEM (AID INTEGER, ANAME VARCHAR(30)) AS\n"
                   "BEGIN\n"
                   "  INSERT INTO ITEMS (ID, NAME) VALUES (:AID, :ANAME);\n"
                   "  INSERT INTO ITEMS (ID, NAME) VALUES (:AID + 100, :ANAME || '; too');\n"
                   "END^\n"
                   "CREATE PROCEDURE ITEM_COUNT RETURNS (N INTEGER) AS\n"
                   "BEGIN\n"
                   "  SELECT COUNT(*) FROM ITEMS INTO :N;\n"
                   "END^\n"
                   "EXECUTE PROCEDURE ADD_ITEM(1, 'tea')^\n"
                   "COMMIT WORK^\n"
                   "EXECUTE PROCEDURE ADD_ITEM(2, 'café')^\n");

// The parameter is a whole script, so a new way to set the terminator needs only another value in
// the list below.
class IBScriptForms : public IBTestDatabase, public ::testing::WithParamInterface<QString>
{
};

TEST_P(IBScriptForms, RunsEveryStatementInOrder)
{
    Database.ExecuteScript(GetParam());
    const TQueryRows items =
        Database.Query(QStringLiteral("SELECT ID, NAME, NAME_UPPER FROM ITEMS ORDER BY ID"));
    // ADD_ITEM inserts two rows per call: for (1, 'tea') these are 1 'tea' and 101 'tea; too', so
    // two calls give four rows. The third column is filled by the trigger. The semicolon inside
    // the text shows that the literal was not cut.
    const QList<QVariantList> expected = {
        {qint64(1), QStringLiteral("tea"), QStringLiteral("TEA")},
        {qint64(2), QStringLiteral("café"), QStringLiteral("CAFÉ")},
        {qint64(101), QStringLiteral("tea; too"), QStringLiteral("TEA; TOO")},
        {qint64(102), QStringLiteral("café; too"), QStringLiteral("CAFÉ; TOO")},
    };
    EXPECT_EQ(items.Rows, expected);
    const TQueryRows count = Database.Query(QStringLiteral("EXECUTE PROCEDURE ITEM_COUNT"));
    EXPECT_EQ(count.Columns, QStringList{QStringLiteral("N")});
    EXPECT_EQ(count.Rows, QList<QVariantList>{{qint64(4)}});
    // The count includes the transaction of the query that asks, so 1 means that the script left
    // none open, although some forms do not end with a COMMIT.
    EXPECT_EQ(OpenTransactions(), 1);
}

// The first form names the delimiter in a leading comment and the others use SET TERM. In the "$$"
// form every caret is replaced, the one inside the comment too, so a terminator within a comment
// is covered in each form.
INSTANTIATE_TEST_SUITE_P(
    IB, IBScriptForms,
    ::testing::Values(
        QStringLiteral("-- ## TargetDB: Firebird; Delimiter: \"^\";\n") + ScriptBody,
        QStringLiteral("SET TERM ^ ;\n") + ScriptBody + QStringLiteral("SET TERM ; ^\nCOMMIT;\n"),
        // Firebird has no dollar quotes: "$$" is a terminator like any other.
        QStringLiteral("SET TERM $$ ;\n") +
            QString(ScriptBody).replace(u'^', QStringLiteral("$$")) +
            QStringLiteral("SET TERM ; $$\nCOMMIT;\n"),
        // As isql reads it: a statement on the line of SET TERM, after the
        // present terminator, runs with the new one.
        QStringLiteral("SET TERM ^ ; ") + ScriptBody + QStringLiteral("SET TERM ; ^ COMMIT;\n")));

TEST_F(IBScript, StopsAtTheFirstFailingStatementAndNamesIt)
{
    const QString failing = QStringLiteral("INSERT INTO NO_SUCH_TABLE VALUES (2)");
    const QString script = QStringLiteral("CREATE TABLE ITEMS (ID INTEGER);\n"
                                          "INSERT INTO ITEMS VALUES (1);\n") +
                           failing + QStringLiteral(";\nINSERT INTO ITEMS VALUES (3);\n");
    try {
        Database.ExecuteScript(script);
        FAIL() << "no error";
    } catch (const EDatabaseError &error) {
        // The message must end with the failing statement alone, without its terminator or the
        // rest of the script.
        EXPECT_TRUE(error.Message().endsWith(u'\n' + failing)) << error.what();
    }
    // Row 1 was inserted before the failure and stays, so the script is not undone as a whole. Row
    // 3 comes after it and must be absent.
    EXPECT_EQ(Database.Query(QStringLiteral("SELECT ID FROM ITEMS")).Rows,
              QList<QVariantList>{{qint64(1)}});
}

// A SET TERM line that names no terminator, or one that could never end a
// statement, is refused with a clear error before anything runs.
TEST_F(IBScript, SetTermWithoutAUsableTerminatorRunsNothing)
{
    // The cases are a line with no terminator, one that reads as a complete quoted text, and a
    // lone quote that would open a text. The last two errors repeat the refused terminator as it
    // was written.
    const struct
    {
        QString Line;
        QString Error;
    } cases[] = {
        {QStringLiteral("SET TERM"),
         QStringLiteral("SET TERM without a new terminator: statements still end with \";\"")},
        {QStringLiteral("SET TERM 'x' ;"),
         QStringLiteral("SET TERM 'x': a script reads 'x' as a quoted text or a comment, never as "
                        "the end of a statement; statements still end with \";\"")},
        {QStringLiteral("SET TERM ' ;"),
         QStringLiteral("SET TERM ': a script reads ' as a quoted text or a comment, never as the "
                        "end of a statement; statements still end with \";\"")},
    };
    for (const auto &c : cases) {
        // A valid CREATE TABLE stands before the bad line, so a runner that checked statements one
        // at a time would already have created ITEMS.
        const QString script = QStringLiteral("CREATE TABLE ITEMS (ID INTEGER);\n") + c.Line +
                               QStringLiteral("\nCREATE PROCEDURE P AS BEGIN END;\n");
        try {
            Database.ExecuteScript(script);
            ADD_FAILURE() << "no error: " << c.Line.toStdString();
        } catch (const EDatabaseError &error) {
            EXPECT_EQ(error.Message(), c.Error);
        }
        // The catalog is asked instead of the table, because selecting from a missing table would
        // itself raise an error. A count of 0 shows that the first statement did not run.
        EXPECT_EQ(Database
                      .Query(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS "
                                            "WHERE RDB$RELATION_NAME = 'ITEMS'"))
                      .Rows,
                  QList<QVariantList>{{qint64(0)}})
            << c.Line.toStdString();
    }
}

} // namespace
