/*
 * Checks the life of a Firebird connection object: creating, opening, reopening, closing and
 * dropping a real file. The monitoring tables are queried to see what the engine itself reports,
 * such as page size, character set or number of attachments. Where creating or opening must fail,
 * the test expects an EDatabaseError and then a disconnected object. Temporary folders keep the
 * files of different tests apart.
 */
#include "ibtestdatabase.h"

#include "rtl/text/exceptions.h"

#include <QFileInfo>

#include <functional>

namespace {

using IBDatabase = IBTestDatabase;

struct CreateCase
{
    QString FileName;
    QString User;
    int PageSize;
    QString CharSet;
};

class IBCreateDatabase : public ::testing::TestWithParam<CreateCase>
{
protected:
    // Members are destroyed in reverse order, so the connection ends before the folder and the
    // file in it are removed.
    QTemporaryDir Dir;
    TIBDatabase Database;
};

TEST_P(IBCreateDatabase, CreatesTheFileWithItsSettingsAndStaysConnected)
{
    const CreateCase &testCase = GetParam();
    const QString path = Dir.filePath(testCase.FileName);
    Database.CreateDatabase(path, testCase.User, {}, testCase.PageSize, testCase.CharSet);
    EXPECT_TRUE(Database.Connected());
    EXPECT_TRUE(QFileInfo::exists(path));
    // Both tables hold a single row, so the cross join gives exactly one row with the settings
    // from both.
    const TQueryRows result = Database.Query(
        QStringLiteral("SELECT M.MON$PAGE_SIZE, M.MON$SQL_DIALECT, TRIM(M.MON$OWNER), "
                       "TRIM(D.RDB$CHARACTER_SET_NAME), M.MON$DATABASE_NAME "
                       "FROM MON$DATABASE M CROSS JOIN RDB$DATABASE D"));
    ASSERT_EQ(result.Rows.size(), 1);
    const QVariantList &row = result.Rows.first();
    EXPECT_EQ(row[0], QVariant(qint64(testCase.PageSize)));
    EXPECT_EQ(row[1], QVariant(qint64(3)));
    EXPECT_EQ(row[2], QVariant(testCase.User));
    EXPECT_EQ(row[3], QVariant(testCase.CharSet));
    // File infos are compared instead of strings, so another spelling of the path to the same file
    // still matches.
    EXPECT_EQ(QFileInfo(row[4].toString()), QFileInfo(path));
}

// The second case combines a file name with a blank and non-ASCII letters with an owner other than
// SYSDBA.
INSTANTIATE_TEST_SUITE_P(
    IB, IBCreateDatabase,
    ::testing::Values(CreateCase{QStringLiteral("plain.fdb"), QStringLiteral("SYSDBA"), 8192,
                                 QStringLiteral("UTF8")},
                      CreateCase{QStringLiteral("dätä ünïcode.fdb"), QStringLiteral("OWNER_ONE"),
                                 16384, QStringLiteral("WIN1252")},
                      CreateCase{QStringLiteral("small.fdb"), QStringLiteral("SYSDBA"), 4096,
                                 QStringLiteral("NONE")}));

TEST_F(IBDatabase, CreatingOverAnExistingFileFailsWithTheEngineMessage)
{
    // The file made by SetUp stays on disk, and creating it again must fail and not overwrite it.
    Database.Close();
    try {
        Database.CreateDatabase(Path());
        FAIL() << "no error";
    } catch (const EDatabaseError &error) {
        EXPECT_TRUE(error.Message().contains(Path())) << error.what();
    }
    EXPECT_FALSE(Database.Connected());
}

TEST_F(IBDatabase, ReopensWhatWasCommitted)
{
    Database.Execute(QStringLiteral("CREATE TABLE ITEMS (NAME VARCHAR(20))"));
    Database.Execute(QStringLiteral("INSERT INTO ITEMS VALUES ('kept')"));
    Database.Close();
    EXPECT_FALSE(Database.Connected());
    // Closing a closed object must do nothing. The test sends no COMMIT, so the row found after
    // reopening shows that the work was committed without one.
    Database.Close();

    Database.Open(Path());
    EXPECT_TRUE(Database.Connected());
    EXPECT_EQ(Value(QStringLiteral("SELECT NAME FROM ITEMS")), QVariant(QStringLiteral("kept")));
}

TEST_F(IBDatabase, OpenOfAMissingFileRaisesAndLeavesNoConnection)
{
    Database.Close();
    const QString missing = Path(QStringLiteral("missing.fdb"));
    try {
        Database.Open(missing);
        FAIL() << "no error";
    } catch (const EDatabaseError &error) {
        EXPECT_TRUE(error.Message().contains(missing)) << error.what();
    }
    EXPECT_FALSE(Database.Connected());
    // A failed open must not create the file as a side effect.
    EXPECT_FALSE(QFileInfo::exists(missing));
}

// Text is exchanged in UTF-8 or in a single-byte character set.
TEST_F(IBDatabase, OpenAcceptsUnicodeAndSingleByteCharacterSets)
{
    for (const QString charSet : {"unicode_fss", "WIN1252", "ISO8859_1"}) {
        Database.Close();
        Database.Open(Path(), QStringLiteral("SYSDBA"), {}, charSet);
        // The engine is asked which set this attachment really uses. The lower-case "unicode_fss"
        // must be accepted and reported as UNICODE_FSS.
        EXPECT_EQ(
            Value(QStringLiteral("SELECT TRIM(C.RDB$CHARACTER_SET_NAME) FROM MON$ATTACHMENTS A "
                                 "JOIN RDB$CHARACTER_SETS C "
                                 "ON C.RDB$CHARACTER_SET_ID = A.MON$CHARACTER_SET_ID "
                                 "WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION")),
            QVariant(charSet.toUpper()));
    }
    // The first refused open starts from the connection that the loop above left open, so the
    // check after it also shows that a refusal ends the old connection.
    for (const QString charSet : {"NONE", "SJIS_0208", "WHATEVER"}) {
        try {
            Database.Open(Path(), QStringLiteral("SYSDBA"), {}, charSet);
            FAIL() << "no error";
        } catch (const EDatabaseError &error) {
            EXPECT_EQ(error.Message(), SIBCharSetNotSupported.arg(charSet));
        }
        EXPECT_FALSE(Database.Connected());
    }
}

// Attachments to the test database other than the engine's own.
qint64 UserAttachments(TIBDatabase &Database)
{
    // The connection that asks is counted too, so 1 means that no other attachment is left.
    return Database
        .Query(QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$SYSTEM_FLAG = 0"))
        .Rows.first()
        .first()
        .toLongLong();
}

TEST_F(IBDatabase, OpenOnAConnectedObjectAndTheDestructorEndTheConnection)
{
    {
        TIBDatabase other;
        other.Open(Path());
        EXPECT_EQ(UserAttachments(Database), 2);
        // Opening again replaces the connection of the object. If the old one leaked, the count
        // would be 3.
        other.Open(Path());
        EXPECT_EQ(UserAttachments(Database), 2);
    }
    EXPECT_EQ(UserAttachments(Database), 1);
}

TEST_F(IBDatabase, DropDatabaseRemovesTheFileAndDisconnects)
{
    Database.Execute(QStringLiteral("CREATE TABLE ITEMS (ID INTEGER)"));
    Database.DropDatabase();
    EXPECT_FALSE(Database.Connected());
    EXPECT_FALSE(QFileInfo::exists(Path()));
}

TEST(IBClosedDatabase, EveryOperationNeedingAConnectionRaises)
{
    TIBDatabase database;
    EXPECT_FALSE(database.Connected());
    // Closing an object that was never opened must not raise.
    database.Close();
    const std::function<void()> operations[] = {
        [&] { database.Execute(QStringLiteral("COMMIT")); },
        [&] { database.Query(QStringLiteral("SELECT 1 FROM RDB$DATABASE")); },
        [&] { database.ExecuteScript(QStringLiteral("COMMIT;")); },
        [&] { database.DropDatabase(); },
    };
    // Each call has its own try block and a non-fatal failure, so one operation that does not
    // raise does not hide the rest.
    for (const auto &operation : operations) {
        try {
            operation();
            ADD_FAILURE() << "no error";
        } catch (const EDatabaseError &error) {
            EXPECT_EQ(error.Message(), SDatabaseClosed);
        }
    }
}

} // namespace
