/*
 * These tests drive the schema document module through whole file operations: new, open, save,
 * export, auto-save, revert, locking and stored connection passwords. The fixture builds a fresh
 * module on a throwaway profile and stands in for the user by answering its questions through
 * callbacks. A typical test fills the schema or diagram, saves it under a test path, replaces the
 * document with NewSchema, opens the file again and compares names, flags or raw bytes. NewSchema
 * matters in that order: it clears what is in memory and gives up the lock on the file. The
 * password tests work without the fixture, because they have to control when the module is built
 * and destroyed.
 */
#include "apptest.h"
#include "tests/support/printers.h"

#include "app/common/categories.h"
#include "app/common/objectkinds.h"
#include "app/document/diagrameditor.h"
#include "app/document/document.h"
#include "app/document/filelock.h"
#include "app/options/filedialogs.h"
#include "app/options/options.h"
#include "data/connections/databasedescription.h"
#include "data/connections/databases.h"
#include "data/connections/passwordstore.h"
#include "data/connections/secretservicestore.h"
#include "pageform.h"

#include "diagram/document/diagram.h"
#include "diagram/document/diagrampage.h"
#include "diagram/shapes/schemaloader.h"
#include "diagram/shapes/textbox.h"
#include "rtl/objects/heapreserve.h"
#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/files/xmlstream.h"
#include "schema/model/core/databaseschema.h"
#include "ui/editors/editor.h"
#include "ui/editors/editorformclass.h"
#include "ui/editors/editorlist.h"

#include "tests/support/largeschema.h"
#include "tests/support/missingtablesdiagram.h"
#include "tests/support/testpaths.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A last-edited-pages string: one character per page index.
QString PageCodes(std::initializer_list<int> Codes)
{
    // The codes are appended as UTF-16 units, so page 0 becomes a real U+0000 character. QString
    // counts its length instead of stopping at a null, so {2, 0, 0} gives a string of length 3.
    QString text;
    for (const int code : Codes)
        text.append(QChar(char16_t(code)));
    return text;
}

// A file that cannot be opened gives an empty array, the same result as an empty file. A test that
// must tell the two apart checks QFile::exists as well.
QByteArray Bytes(const QString &FileName)
{
    QFile file(FileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Holds one module per test, with a new unsaved document already in it. Asked collects the text of
// the questions the module puts, in order, until a test installs its own OnAsk.
struct TDocumentFixture : ::testing::Test
{
    // Declared before Module and therefore destroyed after it: the module keeps a plain pointer to
    // this profile and writes its connection list there when it is destroyed.
    TTestProfile Test;
    std::unique_ptr<TdmSchema> Module;
    QStringList Asked;

    TDocumentFixture()
    {
        LoadEngineProfiles(nullptr, TestPaths::Dbdefs());
        Module = std::make_unique<TdmSchema>(Test.Profile.get(), Test.Passwords());
        // Answers without a dialog, which would wait for a user. A question that offers Ok gets Ok
        // and any other gets Yes, so a Yes/No/Cancel question is answered Yes. Tests that need a
        // refusal replace this handler.
        Module->OnAsk = [this](QMessageBox::Icon, const QString &Text,
                               QMessageBox::StandardButtons Buttons) {
            Asked.append(Text);
            return Buttons.testFlag(QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::Yes;
        };
        // Called after OnAsk is set, so a question raised while the first document is made already
        // reaches the handler.
        Module->NewSchema();
    }

    // A saved document with one table.
    QString SaveSample(const QString &Name)
    {
        // The extension in Name picks the form that is written, and the false passed to SaveToFile
        // means a document save, not an export. Afterwards the module holds the file under its new
        // name and keeps it locked, so a test that needs the file free calls NewSchema first.
        Module->DatabaseSchema()->SetSchemaName(QStringLiteral("Sales"));
        const QString file = Test.Path(Name);
        Module->SaveToFile(file, false);
        return file;
    }

    // Names come in page order, so comparing the list checks the order and the number of pages as
    // well as the names.
    QStringList PageNames() const
    {
        QStringList names;
        for (int i = 0; i < Module->Diagram()->PageCount(); ++i)
            names.append(Module->Diagram()->Pages(i)->GetPageName());
        return names;
    }

    // Two pages, the second with a stamp whose description wraps, placed as
    // the diagram editor places one.
    TDiagramTextBox *AddPagesAndStamp()
    {
        // The description is filled in before the stamp gets its text, because the height a caller
        // reads from the returned stamp has to be the one for the wrapped text. Callers read it at
        // once, before NewSchema replaces the document.
        Module->DatabaseSchema()->SetDescription(
            QStringLiteral("Orders, invoices and the customers who place them, kept for the "
                           "shop and its accountants"));
        TDiagram *diagram = Module->Diagram();
        diagram->AddPage(QStringLiteral("Tables"));
        TDiagramPage *notes = diagram->AddPage(QStringLiteral("Notes"));
        auto *stamp = new TDiagramTextBox(diagram);
        stamp->SetName(diagram->GetUniqueName(QStringLiteral("obj")));
        stamp->SetPage(notes);
        stamp->SetBoundsRect({20, 20, 220, 50});
        stamp->SetAutoSize(true);
        stamp->SetText(SStampText);
        return stamp;
    }
};

} // namespace

TEST_F(TDocumentFixture, ANewDocumentIsSchema1OnTheDefaultEngineWithoutLock)
{
    EXPECT_EQ(Module->DocumentFileName(), QStringLiteral("Schema1"));
    EXPECT_TRUE(Module->IsNewSchema());
    EXPECT_FALSE(Module->Modified());
    EXPECT_FALSE(Module->IsLocked());
    EXPECT_EQ(Module->DatabaseSchema()->GetTargetDB(), QStringLiteral("SQLite"));
    EXPECT_EQ(Module->DatabaseSchema()->GetSchemaName(), QStringLiteral("Schema1"));
}

TEST_F(TDocumentFixture, ASchemaFileIsSavedWithItsDiagramAndReopensToTheSameBytes)
{
    // One save under a .dbs name gives two files: the schema in Orders.dbs and the diagram beside
    // it in Orders.dsd.
    const QString file = SaveSample(QStringLiteral("Orders.dbs"));
    const QString diagram = Test.Path(QStringLiteral("Orders.dsd"));
    ASSERT_TRUE(QFile::exists(file));
    ASSERT_TRUE(QFile::exists(diagram));
    EXPECT_FALSE(Module->IsNewSchema());
    EXPECT_TRUE(Module->IsLocked());
    // Both files are read before anything is reopened, since the later save writes over them.
    const QByteArray schemaBytes = Bytes(file);
    const QByteArray diagramBytes = Bytes(diagram);

    // Clears the name Sales from memory, so finding it again after OpenSchema shows that it came
    // from the file.
    Module->NewSchema();
    Module->OpenSchema(file);
    EXPECT_EQ(Module->DatabaseSchema()->GetSchemaName(), QStringLiteral("Sales"));
    EXPECT_FALSE(Module->Modified());
    // Nothing was edited since the reading, so any difference in the bytes means that reading or
    // writing lost, added or reordered something.
    Module->SaveToFile(file, false);
    EXPECT_EQ(Bytes(file), schemaBytes);
    EXPECT_EQ(Bytes(diagram), diagramBytes);
}

TEST_F(TDocumentFixture, ALargeDocumentReadWithItsMemoryBackedAheadSavesBackToTheSameBytes)
{
    // The heap as the program prepares it at start: the reading's memory is
    // backed ahead of it there.
    ReserveHeapInHugePages();
    for (const int tables : {500, 5000}) {
        // The same module serves both sizes, so the tables of the 500 round must be gone before
        // the 5000 round is built. Each size has its own file, Large500.dbs and Large5000.dbs.
        Module->NewSchema();
        BuildLargeSchema(*Module->DatabaseSchema(), tables);
        const QString file = Test.Path(QStringLiteral("Large%1.dbs").arg(tables));
        Module->SaveToFile(file, false);
        const QByteArray saved = Bytes(file);
        // Drops the built tables, so the count checked below can only come from the file.
        Module->NewSchema();
        Module->OpenSchema(file);
        EXPECT_EQ(Module->DatabaseSchema()->GetTableDefs()->Count(), tables);
        Module->SaveToFile(file, false);
        EXPECT_EQ(Bytes(file), saved) << tables;
    }
}

TEST_F(TDocumentFixture, SavingAgainKeepsBackupsOfBothFiles)
{
    const QString file = SaveSample(QStringLiteral("Orders.dbs"));
    // The first save had no earlier file to keep, so there is no backup yet. The second save finds
    // both files in place and keeps each under its name with a ~ before the extension.
    EXPECT_FALSE(QFile::exists(Test.Path(QStringLiteral("Orders.~dbs"))));
    Module->SaveToFile(file, false);
    EXPECT_TRUE(QFile::exists(Test.Path(QStringLiteral("Orders.~dbs"))));
    EXPECT_TRUE(QFile::exists(Test.Path(QStringLiteral("Orders.~dsd"))));
}

TEST_F(TDocumentFixture, DiagramAndXmlDocumentsReopen)
{
    // Unlike .dbs, each of these two forms holds schema and diagram in a single file, so comparing
    // one file covers the whole document.
    for (const QString &name : {QStringLiteral("Sales.dsd"), QStringLiteral("Sales.xml")}) {
        const QString file = SaveSample(name);
        const QByteArray bytes = Bytes(file);
        Module->NewSchema();
        Module->OpenSchema(file);
        EXPECT_EQ(Module->DatabaseSchema()->GetSchemaName(), QStringLiteral("Sales"))
            << name.toStdString();
        Module->SaveToFile(file, false);
        EXPECT_EQ(Bytes(file), bytes) << name.toStdString();
    }
}

TEST_F(TDocumentFixture, AnXmlDocumentReopensWithItsPagesAndNoneOfTheDocumentBefore)
{
    Module->Diagram()->AddPage(QStringLiteral("Tables"));
    Module->Diagram()->AddPage(QStringLiteral("Views"));
    const QString two = SaveSample(QStringLiteral("Two.xml"));
    Module->NewSchema();
    Module->Diagram()->AddPage(QStringLiteral("Other"));
    const QString one = SaveSample(QStringLiteral("One.xml"));

    Module->OpenSchema(two);
    EXPECT_EQ(PageNames(), QStringList({"Tables", "Views"}));
    // One.xml is opened straight over Two.xml, with no NewSchema between them. If reading only
    // added pages, the list would be Tables, Views, Other instead of Other alone.
    Module->OpenSchema(one);
    EXPECT_EQ(PageNames(), QStringList({"Other"}));
    EXPECT_FALSE(Module->Modified());

    // The XML form of a schema alone opens without pages.
    const QString schemaOnly = Test.Path(QStringLiteral("Schema.xml"));
    // Writes only the schema component, with no diagram around it. The document open at this
    // moment still has the page Other, so the empty list below also shows that the old page was
    // dropped.
    WriteComponentToXmlFile(schemaOnly, Module->DatabaseSchema());
    Module->OpenSchema(schemaOnly);
    EXPECT_TRUE(PageNames().isEmpty());
    EXPECT_EQ(Module->DatabaseSchema()->GetSchemaName(), QStringLiteral("Sales"));
}

TEST_F(TDocumentFixture, OpeningAndSavingADocumentWithPagesAndAStampKeepsItsBytes)
{
    for (const QString &name :
         {QStringLiteral("Paged.dsd"), QStringLiteral("Paged.xml"), QStringLiteral("Shop.dbs")}) {
        Module->NewSchema();
        // Kept as a number because the stamp itself goes away with the next NewSchema.
        const int height = AddPagesAndStamp()->GetHeight();
        const QString file = SaveSample(name);
        QStringList files({file});
        // Shop.dbs is the one name here that brings a second file, so its diagram joins the
        // comparison.
        if (name.endsWith(QLatin1String(".dbs")))
            files.append(Test.Path(QStringLiteral("Shop.dsd")));
        QList<QByteArray> saved;
        for (const QString &written : files)
            saved.append(Bytes(written));

        // Opened from a document without a description, as at start-up.
        Module->NewSchema();
        Module->DatabaseSchema()->SetDescription(QString());
        Module->OpenSchema(file);
        ASSERT_EQ(PageNames(), QStringList({"Tables", "Notes"})) << name.toStdString();
        ASSERT_EQ(Module->Diagram()->Pages(1)->GetObjectCount(), 1);
        // The stamp sizes itself to its text, and that text includes the schema description.
        // Measured while the description is still empty it could come out lower than the saved
        // height, and the save below would then write different bytes.
        EXPECT_EQ(Module->Diagram()->Pages(1)->GetObject(0)->GetHeight(), height)
            << name.toStdString();
        Module->SaveToFile(file, false);
        for (int i = 0; i < files.size(); ++i)
            EXPECT_EQ(Bytes(files.at(i)), saved.at(i)) << files.at(i).toStdString();
    }
}

TEST_F(TDocumentFixture, AnOpenDocumentCannotBeTakenBySecondHolder)
{
    const QString file = SaveSample(QStringLiteral("Held.dsd"));
    // The check fails even inside the process that holds the lock, so the module counts as a
    // holder like any other. Starting a new document releases the file, and the same check then
    // passes.
    EXPECT_THROW(TFileLock::Check(file), EFOpenError);
    Module->NewSchema();
    EXPECT_NO_THROW(TFileLock::Check(file));
}

// A save under another name that fails (here: its folder is gone) leaves
// the document under its own name, still held and still to be saved.
TEST_F(TDocumentFixture, ASaveAsThatFailsLeavesTheDocumentUnderItsName)
{
    const QString file = SaveSample(QStringLiteral("Kept.dsd"));
    Module->DatabaseSchema()->SetSchemaName(QStringLiteral("Changed"));
    // Set by hand so that the test can see whether the failed save wrongly clears the flag.
    Module->SetModified();
    // No test step creates the folder gone, so the target cannot be written. The name, the
    // modified flag and the lock are checked afterwards because a save under a new name changes
    // all three when it succeeds.
    EXPECT_ANY_THROW(Module->SaveToFile(Test.Path(QStringLiteral("gone/Other.dsd")), false));
    EXPECT_EQ(Module->DocumentFileName(), file);
    EXPECT_TRUE(Module->Modified());
    EXPECT_THROW(TFileLock::Check(file), EFOpenError);
    // Goes to Kept.dsd without asking for a name, since the document still has its own. Reopening
    // the file below shows that the change really reached it.
    Module->Save();
    EXPECT_FALSE(Module->Modified());
    Module->NewSchema();
    Module->OpenSchema(file);
    EXPECT_EQ(Module->DatabaseSchema()->GetSchemaName(), QStringLiteral("Changed"));
}

TEST_F(TDocumentFixture, AFileHeldElsewhereIsNotOpenedAndTheDocumentStays)
{
    const QString file = SaveSample(QStringLiteral("Other.dsd"));
    // The module must let go of the file first, or the second lock could not be taken.
    Module->NewSchema();
    TFileLock other;
    other.Acquire(file);
    EXPECT_THROW(Module->OpenSchema(file), EFOpenError);
    // The failed opening must happen before the current document is given up, so the new Schema1
    // is still there.
    EXPECT_EQ(Module->DocumentFileName(), QStringLiteral("Schema1"));
}

TEST_F(TDocumentFixture, TheSqlExportHeaderKeepsEachValueOnItsCommentLine)
{
    TDatabaseSchema *schema = Module->DatabaseSchema();
    schema->SetSchemaName(QStringLiteral("Sales"));
    // The description holds both kinds of line break, \n and \r\n, and each must become one space.
    // Left as they are, they would put DROP TABLE x; on a line of its own, outside the comment,
    // where running the script would execute it.
    schema->SetDescription(QStringLiteral("first\nDROP TABLE x;\r\nlast"));
    Module->SaveToFile(Test.Path(QStringLiteral("Sales.sql")), true);
    const QStringList lines =
        QString::fromUtf8(Bytes(Test.Path(QStringLiteral("Sales.sql")))).split(QLatin1Char('\n'));
    ASSERT_GT(lines.size(), 8);
    EXPECT_TRUE(lines.at(1).isEmpty());
    EXPECT_EQ(lines.at(2), QStringLiteral("-- Schema: Sales"));
    EXPECT_TRUE(lines.at(3).startsWith(QStringLiteral("-- SchemaID: ")));
    EXPECT_EQ(lines.at(6), QStringLiteral("-- Description: first DROP TABLE x; last"));
    EXPECT_TRUE(lines.at(7).isEmpty());
    // An export leaves the document unnamed, although a file was written.
    EXPECT_TRUE(Module->IsNewSchema());
}

TEST_F(TDocumentFixture, AnExportToAnEngineWithoutProfileWarnsAndStops)
{
    Module->DatabaseSchema()->SetTargetDB(QStringLiteral("PARADOX"));
    // Two things are expected in turn: the warning goes through OnAsk and is kept in Asked, then
    // the exception ends the export. The target engine stays PARADOX and is not replaced by a
    // default.
    EXPECT_THROW(Module->SaveToFile(Test.Path(QStringLiteral("x.sql")), true), Exception);
    ASSERT_FALSE(Asked.isEmpty());
    EXPECT_TRUE(Asked.first().startsWith(QStringLiteral("Database profile not found: PARADOX.")));
    EXPECT_EQ(Module->DatabaseSchema()->GetTargetDB(), QStringLiteral("PARADOX"));
}

TEST_F(TDocumentFixture, AutoSaveWritesNamedDocumentsOnly)
{
    // The document has no file yet, so there is no place for an auto-save. The name checked next
    // is relative and would lie in the working directory.
    Module->AutoSave();
    EXPECT_FALSE(QFile::exists(QStringLiteral("Schema1.autosave")));
    const QString file = SaveSample(QStringLiteral("Auto.dsd"));
    Module->AutoSave();
    EXPECT_TRUE(QFile::exists(file + QStringLiteral(".autosave")));
    // No temporary file may stay beside the finished auto-save.
    EXPECT_FALSE(QFile::exists(file + QStringLiteral(".autosave.tmp")));
    // The timer has to run only while the option is on; with auto-save switched off the second
    // half makes the check pass.
    EXPECT_TRUE(Module->AutoSaveTimer()->isActive() || !AppOptions()->FEnableAutoSave);
}

TEST_F(TDocumentFixture, TheAutoSaveTimerFiresAfterItsInterval)
{
    const QString file = SaveSample(QStringLiteral("Timed.dsd"));
    // Set after the save, replacing the usual interval with 20 ms so that the test need not wait
    // for it.
    Module->AutoSaveTimer()->setInterval(20);
    Module->AutoSaveTimer()->start();
    // QTest::qWait runs the event loop, which a QTimer needs to fire; a plain sleep would never
    // let it. The loop ends as soon as the file appears and gives up after 100 waits of 10 ms,
    // about one second.
    for (int i = 0; i < 100 && !QFile::exists(file + QStringLiteral(".autosave")); ++i)
        QTest::qWait(10);
    EXPECT_TRUE(QFile::exists(file + QStringLiteral(".autosave")));
}

TEST_F(TDocumentFixture, AFailingAutoSaveIsReportedOnceAndTheDocumentStays)
{
    ASSERT_TRUE(QDir(Test.Folder.path()).mkdir(QStringLiteral("gone")));
    const QString file = SaveSample(QStringLiteral("gone/Sales.dsd"));
    // Reports are counted across the whole test: 1 after three failures in a row, 2 when a success
    // sends an empty text to withdraw the message, 3 when the next failure is reported anew.
    QStringList reports;
    Module->OnReport = [&reports](const QString &Text) { reports.append(Text); };
    // Removing the folder under the open document makes each later auto-save fail, while the
    // document in memory is untouched.
    ASSERT_TRUE(QDir(Test.Path(QStringLiteral("gone"))).removeRecursively());
    for (int i = 0; i < 3; ++i)
        EXPECT_NO_THROW(Module->AutoSave());
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports.first().contains(file + QStringLiteral(".autosave")))
        << reports.first().toStdString();
    EXPECT_EQ(Module->ReportText(), reports.first());
    // The timer must go on after a failure, or no later attempt could succeed and take the report
    // back.
    EXPECT_TRUE(Module->AutoSaveTimer()->isActive());
    EXPECT_EQ(Module->DocumentFileName(), file);
    EXPECT_FALSE(Module->Modified());
    EXPECT_EQ(Module->DatabaseSchema()->GetSchemaName(), QStringLiteral("Sales"));

    // A success takes the report back; the next failure is reported again.
    ASSERT_TRUE(QDir(Test.Folder.path()).mkdir(QStringLiteral("gone")));
    Module->AutoSave();
    EXPECT_TRUE(QFile::exists(file + QStringLiteral(".autosave")));
    ASSERT_EQ(reports.size(), 2);
    EXPECT_TRUE(reports.last().isEmpty());
    ASSERT_TRUE(QDir(Test.Path(QStringLiteral("gone"))).removeRecursively());
    Module->AutoSave();
    EXPECT_EQ(reports.size(), 3);
}

TEST_F(TDocumentFixture, RevertRestoresTheSavedState)
{
    SaveSample(QStringLiteral("Revert.dsd"));
    Module->DatabaseSchema()->SetSchemaName(QStringLiteral("Changed"));
    Module->SetModified();
    // Reads the file again, so the name set in memory gives way to the saved one and the modified
    // flag is cleared with it.
    Module->Revert();
    EXPECT_EQ(Module->DatabaseSchema()->GetSchemaName(), QStringLiteral("Sales"));
    EXPECT_FALSE(Module->Modified());
}

TEST_F(TDocumentFixture, SavingANewDocumentAsksForAName)
{
    QString proposed;
    // An empty result stands for a cancelled dialog. Save then throws EAbort, so the caller does
    // not go on as if the document had been saved. The proposed name is the bare Schema1, without
    // an extension.
    Module->OnSelectFile = [&](const TFileDialogSetup &Setup, const QString &Name) {
        EXPECT_EQ(Setup.Title, QStringLiteral("Save Schema As"));
        proposed = Name;
        return QString();
    };
    EXPECT_THROW(Module->Save(), EAbort);
    EXPECT_EQ(proposed, QStringLiteral("Schema1"));
}

TEST_F(TDocumentFixture, AModifiedDocumentAsksBeforeItIsLeft)
{
    Module->SetModified();
    // The two refusals differ: Cancel throws EAbort, which stops whatever was about to replace the
    // document, while No returns false and lets the caller go on without saving.
    Module->OnAsk = [](QMessageBox::Icon, const QString &, QMessageBox::StandardButtons) {
        return QMessageBox::Cancel;
    };
    EXPECT_THROW(Module->QuerySaveChanges(), EAbort);
    Module->OnAsk = [](QMessageBox::Icon, const QString &, QMessageBox::StandardButtons) {
        return QMessageBox::No;
    };
    EXPECT_FALSE(Module->QuerySaveChanges());
}

TEST_F(TDocumentFixture, ADamagedFileIsMarkedModifiedAndAsksBeforeItIsSavedOver)
{
    const QString file = Test.Path(QStringLiteral("Broken.dsd"));
    {
        // The inner block closes the file, so its bytes are on disk before the module opens it.
        QFile broken(file);
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("not a diagram document");
    }
    EXPECT_ANY_THROW(Module->OpenSchema(file));
    // Both flags guard the file: what is in memory is less than what the file held, so saving it
    // back under the same name must be confirmed first.
    EXPECT_TRUE(Module->PartlyLoaded());
    EXPECT_TRUE(Module->Modified());
    Module->OnAsk = [](QMessageBox::Icon, const QString &, QMessageBox::StandardButtons) {
        return QMessageBox::No;
    };
    // The answer No ends the save with EAbort before anything is written, and the damaged file
    // keeps its bytes for a later rescue.
    EXPECT_THROW(Module->SaveToFile(file, false), EAbort);
    EXPECT_EQ(Bytes(file), QByteArray("not a diagram document"));
}

TEST_F(TDocumentFixture, ADiagramOfMissingTablesSaysWhatItLeftOutAndIsMarkedModified)
{
    const QString file = Test.Path(QStringLiteral("Missing.dsd"));
    WriteMissingTablesDiagram(file);
    // Leaves out anything asked before the opening, since the messages are compared from the first
    // entry on.
    Asked.clear();
    Module->OpenSchema(file);
    QStringList expected;
    for (const QString &message : MissingTablesLeftOut)
        expected.append(SFileReadError.arg(file, SSchemaReadError.arg(message)));
    // Only the leading messages are compared, so further questions after them do not fail the
    // test.
    EXPECT_EQ(Asked.mid(0, expected.size()), expected);
    EXPECT_TRUE(Module->Modified());
    EXPECT_TRUE(Module->PartlyLoaded());
    EXPECT_EQ(Module->Diagram()->Pages(0)->GetObjectCount(), 2);
}

TEST(DocumentNames, BackupAndAutoSaveNames)
{
    // The two rules differ: a backup puts ~ in front of the extension, and without an extension
    // the name just ends in .~, while an auto-save appends its suffix to the full name. Sales.dsd
    // thus gives Sales.~dsd and Sales.dsd.autosave.
    EXPECT_EQ(TdmSchema::BackupFileName(QStringLiteral("/d/Sales.dsd")),
              QStringLiteral("/d/Sales.~dsd"));
    EXPECT_EQ(TdmSchema::BackupFileName(QStringLiteral("/d/Sales")), QStringLiteral("/d/Sales.~"));
    EXPECT_EQ(TdmSchema::AutoSaveFileName(QStringLiteral("/d/Sales.dsd")),
              QStringLiteral("/d/Sales.dsd.autosave"));
}

TEST_F(TDocumentFixture, ExportWritesTheChosenFileAndKeepsTheDocumentAsItWas)
{
    Module->DatabaseSchema()->SetSchemaName(QStringLiteral("Sales"));
    Module->SetModified();
    const QString file = Test.Path(QStringLiteral("Sales.sql"));
    QString title;
    Module->OnSelectFile = [&](const TFileDialogSetup &Setup, const QString &Proposed) {
        title = Setup.Title;
        EXPECT_TRUE(Proposed.isEmpty());
        return file;
    };
    Module->Export();
    EXPECT_EQ(title, QStringLiteral("Export Schema to file"));
    EXPECT_TRUE(Bytes(file).contains("-- Schema: Sales"));
    EXPECT_EQ(Module->DocumentFileName(), QStringLiteral("Schema1"));
    EXPECT_TRUE(Module->IsNewSchema());
    // An export is not a save, so the unsaved changes still count as unsaved.
    EXPECT_TRUE(Module->Modified());
    // Cancelling the dialog makes Export return quietly, whereas Save throws EAbort in the same
    // case.
    Module->OnSelectFile = [](const TFileDialogSetup &, const QString &) { return QString(); };
    EXPECT_NO_THROW(Module->Export());
}

TEST_F(TDocumentFixture, SavingRefusesAnExtensionItCannotWrite)
{
    // A document is never written under a picture's name; the SQL script
    // and the Pascal unit are exports only.
    for (const char *name : {"Sales.png", "Sales", "Sales.sql"}) {
        const QString file = Test.Path(QString::fromLatin1(name));
        // The refusal has to come before the file is created, which is why the next line checks
        // that nothing was left behind.
        EXPECT_THROW(Module->SaveToFile(file, false), Exception) << name;
        EXPECT_FALSE(QFile::exists(file)) << name;
    }
    EXPECT_THROW(Module->SaveToFile(Test.Path(QStringLiteral("Sales.bmp")), true), Exception);
    EXPECT_TRUE(Module->IsNewSchema());
    // The extension is matched without regard to case, and the file keeps the spelling it was
    // given.
    Module->SaveToFile(Test.Path(QStringLiteral("Sales.DSD")), false);
    EXPECT_TRUE(QFile::exists(Test.Path(QStringLiteral("Sales.DSD"))));
}

TEST_F(TDocumentFixture, TheLastEditedPagesAreStoredAndOpenAgain)
{
    TDovEditorList *editors = Module->DocumentEditors();
    // The editor form for pages has to be registered before OpenEditor is called for one.
    editors->RegisterEditor(EditorFormClass<TPageForm>(), false);
    TDiagram *diagram = Module->Diagram();
    for (const char *name : {"P0", "P1", "P2"})
        diagram->AddPage(QString::fromLatin1(name));
    editors->OpenEditor(diagram->Pages(2), true);
    editors->OpenEditor(diagram->Pages(0), true);
    Module->StoreEditedPages();
    // The string lists the open pages in the order they were opened, here 2 and 0, and ends with
    // the page of the active editor, here 0 again.
    EXPECT_EQ(diagram->GetLastEditedPages(), PageCodes({2, 0, 0}));
    Module->CloseAllEditors();
    EXPECT_EQ(editors->GetCount(), 0);
    // With three pages, index 7 points at nothing and must be skipped. Pages 1 and 2 open, which
    // gives two editors, and the last code makes page 2 the active one.
    diagram->SetLastEditedPages(PageCodes({1, 7, 2}));
    Module->RestoreEditedPages();
    ASSERT_EQ(editors->GetCount(), 2);
    EXPECT_EQ(editors->GetActiveEditor()->GetObj(), diagram->Pages(2));
}

TEST_F(TDocumentFixture, TheModuleHasTheTriggersCategoryAndTheBuiltInCategories)
{
    EXPECT_EQ(Module->TriggersCategory()->Name(), QStringLiteral("Triggers"));
    EXPECT_TRUE(IsTriggerClass(Module->TriggersCategory()->ItemClass()));
    EXPECT_NE(CategoryList()->FindCategory(QStringLiteral("Journals")), nullptr);
}

TEST_F(TDocumentFixture, ASecondProgramCannotOpenTheDocumentWhileItIsOpen)
{
    const QString file = SaveSample(QStringLiteral("Held.dsd"));
    ASSERT_TRUE(Module->IsLocked());
    // Runs the LockProbe program on the file and returns its exit code: 3 when the file is held, 0
    // when it is free. Its error output comes back through Error. The offscreen platform lets it
    // start on a machine without a display.
    const auto probe = [&file](QString &Error) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(environment);
        process.start(TestPaths::Built("LockProbe"), {file});
        EXPECT_TRUE(process.waitForFinished(30000));
        Error = QString::fromLocal8Bit(process.readAllStandardError());
        return process.exitCode();
    };
    QString error;
    EXPECT_EQ(probe(error), 3) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("Held.dsd"))) << error.toStdString();
    // Gives up the lock while this process keeps running, so the second probe shows that the
    // release is visible to other processes too.
    Module->NewSchema();
    EXPECT_EQ(probe(error), 0) << error.toStdString();
}

namespace {

// A password store that keeps what it is given in memory.
class TKeptPasswords : public TDovPasswordStore
{
public:
    explicit TKeptPasswords(QMap<QString, QString> &Kept) : FKept(Kept) {}
    QString Read(const QString &Key) override { return FKept.value(Key); }
    void Write(const QString &Key, const QString &Password) override { FKept[Key] = Password; }

private:
    // A reference to the caller's map, which must outlive the store. The module owns the store and
    // destroys it, and the test reads the passwords afterwards.
    QMap<QString, QString> &FKept;
};

} // namespace

TEST(DocumentPasswords, ConnectionPasswordsGoToTheStoreTheModuleIsGiven)
{
    TTestProfile test;
    TStringList lines;
    // The profile starts with the password in plain text. The connection's number, 2, forms the
    // key 2.Password under which the store must receive it.
    lines.Add(QStringLiteral(
        "Sales=*IB\\FB|/db/s.fdb|Firebird|\"User_Name=SYSDBA\",Password=masterkey|2||"));
    test.Profile->WriteSectionValues(QStringLiteral("Databases"), &lines);
    QMap<QString, QString> kept;
    {
        // The module lives only inside this block: building it reads the connections, and
        // destroying it writes the list back to the profile, which is then read again below.
        TdmSchema module(test.Profile.get(), std::make_unique<TKeptPasswords>(kept));
    }
    EXPECT_EQ(kept.value(QStringLiteral("2.Password")), QStringLiteral("masterkey"));
    TStringList saved;
    test.Profile->ReadSectionValues(QStringLiteral("Databases"), &saved);
    ASSERT_EQ(saved.Count(), 1);
    EXPECT_FALSE(saved.Text().contains(QStringLiteral("masterkey"))) << saved.Text().toStdString();
}

namespace {

// A password store that fails as a locked keyring does.
class TFailingPasswords : public TDovPasswordStore
{
public:
    QString Read(const QString &) override { throw Exception(SSecretServiceLocked); }
    void Write(const QString &, const QString &) override { throw Exception(SSecretServiceLocked); }
};

// The warnings written to the log while it lives.
class TLogCapture
{
public:
    // Qt takes a plain function as message handler, so Keep is static and the lines are shared by
    // the whole process. Clearing them here lets each capture count from zero, and only one
    // capture should live at a time.
    TLogCapture() : FPrevious(qInstallMessageHandler(Keep)) { Lines().clear(); }
    ~TLogCapture() { qInstallMessageHandler(FPrevious); }
    static QStringList &Lines()
    {
        static QStringList lines;
        return lines;
    }
    // The lines that contain Text.
    static qsizetype Count(const QString &Text) { return Lines().filter(Text).size(); }

private:
    // Keeps messages of every type and does not pass them on to the previous handler, so they are
    // missing from the usual log during a capture.
    static void Keep(QtMsgType, const QMessageLogContext &, const QString &Text)
    {
        Lines().append(Text);
    }
    QtMessageHandler FPrevious;
};

} // namespace

TEST(DocumentPasswords, AFailingStoreIsReportedAndTheConnectionsStillLoadAndSave)
{
    TTestProfile test;
    TStringList lines;
    lines.Add(
        QStringLiteral("Sales=*IB\\FB|/db/s.fdb|Firebird|\"User_Name=SYSDBA\",Password=|2||"));
    lines.Add(QStringLiteral(
        "Stock=*IB\\FB|/db/t.fdb|Firebird|\"User_Name=SYSDBA\",Password=masterkey|3||"));
    test.Profile->WriteSectionValues(QStringLiteral("Databases"), &lines);
    // Declared outside the block so that the module outlives the first capture and can be
    // destroyed under the second.
    std::unique_ptr<TdmSchema> module;
    {
        const TLogCapture log;
        ASSERT_NO_THROW(module = std::make_unique<TdmSchema>(
                            test.Profile.get(), std::make_unique<TFailingPasswords>()));
        // There are two connections but only one line is expected: a locked store is reported
        // once, not for each connection.
        EXPECT_EQ(TLogCapture::Count(SSecretServiceLocked), 1)
            << TLogCapture::Lines().join('\n').toStdString();
    }
    EXPECT_TRUE(module->ReportText().contains(SSecretServiceLocked))
        << module->ReportText().toStdString();
    ASSERT_EQ(DatabaseDescriptions().Count(), 2);
    // The password read from the profile stays usable in memory, although the store refused to
    // keep it.
    EXPECT_EQ(DatabaseDescriptions().Items(1)->Params()->Values(QStringLiteral("Password")),
              QStringLiteral("masterkey"));

    // At exit the list is written without the passwords that the store refused.
    {
        const TLogCapture log;
        // The store throws again while the module writes its list, and the module must catch that
        // itself: an exception leaving a destructor would normally end the program.
        EXPECT_NO_THROW(module.reset());
        EXPECT_EQ(TLogCapture::Count(SSecretServiceLocked), 1)
            << TLogCapture::Lines().join('\n').toStdString();
    }
    TStringList saved;
    test.Profile->ReadSectionValues(QStringLiteral("Databases"), &saved);
    // Both connections must survive the refusal; only the password is left out of the profile.
    ASSERT_EQ(saved.Count(), 2);
    EXPECT_FALSE(saved.Text().contains(QStringLiteral("masterkey"))) << saved.Text().toStdString();
}
