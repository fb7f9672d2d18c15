// The diagram document: its file, names, stored components, pages and
// batch updates.
#include "diagramtestsupport.h"
#include "rtl/streams/fileio.h"
#include "tests/support/errors.h"
#include "tests/support/hostilefiles.h"
#include "testview.h"

#include "rtl/streams/filer.h"
#include "rtl/text/exceptions.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"
#include "schema/versions/versionhistory.h"
#include "tests/support/shopschema.h"

#include <QFile>
#include <QtEndian>

namespace {

// Gives each test a temporary directory of its own, as GoogleTest builds a new fixture for every
// test, so fixed file names cannot clash.
class DiagramDocumentTest : public ::testing::Test
{
protected:
    QString Path(const QString &Name) const { return FDir.filePath(Name); }
    // Returns the bytes on disk and leaves the file there, so a test can check the bytes and then
    // load the same file. It uses EXPECT because ASSERT cannot be used in a function that returns
    // a value.
    QByteArray Save(TDiagram &Diagram, const QString &Name = QStringLiteral("d.dsd"))
    {
        Diagram.SaveToFile(Path(Name));
        QFile file(Path(Name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
    // A failed ASSERT leaves only this helper, not the test that called it. The file is closed on
    // return, so the data is on disk before a load.
    void Write(const QString &Name, const QByteArray &Data)
    {
        QFile file(Path(Name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(Data);
    }

    // The directory and its files are removed together with the fixture.
    QTemporaryDir FDir;
};

// A property record of a small integer: name as short string, tag 2, the byte.
QByteArray IntRecord(const QByteArray &Name, qint8 Value)
{
    // Name length and value take one byte each, so Counter with 0 becomes 07, the seven letters,
    // 02, 00.
    return char(Name.size()) + Name + char(2) + char(Value);
}

// The resource header for "TDIAGRAM" is 18 bytes; its last four are the length.
constexpr int HeaderSize = 3 + 9 + 2 + 4;

} // namespace

TEST_F(DiagramDocumentTest, FileStartsWithTheResourceHeaderAndItsLength)
{
    TDiagram diagram;
    const QByteArray data = Save(diagram);
    // The NUL is added as a separate character, because appending a plain C string stops at its
    // end. The head is 3 + 9 + 2 = 14 bytes, and the length follows at offset 14.
    const QByteArray head = QByteArray::fromHex("FF0A00") + "TDIAGRAM" + '\0' + "\x30\x10";
    EXPECT_EQ(data.left(head.size()), head);
    // The length counts only what comes after the header, so it is the file size less 18.
    EXPECT_EQ(qFromLittleEndian<quint32>(data.constData() + head.size()),
              quint32(data.size() - HeaderSize));
    EXPECT_EQ(data.mid(HeaderSize, 4), "TPF0");
    // The class name is a short string: the length byte 08 and eight letters, nine bytes in all.
    EXPECT_EQ(data.mid(HeaderSize + 4, 9), QByteArray("\x08TDiagram"));
}

TEST_F(DiagramDocumentTest, NewDocumentWritesCounterAndStreamVersionAndReadsBackEmpty)
{
    TDiagram diagram;
    EXPECT_EQ(diagram.StreamVersion(), 2);
    EXPECT_EQ(diagram.GetFont()->GetName(), "Arial");
    EXPECT_EQ(diagram.GetFont()->GetSize(), 8);
    const QByteArray data = Save(diagram);
    // Name empty, then Counter first and StreamVersion after the font.
    const QByteArray counter = IntRecord("Counter", 0);
    // The offset skips the header, the four signature bytes, nine bytes of class name and one zero
    // length byte for the empty name: 18 + 4 + 9 + 1 = 32.
    EXPECT_EQ(data.mid(HeaderSize + 4 + 9 + 1, counter.size()), counter);
    // The literal is split because the F of Font is a hex digit and would otherwise become part of
    // the escape.
    const qsizetype font = data.indexOf("\x0C"
                                        "Font.Charset");
    const qsizetype version = data.indexOf(IntRecord("StreamVersion", 2));
    EXPECT_GT(font, 0);
    EXPECT_GT(version, font);
    // indexOf gives -1 for absent text: properties still at their defaults are left out of the
    // file.
    EXPECT_LT(data.indexOf("DocumentStored"), 0);
    EXPECT_LT(data.indexOf("LastEditedPages"), 0);

    TDiagram other;
    // A counter other than the file's 0 shows that loading really replaces it.
    other.SetCounter(7);
    other.LoadFromFile(Path(QStringLiteral("d.dsd")));
    EXPECT_EQ(other.PageCount(), 0);
    EXPECT_EQ(other.ComponentCount(), 0);
    EXPECT_EQ(other.GetCounter(), 0);
    EXPECT_EQ(other.StreamVersion(), 2);
}

TEST_F(DiagramDocumentTest, FileWithoutStreamVersionReadsAsOneAndIsWrittenAsTwo)
{
    TDiagram diagram;
    QByteArray data = Save(diagram);
    const QByteArray record = IntRecord("StreamVersion", 2);
    data.remove(data.indexOf(record), record.size());
    // Taking out the record makes the data 16 bytes shorter (1 + 13 + 1 + 1), so the length in the
    // last four header bytes must be written anew to match.
    qToLittleEndian(quint32(data.size() - HeaderSize), data.data() + HeaderSize - 4);
    Write(QStringLiteral("old.dsd"), data);

    TDiagram old;
    old.LoadFromFile(Path(QStringLiteral("old.dsd")));
    // StreamVersion tells what the file was read as, and GetStreamVersion what will be written. A
    // file without the record counts as version 1.
    EXPECT_EQ(old.StreamVersion(), 1);
    EXPECT_EQ(old.GetStreamVersion(), 2);
    // Saving again writes the record with 2, so an old file is brought up to date by a load and a
    // save.
    EXPECT_GT(Save(old, QStringLiteral("again.dsd")).indexOf(record), 0);
    old.LoadFromFile(Path(QStringLiteral("again.dsd")));
    EXPECT_EQ(old.StreamVersion(), 2);

    // Outside reading the version stays.
    old.SetStreamVersion(1);
    EXPECT_EQ(old.StreamVersion(), 2);
}

TEST_F(DiagramDocumentTest, DocumentStoredOffWritesNoStoredSchema)
{
    TDatabaseSchema schema;
    BuildShop(schema);
    TDiagram diagram;
    diagram.SetDocument(&schema);
    // Saving with a bound schema puts a copy of it among the stored components, and the name shows
    // up in the list as well.
    EXPECT_GT(Save(diagram).indexOf("StoredDocument"), 0);
    EXPECT_EQ(diagram.StoredComponentNames(), QStringList({TDiagram::StoredDocumentName}));

    diagram.SetDocumentStored(false);
    const QByteArray data = Save(diagram);
    EXPECT_LT(data.indexOf("StoredDocument"), 0);
    // Only the setting that differs from its default is written: the length 0E for 14 letters, the
    // name, and 08 for false. The literal is split because D is a hex digit.
    EXPECT_GT(data.indexOf(QByteArray("\x0E"
                                      "DocumentStored\x08")),
              0);
    EXPECT_TRUE(diagram.StoredComponentNames().isEmpty());
}

TEST_F(DiagramDocumentTest, UniqueNamesSkipEveryNameTheDocumentHolds)
{
    TViewedDiagram viewed;
    TDiagram &diagram = viewed.Diagram;
    TDiagramPage *page = diagram.AddPage(QStringLiteral("First"));
    // Names are built from the prefix and the document's counter, which then moves on: 0 gives pg0
    // and leaves 1.
    EXPECT_EQ(page->GetName(), "pg0");
    EXPECT_EQ(diagram.GetCounter(), 1);
    viewed.AddShape(page, {0, 0, 50, 50})->SetName(QStringLiteral("obj2"));
    diagram.SetStoredComponent(QStringLiteral("obj3"), new TTestPage(&diagram));
    // The upper case is deliberate, as names are compared without regard to case. Shapes, stored
    // components and pages all count as holders of a name.
    diagram.AddPage(QString())->SetName(QStringLiteral("OBJ4"));
    // The shape took obj1 (counter 2); obj2 to obj4 are taken, each skip counts.
    EXPECT_EQ(diagram.GetUniqueName(QStringLiteral("obj")), "obj5");
    EXPECT_EQ(diagram.GetCounter(), 6);
    // The counter is shared by all prefixes, so pg goes on at 6 although lower numbers are free
    // for it.
    EXPECT_EQ(diagram.GetUniqueName(QStringLiteral("pg")), "pg6");
}

TEST_F(DiagramDocumentTest, PagesAndShapesComeBackInOrder)
{
    // Values other than the defaults are set on purpose, since defaults are left out of the file
    // and would not prove that anything was read.
    TViewedDiagram viewed;
    TDiagram &diagram = viewed.Diagram;
    TDiagramPage *first = diagram.AddPage(QStringLiteral("Tables"));
    TDiagramPage *second = diagram.AddPage(QStringLiteral("Views"));
    second->SetPaperFormat(TDiagramPage::pfA4);
    second->SetOrientation(TDiagramPage::poLandscape);
    second->SetColor(0x123456);
    second->SetFieldText(TDiagramPage::ftNameAndType);
    second->SetRelationStyle(TDiagramPage::drsUML);
    viewed.AddShape(first, {10, 20, 110, 70}, QStringLiteral("bottom"));
    TTestShape *top = viewed.AddShape(first, {30, 40, 130, 90}, QStringLiteral("top"));
    top->SetColor(clYellow);
    top->SetBorderColor(0x010203);
    top->SetLocked(true);
    top->GetFont()->SetStyle(TFont::fsBold);
    viewed.AddShape(second, {200, 300, 260, 340}, QStringLiteral("alone"))->SetVisible(false);
    diagram.SetLastEditedPages(QStringLiteral("Tables"));
    const QByteArray data = Save(diagram);
    // Named colours are written by name, others as numbers.
    EXPECT_GT(data.indexOf(QByteArray("\x05"
                                      "Color\x07\x08"
                                      "clYellow")),
              0);
    // The length of 11 is given because the data ends in a zero byte, where a plain C string would
    // stop. The colour follows its tag with the low byte first: 56 34 12 00.
    EXPECT_GT(data.indexOf(QByteArray("\x05"
                                      "Color\x04\x56\x34\x12\x00",
                                      11)),
              0);

    // A second document and view, so that nothing can be left over from the ones that were saved.
    TViewedDiagram read;
    read.Diagram.LoadFromFile(Path(QStringLiteral("d.dsd")));
    ASSERT_EQ(read.Diagram.PageCount(), 2);
    TDiagramPage *p0 = read.Diagram.Pages(0);
    TDiagramPage *p1 = read.Diagram.Pages(1);
    EXPECT_EQ(p0->GetName(), "pg0");
    EXPECT_EQ(p0->GetPageName(), "Tables");
    EXPECT_EQ(p1->GetPaperFormat(), TDiagramPage::pfA4);
    EXPECT_EQ(p1->GetOrientation(), TDiagramPage::poLandscape);
    EXPECT_EQ(p1->GetColor(), 0x123456);
    EXPECT_EQ(p1->GetFieldText(), TDiagramPage::ftNameAndType);
    EXPECT_EQ(p1->GetRelationStyle(), TDiagramPage::drsUML);
    ASSERT_EQ(p0->GetObjectCount(), 2);
    auto *bottom = qobject_cast<TTestShape *>(p0->GetObject(0));
    auto *readTop = qobject_cast<TTestShape *>(p0->GetObject(1));
    // Checked before use: the casts give null if the shapes came back as another class.
    ASSERT_TRUE(bottom && readTop);
    EXPECT_EQ(bottom->Caption, "bottom");
    EXPECT_EQ(readTop->Caption, "top");
    EXPECT_EQ(readTop->GetBoundsRect(), (TRect{30, 40, 130, 90}));
    EXPECT_EQ(readTop->GetColor(), clYellow);
    EXPECT_EQ(readTop->GetBorderColor(), 0x010203);
    EXPECT_TRUE(readTop->GetLocked());
    EXPECT_EQ(readTop->GetFont()->GetStyle(), TFont::fsBold);
    // Only the top shape was made bold, so this shows that the style does not spill over to its
    // neighbour.
    EXPECT_EQ(bottom->GetFont()->GetStyle(), TFont::TFontStyles());
    ASSERT_EQ(p1->GetObjectCount(), 1);
    EXPECT_FALSE(p1->GetObject(0)->GetVisible());
    EXPECT_EQ(read.Diagram.GetLastEditedPages(), "Tables");
    // Loading attached every shape to the schema once, at the end of the batch.
    EXPECT_EQ(bottom->Links.count(true), 2);
    // Setting properties while loading must not count as an edit.
    EXPECT_FALSE(read.Diagram.GetModified());
}

TEST_F(DiagramDocumentTest, ReadingKeepsTheNameCounterSoTheFileComesBackTheSame)
{
    TDiagram diagram;
    diagram.AddPage(QStringLiteral("Tables"));
    diagram.AddPage(QStringLiteral("Views"));
    const QByteArray data = Save(diagram);

    TDiagram read;
    read.LoadFromFile(Path(QStringLiteral("d.dsd")));
    EXPECT_EQ(read.GetCounter(), 2);
    // Byte for byte the same, which needs the counter from the file: pages created while reading
    // must not move it on.
    EXPECT_EQ(Save(read, QStringLiteral("again.dsd")), data);
    // A page added afterwards still gets a name of its own.
    EXPECT_EQ(read.AddPage(QString())->GetName(), "pg2");
}

TEST_F(DiagramDocumentTest, StoredComponentsAreKeptByNameInOrder)
{
    TDiagram diagram;
    TDatabaseSchema schema;
    BuildShop(schema);
    // Without a class this only looks the name up and finds nothing. With a class, as in the next
    // call, a missing component is created and owned by the document.
    EXPECT_FALSE(diagram.GetStoredComponent(QStringLiteral("Zeta")));
    auto *copy = qobject_cast<TDatabaseSchema *>(
        diagram.GetStoredComponent(QStringLiteral("Zeta"), &TDatabaseSchema::staticMetaObject));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Owner(), &diagram);
    // A component owned elsewhere is copied into the stored one.
    diagram.SetStoredComponent(QStringLiteral("zeta"), &schema);
    // The name is matched without regard to case, and the object stays the same: its content was
    // overwritten, not the component replaced.
    EXPECT_EQ(diagram.GetStoredComponent(QStringLiteral("ZETA")), copy);
    EXPECT_EQ(copy->SaveToString(), schema.SaveToString());
    // An owned component replaces the one stored under the name.
    auto *page = new TTestPage(&diagram);
    diagram.SetStoredComponent(QStringLiteral("Alpha"), page);
    // Called only for its effect: the history is created and stored on first use.
    diagram.VersionHistory();
    // The list is sorted by name rather than by time of storing, as Zeta came first.
    EXPECT_EQ(diagram.StoredComponentNames(),
              QStringList({"Alpha", TDiagram::VersionHistoryName, "Zeta"}));
    // The page moves from Alpha to Zeta, takes that name and pushes out the schema copy. Page and
    // history make the count of two, so the copy must not be used from here on.
    diagram.SetStoredComponent(QStringLiteral("Zeta"), page);
    EXPECT_EQ(page->GetName(), "Zeta");
    EXPECT_EQ(diagram.StoredComponentNames(), QStringList({TDiagram::VersionHistoryName, "Zeta"}));
    EXPECT_EQ(diagram.ComponentCount(), 2);
    // A stored component freed elsewhere leaves the list.
    delete diagram.VersionHistory(false);
    EXPECT_EQ(diagram.StoredComponentNames(), QStringList({"Zeta"}));
    // Storing null removes the entry together with its component.
    diagram.SetStoredComponent(QStringLiteral("Zeta"), nullptr);
    EXPECT_EQ(diagram.ComponentCount(), 0);
    // Removing an unknown name is allowed and needs no check by the caller.
    diagram.RemoveStoredComponent(QStringLiteral("Nothing"));
}

TEST_F(DiagramDocumentTest, DeletingTheShownPageShowsItsNeighbour)
{
    TViewedDiagram viewed;
    TDiagram &diagram = viewed.Diagram;
    // Null is refused with false.
    EXPECT_FALSE(diagram.DeletePage(nullptr));
    TDiagramPage *a = diagram.AddPage(QStringLiteral("a"));
    TDiagramPage *b = diagram.AddPage(QStringLiteral("b"));
    TDiagramPage *c = diagram.AddPage(QStringLiteral("c"));
    viewed.View.SetPage(a);
    // Deleting the first page shows the one after it. Further down, the last page has none after
    // it, so the one before it is shown, and deleting the only page leaves the view empty.
    EXPECT_TRUE(diagram.DeletePage(a));
    EXPECT_EQ(viewed.View.GetPage(), b);
    viewed.View.SetPage(c);
    EXPECT_TRUE(diagram.DeletePage(c));
    EXPECT_EQ(viewed.View.GetPage(), b);
    EXPECT_TRUE(diagram.DeletePage(b));
    EXPECT_EQ(viewed.View.GetPage(), nullptr);
    EXPECT_EQ(diagram.PageCount(), 0);
}

TEST_F(DiagramDocumentTest, PagesMove)
{
    TDiagram diagram;
    TDiagramPage *a = diagram.AddPage(QStringLiteral("a"));
    TDiagramPage *b = diagram.AddPage(QStringLiteral("b"));
    // The arguments are the old and the new index, so the first page trades places with the
    // second.
    diagram.MovePage(0, 1);
    EXPECT_EQ(diagram.Pages(0), b);
    EXPECT_EQ(a->GetPageIndex(), 1);
}

TEST_F(DiagramDocumentTest, BatchUpdatesDetachAndAttachTheShapes)
{
    TViewedDiagram viewed;
    TDiagram &diagram = viewed.Diagram;
    TDiagramPage *page = diagram.AddPage(QStringLiteral("p"));
    TTestShape *shape = viewed.AddShape(page, {0, 0, 40, 40});
    // Setting up the page and shape may already have called the view, so the log starts afresh
    // here.
    viewed.View.Calls.clear();
    // An EndUpdate without a BeginUpdate is ignored: the count must not go below zero, or the next
    // batch would never open.
    diagram.EndUpdate();
    EXPECT_TRUE(viewed.View.Calls.isEmpty());
    EXPECT_FALSE(diagram.IsUpdating());

    diagram.BeginUpdate();
    diagram.BeginUpdate();
    EXPECT_TRUE(diagram.IsUpdating());
    // Only the outermost BeginUpdate detaches the shapes; the nested one just counts.
    EXPECT_EQ(shape->Links, QList<bool>({false}));
    diagram.EndUpdate();
    EXPECT_EQ(shape->Links, QList<bool>({false}));
    diagram.EndUpdate();
    // The last EndUpdate attaches them again, once for the whole batch.
    EXPECT_EQ(shape->Links, QList<bool>({false, true}));
    EXPECT_GE(shape->Layouts, 1);
    // The view sees one pair however deep the nesting, and the repaint comes last, when the shapes
    // are linked again.
    EXPECT_EQ(viewed.View.Calls, QStringList({"BeginUpdate", "EndUpdate", "Repaint"}));
}

TEST_F(DiagramDocumentTest, LinkingGoesOnPastAShapeThatFreesItself)
{
    TViewedDiagram viewed;
    TDiagram &diagram = viewed.Diagram;
    TDiagramPage *page = diagram.AddPage(QStringLiteral("p"));
    TTestShape *bottom = viewed.AddShape(page, {0, 0, 40, 40});
    TTestShape *middle = viewed.AddShape(page, {0, 0, 40, 40});
    TTestShape *top = viewed.AddShape(page, {0, 0, 40, 40});
    middle->FreeWhenLinked = true;
    // Kept beforehand, because the shape frees itself during LinkObjects and its pointer must not
    // be used afterwards.
    const QString middleName = middle->GetName();
    diagram.LinkObjects(true);
    EXPECT_EQ(page->GetObjectCount(), 2);
    // Exactly one call each: when the middle shape drops out of the list, the loop must neither
    // miss a neighbour nor link one twice.
    EXPECT_EQ(bottom->Links, QList<bool>({true}));
    EXPECT_EQ(top->Links, QList<bool>({true}));
    EXPECT_EQ(viewed.View.Deleted, QStringList({middleName}));
}

TEST_F(DiagramDocumentTest, RebindingTheSchemaRelinksAndModifiedAlwaysTellsTheView)
{
    TViewedDiagram viewed;
    TDiagram &diagram = viewed.Diagram;
    TTestShape *shape = viewed.AddShape(diagram.AddPage(QStringLiteral("p")), {0, 0, 40, 40});
    shape->Links.clear();
    TDatabaseSchema schema;
    diagram.SetDocument(&schema);
    // Shapes are detached from the old schema before being attached to the new one, so they never
    // hold links to both.
    EXPECT_EQ(shape->Links, QList<bool>({false, true}));
    diagram.SetDocument(&schema);
    // Binding the same schema again does nothing, so the count stays at two.
    EXPECT_EQ(shape->Links.size(), 2);

    diagram.SetModified(true);
    diagram.SetModified(true);
    diagram.SetModified(false);
    // Each true is passed on, even when the document was already modified; setting false is not.
    EXPECT_EQ(viewed.View.Changes, 2);
    EXPECT_FALSE(diagram.GetModified());

    viewed.View.Calls.clear();
    diagram.Refresh();
    // The selection goes first, so the repaint no longer shows its handles.
    EXPECT_EQ(viewed.View.Calls, QStringList({"ClearSelection", "Repaint"}));
}

TEST_F(DiagramDocumentTest, ClearLeavesTheViewWithoutAPageAndKeepsTheCounter)
{
    TViewedDiagram viewed;
    TDiagram &diagram = viewed.Diagram;
    TDiagramPage *page = diagram.AddPage(QStringLiteral("p"));
    viewed.AddShape(page, {0, 0, 40, 40});
    viewed.View.SetPage(page);
    const int counter = diagram.GetCounter();
    diagram.Clear();
    // The view has to let go of the page, which no longer exists after Clear.
    EXPECT_EQ(viewed.View.GetPage(), nullptr);
    EXPECT_EQ(diagram.PageCount(), 0);
    EXPECT_EQ(diagram.ComponentCount(), 0);
    // The counter goes on from where it was, so names given before Clear are not handed out again.
    EXPECT_EQ(diagram.GetCounter(), counter);
}

TEST_F(DiagramDocumentTest, NotAResourceFileIsRefusedAfterClearing)
{
    // The length is explicit because of the NUL in third place; the 12th byte is the literal's own
    // terminator. The first byte is FE where a document has FF.
    Write(QStringLiteral("bad.dsd"), QByteArray("\xFE\x0A\x00TDIAGRAM", 12));
    TDiagram diagram;
    diagram.AddPage(QStringLiteral("p"));
    EXPECT_THROW(diagram.LoadFromFile(Path(QStringLiteral("bad.dsd"))), EReadError);
    // The document is emptied before the file is read, so a failed load still loses the old pages.
    EXPECT_EQ(diagram.PageCount(), 0);
    // The batch opened for loading is closed even when the exception leaves it; otherwise the
    // shapes would stay detached.
    EXPECT_FALSE(diagram.IsUpdating());
}

TEST_F(DiagramDocumentTest, OnlyARegularFileUpToTheLimitIsRead)
{
    for (const auto &[name, reason] :
         HostileFiles(FDir, QStringLiteral("dsd"), MaxDocumentFileSize)) {
        // A new document for each file, so one failed load cannot affect the next.
        TDiagram diagram;
        // The message must name the file and give the reason expected for it. The lambda captures
        // name under another name because C++17 does not let it capture a structured binding
        // directly.
        EXPECT_EQ(
            RaisedMessage<EFOpenError>([&diagram, &file = name] { diagram.LoadFromFile(file); }),
            QStringLiteral("Cannot open file \"%1\". %2").arg(name, reason));
    }
}
