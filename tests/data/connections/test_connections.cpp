/*
 * Drives connection entries of the global list through a recording adapter library and checks
 * which calls reach it, in what order and with what text. The fixture gives each test one entry
 * that is mapped to that library but not yet connected; a command sent through it opens the
 * connection by itself. Calls() hands over what the library noted and empties the record, so an
 * expected text covers just the steps since the last look. External entries go to the
 * OnDatabaseVerb handler instead. The list, its handlers and the adapter map are global, so state
 * set by one test can reach the next.
 */
#include "data/connections/adapterregistry.h"
#include "data/connections/databasedescription.h"
#include "data/connections/databases.h"
#include "data/memory/fetchdataset.h"

#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/tabledefinition.h"

#include "rtl/data/dataset.h"
#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"

#include "tests/support/errors.h"

#include <gtest/gtest.h>

#include "tests/support/testpaths.h"
#include <QCoreApplication>
#include <QTimer>

namespace {

// Must equal what the library's adapter returns from GetAdapterName, as it is both the key in the
// adapter map and the name looked up in the loaded library.
const QString RecorderName = QStringLiteral("REC\\TEST");

// The library is mapped by its bare file name: it lies beside the test
// program, which stands in for the program's folder.
class Connections : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LoadEngineProfiles(nullptr, TestPaths::TestData()); }
    static void TearDownTestSuite() { FreeEngineProfiles(nullptr); }

    void SetUp() override
    {
        DatabaseDescriptions().Clear();
        // SetText replaces the whole map, so names that an earlier test added, such as EMPTY or
        // MISSING, are gone.
        DBAdapterMap()->SetText(RecorderName + "=" + TestPaths::Built("RecorderFile"));
        DatabaseDescriptions().ApplicationErrorHandler = [this](const Exception &e) {
            FErrors << e.Message();
        };
        // The version commands are preceded by command 7 with this name, which VersionCommands
        // finds in the record.
        DatabaseDescriptions().DocumentSystemTableName = [] { return QStringLiteral("VERSIONS"); };
        // The list owns the entry; FEntry is a plain pointer, good until the list is cleared or
        // the entry deleted.
        FEntry = DatabaseDescriptions().Add(std::make_unique<TDovDatabaseDescription>());
        FEntry->DatabaseName = "Test";
        FEntry->AdapterName = RecorderName;
        FEntry->ConnectionString = "db";
        FEntry->TargetDB = "Recorder";
        FEntry->OnConnectionChange = [this](TDovDatabaseDescription *) { ++FChanges; };
        Calls(); // forget the calls of earlier tests
    }
    void TearDown() override
    {
        // Clearing comes before the handlers are taken away: an entry that is still open closes
        // here, and a failing close script still needs somewhere to report its error.
        DatabaseDescriptions().Clear();
        DatabaseDescriptions().ApplicationErrorHandler = nullptr;
        DatabaseDescriptions().DocumentSystemTableName = nullptr;
        // A test's handler may refer to locals of that test, so it must not stay behind in the
        // global list.
        DatabaseDescriptions().OnDatabaseVerb = nullptr;
    }

    // The calls the library received since the last look (the record is
    // read through a connection of its own, whose open is left out).
    QString Calls()
    {
        // The library answers command 100 before it checks the handle, so 0 will do. The helper's
        // open is the last line of the record and is cut off: "close 3" followed by that open
        // gives "close 3", and the open alone gives an empty text. Each look uses up a handle
        // number, so tests take the number from the entry instead of expecting a fixed one.
        auto adapter = FindDBAdapter(RecorderName, true);
        TDovCommandData data;
        adapter->OpenConnection("", "", "log", "");
        adapter->ExecuteCommand(0, 100, data);
        return VarToStr(data.Value).section('\n', 0, -2); // without the helper's own open
    }

    TDovDatabaseDescription *FEntry = nullptr;
    QStringList FErrors;
    int FChanges = 0;
};

// Calls() in SetUp has already loaded the library, so the count is 1 before the entry connects,
// and connecting must find the same library again.
TEST_F(Connections, LibraryIsLoadedOnceByItsRelativePath)
{
    ASSERT_EQ(DBLibraries().size(), 1u);
    EXPECT_EQ(DBLibraries()[0]->FileName(), TestPaths::Built("RecorderFile"));
    FEntry->SetConnected(true);
    EXPECT_EQ(DBLibraries().size(), 1u);
    TStringList names, paths;
    // The flag chooses between the adapters' names and the files of their libraries.
    GetDBAdapterList(&names, true);
    GetDBAdapterList(&paths, false);
    EXPECT_EQ(names.Text(), RecorderName + "\r\n");
    EXPECT_EQ(paths.Text(), TestPaths::Built("RecorderFile") + "\r\n");
    EXPECT_TRUE(ResolveLibraryPath("x.so").startsWith(QCoreApplication::applicationDirPath()));
    EXPECT_EQ(ResolveLibraryPath("/abs/x.so"), "/abs/x.so");
}

// A name without a line in the map and a name mapped to blanks both come out as an empty path, and
// the refusal leaves the entry closed with no change event.
TEST_F(Connections, UnmappedAdapterIsRefusedBeforeLoading)
{
    FEntry->AdapterName = "NO\\SUCH";
    EXPECT_EQ(ErrorOf([&] { FEntry->SetConnected(true); }),
              "Unable to load Dovetta Database Adapter library \"\"");
    DBAdapterMap()->Add("EMPTY=  ");
    FEntry->AdapterName = "EMPTY";
    EXPECT_EQ(ErrorOf([&] { FEntry->SetConnected(true); }),
              "Unable to load Dovetta Database Adapter library \"\"");
    EXPECT_FALSE(FEntry->Connected());
    EXPECT_EQ(FChanges, 0);
}

// Neither failure may leave a library in the list, whether the file loads but lacks the function
// that hands over adapters or is not there at all.
TEST_F(Connections, LibraryWithoutTheExportOrNoSuchFile)
{
    DBAdapterMap()->Add(QString("NOEXPORT=") + TestPaths::Built("RtlLibrary"));
    DBAdapterMap()->Add("MISSING=/no/such/library.so");
    const size_t before = DBLibraries().size();
    FEntry->AdapterName = "NOEXPORT";
    EXPECT_EQ(ErrorOf([&] { FEntry->SetConnected(true); }),
              QString("Unable to load Dovetta Database Adapter library \"%1\"")
                  .arg(TestPaths::Built("RtlLibrary")));
    FEntry->AdapterName = "MISSING";
    // Only the start is compared, since further text may follow the path.
    EXPECT_TRUE(ErrorOf([&] { FEntry->SetConnected(true); })
                    .startsWith("Unable to load Dovetta Database Adapter library "
                                "\"/no/such/library.so\""));
    EXPECT_EQ(DBLibraries().size(), before);
}

// The map only leads to the file. The adapter is then sought by the name it gives itself,
// REC\TEST, so another key for the same file finds the library but no adapter.
TEST_F(Connections, LoadedLibraryWithoutThatName)
{
    DBAdapterMap()->Add(QString("RENAMED=") + TestPaths::Built("RecorderFile"));
    FEntry->AdapterName = "RENAMED";
    EXPECT_EQ(ErrorOf([&] { FEntry->SetConnected(true); }), "Database adapter not found: RENAMED");
}

// A handle of 0 means refused and gets a message with the entry's name, while an exception from
// the adapter arrives with its own text. Both leave the entry closed, and the entry does not hold
// on to the adapter after the exception.
TEST_F(Connections, OpenFailures)
{
    FEntry->ConnectionString = "refuse";
    EXPECT_EQ(ErrorOf([&] { FEntry->SetConnected(true); }),
              "Unable to open connection to database: Test");
    EXPECT_FALSE(FEntry->Connected());
    FEntry->ConnectionString = "raise";
    EXPECT_EQ(ErrorOf([&] { FEntry->SetConnected(true); }), "server down");
    EXPECT_FALSE(FEntry->Connected());
    EXPECT_EQ(FEntry->Adapter(), nullptr);
    EXPECT_EQ(FChanges, 0);
}

// The parameters travel as one comma-separated text in which an item with a blank is quoted. The
// close script must run before the close, while the handle is still valid.
TEST_F(Connections, ConnectRunsTheScriptsAndClosing)
{
    FEntry->Params()->SetText("User Name=me\r\nRole=R");
    FEntry->SetAfterOpenScript("set role");
    FEntry->SetBeforeCloseScript("commit");
    FEntry->SetConnected(true);
    FEntry->SetConnected(true); // no change: no event, no script
    EXPECT_EQ(FChanges, 1);
    // Taken while the connection is open, for comparison with the close line of the record.
    const int handle = FEntry->Handle;
    FEntry->SetConnected(false);
    FEntry->SetConnected(false);
    EXPECT_EQ(FChanges, 2);
    EXPECT_EQ(Calls(), QString("open Test db \"User Name=me\",Role=R\ncmd 5 set role\n"
                               "cmd 5 commit\nclose %1")
                           .arg(handle));
}

// Script errors go to ApplicationErrorHandler and not to the caller, so a bad close script cannot
// keep a connection open and a bad open script does not undo the opening.
TEST_F(Connections, FailingBeforeCloseScriptStillCloses)
{
    FEntry->SetBeforeCloseScript("fail now");
    FEntry->SetConnected(true);
    FEntry->SetConnected(false);
    EXPECT_FALSE(FEntry->Connected());
    ASSERT_EQ(FErrors.size(), 1);
    EXPECT_EQ(FErrors[0], "Error executing before close connection script with message:\r\n"
                          "Data Adapter Error: syntax error\r\n"
                          "Check autorun SQL scripts in connection properties.");
    FEntry->SetAfterOpenScript("raise it");
    FEntry->SetConnected(true);
    EXPECT_TRUE(FEntry->Connected());
    EXPECT_TRUE(FErrors[1].startsWith("Error executing after open connection script"));
}

// The result variable is filled only when the command yields rows, either as a dataset or as a
// packet. The packet holds name, type, size and then the values for each column, so its five cells
// per column make two rows.
TEST_F(Connections, ExecuteSQLHandsOverTheDataset)
{
    std::unique_ptr<TDataSet> result;
    FEntry->ExecuteSQL("select 42", &result);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->Fields(0)->AsInteger(), 42);
    // Emptied first, so that the check after the update shows what this call did.
    result.reset();
    FEntry->ExecuteSQL("update t set x = 1", &result);
    EXPECT_FALSE(result);
    FEntry->ExecuteSQL("select 1"); // a dataset nobody asked for is freed
    FEntry->ExecuteSQL("packet", &result);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->RecordCount(), 2);
    EXPECT_EQ(result->Fields(0)->FieldName(), "N");
    EXPECT_EQ(result->Fields(1)->AsInteger(), 1);
    result.reset();
    // A return code other than 0 becomes an error with the text the adapter left in the data,
    // while a raised error keeps its own text. Neither closes the connection.
    EXPECT_EQ(ErrorOf([&] { FEntry->ExecuteSQL("fail here"); }),
              "Data Adapter Error: syntax error");
    EXPECT_TRUE(FEntry->Connected());
    EXPECT_EQ(ErrorOf([&] { FEntry->ExecuteSQL("raise here"); }), "raised inside");
    EXPECT_TRUE(FEntry->Connected());
}

// An adapter that knows no cursors is sent the plain command; the result is
// the program's own copy all the same.
TEST_F(Connections, OpenResultWithoutCursorsRunsThePlainCommand)
{
    std::unique_ptr<TDataSet> result;
    FEntry->OpenResult("select 42", result);
    // The recorder's own dataset is a TMemoryDataSet, so this type shows that the rows were
    // copied.
    ASSERT_TRUE(qobject_cast<TDovFetchDataSet *>(result.get()));
    EXPECT_EQ(result->RecordCount(), 1);
    EXPECT_EQ(result->Fields(0)->AsInteger(), 42);
    EXPECT_TRUE(Calls().endsWith("cmd 5 select 42")) << Calls().toStdString();
    // The variable still holds the first result, and OpenResult must empty it when there are no
    // rows.
    FEntry->OpenResult("update t set x = 1", result);
    EXPECT_FALSE(result);
}

// Running a command processes events, so other code can reach the entry halfway through. Closing
// it, deleting it and starting a second command are each refused until the command ends.
TEST_F(Connections, EventsDuringACommandCannotCloseTheConnection)
{
    // Opened before the timer is set, so that the timer fires inside the command and not during
    // the opening.
    FEntry->SetConnected(true);
    QString refused;
    QTimer::singleShot(0, [&] {
        refused = ErrorOf([&] { FEntry->SetConnected(false); });
        refused += " / " + ErrorOf([&] { DatabaseDescriptions().Delete(0); });
        refused += " / " + ErrorOf([&] { FEntry->ExecuteSQL("select 1"); });
    });
    FEntry->ExecuteSQL("select 7");
    const QString busy = "The connection Test is running a command; try again when it has finished";
    EXPECT_EQ(refused, busy + " / " + busy + " / " + busy);
    EXPECT_TRUE(FEntry->Connected());
    FEntry->SetConnected(false);
}

// The number keeps the major version in the low word and the minor in the high word: "1.05" is
// read as 0x50001, and 0x20003 is written as "3.02". Each read or write first names its table with
// command 7.
TEST_F(Connections, VersionCommands)
{
    EXPECT_EQ(FEntry->ReadSchemaVersion(), 0x50001);
    FEntry->WriteSchemaVersion(0x20003);
    EXPECT_EQ(FEntry->Version, 0x20003);
    EXPECT_EQ(FEntry->ReadSchemaVersionFrom("OTHER"), 0x50001);
    EXPECT_EQ(Calls().section('\n', 1),
              "cmd 7 VERSIONS\ncmd 3\ncmd 7 VERSIONS\ncmd 4 3.02\ncmd 7 OTHER\ncmd 3");
}

// A system table name of blanks counts as none, so SysTable is sent in its place. The table of
// that name is then left out of the result: of T1 and SysTable only T1 remains.
TEST_F(Connections, ReverseEngineeringThroughTheLibraryCommand)
{
    TDatabaseSchema schema;
    schema.SetTargetDB("Recorder");
    schema.SetSystemTableName("  ");
    FEntry->ReverseEngineer(&schema, true);
    EXPECT_EQ(schema.GetTableDefs()->Count(), 1);
    EXPECT_TRUE(schema.GetTableDefs()->Find("T1"));
    EXPECT_EQ(schema.GetTargetDB(), "Recorder");
    EXPECT_EQ(Calls().section('\n', 1), "cmd 7 SysTable\ncmd 2");

    // The entry reads the schema once, keeps it and owns it; the pointer is good only until the
    // entry disconnects.
    TDatabaseSchema *cached = FEntry->GetSchema();
    EXPECT_EQ(FEntry->GetSchema(), cached);
    EXPECT_EQ(cached->GetTableDefs()->Count(), 1);

    // A clone gets no cached schema; the source stays connected with its own.
    TDovDatabaseDescription clone;
    clone.Assign(FEntry);
    EXPECT_EQ(clone.CachedSchema(), nullptr);
    EXPECT_FALSE(clone.Connected());
    EXPECT_TRUE(FEntry->Connected());
    EXPECT_EQ(FEntry->CachedSchema(), cached);
    // Disconnecting frees the cache.
    FEntry->SetConnected(false);
    EXPECT_EQ(FEntry->CachedSchema(), nullptr);
}

// An external entry has its handle given from outside and sends the same command numbers to the
// handler. Here no command 7 goes ahead of the version commands, and the record of the library
// stays empty.
TEST_F(Connections, ExternalEntriesUseTheDatabaseVerb)
{
    auto *external = DatabaseDescriptions().Add(std::make_unique<TDovDatabaseDescription>(true));
    external->DatabaseName = "Client";
    external->Handle = 12;
    external->TargetDB = "Recorder";
    QStringList verbs;
    DatabaseDescriptions().OnDatabaseVerb = [&](int Handle, int Verb, TDovCommandData &Data) {
        verbs << QString("%1:%2:%3").arg(Handle).arg(Verb).arg(VarToStr(Data.Value));
        if (Verb == adcGetVersion)
            Data.Value = TVariant(QStringLiteral("2.01"));
        if (Verb == adcReverseEngineer) {
            Data.Value = TVariant(QStringLiteral("no schema"));
            // A code other than 0 becomes an error made of the code and the text left in the data.
            return 9;
        }
        return 0;
    };
    EXPECT_EQ(external->ReadSchemaVersion(), 0x10002);
    external->WriteSchemaVersion(0x10002);
    external->ExecuteSQL("select 1");
    TDatabaseSchema schema;
    schema.SetTargetDB("Recorder");
    EXPECT_EQ(ErrorOf([&] { external->ReverseEngineer(&schema, false); }), "Error: 9. no schema");
    EXPECT_EQ(verbs.join(' '), "12:3: 12:4:2.01 12:5:select 1 12:2:");
    EXPECT_EQ(Calls(), "");
}

// A join's two columns of one name keep their own values.
TEST_F(Connections, AClientsResultPacketFillsColumnsOfOneNameInTheirOrder)
{
    auto *external = DatabaseDescriptions().Add(std::make_unique<TDovDatabaseDescription>(true));
    external->Handle = 3;
    DatabaseDescriptions().OnDatabaseVerb = [](int, int, TDovCommandData &Data) {
        // Two columns of four cells: name, type, size and one value, which makes one row. A fill
        // that looked columns up by name would put both values into the first ID.
        TVariant packet = VarArrayCreate({0, 1, 0, 3}, varVariant);
        for (int c = 0; c < 2; ++c) {
            packet.PutElement({c, 0}, TVariant(QStringLiteral("ID")));
            packet.PutElement({c, 1}, TVariant(int(DB::TFieldType::ftInteger)));
            packet.PutElement({c, 2}, TVariant(0));
            packet.PutElement({c, 3}, TVariant(c == 0 ? 7 : 9));
        }
        Data.Value = packet;
        return 0;
    };
    std::unique_ptr<TDataSet> rows;
    external->ExecuteSQL("select a.ID, b.ID from a join b on b.A = a.ID", &rows);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->FieldCount(), 2);
    EXPECT_EQ(rows->Fields(0)->AsInteger(), 7);
    EXPECT_EQ(rows->Fields(1)->AsInteger(), 9);
}

TEST_F(Connections, AssertPragma)
{
    FEntry->HandlePragma(nullptr, "ASSERT: select 3");
    FEntry->HandlePragma(nullptr, "assert : select 1");
    FEntry->HandlePragma(nullptr, "ASSERT select 0"); // no colon: ignored
    FEntry->HandlePragma(nullptr, "OTHER: select 0"); // another pragma: ignored
    EXPECT_EQ(ErrorOf([&] { FEntry->HandlePragma(nullptr, "ASSERT: select 0"); }),
              "Assertion failed: select 0");
    EXPECT_EQ(ErrorOf([&] { FEntry->HandlePragma(nullptr, "ASSERT: update t"); }),
              "Assertion failed: update t");
    EXPECT_EQ(ErrorOf([&] { FEntry->HandlePragma(nullptr, "ASSERT: fail x"); }),
              "Pragma (fail x) failed: Data Adapter Error: syntax error");
}

// Reloading closes open connections, as their adapters belong to the libraries being replaced. A
// file that cannot be loaded is passed to the callback without stopping the rest, and the map is
// made from the names that the loaded adapters give.
TEST_F(Connections, ReloadingTheLibraryListRebuildsTheMap)
{
    FEntry->SetConnected(true);
    QStringList errors;
    ReloadDBAdapterLibraries({TestPaths::Built("RecorderFile"), "/no/such.so"},
                             [&](const Exception &e) { errors << e.Message(); });
    EXPECT_FALSE(FEntry->Connected());
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(DBAdapterMap()->Text(),
              RecorderName + "=" + TestPaths::Built("RecorderFile") + "\r\n");
}

} // namespace
