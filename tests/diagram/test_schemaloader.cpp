/*
 * Checks how a schema and its diagram are loaded from .dbs, .dsd and .xml files into one bound
 * pair of targets. The tests write the shop schema, whole or damaged, to a temporary directory,
 * load it through FLoader and compare the bytes of SaveToString, which cover the stored schema at
 * once. FLoader works on FSchema and FDiagram by pointer and passes messages to FShown through
 * OnError, so the targets, the loader's counters and FShown are read together after a load. Tests
 * of refused or failing loads first fill both targets, since kept, cleared and replaced content
 * could not be told apart in empty ones.
 */
#include "diagram/document/diagram.h"
#include "diagram/shapes/schemaloader.h"
#include "diagramtestsupport.h"
#include "rtl/text/exceptions.h"
#include "schema/files/xmlstream.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"
#include "schema/versions/versionhistory.h"
#include "tests/support/missingtablesdiagram.h"
#include "tests/support/printers.h"
#include "tests/support/shopschema.h"

#include <memory>

namespace {

class SchemaLoaderTest : public ::testing::Test
{
protected:
    SchemaLoaderTest() : FLoader(&FSchema, &FDiagram)
    {
        BuildShop(FShop);
        // Collects messages in the order they are shown, so that tests can tell an error that is
        // merely counted from one that reaches the user.
        FLoader.OnError = [this](const QString &Message) { FShown.append(Message); };
    }

    QString Path(const QString &Name) const { return FDir.filePath(Name); }
    // Returns void because ASSERT_TRUE leaves the function with a plain return; a failure here
    // ends this helper, while the calling test runs on.
    void WriteFile(const QString &Name, const QByteArray &Data) const
    {
        QFile file(Path(Name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The file is closed, and its data flushed, when the local QFile goes out of scope, which
        // is before the loader opens it.
        file.write(Data);
    }
    // A .dsd file storing Stored (none: no schema), with a page when asked.
    void WriteDiagram(const QString &Name, TDatabaseSchema *Stored, bool WithPage = false) const
    {
        // The diagram lives only for this call and borrows Stored; the caller goes on owning the
        // schema.
        TDiagram diagram;
        diagram.SetDocument(Stored);
        if (WithPage)
            SaveWithPage(diagram, Path(Name));
        else
            diagram.SaveToFile(Path(Name));
    }
    // Puts the loader's schema and diagram in a known, non-empty state.
    void FillTargets()
    {
        // The content equals the shop's but the name does not, so "Before" tells an untouched
        // schema both from a cleared one, named "Database", and from a freshly loaded shop.
        FSchema.Assign(&FShop);
        FSchema.SetSchemaName(QStringLiteral("Before"));
        // Called for its effect: the diagram now holds a version history. A cleared diagram then
        // shows as ComponentCount() 0, a kept one by the history still being found.
        FDiagram.VersionHistory();
    }
    void ExpectTargetsUnchanged()
    {
        EXPECT_EQ(FSchema.GetSchemaName(), "Before");
        EXPECT_EQ(FSchema.GetTableDefs()->Count(), FShop.GetTableDefs()->Count());
        EXPECT_TRUE(FDiagram.VersionHistory(false));
    }
    // Used after loads that succeed and after loads that throw: in both cases neither target may
    // keep a read error handler.
    void ExpectHandlersRemoved()
    {
        EXPECT_FALSE(FSchema.OnReadError);
        EXPECT_FALSE(FDiagram.OnReadError);
    }

    // A fresh directory for each test, removed with the fixture, so names such as shop.dbs can be
    // reused between tests without meeting old files.
    QTemporaryDir FDir;
    TDatabaseSchema FShop;
    TDatabaseSchema FSchema;
    TDiagram FDiagram;
    // Declared after the schema and the diagram, so both exist before the loader takes their
    // addresses and outlive it on destruction.
    TSchemaLoader FLoader;
    // Grows over successive loads; a test that loads more than once clears it before checking what
    // one load has shown.
    QStringList FShown;
};

// The shop schema's .dbs bytes with root properties renamed to ones no schema
// has: Description and CompanyName both to "UnknownProp" (one message twice),
// Author to "Writer".
QByteArray ShortString(const QByteArray &Text)
{
    // One length byte, then the text: "Writer" becomes the byte 6 and six letters. A single byte
    // limits the text to 255 characters.
    return char(Text.size()) + Text;
}

// Changes the schema passed in as well: the caller's Schema keeps the three values set here, and
// only the returned bytes carry the wrong property names.
QByteArray DamagedSchemaFile(TDatabaseSchema &Schema)
{
    Schema.SetDescription(QStringLiteral("d"));
    Schema.SetCompanyName(QStringLiteral("c"));
    Schema.SetAuthor(QStringLiteral("a"));
    QByteArray data = Schema.SaveToString();
    const QList<std::pair<QByteArray, QByteArray>> renames = {
        {"Description", "UnknownProp"}, {"CompanyName", "UnknownProp"}, {"Author", "Writer"}};
    // Old and new names are equally long, 11 letters for the first two pairs and 6 for the last,
    // so the rest of the file stays where it was.
    for (const auto &[from, to] : renames) {
        // The root's properties follow its collections: the last occurrence is the root's.
        const qsizetype at = data.lastIndexOf(ShortString(from));
        EXPECT_GE(at, 0);
        // Replaces the length byte together with the name, 12 bytes for Description and 7 for
        // Author.
        data.replace(at, from.size() + 1, ShortString(to));
    }
    return data;
}

} // namespace

// The fixture sets neither the name nor the document itself; building the loader has to do both.
TEST_F(SchemaLoaderTest, CreateNamesTheDiagramAndBindsTheSchema)
{
    EXPECT_EQ(FDiagram.GetName(), "FDiagram");
    EXPECT_EQ(FDiagram.GetDocument(), &FSchema);
}

TEST_F(SchemaLoaderTest, EveryStoredFormGivesTheSameSchema)
{
    // Taken before the files are written and used for all four forms, so they are compared with
    // one fixed image and not with each other.
    const QByteArray expected = FShop.SaveToString();
    FShop.SaveToFile(Path(QStringLiteral("shop.dbs")));
    WriteDiagram(QStringLiteral("shop.dsd"), &FShop);
    WriteComponentToXmlFile(Path(QStringLiteral("schema.xml")), &FShop);
    {
        // The block ends the diagram's life, and with it its tie to FShop, before loading starts.
        TDiagram document;
        document.SetDocument(&FShop);
        document.SaveToFile(Path(QStringLiteral("document.dsd")));
        WriteComponentToXmlFile(Path(QStringLiteral("document.xml")), &document);
    }
    for (const char *name : {"shop.dbs", "shop.dsd", "schema.xml", "document.xml"}) {
        SCOPED_TRACE(name);
        // Without this a load that did nothing would pass on the schema left by the round before.
        FSchema.Clear();
        FLoader.LoadFromFile(Path(QString::fromUtf8(name)));
        EXPECT_EQ(FSchema.SaveToString(), expected);
        EXPECT_EQ(FLoader.ErrorCount(), 0);
        EXPECT_EQ(FLoader.DiagramErrorCount(), 0);
        ExpectHandlersRemoved();
    }
    // Checked once after the loop, as the list gathers the messages of all four loads.
    EXPECT_TRUE(FShown.isEmpty());
}

TEST_F(SchemaLoaderTest, SchemaFileTakesOnlyThePagesOfTheDiagramBesideIt)
{
    FShop.SaveToFile(Path(QStringLiteral("shop.dbs")));
    // A schema that differs from the shop's goes into the diagram file of the same base name; if
    // the loader took the schema from there, ELSEWHERE would replace the shop's tables.
    TDatabaseSchema other;
    AddTable(other, QStringLiteral("ELSEWHERE"), {QStringLiteral("ID")});
    // The page is rebuilt from its stored class name, so the class must be known while loading;
    // otherwise the load reports "Class TTestPage not found".
    RegisterClass<TTestPage>();
    WriteDiagram(QStringLiteral("shop.dsd"), &other, true);

    FLoader.LoadFromFile(Path(QStringLiteral("shop.dbs")));
    // Done before the first check, so that a failing ASSERT cannot leave the class registered.
    // ErrorsInsideTheDiagramAreShownOncePerMessage depends on it being unknown.
    UnRegisterClass(&TTestPage::staticMetaObject);
    EXPECT_EQ(FSchema.SaveToString(), FShop.SaveToString());
    auto *page = qobject_cast<TTestPage *>(FDiagram.FindComponent(QStringLiteral("Page1")));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->Caption, "first page");
    EXPECT_TRUE(FDiagram.GetDocumentStored());
    ExpectHandlersRemoved();
}

// No shop.dsd lies beside the schema file here. The history from FillTargets must disappear, as it
// belongs to the document shown before.
TEST_F(SchemaLoaderTest, SchemaFileWithoutDiagramClearsTheDiagram)
{
    FShop.SaveToFile(Path(QStringLiteral("shop.dbs")));
    FillTargets();
    FLoader.LoadFromFile(Path(QStringLiteral("shop.dbs")));
    EXPECT_EQ(FSchema.SaveToString(), FShop.SaveToString());
    EXPECT_EQ(FDiagram.ComponentCount(), 0);
}

TEST_F(SchemaLoaderTest, ExtensionsAreComparedInCapitals)
{
    // The names are passed with exactly the spelling they were written with, so opening them works
    // on a case-sensitive file system too, and just the choice by extension is tested.
    FShop.SaveToFile(Path(QStringLiteral("shop.Dbs")));
    WriteComponentToXmlFile(Path(QStringLiteral("shop.XmL")), &FShop);
    WriteDiagram(QStringLiteral("shop.DSD"), &FShop);
    for (const char *name : {"shop.Dbs", "shop.XmL", "shop.DSD"}) {
        SCOPED_TRACE(name);
        FSchema.Clear();
        FLoader.LoadFromFile(Path(QString::fromUtf8(name)));
        EXPECT_EQ(FSchema.SaveToString(), FShop.SaveToString());
    }
}

TEST_F(SchemaLoaderTest, OtherExtensionsLoadNothing)
{
    // A valid schema under a foreign extension: the loader goes by the name and does not look into
    // the file. The missing.txt round raises no error either, so the extension is decided on
    // before opening.
    FShop.SaveToFile(Path(QStringLiteral("shop.txt")));
    FillTargets();
    for (const char *name : {"shop.txt", "missing.txt", "noextension"}) {
        SCOPED_TRACE(name);
        FLoader.LoadFromFile(Path(QString::fromUtf8(name)));
        ExpectTargetsUnchanged();
    }
}

// Unlike a name with a foreign extension, which is passed over silently, an empty name raises an
// error.
TEST_F(SchemaLoaderTest, EmptyFileNameIsRefused)
{
    FillTargets();
    try {
        FLoader.LoadFromFile(QString());
        FAIL() << "no error raised";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), "Please select a file");
    }
    ExpectTargetsUnchanged();
}

TEST_F(SchemaLoaderTest, UnreadableSchemaFileClearsTheSchemaOnly)
{
    // This file can be opened but ends after five bytes, so reading fails midway, while
    // missing.dbs fails at opening. Both must leave the same state.
    WriteFile(QStringLiteral("broken.dbs"), QByteArray("TPF0\x05"));
    for (const char *name : {"missing.dbs", "broken.dbs"}) {
        SCOPED_TRACE(name);
        // Refilled in each round, because the failed load before has emptied the schema.
        FillTargets();
        EXPECT_THROW(FLoader.LoadFromFile(Path(QString::fromUtf8(name))), Exception);
        EXPECT_TRUE(FSchema.IsEmpty());
        EXPECT_EQ(FSchema.GetSchemaName(), "Database");
        // The diagram keeps its history, so a failing schema file has to raise its error before
        // the diagram is touched.
        EXPECT_TRUE(FDiagram.VersionHistory(false));
        ExpectHandlersRemoved();
    }
}

// The reverse of a failing schema file: here the diagram ends up empty and the schema keeps its
// content.
TEST_F(SchemaLoaderTest, UnopenableDiagramFileClearsTheDiagram)
{
    FillTargets();
    EXPECT_THROW(FLoader.LoadFromFile(Path(QStringLiteral("missing.dsd"))), EFOpenError);
    EXPECT_EQ(FDiagram.ComponentCount(), 0);
    EXPECT_EQ(FSchema.GetSchemaName(), "Before");
    ExpectHandlersRemoved();
}

TEST_F(SchemaLoaderTest, DiagramFileReplacesTheSchema)
{
    WriteDiagram(QStringLiteral("shop.dsd"), &FShop);
    WriteDiagram(QStringLiteral("empty.dsd"), nullptr);
    FillTargets();
    FLoader.LoadFromFile(Path(QStringLiteral("shop.dsd")));
    EXPECT_EQ(FSchema.SaveToString(), FShop.SaveToString());
    // After a .dsd load the stored schema stays in the diagram as a component of this name, unlike
    // after loading a diagram from XML.
    EXPECT_TRUE(FDiagram.FindComponent(TDiagram::StoredDocumentName));

    // A diagram document without a stored schema clears it.
    FLoader.LoadFromFile(Path(QStringLiteral("empty.dsd")));
    EXPECT_TRUE(FSchema.IsEmpty());
    EXPECT_EQ(FDiagram.ComponentCount(), 0);
}

TEST_F(SchemaLoaderTest, XmlDiagramDocumentServesOnlyAsSourceOfTheSchema)
{
    TDiagram document;
    document.SetDocument(&FShop);
    document.SaveToFile(Path(QStringLiteral("unused.dsd")));
    WriteComponentToXmlFile(Path(QStringLiteral("with.xml")), &document);
    TDiagram bare;
    // Gives the document some content, so that without.xml is a real diagram that merely lacks a
    // schema.
    bare.VersionHistory();
    WriteComponentToXmlFile(Path(QStringLiteral("without.xml")), &bare);

    FillTargets();
    // Empties the schema alone. Afterwards the schema can only come from the file, and the history
    // only from before the load.
    FSchema.Clear();
    FLoader.LoadFromFile(Path(QStringLiteral("with.xml")));
    EXPECT_EQ(FSchema.SaveToString(), FShop.SaveToString());
    EXPECT_TRUE(FDiagram.VersionHistory(false));
    EXPECT_FALSE(FDiagram.FindComponent(TDiagram::StoredDocumentName));

    // Without a stored schema the schema is left empty.
    FillTargets();
    FLoader.LoadFromFile(Path(QStringLiteral("without.xml")));
    EXPECT_TRUE(FSchema.IsEmpty());
    EXPECT_TRUE(FDiagram.VersionHistory(false));
}

// With a schema as the XML root the diagram is cleared, as for a .dbs file without a diagram; with
// a diagram as the root it is kept.
TEST_F(SchemaLoaderTest, XmlSchemaClearsTheDiagram)
{
    WriteComponentToXmlFile(Path(QStringLiteral("schema.xml")), &FShop);
    FillTargets();
    FLoader.LoadFromFile(Path(QStringLiteral("schema.xml")));
    EXPECT_EQ(FSchema.SaveToString(), FShop.SaveToString());
    EXPECT_EQ(FDiagram.ComponentCount(), 0);
}

TEST_F(SchemaLoaderTest, XmlOfAnotherClassIsRefused)
{
    // A component that can be written to XML but is neither a schema nor a diagram. The class has
    // to be checked before either target changes, as both are expected untouched.
    TSchemaVersionHistory history;
    WriteComponentToXmlFile(Path(QStringLiteral("history.xml")), &history);
    FillTargets();
    try {
        FLoader.LoadFromFile(Path(QStringLiteral("history.xml")));
        FAIL() << "no error raised";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), "Unknown object stored in XML file");
    }
    ExpectTargetsUnchanged();
    ExpectHandlersRemoved();
}

TEST_F(SchemaLoaderTest, EachDistinctSchemaErrorIsShownOncePerLoad)
{
    const QByteArray damaged = DamagedSchemaFile(FShop);
    WriteFile(QStringLiteral("damaged.dbs"), damaged);
    // The distinct messages in order of first occurrence. The damaged file holds UnknownProp twice
    // and Writer once, which makes three errors counted but two messages.
    const QStringList expected = {
        QStringLiteral("Error reading .UnknownProp: Property UnknownProp does not exist"),
        QStringLiteral("Error reading .Writer: Property Writer does not exist")};
    // The second round proves the reset at the start of a load: the count is 3 again, not 6, and
    // messages already shown in the first round are shown anew.
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        FShown.clear();
        FLoader.LoadFromFile(Path(QStringLiteral("damaged.dbs")));
        EXPECT_EQ(FLoader.ErrorCount(), 3);
        EXPECT_EQ(FLoader.ErrorMessages(), expected);
        // Stops the test here if the count is wrong, as the loop below indexes FShown.
        ASSERT_EQ(FShown.size(), 2);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(FShown[i],
                      "An error has occured while reading schema from file: " + expected[i]);
        // Reading went on past the errors.
        EXPECT_EQ(FSchema.GetTableDefs()->Count(), FShop.GetTableDefs()->Count());
        // FShop's description is "d", but the file carries it under the unknown name, so the value
        // is skipped.
        EXPECT_TRUE(FSchema.GetDescription().isEmpty());
    }

    // A whole file afterwards reports nothing.
    FShop.SaveToFile(Path(QStringLiteral("whole.dbs")));
    FShown.clear();
    FLoader.LoadFromFile(Path(QStringLiteral("whole.dbs")));
    EXPECT_EQ(FLoader.ErrorCount(), 0);
    EXPECT_TRUE(FLoader.ErrorMessages().isEmpty());
    EXPECT_TRUE(FShown.isEmpty());
}

// Calls the handler directly, with no reader, to control the spelling. The repeat must be marked
// handled as well although it is not shown; the first spelling is the one kept in the list.
TEST_F(SchemaLoaderTest, RepeatedMessagesDifferingInCaseAreShownOnce)
{
    bool handled = false;
    FLoader.ReaderError(nullptr, QStringLiteral("Bad value"), handled);
    EXPECT_TRUE(handled);
    handled = false;
    FLoader.ReaderError(nullptr, QStringLiteral("BAD VALUE"), handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(FShown.size(), 1);
    EXPECT_EQ(FLoader.ErrorCount(), 2);
    EXPECT_EQ(FLoader.ErrorMessages(), QStringList({QStringLiteral("Bad value")}));
}

TEST_F(SchemaLoaderTest, ErrorsInsideTheDiagramAreShownOncePerMessage)
{
    // TTestPage is not registered in this test, so reading the page fails while the schema in the
    // same file still loads in full.
    WriteDiagram(QStringLiteral("paged.dsd"), &FShop, true);
    FLoader.LoadFromFile(Path(QStringLiteral("paged.dsd")));
    EXPECT_EQ(FSchema.SaveToString(), FShop.SaveToString());
    EXPECT_EQ(FLoader.DiagramErrorCount(), 1);
    EXPECT_EQ(FLoader.ErrorCount(), 0);
    EXPECT_EQ(FLoader.ErrorMessages(), QStringList({QStringLiteral("Class TTestPage not found")}));
    EXPECT_EQ(FShown,
              QStringList({SSchemaReadError.arg(QStringLiteral("Class TTestPage not found"))}));

    // The same page read from a schema file's diagram, twice in one file:
    // counted twice, shown once.
    FShown.clear();
    FShop.SaveToFile(Path(QStringLiteral("paged.dbs")));
    {
        TDiagram diagram;
        diagram.SetStoredComponent(QStringLiteral("Page1"), new TTestPage(&diagram));
        diagram.SetStoredComponent(QStringLiteral("Page2"), new TTestPage(&diagram));
        // Overwrites the paged.dsd of the first part. It shares its base name with paged.dbs, so
        // loading the schema file reads it too.
        diagram.SaveToFile(Path(QStringLiteral("paged.dsd")));
    }
    FLoader.LoadFromFile(Path(QStringLiteral("paged.dbs")));
    EXPECT_EQ(FLoader.DiagramErrorCount(), 2);
    EXPECT_EQ(FLoader.ErrorCount(), 0);
    EXPECT_EQ(FShown.size(), 1);

    // In an XML diagram document the reader's root is not the loader's
    // diagram: the error is the schema's.
    FShown.clear();
    TDiagram document;
    document.SetDocument(&FShop);
    document.SetStoredComponent(QStringLiteral("Page1"), new TTestPage(&document));
    WriteComponentToXmlFile(Path(QStringLiteral("paged.xml")), &document);
    FLoader.LoadFromFile(Path(QStringLiteral("paged.xml")));
    EXPECT_EQ(FLoader.ErrorMessages(), QStringList({QStringLiteral("Class TTestPage not found")}));
    EXPECT_EQ(FShown.size(), 1);
    // Also shows that the 2 from the load before was reset.
    EXPECT_EQ(FLoader.DiagramErrorCount(), 0);
}

TEST_F(SchemaLoaderTest, BoxesAndLinesOfMissingTablesAreLeftOutAndNamedPerPage)
{
    WriteMissingTablesDiagram(Path(QStringLiteral("missing.dsd")));
    FLoader.LoadFromFile(Path(QStringLiteral("missing.dsd")));
    EXPECT_EQ(FLoader.ErrorMessages().join(u'\n').toStdString(),
              MissingTablesLeftOut.join(u'\n').toStdString());
    QStringList shown;
    for (const QString &message : MissingTablesLeftOut)
        shown.append(SSchemaReadError.arg(message));
    EXPECT_EQ(FShown.join(u'\n').toStdString(), shown.join(u'\n').toStdString());
    // The diagram no longer matches its file once boxes and lines were left out, so it has to
    // count as modified.
    EXPECT_TRUE(FDiagram.GetModified());
    ASSERT_EQ(FDiagram.PageCount(), 2);
    // Lists the keys of the page's objects, lines included, so the expected lists also prove that
    // no line is left over.
    const auto tables = [](const TDiagramPage *Page) {
        QStringList names;
        for (int i = 0; i < Page->GetObjectCount(); ++i)
            names.append(Page->GetObject(i)->GetPageKey());
        return names;
    };
    EXPECT_EQ(tables(FDiagram.Pages(0)), QStringList({"CUSTOMERS", "NOTES"}));
    EXPECT_EQ(tables(FDiagram.Pages(1)), QStringList({"NOTES"}));

    // A whole document reports nothing and stays unmodified.
    FShown.clear();
    // Clears the mark left by the first load; otherwise the last check could not tell whether the
    // second load set it.
    FDiagram.SetModified(false);
    FDiagram.SaveToFile(Path(QStringLiteral("whole.dsd")));
    FLoader.LoadFromFile(Path(QStringLiteral("whole.dsd")));
    EXPECT_TRUE(FShown.isEmpty());
    EXPECT_FALSE(FDiagram.GetModified());
    EXPECT_EQ(tables(FDiagram.Pages(0)), QStringList({"CUSTOMERS", "NOTES"}));
}

TEST_F(SchemaLoaderTest, ErrorsWithoutAListenerAreStillCounted)
{
    // A missing listener must not be called, and the figures must equal those with one: three
    // errors, two distinct messages.
    FLoader.OnError = nullptr;
    WriteFile(QStringLiteral("damaged.dbs"), DamagedSchemaFile(FShop));
    FLoader.LoadFromFile(Path(QStringLiteral("damaged.dbs")));
    EXPECT_EQ(FLoader.ErrorCount(), 3);
    EXPECT_EQ(FLoader.ErrorMessages().size(), 2);
}

TEST_F(SchemaLoaderTest, SchemaFileGetsSQLTypesFromTheTargetProfile)
{
    TTestProfiles profiles;
    // A made-up profile under a name of its own, mapping INT to integer and STR to string fields.
    // The schema refers to it by its target name, and the types expected below can come from
    // nowhere else.
    profiles.Load(QStringLiteral("LoaderTestDB"), QStringLiteral("INT=ftInteger\nSTR=ftString"));
    FShop.SetTargetDB(QStringLiteral("LoaderTestDB"));
    FShop.SaveToFile(Path(QStringLiteral("typed.dbs")));
    FLoader.LoadFromFile(Path(QStringLiteral("typed.dbs")));
    TTableDefinition *orders = FSchema.FindTable(QStringLiteral("ORDERS"));
    EXPECT_EQ(orders->GetFieldDefs()->Find(QStringLiteral("NOTE"))->GetSQLFieldType(), "STR");
    EXPECT_EQ(orders->GetFieldDefs()->Find(QStringLiteral("ID"))->GetSQLFieldType(), "INT");
    // Nothing in this test gave the diagram a history and there is no diagram file, so the load
    // itself must have added it.
    EXPECT_TRUE(FDiagram.VersionHistory(false));
}
