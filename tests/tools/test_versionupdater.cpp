// Applying version updates to live databases: the run texts, the question on
// failing statements, the version mark, and a database made at version 1.00
// brought through three checkpoints with real changes by Execute All.
#include "tools/versions/checkpoints.h"
#include "tools/versions/versionupdater.h"

#include "adapters/ib/ibdatabase.h"
#include "data/connections/adapterregistry.h"
#include "data/connections/databasedescription.h"
#include "data/connections/databases.h"
#include "diagram/document/diagram.h"
#include "rtl/data/dataset.h"
#include "rtl/objects/stringlist.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/schemaobjects.h"
#include "tools/console/sqlutils.h"
#include "ui/log/log.h"

#include "tests/support/errors.h"
#include "tests/support/pgcluster.h"
#include "tests/support/schemabuilder.h"
#include "tests/support/testpaths.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs each test once per engine against a live database. SetUp makes an empty database, the tests
// put update scripts or checkpoints into FSchema, and a TVersionUpdater applies them to FEntry and
// writes to FLog. The engines differ in two ways that the tests branch on: whether a failed update
// is rolled back, and whether the engine takes a script whole or one statement at a time.
class VersionUpdates : public testing::TestWithParam<const char *>
{
protected:
    // Loaded once for the suite; Checkpoint() and the comparison of structures look up the profile
    // of the engine by name.
    static void SetUpTestSuite() { LoadEngineProfiles(nullptr, TestPaths::Dbdefs()); }

    void SetUp() override
    {
        DatabaseDescriptions().Clear();
        // One line per adapter, name before the equals sign and library after it. The name IB\FB
        // must match the AdapterName that NewDatabase() sets for Firebird.
        DBAdapterMap()->SetText(QStringLiteral("IB\\FB=%1\r\nBDE\\ODBC=%2")
                                    .arg(TestPaths::Built("DovIB"), TestPaths::Built("DovBDE")));
        FEngine = QString::fromLatin1(GetParam());
        FSchema.SetTargetDB(FEngine);
        FSchema.SetSchemaName(QStringLiteral("Shop"));
        // Hand-written SQL in the tests names tables without quotes. Firebird folds such names to
        // capitals, so a table created as a quoted "customers" would not be found by SELECT ...
        // FROM customers.
        FSchema.SetEncloseIdentifiersInQuotes(false);
        FDiagram.SetDocument(&FSchema);
        if (FEngine == QStringLiteral("PostgreSQL")) {
            QString problem;
            // A fatal failure in SetUp() keeps the test body from running, so no test goes on
            // without a server or with a null FEntry.
            ASSERT_TRUE(FServer.Start(&problem)) << problem.toStdString();
        }
        FEntry = NewDatabase(QStringLiteral("shop"));
    }
    void TearDown() override
    {
        // Takes the schema out of the diagram before the fixture's members are destroyed.
        FDiagram.SetDocument(nullptr);
        DatabaseDescriptions().Clear();
    }

    // Makes an empty database of the tested engine and registers a description that connects to
    // it. The list of descriptions owns the entry, so the pointer is good until the list is
    // cleared. Name must differ between calls in one test, as it becomes the file or database
    // name.
    TDovDatabaseDescription *NewDatabase(const QString &Name)
    {
        auto *entry = DatabaseDescriptions().Add(std::make_unique<TDovDatabaseDescription>());
        entry->DatabaseName = Name;
        entry->TargetDB = FEngine;
        if (FEngine == QStringLiteral("Firebird")) {
            const QString file = FFolder.filePath(Name + QStringLiteral(".fdb"));
            TIBDatabase().CreateDatabase(file);
            entry->AdapterName = QStringLiteral("IB\\FB");
            entry->ConnectionString = file;
            entry->Params()->SetText(QStringLiteral("User_Name=SYSDBA\r\nPassword=masterkey"));
        } else if (FEngine == QStringLiteral("SQLite")) {
            const QString file = FFolder.filePath(Name + QStringLiteral(".db"));
            // The connection string says NoCreat=1, so the driver will not make a missing file.
            // SQLite takes an empty file as an empty database.
            QFile(file).open(QIODevice::WriteOnly);
            entry->ConnectionString =
                QStringLiteral("DRIVER=SQLite3;Database=%1;NoCreat=1").arg(file);
        } else {
            FServer.CreateDatabase(Name);
            entry->ConnectionString =
                QStringLiteral("DRIVER={PostgreSQL Unicode};Server=127.0.0.1;Port=%1;"
                               "Database=%2;Uid=postgres")
                    .arg(FServer.Port())
                    .arg(Name);
        }
        return entry;
    }

    // Runs a script on the connection; every statement must succeed.
    void RunScript(TDovDatabaseDescription *Entry, const QString &Script)
    {
        // A failing statement is reported through the callback with its message. The failure is
        // not fatal, so the test itself goes on after the script.
        QString status;
        ExecuteSQLScript(Entry, Script, nullptr, status,
                         [](TDovDatabaseDescription *, const QString &Message, int) {
                             ADD_FAILURE() << Message.toStdString();
                             return true;
                         });
    }
    int Count(TDovDatabaseDescription *Entry, const QString &Table)
    {
        std::unique_ptr<TDataSet> rows;
        // The query gives one row with one field, read as the row count.
        Entry->ExecuteSQL(QStringLiteral("SELECT COUNT(*) FROM %1").arg(Table), &rows);
        rows->First();
        return rows->Fields(0)->AsInteger();
    }
    // PostgreSQL runs a whole script itself: a failing statement fails the run.
    bool RunsScriptsItself() const { return FEngine == QStringLiteral("PostgreSQL"); }
    QString LogText() const { return FLog.Lines()->Text(); }
    // The checkpoint of the schema as it stands, fields typed by the profile.
    void Checkpoint(int Minor, const QString &Description)
    {
        // The types have to be set before ProposeCheckpoint() derives the update script from the
        // schema. Minor 2, for example, gives version 1.02 and the stamp 46002.
        GetEngineProfile(FEngine)->UpdateSQLFieldTypes(&FSchema);
        AddCheckpoint(&FDiagram, MakeVersion(1, Minor), 46000 + Minor, Description,
                      ProposeCheckpoint(&FDiagram).UpdateSQL);
    }
    // Answers Yes to every question of the updater, and keeps them.
    static void AnswerYes(TVersionUpdater &Updater, QStringList &Questions)
    {
        // Questions is captured by reference, so the list has to exist for as long as the updater
        // may ask.
        Updater.OnStatementError = [&Questions](const QString &Message) {
            Questions << Message;
            return TVersionUpdater::eaYes;
        };
        Updater.OnMarkQuestion = [&Questions](const QString &Text) {
            Questions << Text;
            return true;
        };
    }
    TDatabaseUpdate *AddUpdate(int Major, int Minor, const QString &SQL)
    {
        // The schema owns the update. Scripts written this way skip the checkpoints, so a test can
        // give them failing, empty or repeated content.
        TDatabaseUpdate *update = FSchema.GetUpdates()->Add();
        update->SetVersion(MakeVersion(Major, Minor));
        update->SetSQLScript(SQL);
        return update;
    }

    QString FEngine;
    // Removed with the fixture, after TearDown() has dropped the entries that use the files in it.
    QTemporaryDir FFolder;
    // Started for PostgreSQL only; the other two engines work on files in FFolder.
    TPostgresCluster FServer;
    TDatabaseSchema FSchema;
    TDiagram FDiagram;
    // Owned by DatabaseDescriptions(), not by the fixture.
    TDovDatabaseDescription *FEntry = nullptr;
    TDovLog FLog;
};

TEST_P(VersionUpdates, OneScriptWithAFailingStatementIsRolledBackOrMarkedOnOK)
{
    // The first statement works and the second fails, as no table "missing" exists. Whether t1 is
    // there afterwards tells a rollback from a kept statement.
    AddUpdate(1, 1,
              QStringLiteral("CREATE TABLE t1 (ID INTEGER);\nINSERT INTO missing VALUES (1);\n"));
    TVersionUpdater updater(&FSchema, &FLog);
    QStringList questions;
    AnswerYes(updater, questions);
    updater.SetDatabase(FEntry);
    // A database without a version mark reads as N/A, which makes the script for 1.01 due.
    EXPECT_EQ(VersionToStr(updater.CurrentVersion()), QStringLiteral("N/A"));
    ASSERT_EQ(updater.Updates().size(), 1);
    // Where DDL is transactional the failed update was rolled back whole,
    // and the database is not marked as updated: no question comes. Firebird
    // keeps each statement that went through, and asks.
    const bool rolledBack = FEngine != QStringLiteral("Firebird");
    if (RunsScriptsItself()) {
        // The failing script counts as a run with errors: the mark question
        // comes before the failure is raised.
        EXPECT_THROW(updater.ExecuteAll(), EDatabaseError);
        ASSERT_EQ(questions.size(), rolledBack ? 0 : 1);
        if (!rolledBack) {
            EXPECT_EQ(questions[0], SMarkAsUpdated);
        }
    } else {
        // SQLite asks only about the statement and ends in EAbort, although the answer was Yes.
        // Firebird asks about the statement and then about the mark, and returns normally.
        if (rolledBack)
            EXPECT_THROW(updater.ExecuteAll(), EAbort);
        else
            updater.ExecuteAll();
        ASSERT_EQ(questions.size(), rolledBack ? 1 : 2);
        EXPECT_TRUE(
            questions[0].startsWith(QStringLiteral("Error occured while performing command: ")));
        if (!rolledBack) {
            EXPECT_EQ(questions[1], SMarkAsUpdated);
        }
    }
    EXPECT_TRUE(LogText().contains(
        QStringLiteral("Update database from version N/A to version 1.01. 1 errors\r\n")));
    // One listed script: no begin and end lines, only the script's own.
    EXPECT_TRUE(LogText().startsWith(
        QStringLiteral("Update database from version N/A to version 1.01\r\n")))
        << LogText().toStdString();
    // The script's opening line and its closing line with the error count. A run of several
    // scripts adds a pair for the whole run.
    EXPECT_EQ(LogText().count(QStringLiteral("Update database from version")), 2);
    EXPECT_EQ(VersionToStr(FEntry->ReadSchemaVersion()),
              rolledBack ? QStringLiteral("N/A") : QStringLiteral("1.01"));
    // The list holds the scripts still due: 1.01 stays in it after a rollback and leaves it once
    // the database is marked.
    EXPECT_EQ(updater.Updates().isEmpty(), !rolledBack);
    // Line breaks and repeated blanks are folded to one blank first, so the way the log wraps the
    // message does not matter.
    EXPECT_EQ(LogText().simplified().contains(SUpdateRolledBack.arg(QStringLiteral("1.01"))),
              rolledBack)
        << LogText().toStdString();
    std::unique_ptr<TDataSet> rows;
    // ErrorOf() gives an empty text when nothing was thrown, so the query succeeds just where t1
    // was kept.
    EXPECT_EQ(
        ErrorOf([&] { FEntry->ExecuteSQL(QStringLiteral("SELECT * FROM t1"), &rows); }).isEmpty(),
        !rolledBack);
}

TEST_P(VersionUpdates, CancelAtTheMarkQuestionStopsTheRunAtTheDatabasesVersion)
{
    // The only statement of 1.01 fails while 1.02 would succeed, so a run that went on past the
    // refused mark would show in the version and in the log.
    AddUpdate(1, 1, QStringLiteral("INSERT INTO missing VALUES (1);\n"));
    AddUpdate(1, 2, QStringLiteral("CREATE TABLE t2 (ID INTEGER);\n"));
    TVersionUpdater updater(&FSchema, &FLog);
    // Yes to all gets the run past the failing statement and on to the mark question, which the
    // next handler refuses.
    updater.OnStatementError = [](const QString &) { return TVersionUpdater::eaYesToAll; };
    updater.OnMarkQuestion = [](const QString &) { return false; };
    updater.SetDatabase(FEntry);
    if (RunsScriptsItself())
        EXPECT_THROW(updater.ExecuteAll(), EDatabaseError);
    else
        EXPECT_THROW(updater.ExecuteAll(), EAbort);
    // The updater and the database must agree: refusing the mark leaves both at the version before
    // the run.
    EXPECT_EQ(VersionToStr(updater.CurrentVersion()), QStringLiteral("N/A"));
    EXPECT_EQ(VersionToStr(FEntry->ReadSchemaVersion()), QStringLiteral("N/A"));
    // Nothing was marked, so both scripts are still due and a later run would start with 1.01
    // again.
    EXPECT_EQ(updater.Updates().size(), 2);
    // The second script never ran: the begin and end lines of the whole run
    // name version 1.02, no script line does.
    EXPECT_EQ(LogText().count(QStringLiteral("Update database from version N/A to version 1.02")),
              2)
        << LogText().toStdString();
    EXPECT_TRUE(LogText().contains(
        QStringLiteral("Update database from version N/A to version 1.02. 1 errors")));
}

// A script with no statements (empty, blanks, comments) sends nothing: the
// run has no errors, asks nothing and sets the version.
TEST_P(VersionUpdates, AScriptWithoutStatementsSetsTheVersion)
{
    // Three ways to hold no statement: no text at all, blanks with line ends, and a comment alone.
    AddUpdate(1, 1, QString());
    AddUpdate(1, 2, QStringLiteral("  \n\n"));
    AddUpdate(1, 3, QStringLiteral("-- nothing to change\n"));
    TVersionUpdater updater(&FSchema, &FLog);
    QStringList questions;
    AnswerYes(updater, questions);
    updater.SetDatabase(FEntry);
    updater.ExecuteAll();
    EXPECT_EQ(questions, QStringList());
    EXPECT_EQ(VersionToStr(FEntry->ReadSchemaVersion()), QStringLiteral("1.03"));
    // Three scripts and the run as a whole each close with an error count, which makes four.
    EXPECT_EQ(LogText().count(QStringLiteral(". 0 errors")), 4) << LogText().toStdString();
    EXPECT_FALSE(LogText().contains(QStringLiteral("failed"))) << LogText().toStdString();
}

TEST_P(VersionUpdates, ASecondScriptOfTheSameVersionIsReported)
{
    AddUpdate(1, 1, QStringLiteral("CREATE TABLE t1 (ID INTEGER);\n"));
    AddUpdate(1, 1, QStringLiteral("CREATE TABLE t2 (ID INTEGER);\n"));
    TVersionUpdater updater(&FSchema, &FLog);
    updater.SetDatabase(FEntry);
    // Both scripts are due at first, since the database is still below 1.01.
    ASSERT_EQ(updater.Updates().size(), 2);
    updater.ExecuteAll();
    // The first script brings the database to 1.01, so the second is no longer newer than it. The
    // log names it, so that its missing changes do not go unnoticed.
    EXPECT_TRUE(LogText().contains(QStringLiteral("The update script of version 1.01 was not run")))
        << LogText().toStdString();
    EXPECT_TRUE(
        LogText().startsWith(QStringLiteral("Update database from version N/A to version 1.01")));
    EXPECT_TRUE(LogText().contains(
        QStringLiteral("Update database from version N/A to version 1.01. 0 errors\r\n")));
    EXPECT_EQ(VersionToStr(FEntry->ReadSchemaVersion()), QStringLiteral("1.01"));
}

TEST_P(VersionUpdates, ThreeCheckpointsBringADatabaseAtOneOhOhToTheLastVersion)
{
    TTableDefinition *customers = AddKeyedTable(FSchema, QStringLiteral("customers"));
    AddField(customers, QStringLiteral("fullname"), ftString, 40);
    AddField(customers, QStringLiteral("score"), ftInteger);
    // This checkpoint comes before the creation script because it also has the profile fill in the
    // SQL types of the fields.
    Checkpoint(0, QStringLiteral("initial"));
    RunScript(FEntry, GetSchemaScript(&FSchema, false, QStringLiteral("today")));
    // Marks the database as 1.00, so that of the four checkpoints just 1.01 to 1.03 are due.
    FEntry->WriteSchemaVersion(MakeVersion(1, 0));
    RunScript(FEntry, QStringLiteral(
                          "INSERT INTO customers (ID, fullname, score) VALUES (1, 'Ann', 5);\n"
                          "INSERT INTO customers (ID, fullname, score) VALUES (2, 'Bob', 7);\n"));

    // A rename has to carry the data over. The query for name further down finds Ann only if the
    // column was not dropped and added anew.
    Field(FSchema, QStringLiteral("customers"), QStringLiteral("fullname"))
        ->SetName(QStringLiteral("name"));
    Checkpoint(1, QStringLiteral("rename"));
    // The second change adds a table together with a foreign key to a table that already holds
    // rows.
    TTableDefinition *orders = AddKeyedTable(FSchema, QStringLiteral("orders"));
    AddField(orders, QStringLiteral("customer_id"), ftInteger);
    AddForeignKey(FSchema, QStringLiteral("fk_orders_customers"), QStringLiteral("orders"),
                  QStringLiteral("customers"), QStringLiteral("customer_id"));
    Checkpoint(2, QStringLiteral("orders"));
    TFieldDefinition *score = Field(FSchema, QStringLiteral("customers"), QStringLiteral("score"));
    score->SetDataType(ftString);
    // The type text still describes an integer; it is cleared and Checkpoint() has the profile set
    // it for a string of 20.
    score->SetSQLFieldType(QString());
    score->SetSize(20);
    Checkpoint(3, QStringLiteral("retype"));

    TVersionUpdater updater(&FSchema, &FLog);
    // No statement may fail here. An error fails the test with its message, and eaNo declines to
    // go on.
    updater.OnStatementError = [](const QString &Message) {
        ADD_FAILURE() << Message.toStdString();
        return TVersionUpdater::eaNo;
    };
    updater.SetDatabase(FEntry);
    ASSERT_EQ(updater.Updates().size(), 3);
    updater.ExecuteAll();
    EXPECT_TRUE(
        LogText().startsWith(QStringLiteral("Update database from version 1.00 to version 1.03")))
        << LogText().toStdString();
    EXPECT_TRUE(LogText().contains(
        QStringLiteral("Update database from version 1.00 to version 1.03. 0 errors")));
    EXPECT_EQ(VersionToStr(FEntry->ReadSchemaVersion()), QStringLiteral("1.03"));
    EXPECT_TRUE(updater.Updates().isEmpty());
    EXPECT_EQ(Count(FEntry, QStringLiteral("customers")), 2);
    std::unique_ptr<TDataSet> rows;
    FEntry->ExecuteSQL(QStringLiteral("SELECT name, score FROM customers ORDER BY ID"), &rows);
    rows->First();
    EXPECT_EQ(rows->Fields(0)->AsString(), QStringLiteral("Ann"));
    // The integer 5 must have become the text 5; blanks that an engine may pad it with are cut
    // off.
    EXPECT_EQ(rows->Fields(1)->AsString().trimmed(), QStringLiteral("5"));

    // The updated database has the structure of one made from the last version.
    TDovDatabaseDescription *fresh = NewDatabase(QStringLiteral("fresh"));
    RunScript(fresh, GetSchemaScript(&FSchema, false, QStringLiteral("today")));
    TDatabaseSchema updated;
    TDatabaseSchema made;
    updated.SetTargetDB(FEngine);
    made.SetTargetDB(FEngine);
    // Both databases are read back in the same way, so that differences between the model and what
    // an engine reports cancel out.
    FEntry->ReverseEngineer(&updated, true);
    fresh->ReverseEngineer(&made, true);
    // The script that would turn the updated structure into the fresh one must be empty, which
    // means that they match.
    EXPECT_EQ(GetEngineProfile(FEngine)->GetUpdateSchemaSQL(&made, &updated).trimmed(), QString());
    // Two schemas read back empty would match as well; the two tables, customers and orders, rule
    // that out.
    EXPECT_EQ(updated.GetTableDefs()->Count(), 2);
}

// An update that makes a table with rows anew keeps the rows of the tables
// whose foreign keys refer to it, also while the connection enforces foreign
// keys and the update runs in one transaction (where SQLite would not turn
// enforcement off, and dropping the table would delete them by cascade).
TEST_P(VersionUpdates, AnUpdateThatRebuildsAReferencedTableKeepsTheRowsReferringToIt)
{
    TTableDefinition *customers = AddKeyedTable(FSchema, QStringLiteral("customers"));
    AddField(customers, QStringLiteral("score"), ftInteger);
    AddField(AddKeyedTable(FSchema, QStringLiteral("orders")), QStringLiteral("customer_id"),
             ftInteger);
    // With a cascading delete the loss would be silent: removing customer 1 would take order 7
    // with it and raise no error.
    AddForeignKey(FSchema, QStringLiteral("fk_orders_customers"), QStringLiteral("orders"),
                  QStringLiteral("customers"), QStringLiteral("customer_id"))
        ->SetDeleteAction(raCascade);
    Checkpoint(0, QStringLiteral("initial"));
    RunScript(FEntry, GetSchemaScript(&FSchema, false, QStringLiteral("today")));
    FEntry->WriteSchemaVersion(MakeVersion(1, 0));
    RunScript(FEntry, QStringLiteral("INSERT INTO customers (ID, score) VALUES (1, 5);\n"
                                     "INSERT INTO orders (ID, customer_id) VALUES (7, 1);\n"));
    // SQLite keeps this setting per connection and normally has it off, so it is switched on
    // through the same entry that the updater uses.
    if (FEngine == QStringLiteral("SQLite"))
        FEntry->ExecuteSQL(QStringLiteral("PRAGMA foreign_keys = ON"));
    TFieldDefinition *score = Field(FSchema, QStringLiteral("customers"), QStringLiteral("score"));
    // SQLite's ALTER TABLE cannot change the type of a column, so there the update has to build
    // customers anew and copy its rows.
    score->SetDataType(ftString);
    score->SetSQLFieldType(QString());
    score->SetSize(20);
    Checkpoint(1, QStringLiteral("retype"));

    TVersionUpdater updater(&FSchema, &FLog);
    updater.OnStatementError = [](const QString &Message) {
        ADD_FAILURE() << Message.toStdString();
        return TVersionUpdater::eaNo;
    };
    updater.SetDatabase(FEntry);
    updater.ExecuteAll();
    EXPECT_EQ(VersionToStr(FEntry->ReadSchemaVersion()), QStringLiteral("1.01"))
        << LogText().toStdString();
    EXPECT_EQ(Count(FEntry, QStringLiteral("customers")), 1);
    // Order 7 is still there, so no cascade ran while customers was replaced.
    EXPECT_EQ(Count(FEntry, QStringLiteral("orders")), 1);
}

// The names serve as parameter, target database and profile name. NewDatabase() treats a name
// other than Firebird or SQLite as PostgreSQL, so a further engine needs a branch of its own
// there.
INSTANTIATE_TEST_SUITE_P(Engines, VersionUpdates,
                         testing::Values("SQLite", "PostgreSQL", "Firebird"));

} // namespace
