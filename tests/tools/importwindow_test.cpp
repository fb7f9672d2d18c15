// The import window on real databases: a shop schema written in each
// engine's everyday style is reverse-engineered through a saved connection,
// every object is imported into the open schema, and the create script of
// the result makes the same structure on a fresh database. The same script
// read as a DDL file gives the same schema as the catalog. A schema file that
// cannot be read is reported in a message.
#include "diagram/document/diagram.h"
#include "diagram/document/diagrampage.h"
#include "rtl/data/dataset.h"
#include "rtl/objects/stringlist.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"
#include "sql/sqllexer.h"
#include "tools/console/sqlutils.h"
#include "tools/import/importengine.h"
#include "tools/import/importsourcedialog.h"
#include "tools/import/importwindow.h"
#include "ui/log/log.h"

#include "enginedatabases.h"
#include "tests/support/answermodal.h"
#include "tests/support/schemabuilder.h"
#include "tests/support/testpaths.h"

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Drives the import window against SQLite, PostgreSQL and Firebird databases filled from one
// script. The fixture creates the "shop" database, points the window's Host callbacks at a target
// schema and diagram, and records every question. A test chooses a source, runs the import, copies
// the objects into the target, then has CreateFrom build a new database from the target's create
// script. Structure reads the old and the new database back from the engine as text, so a loss in
// the import or in the script shows as a difference. A last test uses the real dialogs for a
// missing file.
const char *const ShopScript = R"(create table customers (
  id integer primary key,
  name varchar(80) not null,
  email varchar(120)
);
create table products (
  id integer primary key,
  title varchar(100) not null,
  price numeric(10,2)
);
create table orders (
  id integer primary key,
  customer_id integer not null references customers (id),
  placed date
);
create table order_items (
  order_id integer not null references orders (id),
  product_id integer not null references products (id),
  quantity integer not null,
  primary key (order_id, product_id)
);
create index orders_placed on orders (placed);
)";

// Runs a program to its end and returns its standard output. A nonzero exit code fails the test
// with the program's error text, but the output is still returned and the caller goes on.
QString RunProgram(const QString &Program, const QStringList &Arguments, const QString &Input = {})
{
    QProcess Process;
    Process.start(Program, Arguments);
    Process.write(Input.toUtf8());
    // Closing the write channel gives the program its end of input; one that reads standard input
    // would otherwise wait until the 60 second limit.
    Process.closeWriteChannel();
    Process.waitForFinished(60000);
    EXPECT_EQ(Process.exitCode(), 0) << Process.readAllStandardError().toStdString();
    return QString::fromUtf8(Process.readAllStandardOutput());
}

// The structure of a SQLite database: its tables with their columns, keys,
// foreign keys and indexes, as the engine lists them.
QString SqliteStructure(const QString &File)
{
    // sqlite3 prints one name per line; skipping empty parts drops the piece after the last line
    // break. The sorting makes the result independent of the order in which the tables were
    // created.
    const QStringList Tables =
        RunProgram("sqlite3", {File, "SELECT name FROM sqlite_master WHERE type='table' "
                                     "ORDER BY name"})
            .split(u'\n', Qt::SkipEmptyParts);
    QString Result;
    for (const QString &Table : Tables) {
        Result += Table + u'\n';
        // The type is put in upper case so that "integer" and "INTEGER" compare as equal. The pk
        // column holds a column's position in the primary key, so the order of a composite key is
        // compared as well. Columns come in table order, so a changed column order is a difference
        // too.
        Result += RunProgram("sqlite3", {File, QStringLiteral("SELECT name, upper(type), "
                                                              "\"notnull\", pk FROM "
                                                              "pragma_table_info('%1')")
                                                   .arg(Table)});
        // Sorted by column, so that the order in which the keys were declared makes no difference.
        // The column names are quoted because they are SQL keywords.
        Result += RunProgram("sqlite3", {File, QStringLiteral("SELECT \"table\", \"from\", \"to\" "
                                                              "FROM pragma_foreign_key_list('%1') "
                                                              "ORDER BY \"from\"")
                                                   .arg(Table)});
        // Origin 'c' keeps indexes made by CREATE INDEX and leaves out those SQLite makes for
        // primary and unique keys. The index name is not printed: orders_placed gives "0|placed",
        // not unique and on the column placed.
        Result += RunProgram(
            "sqlite3", {File, QStringLiteral("SELECT i.\"unique\", group_concat(c.name) FROM "
                                             "pragma_index_list('%1') i, pragma_index_info(i.name) "
                                             "c WHERE i.origin = 'c' GROUP BY i.name ORDER BY 2")
                                  .arg(Table)});
    }
    return Result;
}

// The rows of a query, one line each, the columns joined by blanks.
QString QueryLines(TDovDatabaseDescription *Entry, const QString &SQL)
{
    std::unique_ptr<TDataSet> Rows;
    Entry->ExecuteSQL(SQL, &Rows);
    QString Result;
    // A query without rows gives an empty string. Values are trimmed, because fixed-width columns
    // come padded with blanks.
    for (Rows->First(); !Rows->Eof(); Rows->Next()) {
        QStringList Values;
        for (int I = 0; I < Rows->FieldCount(); ++I)
            Values.append(Rows->Fields(I)->AsString().trimmed());
        Result += Values.join(u' ') + u'\n';
    }
    return Result;
}

// The structure of a Firebird database: its columns, then its keys with
// their columns and the keys foreign keys refer to, then its other indexes;
// names the engine made are left out.
QString FirebirdStructure(TDovDatabaseDescription *Entry)
{
    // The null flag is null for a column that allows nulls, so COALESCE turns it into 0; likewise
    // for the system flag, which keeps the system tables out.
    const QString Columns = QStringLiteral(
        "SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, "
        "COALESCE(RF.RDB$NULL_FLAG, 0) FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON "
        "F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE COALESCE(RF.RDB$SYSTEM_FLAG, 0) = 0 "
        "ORDER BY 1, 2");
    const QString IndexFields =
        QStringLiteral("(SELECT LIST(TRIM(S.RDB$FIELD_NAME)) FROM RDB$INDEX_SEGMENTS S WHERE "
                       "S.RDB$INDEX_NAME = %1.RDB$INDEX_NAME)");
    // Firebird numbers the names it makes up, so they can differ between two databases of the same
    // structure. They are printed as '-', while names given by a script are compared as they are.
    // One call of arg fills all three markers.
    const QString Ours = QStringLiteral("CASE WHEN %1 STARTING WITH 'INTEG_' OR %1 STARTING WITH "
                                        "'RDB$' THEN '-' ELSE TRIM(%1) END");
    // R leads from a foreign key to the key it refers to, and K is that key with its table. For
    // primary and unique keys both joins find nothing, and COALESCE prints an empty text. The
    // shop's key on orders gives "ORDERS FOREIGN KEY - CUSTOMER_ID CUSTOMERS ID". The sort leaves
    // out the name, as it may be '-'.
    const QString Keys =
        QStringLiteral("SELECT TRIM(C.RDB$RELATION_NAME), TRIM(C.RDB$CONSTRAINT_TYPE), %1, %2, "
                       "COALESCE(TRIM(K.RDB$RELATION_NAME) || ' ' || %3, '') FROM "
                       "RDB$RELATION_CONSTRAINTS C LEFT JOIN RDB$REF_CONSTRAINTS R ON "
                       "R.RDB$CONSTRAINT_NAME = C.RDB$CONSTRAINT_NAME LEFT JOIN "
                       "RDB$RELATION_CONSTRAINTS K ON K.RDB$CONSTRAINT_NAME = "
                       "R.RDB$CONST_NAME_UQ WHERE C.RDB$RELATION_NAME NOT STARTING WITH 'RDB$' AND "
                       "C.RDB$CONSTRAINT_TYPE IN ('PRIMARY KEY', "
                       "'UNIQUE', 'FOREIGN KEY') ORDER BY 1, 2, 4, 5")
            .arg(Ours.arg("C.RDB$CONSTRAINT_NAME"), IndexFields.arg('C'), IndexFields.arg('K'));
    // NOT EXISTS leaves out the indexes that belong to a constraint, as the query above covers
    // them. The shop script leaves one row, "ORDERS ORDERS_PLACED 0 PLACED".
    const QString Indexes =
        QStringLiteral("SELECT TRIM(I.RDB$RELATION_NAME), TRIM(I.RDB$INDEX_NAME), "
                       "COALESCE(I.RDB$UNIQUE_FLAG, 0), %1 FROM RDB$INDICES I WHERE "
                       "COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0 AND NOT EXISTS (SELECT 1 FROM "
                       "RDB$RELATION_CONSTRAINTS C WHERE C.RDB$INDEX_NAME = I.RDB$INDEX_NAME) "
                       "ORDER BY 1, 2")
            .arg(IndexFields.arg('I'));
    return QueryLines(Entry, Columns) + QueryLines(Entry, Keys) + QueryLines(Entry, Indexes);
}

// Each test runs once per engine, with the engine's name as its parameter, on a "shop" database
// made anew in SetUp.
class ImportWindow : public testing::TestWithParam<const char *>
{
protected:
    // Runs once, before the first fixture object is built, so the profiles are there when
    // SetTargetDB and FindEngineProfile are given an engine name.
    static void SetUpTestSuite() { LoadEngineProfiles(nullptr, TestPaths::Dbdefs()); }

    void SetUp() override
    {
        FEntry = MakeConnection(QStringLiteral("shop"));
        // Splitting at every semicolon works because the script has none inside a text or a body.
        // It gives five statements and a last piece of only a line break, which the test for empty
        // text skips.
        for (const QString &Statement : QString::fromUtf8(ShopScript).split(u';')) {
            if (!Statement.trimmed().isEmpty())
                FEntry->ExecuteSQL(Statement);
        }
        FTarget.SetTargetDB(FEngine);
        FTargetDiagram.SetDocument(&FTarget);
        FWindow.Host.Schema = [this] { return &FTarget; };
        FWindow.Host.Diagram = [this] { return &FTargetDiagram; };
        FWindow.Host.CloseEditors = [] { return true; };
        // Adds one page and nothing else, so the page count tells a test whether the window asked
        // for a layout.
        FWindow.Host.LayoutDiagram = [this] { FTargetDiagram.AddPage(QStringLiteral("Main")); };
        FWindow.Host.Ask = [this](QMessageBox::Icon, const QString &Text,
                                  QMessageBox::StandardButtons) {
            // Every question is answered Yes at once, and its text is kept in the order asked.
            // Plain messages come this way too, such as the summary after a copy.
            FAsked.append(Text);
            return QMessageBox::Yes;
        };
        FWindow.resize(900, 600);
    }

    TDovDatabaseDescription *MakeConnection(const QString &Name) { return FDatabases.Make(Name); }
    // Runs the create script of the open schema on a new database of that
    // name, statement by statement; every statement must succeed.
    void CreateFrom(const QString &Name)
    {
        TDovDatabaseDescription *Fresh = MakeConnection(Name);
        const QString Script = FindEngineProfile(FEngine)->GetCreateSchemaSQL(&FTarget);
        // Read as the program's script runner reads it (SET TERM included).
        std::unique_ptr<TSQLLexer> lexer;
        PrepareSQLLexer(lexer, FEngine, Script);
        QString Statement;
        while (lexer->NextStatement(Statement)) {
            if (!Statement.isEmpty()) {
                // An expectation, not an assertion: after a failing statement the rest still run,
                // and each failure prints its own SQL.
                EXPECT_NO_THROW(Fresh->ExecuteSQL(Statement)) << Statement.toStdString();
            }
        }
    }
    void ChooseDatabase(const QString &Name)
    {
        // The name is captured by value because the window calls this lambda after ChooseDatabase
        // has returned; a reference could dangle by then.
        FWindow.Host.ChooseSource = [Name](int, QString &, QString &DatabaseName, QString &,
                                           bool &IntoCurrent) {
            DatabaseName = Name;
            IntoCurrent = false;
            return true;
        };
    }
    QString Structure(const QString &Name)
    {
        // Each engine is read by its own route, and the texts differ in form, so compare two
        // results only within one engine. Whatever is not SQLite or Firebird goes to the server's
        // schema dump, which here means PostgreSQL.
        if (FEngine == QStringLiteral("Firebird"))
            return FirebirdStructure(FDatabases.Entry(Name));
        if (FEngine == QStringLiteral("SQLite"))
            return SqliteStructure(FDatabases.FilePath(Name));
        return FDatabases.Server.DumpSchema(Name);
    }

    // The order of the members matters: FDatabases is built from FEngine and must follow it, and
    // FWindow comes after the schema and the diagram its callbacks point to, so that it is
    // destroyed before them.
    const QString FEngine = QString::fromLatin1(GetParam());
    TEngineDatabases FDatabases{FEngine};
    TDovDatabaseDescription *FEntry = nullptr;
    TDatabaseSchema FTarget;
    TDiagram FTargetDiagram;
    TfrmImport FWindow;
    QStringList FAsked;
};

TEST_P(ImportWindow, ReverseEngineeredObjectsAllImported)
{
    ChooseDatabase(QStringLiteral("shop"));
    ASSERT_TRUE(
        FWindow.RunImport(TfrmImport::ikDatabase, QString(), QStringLiteral("shop"), false));
    EXPECT_TRUE(FWindow.LogMemo()->toPlainText().contains("Reverse engineering started"));
    EXPECT_TRUE(FWindow.LogMemo()->toPlainText().contains("Reverse engineering fininshed in"));
    EXPECT_EQ(FWindow.ImportSchema()->GetTableDefs()->Count(), 4);
    // One foreign key comes from orders and two from order_items.
    EXPECT_EQ(FWindow.ImportSchema()->GetRelationships()->Count(), 3);
    FWindow.show();
    FWindow.grab().save(FDatabases.Folder.filePath("window.png"));
    // Pictures are also kept in a folder of one's choice when IMPORT_SHOTS names it; the test's
    // result does not depend on it.
    if (qEnvironmentVariableIsSet("IMPORT_SHOTS"))
        FWindow.grab().save(
            QStringLiteral("%1/import-%2.png").arg(qEnvironmentVariable("IMPORT_SHOTS"), FEngine));

    // Drops anything asked during the load, so that positions 0 and 1 below are the questions of
    // the copy.
    FAsked.clear();
    FWindow.ImportSelectedObjects();
    EXPECT_EQ(FTarget.GetTableDefs()->Count(), 4);
    EXPECT_EQ(FTarget.GetRelationships()->Count(), 3);
    // Firebird stores unquoted names in upper case, so either spelling is accepted.
    EXPECT_TRUE(FTarget.FindTable("order_items") || FTarget.FindTable("ORDER_ITEMS"));
    // An assertion, because the next lines read the first two entries. The summary has to come
    // before the layout question.
    ASSERT_GE(FAsked.size(), 2);
    EXPECT_TRUE(FAsked.at(0).startsWith("Import completed successfully. "))
        << FAsked.join('|').toStdString();
    EXPECT_TRUE(FAsked.at(0).endsWith("objects copied."));
    EXPECT_EQ(FAsked.at(1), SImportLayoutDiagram);
    // The page comes from the LayoutDiagram callback, called because the layout question was
    // answered Yes.
    EXPECT_EQ(FTargetDiagram.PageCount(), 1);

    // The create script of the imported schema makes the same structure.
    CreateFrom(QStringLiteral("fresh"));
    EXPECT_EQ(Structure("fresh"), Structure("shop"));
}

// A table with a primary key and a unique key, named by the script or by the
// engine, and foreign keys to both: every key comes through the window with
// its name, and the create script of the result makes every foreign key.
TEST_P(ImportWindow, PrimaryAndUniqueKeysOfATableBothImported)
{
    // A second database beside the shop of SetUp; the source chosen below is this one, so no shop
    // table takes part.
    FEntry = MakeConnection(QStringLiteral("keys"));
    for (const char *Statement :
         {"create table t1 (id integer not null, name varchar(20) not null unique, "
          "primary key (id))",
          "create table t2 (id integer not null, code varchar(10) not null, "
          "constraint pk_t2 primary key (id), constraint uq_t2 unique (code))",
          "create table t3 (id integer not null primary key, "
          "t1_name varchar(20) references t1 (name), "
          "t2_code varchar(10) constraint fk_t3_t2 references t2 (code), "
          "t1_id integer references t1 (id))"})
        FEntry->ExecuteSQL(QString::fromLatin1(Statement));
    ChooseDatabase(QStringLiteral("keys"));
    FWindow.show();
    // The order matters: the first button loads the import schema from the database, the second
    // copies its objects into the target. A click on a disabled button would do nothing, so each
    // is checked first.
    for (const char *Command : {"actImportReverse", "actImportSelObjects"}) {
        auto *Button = FWindow.findChild<QPushButton *>(QString::fromLatin1(Command));
        ASSERT_TRUE(Button && Button->isEnabled()) << Command;
        QTest::mouseClick(Button, Qt::LeftButton);
    }

    // Lists a table's keys as "primary name fields" or "unique name fields", sorted and in lower
    // case, since Firebird gives names in upper case. A missing table gives an empty list, so the
    // comparison fails instead of reading through a null pointer.
    const auto Keys = [this](const char *Table) {
        QStringList Result;
        TTableDefinition *Found = FTarget.FindTable(QString::fromLatin1(Table));
        if (!Found)
            return Result;
        for (int I = 0; I < Found->GetIndexDefs()->Count(); ++I) {
            TIndexDefinition *Index = Found->GetIndexDefs()->GetItem(I);
            // Primary keys pass this test too, being unique indexes in the model; plain indexes
            // are left out.
            if (Index->GetUnique())
                Result.append((Index->GetPrimaryKey() ? QStringLiteral("primary ")
                                                      : QStringLiteral("unique ")) +
                              Index->GetName().toLower() + u' ' + Index->GetFields().toLower());
        }
        Result.sort();
        return Result;
    };
    // The keys of t1 have no names in the script and each engine makes up its own, so only their
    // number is checked here. Those of t2 are named and are compared in full.
    EXPECT_EQ(Keys("T1").size(), 2) << Keys("T1").join('|').toStdString();
    EXPECT_EQ(Keys("T2"), QStringList({"primary pk_t2 id", "unique uq_t2 code"}));
    // All three belong to t3: two refer to t1, by name and by id, and one to the code of t2.
    EXPECT_EQ(FTarget.GetRelationships()->Count(), 3);
    CreateFrom(QStringLiteral("fresh"));
    EXPECT_EQ(Structure("fresh"), Structure("keys"));
}

TEST_P(ImportWindow, ScriptFileGivesTheSchemaOfTheCatalog)
{
    ChooseDatabase(QStringLiteral("shop"));
    ASSERT_TRUE(
        FWindow.RunImport(TfrmImport::ikDatabase, QString(), QStringLiteral("shop"), false));
    QStringList FromCatalog;
    for (int I = 0; I < FWindow.ImportSchema()->GetTableDefs()->Count(); ++I) {
        TTableDefinition *Table = FWindow.ImportSchema()->GetTableDefs()->GetItem(I);
        // One text per table, such as "customers:id". Lower case evens out Firebird's upper-case
        // names, and the sorting below evens out the order of catalog and script.
        FromCatalog.append(Table->GetName().toLower() + ":" +
                           Table->GetPrimaryKeyFields().toLower());
    }
    const QString File = FDatabases.Folder.filePath("shop.sql");
    QFile Out(File);
    ASSERT_TRUE(Out.open(QIODevice::WriteOnly));
    Out.write(ShopScript);
    Out.close();
    FWindow.Host.ChooseSource = [File](int, QString &, QString &, QString &FileName,
                                       bool &IntoCurrent) {
        FileName = File;
        IntoCurrent = false;
        return true;
    };
    // The engine is passed in because this ChooseSource leaves its engine parameter alone. The
    // window still holds the catalog's schema from the first run; the expected three relationships
    // show that the script replaces it and is not added to it.
    ASSERT_TRUE(FWindow.RunImport(TfrmImport::ikScriptFile, FEngine, QString(), false));
    QStringList FromScript;
    for (int I = 0; I < FWindow.ImportSchema()->GetTableDefs()->Count(); ++I) {
        TTableDefinition *Table = FWindow.ImportSchema()->GetTableDefs()->GetItem(I);
        FromScript.append(Table->GetName().toLower() + ":" +
                          Table->GetPrimaryKeyFields().toLower());
    }
    FromCatalog.sort();
    FromScript.sort();
    EXPECT_EQ(FromScript, FromCatalog);
    EXPECT_EQ(FWindow.ImportSchema()->GetRelationships()->Count(), 3);
}

// Googletest applies this to every TEST_P of the fixture, also to those defined further down.
INSTANTIATE_TEST_SUITE_P(Engines, ImportWindow,
                         testing::Values("SQLite", "PostgreSQL", "Firebird"));

} // namespace

namespace {

// A run that cannot read everything says so before anything is imported,
// and the log names what was not read.
TEST_P(ImportWindow, UnreadObjectsListedBeforeImport)
{
    // The test is skipped after SetUp, so the shop database has been made for the other engines as
    // well.
    if (FEngine != QStringLiteral("SQLite"))
        GTEST_SKIP() << "a virtual table exists only in SQLite";
    FEntry->ExecuteSQL("create virtual table broken using rtree(id, x1, x2)");
    ChooseDatabase(QStringLiteral("shop"));
    ASSERT_TRUE(
        FWindow.RunImport(TfrmImport::ikDatabase, QString(), QStringLiteral("shop"), false));
    // ImportSelectedObjects has not been called yet, so the warning must come from RunImport
    // itself.
    ASSERT_FALSE(FAsked.isEmpty()) << FWindow.LogMemo()->toPlainText().toStdString();
    EXPECT_TRUE(FAsked.first().contains("could not be read from the database"))
        << FAsked.join('|').toStdString();
    EXPECT_TRUE(FWindow.LogMemo()->toPlainText().contains("broken"))
        << FWindow.LogMemo()->toPlainText().toStdString();
    // The load fills the window's own import schema; the open schema stays empty until objects are
    // copied.
    EXPECT_EQ(FTarget.GetTableDefs()->Count(), 0);
}

} // namespace

namespace {

// A schema file typed into the source dialog that does not exist: the window
// shows the load's error in a message box and stays usable.
TEST(ImportWindowFiles, AMissingSchemaFileIsShownInAMessage)
{
    QTemporaryDir folder;
    const QString missing = folder.filePath(QStringLiteral("missing.dsd"));
    // Host is left without callbacks, so the window opens its real source dialog and message box,
    // which the handlers below answer.
    TfrmImport window;
    window.resize(900, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Both handlers must be in place before the click at the end: it opens modal dialogs and does
    // not return until they are closed.
    AnswerModal<TdlgImportSchema>(&window, [&missing](TdlgImportSchema *Dialog) {
        // Selects whatever the box already holds, so that the typed path replaces it; Return then
        // accepts the dialog.
        QTest::keyClick(Dialog->FileBox(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(Dialog->FileBox(), missing);
        QTest::keyClick(Dialog->FileBox(), Qt::Key_Return);
    });
    QString shown;
    AnswerModal<QMessageBox>(&window, [&shown](QMessageBox *Box) {
        shown = Box->text();
        if (qEnvironmentVariableIsSet("IMPORT_SHOTS"))
            Box->grab().save(qEnvironmentVariable("IMPORT_SHOTS") +
                             QStringLiteral("/import-missing.png"));
        QTest::mouseClick(Box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("actImportDSD")),
                      Qt::LeftButton);
    // The message must name the file. The path lies in a new temporary folder where nothing was
    // written, so it cannot exist.
    EXPECT_TRUE(shown.contains(missing)) << shown.toStdString();
    EXPECT_FALSE(window.LogMemo()->isHidden());
    EXPECT_TRUE(window.LogMemo()->toPlainText().contains(QStringLiteral("Import started")));
    EXPECT_EQ(window.ImportSchema()->GetTableDefs()->Count(), 0);
}

} // namespace
