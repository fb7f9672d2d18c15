// Copying chosen objects from an import schema into the open one: the
// overwrite questions, the system table that is never copied, diagram pages,
// the summary texts, and the tree's coupled check boxes.
#include "diagram/document/diagram.h"
#include "diagram/document/diagrampage.h"
#include "rtl/objects/component.h"
#include "rtl/objects/stringlist.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemakinds.h"
#include "schema/model/core/schemaobjects.h"
#include "tools/import/importengine.h"
#include "tools/import/importwindow.h"
#include "ui/log/log.h"

#include <QAction>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "tests/support/errors.h"
#include "tests/support/printers.h"
#include "tests/support/schemabuilder.h"
#include "tests/support/testpaths.h"

namespace {

// Checks the copying of schema objects and diagram pages at three levels: ImportObjects with a
// prepared TImportRun, the TfrmImport window driven through its Host callbacks, and LoadImportFile
// on files in a temporary folder. The fixture fills a source and a target schema and answers
// overwrite questions from a list; a test sets Answers, calls ImportObjects, then reads Asked, the
// log and the target. The window tests put lambdas in place of dialogs, fill or load the import
// schema, and copy what is checked in the tree. Tests that name an engine load the engine profiles
// first.
TEST(ImportSummary, TextsWithAndWithoutFullStop)
{
    EXPECT_EQ(ImportSummaryText(7, false), "Import completed successfully. 7 objects copied");
    EXPECT_EQ(ImportSummaryText(7, true), "Import completed successfully. 7 objects copied.");
}

// Googletest builds a new fixture object for each test, so no schema, log line or queued answer
// carries over. Run holds plain pointers to the other members and is valid only while the fixture
// lives.
class ImportObjectsRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AddTable(Source, "CUSTOMERS", {"ID", "NAME"}, "ID");
        AddTable(Source, "ORDERS", {"ID", "CUSTOMER_ID"}, "ID");
        AddTable(Source, "SysTable", {"VERSION"});
        AddForeignKey(Source, "FK_ORDERS", "ORDERS", "CUSTOMERS", "CUSTOMER_ID");
        // The target's tables have one field where the source's have two, so the field count
        // afterwards tells whether a table was overwritten: 2 means copied, 1 means kept.
        AddTable(Target, "CUSTOMERS", {"ID"}, "ID");
        AddTable(Target, "ORDERS", {"ID"}, "ID");
        TargetDiagram.SetDocument(&Target);
        Run.Target = &Target;
        Run.TargetDiagram = &TargetDiagram;
        Run.Log = &Log;
        // Every source object is offered for import, SysTable included. The order of this list is
        // the order of the overwrite questions: tables come before the relationship, which is why
        // FK_ORDERS is asked about last below.
        for (const TSchemaObjectKind &Kind : SchemaObjectKinds()) {
            TSchemaItemsCollection *Collection = Kind.Collection(&Source);
            for (int I = 0; I < Collection->Count(); ++I)
                Run.Objects.append(Collection->GetItem(I));
        }
        // Records each question, then uses up one queued answer. Once the queue is empty the
        // answer is oaYes, so a test that sets no answers overwrites every duplicate.
        Run.AskOverwrite = [this](const QString &Name) {
            Asked.append(Name);
            return Answers.isEmpty() ? oaYes : Answers.takeFirst();
        };
    }
    // The log wraps long lines.
    QString LogText() const { return Log.Lines()->Text().simplified(); }

    TDatabaseSchema Source;
    TDatabaseSchema Target;
    TDiagram TargetDiagram;
    TDovLog Log;
    TImportRun Run;
    QStringList Asked;
    QList<TOverwriteAnswer> Answers;
};

TEST_F(ImportObjectsRun, SystemTableSkippedAndSummaryLogged)
{
    // Four objects are offered: two tables and a foreign key are copied, and SysTable is skipped
    // and not counted.
    EXPECT_EQ(ImportObjects(Run), 3);
    EXPECT_TRUE(LogText().contains("Table \"SysTable\" was skipped because its name matches the "
                                   "system table name for the current schema"))
        << LogText().toStdString();
    EXPECT_TRUE(LogText().contains("Import completed successfully. 3 objects copied"));
    EXPECT_EQ(Target.FindTable("SysTable"), nullptr);
    EXPECT_EQ(Target.FindTable("CUSTOMERS")->GetFieldDefs()->Count(), 2);
    EXPECT_EQ(Target.GetRelationships()->Count(), 1);
    // FK_ORDERS brings no question because the target has no relationship of that name yet; only
    // duplicates are asked about.
    EXPECT_EQ(Asked, (QStringList{"CUSTOMERS", "ORDERS"}));
}

TEST_F(ImportObjectsRun, NoToAllAnswersEveryLaterDuplicate)
{
    Answers = {oaNoToAll};
    // CUSTOMERS is refused by the answer and ORDERS by its lasting effect, without a second
    // question. The one object copied is FK_ORDERS, which is new to the target.
    EXPECT_EQ(ImportObjects(Run), 1);
    EXPECT_EQ(Asked, QStringList{"CUSTOMERS"});
    EXPECT_EQ(Target.FindTable("CUSTOMERS")->GetFieldDefs()->Count(), 1);
    Asked.clear();
    // The second run asks again, so a "no to all" lasts for one call of ImportObjects. FK_ORDERS
    // is now a duplicate too, left by the first run, hence three questions and three answers.
    Answers = {oaNo, oaYes, oaNo};
    ImportObjects(Run);
    EXPECT_EQ(Asked, (QStringList{"CUSTOMERS", "ORDERS", "FK_ORDERS"}));
}

TEST_F(ImportObjectsRun, CancelStopsAndStillLogsTheSummary)
{
    Answers = {oaCancel};
    EXPECT_EQ(ImportObjects(Run), 0);
    EXPECT_TRUE(LogText().contains("Import completed successfully. 0 objects copied"));
    // Cancel at the first question also stops the objects that need no question: FK_ORDERS would
    // have been new, yet it is not copied.
    EXPECT_EQ(Target.GetRelationships()->Count(), 0);
}

TEST_F(ImportObjectsRun, PagesCopiedAndTheEmptyFirstPageDropped)
{
    TargetDiagram.AddPage("Empty");
    TDiagram SourceDiagram;
    TDiagramPage *Page = SourceDiagram.AddPage("Shop");
    // With the object list emptied, the result of 1 below can come only from the page.
    Run.Objects.clear();
    Run.Pages = {Page};
    // The copied page holds no shapes either, but it is not the first page.
    EXPECT_EQ(ImportObjects(Run), 1);
    ASSERT_EQ(TargetDiagram.PageCount(), 1);
}

// Unchecking a table unchecks its relationships; a relationship left
// unchecked is checked again at import when one of its tables is checked.
TEST(ImportTree, ChecksCoupledBetweenTablesAndRelationships)
{
    // No Host.ChooseSource is set: this test fills the window's import schema by hand instead of
    // running an import.
    TfrmImport Window;
    TDatabaseSchema Target;
    Window.Host.Schema = [&] { return &Target; };
    Window.Host.Ask = [](QMessageBox::Icon, const QString &, QMessageBox::StandardButtons) {
        return QMessageBox::No;
    };
    TDatabaseSchema *Schema = Window.ImportSchema();
    AddTable(*Schema, "CUSTOMERS", {"ID"}, "ID");
    AddTable(*Schema, "ORDERS", {"ID", "CUSTOMER_ID"}, "ID");
    AddForeignKey(*Schema, "FK_ORDERS", "ORDERS", "CUSTOMERS", "CUSTOMER_ID");
    // The objects were added straight to the schema, so the tree has to be rebuilt before it has
    // items for them.
    Window.RebuildTree();
    // Searches the whole tree, as objects may sit below other items, and gives a null pointer when
    // nothing matches. The item is looked up anew on each call, so no pointer is kept across the
    // import.
    const auto Node = [&](const QString &Name) {
        return Window.Tree()->findItems(Name, Qt::MatchExactly | Qt::MatchRecursive).value(0);
    };
    ASSERT_TRUE(Node("FK_ORDERS"));
    Node("ORDERS")->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(Node("FK_ORDERS")->checkState(0), Qt::Unchecked);
    Window.ImportSelectedObjects();
    EXPECT_EQ(Node("FK_ORDERS")->checkState(0), Qt::Checked);
    // CUSTOMERS alone is copied as a table, since ORDERS stays unchecked. Its checked end is
    // enough to bring FK_ORDERS along.
    EXPECT_EQ(Target.GetTableDefs()->Count(), 1);
    EXPECT_EQ(Target.GetRelationships()->Count(), 1);
}

// The object editors are asked to close before a load and before a copy; one
// that refuses stops neither: the script is loaded and its objects copied.
TEST(ImportTree, EditorRefusingToCloseStopsNothing)
{
    // Static, so that the owner handed to LoadEngineProfiles still exists after this test returns.
    static TComponent Owner;
    LoadEngineProfiles(&Owner, TestPaths::Dbdefs());
    QTemporaryDir Dir;
    QFile Script(Dir.filePath("orders.sql"));
    ASSERT_TRUE(Script.open(QIODevice::WriteOnly));
    Script.write("create table orders (id integer primary key);\n");
    // Closing writes out QFile's buffer; the window reads the script by its name later and must
    // find all of it.
    Script.close();
    TfrmImport Window;
    TDatabaseSchema Target;
    Target.SetTargetDB("SQLite");
    int Asked = 0;
    Window.Host.Schema = [&] { return &Target; };
    Window.Host.CloseEditors = [&] {
        ++Asked;
        return false;
    };
    // Stands in for the source dialog: the results go out through the reference parameters, and
    // true means that a source was chosen.
    Window.Host.ChooseSource = [&](int, QString &Engine, QString &, QString &FileName, bool &) {
        Engine = QStringLiteral("SQLite");
        FileName = Script.fileName();
        return true;
    };
    Window.Host.Ask = [](QMessageBox::Icon, const QString &, QMessageBox::StandardButtons) {
        return QMessageBox::No;
    };
    EXPECT_TRUE(Window.RunImport(TfrmImport::ikScriptFile, QString(), QString(), false));
    // One request comes from the load and, below, a second one from the copy; both get the answer
    // false.
    EXPECT_EQ(Asked, 1);
    EXPECT_EQ(Window.Tree()->findItems("orders", Qt::MatchExactly | Qt::MatchRecursive).size(), 1);
    Window.ImportSelectedObjects();
    EXPECT_EQ(Asked, 2);
    EXPECT_NE(Target.FindTable("orders"), nullptr);
}

} // namespace

namespace {

// Files load by their extension whatever the dialog they were chosen in: a
// schema file with the diagram beside it, and a text file read as a script.
TEST(ImportFiles, LoadedByExtension)
{
    static TComponent Owner;
    LoadEngineProfiles(&Owner, TestPaths::Dbdefs());
    QTemporaryDir Dir;
    TDatabaseSchema Saved;
    Saved.SetTargetDB("SQLite");
    AddTable(Saved, "CUSTOMERS", {"ID", "NAME"}, "ID");
    Saved.SaveToFile(Dir.filePath("shop.dbs"));
    TDatabaseSchema Schema;
    // The unique_ptr itself is handed to LoadImportFile, by reference as it cannot be copied, so
    // read the diagram through this variable and keep no raw pointer across a load.
    auto Diagram = std::make_unique<TDiagram>();
    Diagram->SetDocument(&Schema);
    QStringList Shown;
    const auto Show = [&](const QString &Message) { Shown.append(Message); };
    LoadImportFile(Dir.filePath("shop.dbs"), &Schema, Diagram, "SQLite", {}, Show);
    ASSERT_NE(Schema.FindTable("CUSTOMERS"), nullptr);
    EXPECT_EQ(Schema.FindTable("CUSTOMERS")->GetFieldDefs()->Count(), 2);

    QFile Script(Dir.filePath("orders.txt"));
    ASSERT_TRUE(Script.open(QIODevice::WriteOnly));
    Script.write("create table orders (id integer primary key, placed date);\n");
    Script.close();
    // Emptied between the two loads, so that the second starts from a schema without the tables of
    // the first.
    Schema.Clear();
    LoadImportFile(Dir.filePath("orders.txt"), &Schema, Diagram, "SQLite", {}, Show);
    EXPECT_NE(Schema.FindTable("orders"), nullptr);
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join('|').toStdString();
    // An empty file name ends in an error with this text, not in a call of Show.
    EXPECT_EQ(ErrorOf([&] { LoadImportFile(QString(), &Schema, Diagram, "SQLite", {}, Show); }),
              "Please select a file");
}

} // namespace

namespace {

// SQL typed into the window's SQL pane is added to what the import schema
// holds, with the engine's terminator chosen for the pane.
TEST(ImportFiles, SqlPaneStatementsAddToTheImport)
{
    static TComponent Owner;
    LoadEngineProfiles(&Owner, TestPaths::Dbdefs());
    TfrmImport Window;
    // Set by hand because no import has run in this window that could have chosen an engine.
    Window.Engine = QStringLiteral("SQLite");
    Window.ShowSqlPane(true);
    Window.SqlEditor()->setPlainText("create table a (id integer primary key);");
    // The action is found by its object name, so renaming it makes findChild return null here.
    Window.findChild<QAction *>("actDoImportSQL")->trigger();
    // setPlainText replaces the pane's text, so the second run sees only table b. The count of 2
    // below therefore proves that table a was kept from the first run.
    Window.SqlEditor()->setPlainText("create table b (id integer primary key, a_id integer);");
    Window.findChild<QAction *>("actDoImportSQL")->trigger();
    EXPECT_EQ(Window.ImportSchema()->GetTableDefs()->Count(), 2);
    EXPECT_EQ(Window.Tree()->findItems("b", Qt::MatchExactly | Qt::MatchRecursive).size(), 1);
    EXPECT_TRUE(Window.LogMemo()->toPlainText().contains("Import finished in"));
    // The text is a number five characters wide, a colon and a number four characters wide, padded
    // with blanks on the left.
    EXPECT_EQ(Window.GetStatusText(), QStringLiteral("    1:   1"));
}

} // namespace
