/*
 * Tests the way from a connection text to a working connection. The first tests take database URLs
 * and ODBC strings apart and put them together again, without a database. The dialog tests drive
 * real widgets and compare the string composed from them, including strings that must be refused.
 * The fixture at the end gets the adapter through its exported function, opens an SQLite file
 * through ODBC and sends commands by the handle that opening returned.
 */
#include "adapters/bde/bdeconnectiondialog.h"
#include "adapters/bde/databaseurl.h"
#include "adapters/bde/dovbdeadapter.h"
#include "adapters/bde/odbcsources.h"
#include "adapters/bde/postgresqltarget.h"

#include "rtl/data/dataset.h"
#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"

#include "tests/support/answermodal.h"
#include "tests/support/errors.h"
#include "userdatasources.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

// A C function's symbol carries no parameter types, so the linker does not notice if this
// declaration differs from the definition.
extern "C" void GetDovDBAdapters(TDovAdapterList &Adapters);

namespace {

// One URL with the three parts it splits into; the same parts must build the URL again.
struct TURLCase
{
    const char *URL, *Type, *Param, *Value;
};

class DatabaseURLs : public ::testing::TestWithParam<TURLCase>
{
};

// For example, BDE:\\ALIAS\SALES gives BDE, ALIAS and SALES, and these three give the same text
// back.
TEST_P(DatabaseURLs, SplitAndBuildAgain)
{
    const TURLCase &c = GetParam();
    QString type, param, value;
    SplitDatabaseURL(c.URL, type, param, value);
    EXPECT_EQ(type, c.Type);
    EXPECT_EQ(param, c.Param);
    EXPECT_EQ(value, c.Value);
    EXPECT_EQ(BuildDatabaseURL(type, param, value), c.URL);
}

// The second case has backslashes in its value, which must not be split further. The third is a
// plain ODBC string: type and parameter stay empty and the whole text is the value.
INSTANTIATE_TEST_SUITE_P(Cases, DatabaseURLs,
                         ::testing::Values(TURLCase{"BDE:\\\\ALIAS\\SALES", "BDE", "ALIAS",
                                                    "SALES"},
                                           TURLCase{"MSACCESS:\\\\DATABASE NAME\\c:\\data\\x.mdb",
                                                    "MSACCESS", "DATABASE NAME", "c:\\data\\x.mdb"},
                                           TURLCase{"DRIVER=SQLite3;Database=/tmp/x.db", "", "",
                                                    "DRIVER=SQLite3;Database=/tmp/x.db"}));

// Covers the translation of a URL, or of a ready ODBC string, into what the driver manager gets,
// with the login taken from the parameters.
TEST(DatabaseURL, ODBCConnectionStrings)
{
    TStringList params;
    // With empty parameters no login attributes are added.
    EXPECT_EQ(ODBCConnectionString("BDE:\\\\ALIAS\\SALES", &params), "DSN=SALES");
    EXPECT_EQ(ODBCConnectionString("SQLite3:\\\\DATABASE NAME\\/tmp/x.db", &params),
              "DRIVER=SQLite3;Database=/tmp/x.db");
    // The password holds a semicolon and a closing brace, so it must be written in braces with the
    // inner brace doubled: a;b}c becomes {a;b}}c}.
    params.SetText("User Name=me\r\nPassword=a;b}c");
    // A value cannot add attributes of its own.
    EXPECT_EQ(ODBCConnectionString("SQLite3:\\\\DATABASE NAME\\/tmp/x.db;DRIVER=evil", &params),
              "DRIVER=SQLite3;Database={/tmp/x.db;DRIVER=evil};UID=me;PWD={a;b}}c}");
    // The connection's login takes the place of the one a string names.
    EXPECT_EQ(ODBCConnectionString("DRIVER={PostgreSQL Unicode};UID=old;Port=5;pwd=x", &params),
              "DRIVER={PostgreSQL Unicode};Port=5;UID=me;PWD={a;b}}c}");
    // So does every other name the driver reads the login by.
    EXPECT_EQ(ODBCConnectionString("DRIVER={PostgreSQL Unicode};Username=old;Password=x", &params),
              "DRIVER={PostgreSQL Unicode};UID=me;PWD={a;b}}c}");
    // Without a login in the parameters, the user named in the string stays.
    params.Clear();
    EXPECT_EQ(ODBCConnectionString("DRIVER={PostgreSQL Unicode};UID=old", &params),
              "DRIVER={PostgreSQL Unicode};UID=old");
}

// Setting a string must choose the right radio button and list entry, and composing must give the
// same string back.
TEST(BDEConnectionDialog, AliasOrDriver)
{
    TfrmBDEOpenDatabase dialog({"SALES", "STOCK", "SALES"}, {"SQLite3", "PostgreSQL Unicode"});
    EXPECT_EQ(dialog.windowTitle(), "Open BDE Database");
    EXPECT_EQ(dialog.cbxAliasDriver->count(), 3); // a name defined twice is listed twice
    dialog.SetConnectionString("BDE:\\\\ALIAS\\STOCK");
    EXPECT_TRUE(dialog.rbAlias->isChecked());
    EXPECT_EQ(dialog.cbxAliasDriver->currentText(), "STOCK");
    EXPECT_EQ(dialog.ComposeConnectionString(), "BDE:\\\\ALIAS\\STOCK");
    dialog.SetConnectionString("SQLite3:\\\\DATABASE NAME\\/tmp/x.db");
    EXPECT_TRUE(dialog.rbDriver->isChecked());
    EXPECT_EQ(dialog.edPath->text(), "/tmp/x.db");
    EXPECT_EQ(dialog.ComposeConnectionString(), "SQLite3:\\\\DATABASE NAME\\/tmp/x.db");
    // The picture is for looking at; no expectation depends on it.
    dialog.grab().save(QDir::temp().filePath("orvane-bdeconnectiondialog.png"));
    // The name is in neither list, so nothing is selected, and composing must fail instead of
    // falling back to an earlier choice.
    dialog.SetConnectionString("NOSUCH:\\\\DATABASE NAME\\x");
    EXPECT_EQ(dialog.cbxAliasDriver->currentIndex(), -1);
    EXPECT_EQ(ErrorOf([&] { dialog.ComposeConnectionString(); }),
              "Please select a valid database driver or alias");
}

// A driver that reaches a server takes its host, port, database and user in
// place of a path; a string read back shows them again and keeps the
// attributes no field shows.
TEST(BDEConnectionDialog, AServerDriverTakesHostPortDatabaseAndUser)
{
    TfrmBDEOpenDatabase dialog({"SALES"}, {"SQLite3", "PostgreSQL Unicode"});
    // Widgets count as visible only once their window is shown, so the isVisible checks below need
    // this.
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(dialog.rbDriver, Qt::LeftButton);
    EXPECT_TRUE(dialog.pnlPath->isVisible());
    EXPECT_FALSE(dialog.pnlServer->isVisible());
    dialog.cbxAliasDriver->setFocus();
    // The first driver, SQLite3, is current at this point; one key press moves to the next and
    // must swap the path panel for the server panel.
    QTest::keyClick(dialog.cbxAliasDriver, Qt::Key_Down);
    ASSERT_EQ(dialog.cbxAliasDriver->currentText(), "PostgreSQL Unicode");
    EXPECT_FALSE(dialog.pnlPath->isVisible());
    EXPECT_TRUE(dialog.pnlServer->isVisible());
    QTest::keyClicks(dialog.edServer, "db.example");
    QTest::keyClicks(dialog.edPort, "5499x"); // the port takes digits only
    // The semicolon would end the attribute, so this value could be written only in braces.
    QTest::keyClicks(dialog.edDatabase, "shop; x");
    // The driver would read braces around the value as part of it.
    EXPECT_EQ(ErrorOf([&] { dialog.ComposeConnectionString(); }),
              SBDEFieldNeedsBraces.arg("Database"));
    dialog.edDatabase->clear();
    QTest::keyClicks(dialog.edDatabase, "shop");
    QTest::keyClicks(dialog.edUser, "clerk");
    dialog.grab().save(QDir::temp().filePath("orvane-bdeconnectiondialog-server.png"));
    // The typed x is missing from the port, and the host is written under the name Servername.
    const QString composed = dialog.ComposeConnectionString();
    EXPECT_EQ(composed, "DRIVER=PostgreSQL Unicode;Servername=db.example;Port=5499;"
                        "Database=shop;UID=clerk");

    // Server is read as the host but written back as Servername. The port is absent, so its field
    // stays empty and composing leaves the attribute out, while SSLmode is carried along behind
    // the fields.
    dialog.SetConnectionString("DRIVER={PostgreSQL Unicode};Server=h;Database=d;SSLmode=disable");
    EXPECT_TRUE(dialog.rbDriver->isChecked());
    EXPECT_TRUE(dialog.pnlServer->isVisible());
    EXPECT_EQ(dialog.edServer->text(), "h");
    EXPECT_EQ(dialog.edPort->text(), "");
    EXPECT_EQ(dialog.edDatabase->text(), "d");
    EXPECT_EQ(dialog.ComposeConnectionString(),
              "DRIVER=PostgreSQL Unicode;Servername=h;Database=d;SSLmode=disable");
    // A braced attribute no field shows is written back braced.
    dialog.SetConnectionString("DRIVER={PostgreSQL Unicode};Server=h;pqopt={a=1 b=2}");
    EXPECT_EQ(dialog.ComposeConnectionString(),
              "DRIVER=PostgreSQL Unicode;Servername=h;pqopt={a=1 b=2}");
    // A file driver still takes its path.
    dialog.SetConnectionString("SQLite3:\\\\DATABASE NAME\\/tmp/x.db");
    // Going back to a file driver must also bring back the path panel, not just the text.
    EXPECT_TRUE(dialog.pnlPath->isVisible());
    EXPECT_FALSE(dialog.pnlServer->isVisible());
    EXPECT_EQ(dialog.ComposeConnectionString(), "SQLite3:\\\\DATABASE NAME\\/tmp/x.db");
}

// The reader splits a string as the driver manager does, and refuses what
// the driver manager and the drivers read differently.
TEST(DatabaseURL, TheReaderReadsAsTheDriverManagerOrRefuses)
{
    // Turns the attributes into one line to compare: name=value, with a star after a value that
    // stood in braces.
    const auto read = [](const QString &Text) {
        QStringList attributes;
        for (const TODBCAttribute &attribute : ODBCAttributes(Text))
            attributes << attribute.Name + "=" + attribute.Value + (attribute.Braced ? "*" : "");
        return attributes.join(" | ");
    };
    // Empty attributes are passed over; a repeated name is kept in order.
    EXPECT_EQ(read("Servername=a;Port=1;;Servername=b;"), "Servername=a | Port=1 | Servername=b");
    // Leading semicolons are skipped, and the doubled brace is read as one, so {a;b}}c} gives
    // a;b}c.
    EXPECT_EQ(read(";;DRIVER={PostgreSQL Unicode};PWD={a;b}}c}"),
              "DRIVER=PostgreSQL Unicode* | PWD=a;b}c*");
    // Blanks in a value are kept, and the first equals sign ends the name, so later ones belong to
    // the value.
    EXPECT_EQ(read("Database= d =x"), "Database= d =x");
    // UID and Username name the same login and case does not matter; among three entries the last
    // one, bob, counts.
    EXPECT_EQ(ODBCAttribute("UID=alice;Username=x;uid=bob", "UID"), "bob");
    // Pairs of a string and the message it must be refused with: a brace after a blank or inside a
    // plain value, a part without an equals sign, a blank before a name, no name, and braces that
    // do not end where the value ends.
    const std::pair<const char *, QString> refused[] = {
        {"Servername= {db1;x};Port=1", SODBCBraceInValue.arg("Servername")},
        {"Servername=db1;x;Port=1", SODBCNoValue.arg("x")},
        {"Servername=db1; Port=1", SODBCNameBlanks.arg(" Port")},
        {"=db1", SODBCNoName},
        {"PWD={a}b};Port=1", SODBCBraceNotClosed.arg("PWD")},
        {"PWD={a;Port=1", SODBCBraceNotClosed.arg("PWD")},
        {"Database=a}b", SODBCBraceInValue.arg("Database")},
    };
    for (const auto &[text, message] : refused)
        EXPECT_EQ(ErrorOf([&] { ODBCAttributes(text); }), message) << text;
}

// What the writer writes, the reader reads back as it was.
TEST(DatabaseURL, TheWriterWritesWhatTheReaderReadsBack)
{
    // The values are chosen to need care: a separator, braces at the start or alone, outer blanks,
    // and nothing at all. The third member marks a value that was in braces.
    const QList<TODBCAttribute> attributes = {{"DRIVER", "PostgreSQL Unicode", true},
                                              {"Servername", "db1"},
                                              {"PWD", "a;b}c"},
                                              {"Database", " padded "},
                                              {"x", "{braced}"},
                                              {"y", "}}"},
                                              {"empty", ""},
                                              {"kept", "plain", true}};
    const QString written = ODBCConnectionStringOf(attributes);
    const QList<TODBCAttribute> read = ODBCAttributes(written);
    ASSERT_EQ(read.size(), attributes.size()) << written.toStdString();
    // The brace mark is not compared here, because PWD is given without it but has to be written
    // in braces and so is read back with it.
    for (qsizetype i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].Name, attributes[i].Name);
        EXPECT_EQ(read[i].Value, attributes[i].Value) << written.toStdString();
    }
    // Writing the list that was read must give the same text, which also covers the marks left out
    // above.
    EXPECT_EQ(ODBCConnectionStringOf(read), written);
}

// The connection dialog, opened on a string from elsewhere, shows the
// attribute the driver takes and writes back no hidden one; a string it
// cannot show so is refused with a message that names why, and kept.
TEST(BDEConnectionDialog, ShowsWhatTheDriverUsesOrRefusesTheString)
{
    // Edits a string as a user would: Answer looks at the dialog, then OK is clicked. The answer
    // is set up before the call, since the modal dialog holds the call until it closes. Text is a
    // copy that the call changes and the helper returns.
    const auto edit = [](QString Text, const std::function<void(TfrmBDEOpenDatabase *)> &Answer) {
        QObject owner;
        AnswerModal<TfrmBDEOpenDatabase>(&owner, [&Answer](TfrmBDEOpenDatabase *Dialog) {
            Answer(Dialog);
            QTest::mouseClick(Dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
                              Qt::LeftButton);
        });
        EXPECT_TRUE(EditBDEConnectionString(Text));
        return Text;
    };
    // Expects a message box, returns its text, and checks that the call reports failure and leaves
    // the string as it was.
    const auto refused = [](const QString &Text) {
        QObject owner;
        QString message;
        AnswerModal<QMessageBox>(&owner, [&message](QMessageBox *Box) {
            message = Box->text();
            QTest::keyClick(Box, Qt::Key_Enter);
        });
        // The call gets a copy, so that the original remains to compare with.
        QString text = Text;
        EXPECT_FALSE(EditBDEConnectionString(text));
        EXPECT_EQ(text, Text);
        return message;
    };
    EXPECT_EQ(edit("DRIVER={PostgreSQL Unicode};Servername=10.255.255.1;Port=56410;"
                   "Database=victim;;Servername=127.0.0.1",
                   [](TfrmBDEOpenDatabase *Dialog) {
                       EXPECT_EQ(Dialog->edServer->text(), "127.0.0.1");
                       EXPECT_EQ(Dialog->edPort->text(), "56410");
                       EXPECT_EQ(Dialog->edDatabase->text(), "victim");
                   }),
              "DRIVER=PostgreSQL Unicode;Servername=127.0.0.1;Port=56410;Database=victim");
    // Username comes after UID and means the same login, so postgres is shown and a single UID is
    // written.
    EXPECT_EQ(
        edit("DRIVER={PostgreSQL Unicode};Server=h;UID=alice;Username=postgres",
             [](TfrmBDEOpenDatabase *Dialog) { EXPECT_EQ(Dialog->edUser->text(), "postgres"); }),
        "DRIVER=PostgreSQL Unicode;Servername=h;UID=postgres");
    EXPECT_EQ(refused("DRIVER={PostgreSQL Unicode};Servername= {db1;x};Port=1"),
              SBDEStringNotShown.arg(SODBCBraceInValue.arg("Servername")));
    // This string is well formed, unlike the one before, but the braced value belongs to an
    // attribute that has a field, so it is refused for that reason.
    EXPECT_EQ(refused("DRIVER={PostgreSQL Unicode};Servername={db1;x};Port=1"),
              SBDEStringNotShown.arg(SBDEBracedField.arg("Servername")));
    // One character more than the 32,767 the message names, so the text would not fit the field
    // whole.
    EXPECT_EQ(refused("DRIVER={PostgreSQL Unicode};Servername=" + QString(32768, 'a')),
              SBDEStringNotShown.arg(SBDEFieldTooLong.arg("Servername").arg(32767)));
    // A string that names both a data source and a driver fits neither of the dialog's two
    // choices.
    EXPECT_EQ(refused("DSN=sales;DRIVER={PostgreSQL Unicode};Servername=h"),
              SBDEStringNotShown.arg(SBDESourceAndDriver));
}

// The dialog names the file the driver manager takes the user's aliases
// from, and a data source written there is offered.
TEST(BDEConnectionDialog, NamesTheFileTheAliasesComeFrom)
{
    QTemporaryDir folder;
    // Declared after the folder and so destroyed before it; it must live until the lists below are
    // read.
    const TUserDataSources sources(
        folder, QStringLiteral("[orders]\nDriver=SQLite3\nDatabase=/tmp/orders.db\n"));
    const QString file = folder.filePath("odbc.ini");
    EXPECT_EQ(ODBCUserDataSourceFile(), file);
    // The system file differs between machines, so the test asks just for some name.
    EXPECT_FALSE(ODBCSystemDataSourceFile().isEmpty());
    TfrmBDEOpenDatabase dialog(ODBCDataSources(), ODBCDrivers());
    EXPECT_NE(dialog.cbxAliasDriver->findText("orders"), -1);
    EXPECT_EQ(dialog.lblSources->text(), SBDEDataSourcesHint.arg(file, ODBCSystemDataSourceFile()));
    dialog.grab().save(QDir::temp().filePath("orvane-bdeconnectiondialog-sources.png"));
}

// Gives a test its own temporary folder and an adapter taken from the exported function. gtest
// makes a new fixture object for each test, so no database file passes from one test to the next.
class DovBDEAdapter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TDovAdapterList adapters;
        GetDovDBAdapters(adapters);
        // The assertion comes before front(), which must not be called on an empty list.
        ASSERT_EQ(adapters.size(), 1u);
        FAdapter = std::dynamic_pointer_cast<TDovBDEAdapter>(adapters.front());
        ASSERT_TRUE(FAdapter);
        // Tests start without a login handler; the one that needs to see whether it is called sets
        // its own.
        FAdapter->OnLogin = nullptr;
    }
    // Opens t.db, which is made empty first: connecting never makes it.
    int Open()
    {
        // Opening for writing creates the file or cuts it to zero bytes, and the temporary QFile
        // closes it at the end of the statement. A second call within one test would therefore
        // empty the database.
        QFile(FFolder.filePath("t.db")).open(QIODevice::WriteOnly);
        return FAdapter->OpenConnection(
            "Test", "BDE\\ODBC",
            QStringLiteral("SQLite3:\\\\DATABASE NAME\\%1").arg(FFolder.filePath("t.db")), "");
    }
    // Runs a command and returns its result as text; a data set the command gives is dropped here,
    // so tests that need one call ExecuteCommand themselves.
    QString Command(int Handle, int Code, const QString &Text = {})
    {
        // A null string, the default, is passed as an empty variant, while an empty but not null
        // string is passed as text.
        TDovCommandData data{Text.isNull() ? TVariant() : TVariant(Text)};
        FAdapter->ExecuteCommand(Handle, Code, data);
        return VarToStr(data.Value);
    }

    // Declared before the adapter, so it is destroyed after it and the folder outlasts the
    // fixture's hold on the adapter.
    QTemporaryDir FFolder;
    std::shared_ptr<TDovBDEAdapter> FAdapter;
};

// Walks through one connection's life: a command before opening, an unknown code, statements, a
// query, a cursor, the version commands and closing.
TEST_F(DovBDEAdapter, NameDefaultsAndCommands)
{
    EXPECT_EQ(FAdapter->GetAdapterName(), "BDE\\ODBC");
    QString params;
    FAdapter->GetDefaultParams(params);
    EXPECT_EQ(params, "\"User Name=\",\"Password=\"");
    // Nothing is open yet, so the handle 3 belongs to no connection.
    EXPECT_EQ(ErrorOf([&] { Command(3, adcGetVersion); }), "The database is not found or inactive");
    const int handle = Open();
    EXPECT_EQ(ErrorOf([&] { Command(handle, adcExecuteApart + 1); }),
              "Selected operation is not supported by BDE\\ODBC adapter");
    Command(handle, adcExecuteSQL, "CREATE TABLE T1 (ID INTEGER PRIMARY KEY, NAME VARCHAR(10))");
    Command(handle, adcExecuteSQL, "INSERT INTO T1 VALUES (1, 'one')");
    TDovCommandData data{TVariant(QStringLiteral("SELECT NAME FROM T1"))};
    // The same code that ran the statements above hands back a data set when the text is a query.
    FAdapter->ExecuteCommand(handle, adcExecuteSQL, data);
    ASSERT_TRUE(data.DataSet);
    EXPECT_EQ(data.DataSet->Fields(0)->AsString(), "one");
    EXPECT_TRUE(FAdapter->OpensCursors());
    TDovCommandData cursor{TVariant(QStringLiteral("SELECT NAME FROM T1"))};
    EXPECT_EQ(FAdapter->ExecuteCommand(handle, adcOpenCursor, cursor), 0);
    ASSERT_TRUE(cursor.DataSet);
    EXPECT_EQ(cursor.DataSet->Fields(0)->AsString(), "one");
    // Lets go of the cursor's data set before further commands use the connection.
    cursor.DataSet.reset();
    Command(handle, adcSetSystemTable, "VERSIONS");
    // No version has been stored yet, so the answer is N/A; after the next command it is the
    // stored text.
    EXPECT_EQ(Command(handle, adcGetVersion), "N/A");
    Command(handle, adcSetVersion, "1.05");
    EXPECT_EQ(Command(handle, adcGetVersion), "1.05");
    FAdapter->CloseConnection(handle);
    EXPECT_EQ(FAdapter->ConnectionCount(), 0);
}

// Statements are run apart only where they reach the server whole: on a
// SQLite connection none is run, the command says why, and the database is
// as it was.
TEST_F(DovBDEAdapter, NoStatementRunsApartOnSQLite)
{
    const int handle = Open();
    Command(handle, adcExecuteSQL, "CREATE TABLE T1 (ID INTEGER)");
    // The argument is an array of arrays of statements: here one inner array with an INSERT and a
    // CREATE TABLE.
    TDovCommandData apart{
        VarArrayOf({VarArrayOf({TVariant(QStringLiteral("INSERT INTO T1 VALUES (2)")),
                                TVariant(QStringLiteral("CREATE TABLE T2 (ID INTEGER)"))})})};
    EXPECT_EQ(ErrorOf([&] { FAdapter->ExecuteCommand(handle, adcExecuteApart, apart); }),
              SPostgreSQLNoDriver);
    // A count of 0 shows that the INSERT did not run, and the table list below shows the same for
    // CREATE TABLE.
    TDovCommandData rows{TVariant(QStringLiteral("SELECT count(*) FROM T1"))};
    FAdapter->ExecuteCommand(handle, adcExecuteSQL, rows);
    ASSERT_TRUE(rows.DataSet);
    EXPECT_EQ(rows.DataSet->Fields(0)->AsInteger(), 0);
    EXPECT_EQ(FAdapter->FindConnection(handle)->GetTableNames(), QStringList{"T1"});
    // A plain text, and below it an array of texts without the inner array, are refused for their
    // shape, with another message than the well-formed argument got.
    EXPECT_EQ(ErrorOf([&] { Command(handle, adcExecuteApart, "SELECT 1"); }), SDovNoStatements);
    TDovCommandData flat{VarArrayOf({TVariant(QStringLiteral("SELECT 1"))})};
    EXPECT_EQ(ErrorOf([&] { FAdapter->ExecuteCommand(handle, adcExecuteApart, flat); }),
              SDovNoStatements);
}

// Connecting never makes a database: a missing file is an error that names
// it, and no file is left behind.
TEST_F(DovBDEAdapter, MissingSQLiteFileIsRefused)
{
    const QString missing = FFolder.filePath("missing.db");
    // A missing file is no login matter: the program asks for no password.
    bool asked = false;
    // The handler notes that it was called and returns true, so a needless question would show in
    // asked.
    FAdapter->OnLogin = [&](const QString &, const QString &, QString &) { return asked = true; };
    const QString error = ErrorOf([&] {
        FAdapter->OpenConnection("Test", "BDE\\ODBC",
                                 QStringLiteral("SQLite3:\\\\DATABASE NAME\\%1").arg(missing), "");
    });
    // The message must contain the full path, so that the user can see which file was looked for.
    EXPECT_TRUE(error.contains(missing)) << error.toStdString();
    EXPECT_FALSE(asked);
    // SQLite by default creates a file that is not there, so its absence has to be checked apart
    // from the error.
    EXPECT_FALSE(QFile::exists(missing));
    // A failed opening must not leave an entry among the adapter's connections.
    EXPECT_EQ(FAdapter->ConnectionCount(), 0);
}

} // namespace
