/*
 * Checks how a database schema is saved and loaded, through strings, through files in a temporary
 * directory and against bytes put together by hand. Helpers build the input: one writes a diagram
 * document that can hold a schema as a child, another a schema stream with chosen ItemID values.
 * The round-trip tests save one schema, load the result into a second one and compare getters or
 * bytes. The failure tests look at what is left after an error: an unreadable file empties the
 * schema, and a save that breaks off leaves the old file as it was.
 */
#include "rtl/objects/classregistry.h"
#include "rtl/objects/stringlist.h"
#include "rtl/streams/filer.h"
#include "rtl/text/exceptions.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemafile.h"
#include "schema/model/core/schemaobjects.h"
#include "tests/support/testpage.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The length goes into a single byte in front of the text, so this form holds at most 255 bytes:
// "Name" becomes 04 followed by its four letters. An empty text gives one zero byte, which is how
// the stream of a root component without a name is built below.
QByteArray ShortString(const QByteArray &s)
{
    return QByteArray(1, char(s.size())) + s;
}

// The value must already carry its type byte; only the name gets its length here.
QByteArray Prop(const QByteArray &name, const QByteArray &value)
{
    return ShortString(name) + value;
}

// A diagram document root that writes the components it owns as children.
class TTestDiagram : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(int PageCount MEMBER PageCount)
public:
    // Q_INVOKABLE makes the constructor callable through the meta-object, and the owner argument
    // is passed on so that the new component joins its owner's list.
    Q_INVOKABLE explicit TTestDiagram(TComponent *AOwner = nullptr) : TComponent(AOwner) {}
    // The owned components are passed to the writer in list order, so a component inserted earlier
    // comes earlier in the file. Without this override nothing here would tell the writer about
    // the page or the stored schema.
    void GetChildren(const std::function<void(TComponent *)> &Proc, TComponent *) override
    {
        for (int i = 0; i < ComponentCount(); ++i)
            Proc(Components(i));
    }
    // MEMBER binds the property to this field directly, which gives the root a property of its own
    // besides its children.
    int PageCount = 1;
};

// The caller keeps ownership of stored, which may be null for a document without a schema. The
// function has to return void because ASSERT_TRUE leaves it with a plain return.
void WriteDiagram(const QString &fileName, TDatabaseSchema *stored, bool withBadPage)
{
    // The page class is registered for the time of writing and, when a page was written, taken out
    // again at the end, so that a later load meets a class name it cannot resolve.
    RegisterClass<TTestPage>();
    TTestDiagram diagram;
    // The page is created before the schema is inserted and so precedes it in the file: a loader
    // has to get past the unknown class to reach the schema. The diagram owns the page and frees
    // it.
    if (withBadPage) {
        auto *page = new TTestPage(&diagram);
        page->SetName(QStringLiteral("Page1"));
        page->Caption = QStringLiteral("first page");
    }
    // The schema becomes a child just for the writing, since GetChildren reports owned components
    // and nothing else.
    if (stored) {
        stored->SetName(QStringLiteral("StoredDocument"));
        diagram.InsertComponent(stored);
    }
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    WriteComponentResource(&file, &diagram);
    // The diagram is a local object that destroys what it still owns, so the schema must be taken
    // out before the function ends; the caller goes on using it and deletes it.
    if (stored)
        diagram.RemoveComponent(stored);
    file.close();
    if (withBadPage)
        UnRegisterClass(&TTestPage::staticMetaObject);
}

} // namespace

// Fixes the binary format byte for byte. A new schema writes its empty collections and its default
// name "Database", while settings that were never filled, such as author or description, do not
// appear at all. A change in property order or in the choice of written properties shows up here.
TEST(SchemaFile, NewSchemaGivesTheExactBytes)
{
    TDatabaseSchema schema;
    const QByteArray data = schema.SaveToString();
    const QByteArray guid = schema.GetSchemaGUID().toLatin1();
    // 38 characters fit the one-byte length that ShortString writes.
    ASSERT_EQ(guid.size(), 38);

    QByteArray stream("TPF0");
    stream += ShortString("TPersistentDatabaseSchema") + ShortString("");
    // Byte 6 marks a string value with a one-byte length, so the value is 06, then 26 hex for 38,
    // then the GUID text.
    stream += Prop("SchemaID", QByteArray(1, 6) + ShortString(guid));
    // An empty collection is the collection mark 0E followed at once by the zero that ends its
    // list. The explicit length 2 is needed because a QByteArray made from a plain literal would
    // stop at that zero. The names stand in the order in which they are written.
    for (const char *collection :
         {"Domains", "Sequences", "ViewDefs", "StoredProcs", "Modules", "CustomObjects",
          "Relationships", "TableDefs", "Enumerations", "Updates", "Scripts"})
        stream += Prop(collection, QByteArray("\x0e\x00", 2));
    stream += Prop("SchemaName", QByteArray(1, 6) + ShortString("Database"));
    // Byte 2 marks a one-byte integer, here with the value 0.
    stream += Prop("MinorVersion", QByteArray("\x02\x00", 2));
    stream += Prop("MajorVersion", QByteArray("\x02\x00", 2));
    // One zero ends the root's properties, the second its list of children.
    stream += QByteArray(2, '\0');

    // The resource header comes before the stream: 1 byte FF, 2 bytes type, 25 letters of the
    // upper-case class name with a closing zero, 2 bytes flags and 4 bytes length, 1 + 2 + 26 + 2
    // + 4 = 35 in total.
    QByteArray expected;
    expected += char(0xFF);
    expected += QByteArray("\x0a\x00", 2);
    expected += QByteArray("TPERSISTENTDATABASESCHEMA", 25) + '\0';
    expected += QByteArray("\x30\x10", 2);
    // The length counts the bytes from "TPF0" on and leaves out the header itself.
    const qint32 length = qint32(stream.size());
    expected += QByteArray(reinterpret_cast<const char *>(&length), 4);
    expected += stream;
    // Comparing hex text makes a failure print readable bytes.
    EXPECT_EQ(data.toHex(), expected.toHex());

    // Loading it, with or without the 35-byte header, gives the same identity.
    for (const QByteArray &bytes : {data, data.mid(35)}) {
        TDatabaseSchema copy;
        // The name is changed first, so finding "Database" afterwards proves that loading replaced
        // it.
        copy.SetSchemaName(QStringLiteral("Other"));
        copy.LoadFromString(bytes);
        EXPECT_EQ(copy.GetSchemaGUID(), schema.GetSchemaGUID());
        EXPECT_EQ(copy.GetSchemaName(), QStringLiteral("Database"));
        // Saving the copy again must give the header too, even when the copy was loaded without
        // it.
        EXPECT_EQ(copy.SaveToString(), data);
    }
}

// The values are picked to strain the string encoding: a line break of two characters, accented
// letters, a name outside Latin-1 and a description of 300 characters, which is too long for a
// one-byte length. The final byte comparison also covers properties that have no check of their
// own.
TEST(SchemaFile, ObjectsAndSettingsRoundTrip)
{
    TDatabaseSchema schema;
    schema.SetTargetDB(QStringLiteral("Firebird"));
    schema.SetDescription(QStringLiteral("Line one\r\nLine two"));
    schema.SetAuthor(QStringLiteral("Jos\u00e9 \u00d8stergaard"));
    schema.SetCompanyName(QStringLiteral("Acme"));
    schema.SetLegalCopyright(QStringLiteral("(c) 2026"));
    schema.SetSystemTableName(QStringLiteral("SYS_VERSION"));
    schema.SetNameTemplates(QStringLiteral("Table=T<N>"));
    schema.SetEncloseIdentifiersInQuotes(false);
    schema.GetCustomProps()->Add(QStringLiteral("Table.Owner=String"));
    schema.GetDefaultValues()->Add(QStringLiteral("Field.Size=30"));
    TDomain *domain = schema.GetDomains()->Add();
    domain->SetName(QStringLiteral("D_\u540d\u524d"));
    domain->SetDescription(QString(300, QLatin1Char('d')));
    domain->GetProps()->Add(QStringLiteral("x=1"));
    domain->SetProduceSQL(false);
    domain->SetExternal(true);
    domain->SetCategory(QStringLiteral("Types"));
    TCustomObject *custom = schema.GetCustomObjects()->Add();
    custom->SetName(QStringLiteral("Thing"));
    const QByteArray data = schema.SaveToString();

    TDatabaseSchema copy;
    copy.LoadFromString(data);
    EXPECT_EQ(copy.GetTargetDB(), schema.GetTargetDB());
    EXPECT_EQ(copy.GetDescription(), schema.GetDescription());
    EXPECT_EQ(copy.GetAuthor(), schema.GetAuthor());
    EXPECT_EQ(copy.GetCompanyName(), schema.GetCompanyName());
    EXPECT_EQ(copy.GetLegalCopyright(), schema.GetLegalCopyright());
    EXPECT_EQ(copy.GetSystemTableName(), schema.GetSystemTableName());
    EXPECT_EQ(copy.GetNameTemplates(), schema.GetNameTemplates());
    EXPECT_FALSE(copy.GetEncloseIdentifiersInQuotes());
    EXPECT_EQ(copy.GetCustomProps()->Text(), schema.GetCustomProps()->Text());
    EXPECT_EQ(copy.GetDefaultValues()->Text(), schema.GetDefaultValues()->Text());
    ASSERT_EQ(copy.GetDomains()->Count(), 1);
    TDomain *readDomain = copy.GetDomains()->GetItem(0);
    EXPECT_EQ(readDomain->GetName(), domain->GetName());
    EXPECT_EQ(readDomain->GetDescription(), domain->GetDescription());
    EXPECT_EQ(readDomain->GetProps()->Text(), domain->GetProps()->Text());
    EXPECT_FALSE(readDomain->GetProduceSQL());
    EXPECT_TRUE(readDomain->GetExternal());
    EXPECT_EQ(readDomain->GetCategory(), QStringLiteral("Types"));
    EXPECT_EQ(readDomain->GetItemID(), domain->GetItemID());
    EXPECT_EQ(copy.GetCustomObjects()->GetItem(0)->GetName(), QStringLiteral("Thing"));
    EXPECT_EQ(copy.SaveToString(), data);
}

// An empty list is not written, so the reader never touches the target's list and its entry stays.
// The name behaves differently: the target starts with a default name, and a stream without one
// leaves it empty.
TEST(SchemaFile, AbsentListsKeepTheirContentsAndAbsentNameEmpties)
{
    TDatabaseSchema source;
    source.SetSchemaName(QString());
    const QByteArray data = source.SaveToString();

    TDatabaseSchema target;
    target.GetCustomProps()->Add(QStringLiteral("Field.Kept=String"));
    target.LoadFromString(data);
    EXPECT_EQ(target.GetCustomProps()->Count(), 1);
    EXPECT_TRUE(target.GetSchemaName().isEmpty());
}

// The highest ID after a load is the one the stream brings, not the larger of old and new. Item 1
// gets 77, then asking items 0 and 2 for their IDs hands out 78 and 79. The copy has already
// counted 500 IDs of its own, yet ends at 79.
TEST(SchemaFile, HighestItemIdFollowsTheStream)
{
    TDatabaseSchema schema;
    for (int i = 0; i < 3; ++i)
        schema.GetSequences()->Add()->SetName(QStringLiteral("S%1").arg(i));
    schema.GetSequences()->GetItem(1)->SetItemID(77);
    // The results are dropped on purpose: the calls are made because GetItemID gives an ID to an
    // item that has none.
    schema.GetSequences()->GetItem(0)->GetItemID();
    schema.GetSequences()->GetItem(2)->GetItemID();
    const QByteArray data = schema.SaveToString();

    TDatabaseSchema copy;
    for (int i = 0; i < 500; ++i)
        copy.NextItemID();
    copy.LoadFromString(data);
    EXPECT_EQ(copy.HighestItemID(), 79);
}

namespace {

// A schema stream of the table ORDERS with the field ID and the key PK on it,
// each item storing its ItemID under the property name Spelling; WriteFieldID
// writes the field's value, followed by its description "after".
QByteArray ItemIDStream(const QString &Spelling, const std::function<void(TWriter &)> &WriteFieldID)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        TWriter w(&buffer);
        const auto text = [&w](const QString &Name, const QString &Value) {
            w.WritePropName(Name);
            w.WriteString(Value);
        };
        const auto itemID = [&w, &Spelling](int ID) {
            w.WritePropName(Spelling);
            w.WriteInteger(ID);
        };
        // Opens two levels at once, the collection and its first item, so each call needs two
        // WriteListEnd calls later: one for the item and one for the collection.
        const auto collection = [&w](const QString &Name) {
            w.WritePropName(Name);
            w.WriteValue(TValueType::vaCollection);
            w.WriteListBegin();
        };
        w.WriteSignature();
        w.WriteStr(QStringLiteral("TPersistentDatabaseSchema"));
        w.WriteStr(QString());
        collection(QStringLiteral("TableDefs"));
        text(QStringLiteral("Name"), QStringLiteral("ORDERS"));
        itemID(5);
        collection(QStringLiteral("FieldDefs"));
        text(QStringLiteral("Name"), QStringLiteral("ID"));
        // The name is written here without the itemID helper because the caller decides the type
        // of the value, which may be a string or a boolean.
        w.WritePropName(Spelling);
        WriteFieldID(w);
        text(QStringLiteral("Description"), QStringLiteral("after"));
        w.WriteListEnd(); // the field
        w.WriteListEnd(); // FieldDefs
        collection(QStringLiteral("IndexDefs"));
        text(QStringLiteral("Name"), QStringLiteral("PK"));
        itemID(12);
        collection(QStringLiteral("IndexFields"));
        text(QStringLiteral("Name"), QStringLiteral("ID"));
        itemID(40);
        w.WriteListEnd(); // the index field
        w.WriteListEnd(); // IndexFields
        w.WriteListEnd(); // the index
        w.WriteListEnd(); // IndexDefs
        w.WriteListEnd(); // the table
        w.WriteListEnd(); // TableDefs
        w.WriteListEnd(); // root properties
        w.WriteListEnd(); // root children
    }
    return buffer.data();
}

} // namespace

// Three good values are followed by three refused ones: a string, a boolean and a number beyond 32
// bits. Each refusal must be reported once, with the collection, the position and the property
// name as the stream spells it.
TEST(SchemaFile, StoredItemIDsAreReadInAnySpellingAndBadOnesReported)
{
    // Captures the number by value, since the returned writer runs long after this call has ended.
    const auto id = [](int ID) { return [ID](TWriter &W) { W.WriteInteger(ID); }; };
    const struct
    {
        QString Spelling;
        std::function<void(TWriter &)> WriteFieldID;
        int FieldID; // 0: none was taken
        QStringList Errors;
    } cases[] = {
        {QStringLiteral("ItemID"), id(9), 9, {}},
        {QStringLiteral("ITEMID"), id(300), 300, {}},
        {QStringLiteral("itemId"), id(70000), 70000, {}},
        {QStringLiteral("ItemID"),
         [](TWriter &W) { W.WriteString(QStringLiteral("nine")); },
         0,
         {QStringLiteral("Error reading TFieldDefinitions[0].ItemID: Invalid property value")}},
        {QStringLiteral("itemid"),
         [](TWriter &W) { W.WriteBoolean(true); },
         0,
         {QStringLiteral("Error reading TFieldDefinitions[0].itemid: Invalid property value")}},
        {QStringLiteral("ItemID"),
         [](TWriter &W) { W.WriteInteger(qint64(1) << 40); },
         0,
         {QStringLiteral("Error reading TFieldDefinitions[0].ItemID: Invalid property value")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Spelling.toStdString() + " " + std::to_string(c.FieldID));
        TDatabaseSchema schema;
        QStringList errors;
        // Marking the error as handled lets loading go on, so that the rest of the table can be
        // checked as well.
        schema.OnReadError = [&errors](TReader *, const QString &Message, bool &Handled) {
            errors.append(Message);
            Handled = true;
        };
        schema.LoadFromString(ItemIDStream(c.Spelling, c.WriteFieldID));
        EXPECT_EQ(errors, c.Errors);
        ASSERT_EQ(schema.GetTableDefs()->Count(), 1);
        TTableDefinition *table = schema.GetTableDefs()->GetItem(0);
        EXPECT_EQ(table->RawItemID(), 5);
        ASSERT_EQ(table->GetFieldDefs()->Count(), 1);
        TFieldDefinition *field = table->GetFieldDefs()->GetItem(0);
        // RawItemID shows what was read. GetItemID would give a field without an ID a new one and
        // so hide the refusal and raise the highest ID.
        EXPECT_EQ(field->RawItemID(), c.FieldID);
        // Reading goes on after a value refused.
        EXPECT_EQ(field->GetDescription(), QStringLiteral("after"));
        ASSERT_EQ(table->GetIndexDefs()->Count(), 1);
        TIndexDefinition *index = table->GetIndexDefs()->GetItem(0);
        EXPECT_EQ(index->RawItemID(), 12);
        // An index field keeps no ItemID of its own: it gives its position.
        ASSERT_EQ(index->GetIndexFields()->Count(), 1);
        EXPECT_EQ(index->GetIndexFields()->GetItem(0)->RawItemID(), 0);
        EXPECT_EQ(index->GetIndexFields()->GetItem(0)->GetItemID(), 1);
        // The index field's 40 does not count, as it was not kept. With field ID 9 or none the
        // key's 12 is highest; with 300 the field's own is.
        EXPECT_EQ(schema.HighestItemID(), std::max(12, c.FieldID));
    }
}

// A diagram file can be loaded into a schema directly: the schema stored among its children
// supplies name, GUID and objects. The two files spell their extension in different case.
TEST(SchemaFile, DiagramDocumentsYieldTheirStoredSchema)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto *stored = new TDatabaseSchema;
    stored->GetSequences()->Add()->SetName(QStringLiteral("GEN_ID"));
    stored->SetSchemaName(QStringLiteral("Stored"));
    const QString withSchema = dir.filePath(QStringLiteral("doc.DSD"));
    WriteDiagram(withSchema, stored, true);
    const QString guid = stored->GetSchemaGUID();
    // Allowed because WriteDiagram has taken the schema out of its diagram again; the GUID had to
    // be read before.
    delete stored;

    TDatabaseSchema schema;
    schema.LoadFromFile(withSchema); // pages of an unknown class are skipped
    EXPECT_EQ(schema.GetSchemaName(), QStringLiteral("Stored"));
    EXPECT_EQ(schema.GetSchemaGUID(), guid);
    ASSERT_EQ(schema.GetSequences()->Count(), 1);
    EXPECT_EQ(schema.GetSequences()->GetItem(0)->GetName(), QStringLiteral("GEN_ID"));

    // A diagram without a schema is an error that names the file and gives the reason.
    const QString withoutSchema = dir.filePath(QStringLiteral("empty.dsd"));
    WriteDiagram(withoutSchema, nullptr, false);
    try {
        schema.LoadFromFile(withoutSchema);
        FAIL() << "no error";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("empty.dsd")));
        EXPECT_TRUE(e.Message().contains(QStringLiteral("does not contain schema information")));
    }
}

// A missing file and an unreadable one raise different exceptions.
TEST(SchemaFile, BadFilesRaiseAndLeaveTheSchemaUsable)
{
    QTemporaryDir dir;
    TDatabaseSchema schema;
    EXPECT_THROW(schema.LoadFromFile(dir.filePath(QStringLiteral("missing.dbs"))), EFOpenError);

    const QString garbage = dir.filePath(QStringLiteral("garbage.dbs"));
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is not a schema");
    file.close();
    // The sequence is there to show what a failed load does: the old contents are gone afterwards,
    // and the schema counts its links as built instead of staying in a half-loaded state.
    schema.GetSequences()->Add()->SetName(QStringLiteral("S"));
    EXPECT_THROW(schema.LoadFromFile(garbage), EReadError);
    EXPECT_EQ(schema.GetSequences()->Count(), 0);
    EXPECT_TRUE(schema.LinksBuilt());
}

namespace {

// A schema whose stream writing fails half-way.
class TFailingSchema : public TDatabaseSchema
{
public:
    // Some bytes go out before the exception, so writing straight into the target file would have
    // damaged it. SaveToFile has to go through this virtual method for the test to work.
    void SaveToStream(QIODevice *Stream) override
    {
        Stream->write("partial");
        throw EWriteError(QStringLiteral("disk full"));
    }
};

} // namespace

TEST(SchemaFile, FailedSaveLeavesTheOldFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep.dbs"));
    TDatabaseSchema good;
    good.SetSchemaName(QStringLiteral("Good"));
    good.SaveToFile(path);
    QFile before(path);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray original = before.readAll();
    // Closed before the next save, so that no open handle stands in the way of replacing the file.
    before.close();

    TFailingSchema failing;
    EXPECT_THROW(failing.SaveToFile(path), EWriteError);
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    // The exception reaches the caller, and the bytes on disk equal those read before the failed
    // save.
    EXPECT_EQ(after.readAll(), original);

    TDatabaseSchema reloaded;
    reloaded.LoadFromFile(path);
    EXPECT_EQ(reloaded.GetSchemaName(), QStringLiteral("Good"));
}

#include "test_schemafile.moc"
