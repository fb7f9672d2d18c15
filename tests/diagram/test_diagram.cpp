/*
 * Checks a diagram document together with the schema bound to it: saving, loading, clearing and
 * unbinding, and how SQL field types and data types are derived from each other. A diagram refers
 * to a schema it does not own; saving stores a copy of it as a component of the document, and
 * loading brings that copy into whichever schema is bound at the time. The later tests register
 * profiles that pair SQL type names with data types for a target database, then go through them in
 * both directions. The target has to be set before a type is looked up, because it selects the
 * profile.
 */
#include "diagram/document/diagram.h"
#include "diagram/shapes/sqlfieldtypes.h"
#include "diagramtestsupport.h"
#include "rtl/text/exceptions.h"
#include "schema/engine/typedschema.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"
#include "schema/versions/schemaversion.h"
#include "schema/versions/versionhistory.h"
#include "tests/support/shopschema.h"

#include <QDir>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Googletest builds a new fixture for each test, so each one writes into its own empty folder,
// which QTemporaryDir removes at the end.
class DiagramTest : public ::testing::Test
{
protected:
    QString Path(const QString &Name) const { return FDir.filePath(Name); }
    QTemporaryDir FDir;
};

// The table has to exist, because the result of FindTable is used at once. A checkpoint can be
// passed as well as a plain schema, as a version is itself a schema.
TFieldDefinition *Field(TDatabaseSchema &Schema, const char *Table, const char *Name)
{
    return Schema.FindTable(QString::fromUtf8(Table))
        ->GetFieldDefs()
        ->Find(QString::fromUtf8(Name));
}

} // namespace

TEST_F(DiagramTest, SavedDocumentComesBackIntoTheBoundSchema)
{
    TDatabaseSchema schema;
    BuildShop(schema);
    TDiagram diagram;
    diagram.SetDocument(&schema);
    diagram.VersionHistory()->AddVersion(&schema);
    diagram.SaveToFile(Path(QStringLiteral("shop.dsd")));

    TDatabaseSchema copy;
    TDiagram other;
    other.SetDocument(&copy);
    other.LoadFromFile(Path(QStringLiteral("shop.dsd")));
    // Comparing the two streams covers whatever the schema saves, without listing properties one
    // by one.
    EXPECT_EQ(copy.SaveToString(), schema.SaveToString());
    // The stored components stay in the document.
    EXPECT_TRUE(qobject_cast<TDatabaseSchema *>(other.FindComponent(TDiagram::StoredDocumentName)));
    // Passing false only asks for the history and gives null when there is none; a call without
    // the argument creates it.
    ASSERT_TRUE(other.VersionHistory(false));
    EXPECT_EQ(other.VersionHistory(false)->GetVersionCount(), 1);

    // Saving again stores the schema as it is now.
    schema.GetTableDefs()->Find(QStringLiteral("NOTES"))->SetDescription(QStringLiteral("New"));
    diagram.SaveToFile(Path(QStringLiteral("shop.dsd")));
    other.LoadFromFile(Path(QStringLiteral("shop.dsd")));
    EXPECT_EQ(copy.FindTable(QStringLiteral("NOTES"))->GetDescription(), "New");
    // The stored schema and the history: a second load replaces the components of the first
    // instead of adding to them.
    EXPECT_EQ(other.ComponentCount(), 2);
}

TEST_F(DiagramTest, DocumentStoredOffNeitherWritesNorTakesTheSchema)
{
    TDatabaseSchema schema;
    BuildShop(schema);
    TDiagram diagram;
    diagram.SetDocument(&schema);
    diagram.SaveToFile(Path(QStringLiteral("with.dsd")));
    diagram.SetDocumentStored(false);
    diagram.SaveToFile(Path(QStringLiteral("without.dsd")));

    TDatabaseSchema target;
    BuildShop(target);
    target.GetTableDefs()->Find(QStringLiteral("NOTES"))->SetDescription(QStringLiteral("Mine"));
    TDiagram reader;
    reader.SetDocument(&target);
    reader.SetDocumentStored(false);
    reader.LoadFromFile(Path(QStringLiteral("with.dsd")));
    // With the flag off the stored schema is still read as a component, but it is not carried over
    // into the bound one, so the description set above survives.
    EXPECT_EQ(target.FindTable(QStringLiteral("NOTES"))->GetDescription(), "Mine");
    EXPECT_TRUE(reader.FindComponent(TDiagram::StoredDocumentName));

    // A file saved with DocumentStored off says so: the bound schema stays.
    reader.SetDocumentStored(true);
    reader.LoadFromFile(Path(QStringLiteral("without.dsd")));
    // The flag was turned on just before the load, so the value found here came from the file.
    EXPECT_FALSE(reader.GetDocumentStored());
    EXPECT_FALSE(reader.FindComponent(TDiagram::StoredDocumentName));
    EXPECT_EQ(target.FindTable(QStringLiteral("NOTES"))->GetDescription(), "Mine");

    // A file that should carry a schema but has none clears the bound one.
    TDiagram unbound;
    unbound.SaveToFile(Path(QStringLiteral("unbound.dsd")));
    // The previous load left the flag off; it has to be on again for the load to touch the bound
    // schema at all.
    reader.SetDocumentStored(true);
    reader.LoadFromFile(Path(QStringLiteral("unbound.dsd")));
    EXPECT_TRUE(target.IsEmpty());
}

TEST_F(DiagramTest, ReadErrorsGoToTheHandlerOrAreRaised)
{
    TDatabaseSchema schema;
    BuildShop(schema);
    TDiagram writer;
    writer.SetDocument(&schema);
    SaveWithPage(writer, Path(QStringLiteral("paged.dsd")));

    TDatabaseSchema target;
    TDiagram diagram;
    diagram.SetDocument(&target);
    // No handler is set yet, so the unknown page class ends the load with an exception.
    EXPECT_THROW(diagram.LoadFromFile(Path(QStringLiteral("paged.dsd"))), EClassNotFound);

    QStringList messages;
    diagram.OnReadError = [&](TReader *Reader, const QString &Message, bool &Handled) {
        EXPECT_EQ(Reader->Root(), &diagram);
        messages.append(Message);
        // Marking the error as handled lets the reader skip the component and go on. The schema
        // still arrives complete, and only Page1 is absent afterwards.
        Handled = true;
    };
    diagram.LoadFromFile(Path(QStringLiteral("paged.dsd")));
    EXPECT_EQ(messages, QStringList({QStringLiteral("Class TTestPage not found")}));
    EXPECT_EQ(target.SaveToString(), schema.SaveToString());
    EXPECT_FALSE(diagram.FindComponent(QStringLiteral("Page1")));
}

TEST_F(DiagramTest, FilesMustOpenAndStartWithAResourceHeader)
{
    TDatabaseSchema schema;
    TDiagram diagram;
    diagram.SetDocument(&schema);
    // Gives the diagram one component, so that the count of 0 below shows that a load empties the
    // document even when the file cannot be opened.
    diagram.VersionHistory();
    EXPECT_THROW(diagram.LoadFromFile(Path(QStringLiteral("missing.dsd"))), EFOpenError);
    EXPECT_EQ(diagram.ComponentCount(), 0);

    QFile bare(Path(QStringLiteral("bare.dsd")));
    ASSERT_TRUE(bare.open(QIODevice::WriteOnly));
    TDiagram source;
    // Writes the bare component stream, without the resource header that LoadFromFile expects
    // first. The temporary writer is gone at the end of the statement, before the file is closed.
    TWriter(&bare).WriteRootComponent(&source);
    bare.close();
    EXPECT_THROW(diagram.LoadFromFile(bare.fileName()), EReadError);
}

TEST_F(DiagramTest, SaveIntoAMissingFolderRaisesTheCreateError)
{
    TDiagram diagram;
    // The parent folders are not created on the way; a file that cannot be created has its own
    // exception class, apart from EFOpenError on loading.
    EXPECT_THROW(diagram.SaveToFile(Path(QStringLiteral("no/such/folder.dsd"))), EFCreateError);
}

TEST_F(DiagramTest, ClearFreesOwnedComponentsAndKeepsTheDocument)
{
    TDatabaseSchema schema;
    BuildShop(schema);
    TDiagram diagram;
    diagram.SetDocument(&schema);
    diagram.VersionHistory();
    // The diagram is the owner, so Clear frees the page along with the history, and nothing here
    // deletes it.
    new TTestPage(&diagram);
    diagram.Clear();
    EXPECT_EQ(diagram.ComponentCount(), 0);
    EXPECT_EQ(diagram.GetDocument(), &schema);
    EXPECT_FALSE(schema.IsEmpty());
}

TEST_F(DiagramTest, FreedDocumentIsUnbound)
{
    TDiagram diagram;
    auto schema = std::make_unique<TDatabaseSchema>();
    diagram.SetDocument(schema.get());
    schema.reset();
    // The diagram is told when its schema is destroyed and drops the pointer, so it may outlive a
    // schema it does not own.
    EXPECT_EQ(diagram.GetDocument(), nullptr);

    // Rebinding drops the notification of the former document.
    auto first = std::make_unique<TDatabaseSchema>();
    // Declared after the diagram and therefore destroyed before it, so the unbinding happens once
    // more at the end of the test.
    TDatabaseSchema second;
    diagram.SetDocument(first.get());
    diagram.SetDocument(&second);
    first.reset();
    // Were the first schema still being watched, its destruction would have reset the binding to
    // the second one.
    EXPECT_EQ(diagram.GetDocument(), &second);
}

TEST_F(DiagramTest, UpdateSQLFieldTypesFillsSchemaAndCheckpoints)
{
    TTestProfiles profiles;
    // Each line pairs an SQL type with a data type. This test goes from right to left: a field of
    // type ftString receives VARCHAR.
    profiles.Load(QStringLiteral("DiagramTestDB"),
                  QStringLiteral("INTEGER=ftInteger\nVARCHAR=ftString"));
    TDatabaseSchema schema;
    BuildShop(schema);
    TDiagram diagram;
    diagram.SetDocument(&schema);

    // Without a profile for the target nothing happens, not even a history.
    schema.SetTargetDB(QStringLiteral("NoSuchEngine"));
    UpdateDiagramSQLFieldTypes(&diagram);
    EXPECT_TRUE(Field(schema, "ORDERS", "NOTE")->GetSQLFieldType().isEmpty());
    EXPECT_FALSE(diagram.VersionHistory(false));

    // The history is created when missing.
    schema.SetTargetDB(QStringLiteral("diagramtestdb"));
    UpdateDiagramSQLFieldTypes(&diagram);
    // The target was given in lower case and the profile was loaded under mixed case, so the name
    // is matched without regard to case.
    EXPECT_EQ(Field(schema, "ORDERS", "NOTE")->GetSQLFieldType(), "VARCHAR");
    EXPECT_EQ(Field(schema, "ORDERS", "ID")->GetSQLFieldType(), "INTEGER");
    ASSERT_TRUE(diagram.VersionHistory(false));

    // Checkpoints get their empty SQL types filled; set ones are kept.
    TDatabaseSchema old;
    BuildShop(old);
    // The checkpoint needs the target as well, since its SQL types are filled for the same
    // database.
    old.SetTargetDB(schema.GetTargetDB());
    TDBSchemaVersion *checkpoint = diagram.VersionHistory()->AddVersion(&old);
    ASSERT_TRUE(Field(*checkpoint, "ORDERS", "ID")->GetSQLFieldType().isEmpty());
    // BIGINT is not in the profile, so it can only survive if a field that already has an SQL type
    // is left alone; an overwritten one would read INTEGER.
    Field(schema, "ORDERS", "ID")->SetSQLFieldType(QStringLiteral("BIGINT"));
    UpdateDiagramSQLFieldTypes(&diagram);
    EXPECT_EQ(Field(*checkpoint, "ORDERS", "ID")->GetSQLFieldType(), "INTEGER");
    EXPECT_EQ(Field(*checkpoint, "CUSTOMERS", "NAME")->GetSQLFieldType(), "INTEGER");
    EXPECT_EQ(Field(schema, "ORDERS", "ID")->GetSQLFieldType(), "BIGINT");
}

TEST_F(DiagramTest, SQLFieldTypeHookSetsTheDataTypeThroughTheKeptProfile)
{
    TTestProfiles profiles;
    profiles.Load(QStringLiteral("HookTestDB"),
                  QStringLiteral("NUM=ftInteger\nTXT=ftString\nSMALL= ftsmallINT"));
    TDatabaseSchema schema;
    BuildShop(schema);
    TFieldDefinition *note = Field(schema, "ORDERS", "NOTE");
    TDomain *domain = schema.GetDomains()->GetItem(0);

    schema.SetTargetDB(QStringLiteral("NoSuchEngine"));
    SetDataTypeFromSQLType(&schema, note, QStringLiteral("NUM"));
    // Without a profile the field keeps the type it had. That differs from a profile that lacks
    // the type, which gives ftUnknown further down.
    EXPECT_EQ(note->GetDataType(), ftString);

    schema.SetTargetDB(QStringLiteral("HookTestDB"));
    SetDataTypeFromSQLType(&schema, note, QStringLiteral("num"));
    EXPECT_EQ(note->GetDataType(), ftInteger);
    SetDataTypeFromSQLType(&schema, domain, QStringLiteral("TXT"));
    EXPECT_EQ(domain->GetDataType(), ftString);
    SetDataTypeFromSQLType(&schema, note, QString());
    // An empty SQL type says nothing about the data type, so the ftInteger of the earlier call
    // stays.
    EXPECT_EQ(note->GetDataType(), ftInteger);
    SetDataTypeFromSQLType(&schema, note, QStringLiteral("UNMAPPED"));
    EXPECT_EQ(note->GetDataType(), ftUnknown);
    // A data type written in another case or with blanks sets it all the same.
    SetDataTypeFromSQLType(&schema, note, QStringLiteral("small"));
    EXPECT_EQ(note->GetDataType(), ftSmallint);
    SetDataTypeFromSQLType(&schema, domain, QStringLiteral("SMALL"));
    EXPECT_EQ(domain->GetDataType(), ftSmallint);

    // The kept profile serves while the target names it, even when the
    // registry has a newer one; another target drops it.
    profiles.Load(QStringLiteral("HookTestDB"), QStringLiteral("NUM=ftFloat"));
    SetDataTypeFromSQLType(&schema, note, QStringLiteral("NUM"));
    EXPECT_EQ(note->GetDataType(), ftInteger);
    schema.SetTargetDB(QStringLiteral("NoSuchEngine"));
    SetDataTypeFromSQLType(&schema, note, QStringLiteral("NUM"));
    // This ftInteger is no longer looked up: the unknown target has no profile, so the field just
    // keeps its value. The call is still needed, because it makes the hook let go of the old
    // profile.
    EXPECT_EQ(note->GetDataType(), ftInteger);
    schema.SetTargetDB(QStringLiteral("HOOKTESTDB"));
    SetDataTypeFromSQLType(&schema, note, QStringLiteral("NUM"));
    // Coming back to the target looks the registry up afresh, ignoring case, and finds the newer
    // profile with ftFloat.
    EXPECT_EQ(note->GetDataType(), ftFloat);
}

// The plain hook, and the one a schema holds, which keeps what it found for
// the run.
std::vector<std::pair<const char *, TSQLFieldTypeHook>> SQLFieldTypeHooks()
{
    // The second hook is created anew on each call, so what it remembered in one test does not
    // reach another.
    return {{"plain", SetDataTypeFromSQLType}, {"kept for the run", ProfileSQLFieldTypeHook()}};
}

// Applying the SQL types to every field finds a profile loaded since the
// last time, for a target that named none then, and none for a target that
// names none now; a type text the fields share takes the data type of the
// profile of each run.
TEST_F(DiagramTest, ApplyingSQLFieldTypesLooksTheTargetUpAgainEachTime)
{
    for (const auto &[hookName, hook] : SQLFieldTypeHooks()) {
        SCOPED_TRACE(hookName);
        // Belongs to one round of the loop, because the second hook too must start with no profile
        // for LateTestDB.
        TTestProfiles profiles;
        TDatabaseSchema schema;
        BuildShop(schema);
        schema.SQLFieldTypeHook = hook;
        TFieldDefinition *id = Field(schema, "ORDERS", "ID");
        TFieldDefinition *name = Field(schema, "CUSTOMERS", "NAME");
        // One text for both, as the reader gives it.
        const QString num = QStringLiteral("num").toUpper();
        // Copies of a QString share their data, so both fields hold the same text. A hook that
        // remembers results by text must forget them between runs, or ftFloat would still be there
        // when OtherTestDB asks for ftInteger.
        id->SetSQLFieldType(num);
        name->SetSQLFieldType(num);
        const TFieldDataType idType = id->GetDataType();
        const TFieldDataType nameType = name->GetDataType();
        // If a field were ftFloat from the start, the check after the profile is loaded would
        // prove nothing.
        ASSERT_NE(idType, ftFloat);
        ASSERT_NE(nameType, ftFloat);

        schema.SetTargetDB(QStringLiteral("LateTestDB"));
        // This run finds no profile; the next one, for the same target, must not rely on that
        // miss.
        schema.ApplySQLFieldTypes();
        EXPECT_EQ(id->GetDataType(), idType);
        EXPECT_EQ(name->GetDataType(), nameType);

        profiles.Load(QStringLiteral("LateTestDB"), QStringLiteral("NUM=ftFloat"));
        schema.ApplySQLFieldTypes();
        EXPECT_EQ(id->GetDataType(), ftFloat);
        EXPECT_EQ(name->GetDataType(), ftFloat);

        profiles.Load(QStringLiteral("OtherTestDB"), QStringLiteral("NUM=ftInteger"));
        schema.SetTargetDB(QStringLiteral("OtherTestDB"));
        schema.ApplySQLFieldTypes();
        EXPECT_EQ(id->GetDataType(), ftInteger);
        EXPECT_EQ(name->GetDataType(), ftInteger);

        // Outside a run a changed SQL type is looked up at once.
        name->SetSQLFieldType(QStringLiteral("TXT"));
        // Setting ftFloat by hand means the ftInteger below can only come from a new lookup, and
        // the detour through TXT makes setting num a real change.
        name->SetDataType(ftFloat);
        name->SetSQLFieldType(num);
        EXPECT_EQ(name->GetDataType(), ftInteger);
    }
}

TEST_F(DiagramTest, InstalledHookRunsWhenASchemaIsRead)
{
    TTestProfiles profiles;
    profiles.Load(QStringLiteral("ReadHookDB"), QStringLiteral("NUM=ftInteger\nTXT=ftString"));
    TDatabaseSchema schema;
    BuildShop(schema);
    schema.SetTargetDB(QStringLiteral("ReadHookDB"));
    // This schema has no hook, so NOTE is saved as ftString beside the SQL type NUM. The ftInteger
    // found in the copy is therefore the work of the hook during the load.
    Field(schema, "ORDERS", "NOTE")->SetSQLFieldType(QStringLiteral("NUM"));
    Field(schema, "ORDERS", "ID")->SetSQLFieldType(QStringLiteral("TXT"));
    Field(schema, "CUSTOMERS", "NAME")->SetSQLFieldType(QStringLiteral("NUM"));
    const QByteArray data = schema.SaveToString();

    for (const auto &[hookName, hook] : SQLFieldTypeHooks()) {
        SCOPED_TRACE(hookName);
        TDatabaseSchema copy;
        // The hook has to be in place before the load, which is when it is called.
        copy.SQLFieldTypeHook = hook;
        copy.LoadFromString(data);
        EXPECT_EQ(Field(copy, "ORDERS", "NOTE")->GetDataType(), ftInteger);
        EXPECT_EQ(Field(copy, "ORDERS", "ID")->GetDataType(), ftString);
        EXPECT_EQ(Field(copy, "CUSTOMERS", "NAME")->GetDataType(), ftInteger);
    }
}

// The schemas the program reads into (import, compare and copy-table
// sources) take a field's data type from its SQL type; a bare one does not.
TEST_F(DiagramTest, ATypedSchemaTakesItsDataTypesFromItsSQLTypes)
{
    TTestProfiles profiles;
    profiles.Load(QStringLiteral("TypedDB"), QStringLiteral("NUM=ftInteger"));
    const std::unique_ptr<TDatabaseSchema> typed = NewTypedSchema();
    TDatabaseSchema bare;
    for (TDatabaseSchema *schema : {typed.get(), &bare}) {
        BuildShop(*schema);
        // The target comes before the SQL type, because the hook runs when the SQL type is set and
        // needs the profile by then.
        schema->SetTargetDB(QStringLiteral("TypedDB"));
        Field(*schema, "ORDERS", "NOTE")->SetSQLFieldType(QStringLiteral("NUM"));
    }
    EXPECT_EQ(Field(*typed, "ORDERS", "NOTE")->GetDataType(), ftInteger);
    EXPECT_EQ(Field(bare, "ORDERS", "NOTE")->GetDataType(), ftString);
}
