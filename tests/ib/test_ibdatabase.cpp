#include "ibtestdatabase.h"

#include "rtl/exceptions.h"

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
    QTemporaryDir Dir;
    TIBDatabase Database;
};

TEST_P(IBCreateDatabase, CreatesTheFileWithItsSettingsAndStaysConnected)
{
    const CreateCase &Case = GetParam();
    const QString Path = Dir.filePath(Case.FileName);
    Database.CreateDatabase(Path, Case.User, {}, Case.PageSize, Case.CharSet);
    EXPECT_TRUE(Database.Connected());
    EXPECT_TRUE(QFileInfo::exists(Path));
    const TQueryRows Result = Database.Query(
        QStringLiteral("SELECT M.MON$PAGE_SIZE, M.MON$SQL_DIALECT, TRIM(M.MON$OWNER), "
                       "TRIM(D.RDB$CHARACTER_SET_NAME), M.MON$DATABASE_NAME "
                       "FROM MON$DATABASE M CROSS JOIN RDB$DATABASE D"));
    ASSERT_EQ(Result.Rows.size(), 1);
    const QVariantList &Row = Result.Rows.first();
    EXPECT_EQ(Row[0], QVariant(qint64(Case.PageSize)));
    EXPECT_EQ(Row[1], QVariant(qint64(3)));
    EXPECT_EQ(Row[2], QVariant(Case.User));
    EXPECT_EQ(Row[3], QVariant(Case.CharSet));
    EXPECT_EQ(QFileInfo(Row[4].toString()), QFileInfo(Path));
}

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
    Database.Close();
    try {
        Database.CreateDatabase(Path());
        FAIL() << "no error";
    } catch (const EDatabaseError &Error) {
        EXPECT_TRUE(Error.Message().contains(Path())) << Error.what();
    }
    EXPECT_FALSE(Database.Connected());
}

TEST_F(IBDatabase, ReopensWhatWasCommitted)
{
    Database.Execute(QStringLiteral("CREATE TABLE ITEMS (NAME VARCHAR(20))"));
    Database.Execute(QStringLiteral("INSERT INTO ITEMS VALUES ('kept')"));
    Database.Close();
    EXPECT_FALSE(Database.Connected());
    Database.Close();

    Database.Open(Path());
    EXPECT_TRUE(Database.Connected());
    EXPECT_EQ(Value(QStringLiteral("SELECT NAME FROM ITEMS")), QVariant(QStringLiteral("kept")));
}

TEST_F(IBDatabase, OpenOfAMissingFileRaisesAndLeavesNoConnection)
{
    Database.Close();
    const QString Missing = Path(QStringLiteral("missing.fdb"));
    try {
        Database.Open(Missing);
        FAIL() << "no error";
    } catch (const EDatabaseError &Error) {
        EXPECT_TRUE(Error.Message().contains(Missing)) << Error.what();
    }
    EXPECT_FALSE(Database.Connected());
    EXPECT_FALSE(QFileInfo::exists(Missing));
}

TEST_F(IBDatabase, OpenAcceptsOnlyUTF8ConnectionCharacterSets)
{
    Database.Close();
    Database.Open(Path(), QStringLiteral("SYSDBA"), {}, QStringLiteral("unicode_fss"));
    EXPECT_EQ(Value(QStringLiteral("SELECT TRIM(C.RDB$CHARACTER_SET_NAME) FROM MON$ATTACHMENTS A "
                                   "JOIN RDB$CHARACTER_SETS C "
                                   "ON C.RDB$CHARACTER_SET_ID = A.MON$CHARACTER_SET_ID "
                                   "WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION")),
              QVariant(QStringLiteral("UNICODE_FSS")));

    try {
        Database.Open(Path(), QStringLiteral("SYSDBA"), {}, QStringLiteral("WIN1252"));
        FAIL() << "no error";
    } catch (const EDatabaseError &Error) {
        EXPECT_EQ(Error.Message(), SIBCharSetNotUTF8.arg(QStringLiteral("WIN1252")));
    }
    EXPECT_FALSE(Database.Connected());
}

// Attachments to the test database other than the engine's own.
qint64 UserAttachments(TIBDatabase &Database)
{
    return Database
        .Query(QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$SYSTEM_FLAG = 0"))
        .Rows.first()
        .first()
        .toLongLong();
}

TEST_F(IBDatabase, OpenOnAConnectedObjectAndTheDestructorEndTheConnection)
{
    {
        TIBDatabase Other;
        Other.Open(Path());
        EXPECT_EQ(UserAttachments(Database), 2);
        Other.Open(Path());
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
    TIBDatabase Database;
    EXPECT_FALSE(Database.Connected());
    Database.Close();
    const std::function<void()> Operations[] = {
        [&] { Database.Execute(QStringLiteral("COMMIT")); },
        [&] { Database.Query(QStringLiteral("SELECT 1 FROM RDB$DATABASE")); },
        [&] { Database.ExecuteScript(QStringLiteral("COMMIT;")); },
        [&] { Database.DropDatabase(); },
    };
    for (const auto &Operation : Operations) {
        try {
            Operation();
            ADD_FAILURE() << "no error";
        } catch (const EDatabaseError &Error) {
            EXPECT_EQ(Error.Message(), SDatabaseClosed);
        }
    }
}

} // namespace
