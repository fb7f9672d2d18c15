// Page images, the HTML page with its image map and the report map.
#include "testview.h"

#include "diagram/images/imageexport.h"
#include "diagram/shapes/textbox.h"
#include "rtl/objects/stringlist.h"
#include "rtl/text/safename.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/relationship.h"
#include "schema/model/objects/tabledefinition.h"
#include "tests/support/schemabuilder.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A shape bound to a schema object, with the map areas of a box or, given
// segments, of a line.
class TMapShape : public TTestShape
{
public:
    using TTestShape::TTestShape;
    TPersistent *GetMapItem() const override { return Item; }
    // Adds to the caller's list without clearing it. The segments go in exactly as given, while
    // the inherited version supplies the box area, which the expected coordinates below show to be
    // one pixel larger than the bounds on each side.
    void GetMapAreas(std::vector<TRect> &Areas) const override
    {
        if (Segments.empty())
            TTestShape::GetMapAreas(Areas);
        else
            Areas.insert(Areas.end(), Segments.begin(), Segments.end());
    }
    TPersistent *Item = nullptr;
    std::vector<TRect> Segments;
};

// Gives each test a fresh page in a diagram whose document is a small two-table schema, plus a
// temporary folder for the exported files. The page starts without shapes, so a test adds just the
// ones it needs. FViewed has to stay declared before FPage, because members are initialised in
// declaration order and the page is made from the diagram.
class ImageExportTest : public ::testing::Test
{
protected:
    ImageExportTest() : FPage(FViewed.Diagram.AddPage(QStringLiteral("Export")))
    {
        FViewed.Diagram.GetFont()->SetName(QStringLiteral("Liberation Sans"));
        // The schema name is what the exported page shows as its title and as the alternative text
        // of its image.
        FSchema.SetSchemaName(QStringLiteral("Shop"));
        FViewed.Diagram.SetDocument(&FSchema);
        FCustomers = AddKeyedTable(FSchema, QStringLiteral("CUSTOMERS"));
        FOrders = AddKeyedTable(FSchema, QStringLiteral("ORDERS"));
        AddField(FOrders, QStringLiteral("CUSTOMER_ID"));
        // The relationship refers to both tables and the field by name, so it is added after them.
        // ORDERS is the detail side and CUSTOMERS the master, which decides the table a
        // relationship area links to.
        FOrdersCustomer =
            AddForeignKey(FSchema, QStringLiteral("FK_ORDERS_CUSTOMER"), QStringLiteral("ORDERS"),
                          QStringLiteral("CUSTOMERS"), QStringLiteral("CUSTOMER_ID"));
    }
    // Places a shape on the page with the diagram's font and the given schema object. The shape is
    // returned so that a test can go on to set its segments, colour or visibility.
    TMapShape *AddMapShape(const TRect &Bounds, TPersistent *Item)
    {
        auto *shape = new TMapShape(&FViewed.Diagram);
        shape->SetPage(FPage);
        shape->SetBoundsRect(Bounds);
        shape->SetFont(FViewed.Diagram.GetFont());
        shape->Item = Item;
        // The cast gives null for a null item or one of another type, and the caption then stays
        // as it was. The name is copied here, so a table has to be renamed before its shape is
        // added.
        if (auto *item = qobject_cast<TSchemaCollectionItem *>(Item))
            shape->Caption = item->GetName();
        return shape;
    }
    // The customers and orders boxes with the line between them (three
    // segments) and a text box, which gets no area.
    void AddShopShapes()
    {
        AddMapShape({100, 50, 300, 130}, FCustomers);
        AddMapShape({400, 200, 560, 300}, FOrders);
        TMapShape *line = AddMapShape({300, 90, 400, 250}, FOrdersCustomer);
        // The line runs from x 300 to 350 at y 90, down to y 250 and on to x 400. Each rectangle
        // reaches 2 pixels past its part of the line on every side, so neighbours overlap at the
        // corners: both of the first two cover 348 to 352 by 88 to 92.
        line->Segments = {{298, 88, 352, 92}, {348, 88, 352, 252}, {348, 248, 402, 252}};
        auto *note = new TDiagramTextBox(&FViewed.Diagram);
        note->SetPage(FPage);
        // The box has no area of its own but still counts for the image size: its lower edge at
        // 340 is the bottom of the used rectangle.
        note->SetBoundsRect({100, 300, 300, 340});
        note->SetText(QStringLiteral("Shop schema, {%SchemaName%}"));
    }
    QString Path(const QString &Name) const { return FDir.filePath(Name); }
    // Copies an exported file to the folder named by the environment variable, so that it outlives
    // the temporary folder. Without the variable nothing happens, and a failed copy does not fail
    // the test.
    static void Keep(const QString &File, const QString &Name)
    {
        const QByteArray folder = qgetenv("ORVANE_TEST_OUTPUT");
        if (folder.isEmpty())
            return;
        const QString kept = QString::fromLocal8Bit(folder) + QLatin1Char('/') + Name;
        // QFile::copy does not overwrite, so a file left from an earlier run has to go first.
        QFile::remove(kept);
        QFile::copy(File, kept);
    }

    QTemporaryDir FDir;
    TViewedDiagram FViewed;
    TDatabaseSchema FSchema;
    TDiagramPage *FPage;
    TTableDefinition *FCustomers;
    TTableDefinition *FOrders;
    TRelationship *FOrdersCustomer;
};

TEST_F(ImageExportTest, OneTableViewGivesTheImageSizeAndArea)
{
    AddMapShape({100, 50, 300, 130}, FCustomers);
    ExportToPNG(FPage, Path(QStringLiteral("page.png")));
    const QImage image(Path(QStringLiteral("page.png")));
    // The box is 200 x 80 and the margin 16 pixels on each side, which gives 232 x 112. In the
    // image the box covers 16,16 to 216,96, and its area is one pixel larger all round:
    // 15,15,217,97.
    EXPECT_EQ(image.size(), QSize(232, 112));
    // With both prefix and suffix empty the area carries no href at all.
    EXPECT_EQ(ProducePageMap(FPage, QStringLiteral("Map"), QString(), QString()),
              QStringLiteral("<map name=\"Map\">\r\n  <area shape=\"rect\" "
                             "coords=\"15,15,217,97\" alt=\"Table "
                             "CUSTOMERS\" title=\"Table CUSTOMERS\">\r\n</map>"));
}

TEST_F(ImageExportTest, PngAndBmpHoldThePageImage)
{
    AddShopShapes();
    QImage drawn;
    // The page drawn straight to memory at 96 dots per inch is the reference that both files have
    // to match pixel for pixel.
    FPage->DrawToBitmap(drawn, 96);
    ExportToPNG(FPage, Path(QStringLiteral("shop.png")));
    ExportToBMP(FPage, Path(QStringLiteral("shop.bmp")));
    Keep(Path(QStringLiteral("shop.png")), QStringLiteral("export-shop.png"));
    for (const char *name : {"shop.png", "shop.bmp"}) {
        const QImage image(Path(QString::fromLatin1(name)));
        ASSERT_EQ(image.size(), drawn.size()) << name;
        // Comparing two QImages also compares their pixel formats, and a loaded file may come back
        // in another one, so it is converted first.
        EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32), drawn) << name;
    }
    QFile bmp(Path(QStringLiteral("shop.bmp")));
    ASSERT_TRUE(bmp.open(QIODevice::ReadOnly));
    // The signature proves the file type. Loading it does not, because QImage can recognise a
    // format by its content even when the extension says something else.
    EXPECT_EQ(bmp.read(2), QByteArray("BM"));
}

TEST_F(ImageExportTest, ScaledPngStretchesToTheRequestedSize)
{
    // Used rectangle 368 x 168: a page image of 400 x 200.
    AddMapShape({0, 0, 368, 84}, FCustomers)->SetColor(clRed);
    AddMapShape({0, 84, 368, 168}, FOrders)->SetColor(clBlue);
    // The aspect ratio is not kept: 400 x 200 becomes 100 x 100, so widths shrink to a quarter and
    // heights to a half. The border between the two colours, at y 100 in the full image, lands at
    // y 50, well away from both points sampled below.
    ExportToPNGScale(FPage, Path(QStringLiteral("thumb.png")), QSize(100, 100));
    Keep(Path(QStringLiteral("thumb.png")), QStringLiteral("export-thumb.png"));
    const QImage thumb(Path(QStringLiteral("thumb.png")));
    ASSERT_EQ(thumb.size(), QSize(100, 100));
    // The red upper and blue lower halves fill the whole height.
    EXPECT_EQ(thumb.pixelColor(50, 30), QColor(Qt::red));
    EXPECT_EQ(thumb.pixelColor(50, 70), QColor(Qt::blue));
    // The white margin is a quarter of 16 pixels wide.
    EXPECT_EQ(thumb.pixelColor(1, 50), QColor(Qt::white));
}

TEST_F(ImageExportTest, EmptyPageGivesASmallImageAndNoAreas)
{
    ExportToPNG(FPage, Path(QStringLiteral("empty.png")));
    // With nothing on the page only the two margins of 16 pixels remain in each direction.
    EXPECT_EQ(QImage(Path(QStringLiteral("empty.png"))).size(), QSize(32, 32));
    EXPECT_EQ(ProducePageMap(FPage, QStringLiteral("Map"), QString(), QString()),
              QStringLiteral("<map name=\"Map\">\r\n</map>"));
    // The report map of an empty page is an empty string, whereas the page map above still has its
    // opening and closing tags.
    EXPECT_TRUE(ProduceReportPageMap(FPage, QStringLiteral("index.html")).isEmpty());
}

TEST_F(ImageExportTest, UnwritableFileRaises)
{
    AddShopShapes();
    const QString missing = Path(QStringLiteral("no/such/folder/page.png"));
    EXPECT_ANY_THROW(ExportToPNG(FPage, missing));
    // The page file's own folder is missing here. The last argument is just the image name written
    // into the HTML, so it plays no part in the failure.
    EXPECT_ANY_THROW(ExportToHTMFile(FPage, Path(QStringLiteral("no/page.htm")), missing));
}

TEST_F(ImageExportTest, HtmlPageLines)
{
    AddShopShapes();
    // A page exported alone has no pages to open: its areas link nowhere.
    const QString area = QStringLiteral("\r\n  <area shape=\"rect\" coords=\"%1\" "
                                        "alt=\"%2\" title=\"%2\">");
    const QString relationship = QStringLiteral("Relationship FK_ORDERS_CUSTOMER");
    // Used rectangle (100, 50, 560, 340): D = (-84, -34).
    const QString map = QStringLiteral("<map name=\"Map\">") +
                        area.arg(QStringLiteral("15,15,217,97"), QStringLiteral("Table CUSTOMERS")) +
                        area.arg(QStringLiteral("315,165,477,267"), QStringLiteral("Table ORDERS")) +
                        area.arg(QStringLiteral("214,54,268,58"), relationship) +
                        area.arg(QStringLiteral("264,54,268,218"), relationship) +
                        area.arg(QStringLiteral("264,214,318,218"), relationship) +
                        QStringLiteral("\r\n</map>");
    // The whole map counts as one line of the list although it holds line breaks itself, so the
    // list has nine entries.
    const QStringList expected = {
        QStringLiteral("<html>"),
        QStringLiteral("<head>"),
        QStringLiteral("<title>Shop</title>"),
        QStringLiteral("</head>"),
        QStringLiteral("<body bgcolor=\"#FFFFFF\" text=\"#000000\">"),
        QStringLiteral("<img src=\"shop.png\" usemap=\"#Map\" border=\"0\" alt=\"Shop\">"),
        map,
        QStringLiteral("</body>"),
        QStringLiteral("</html>"),
    };
    TStringList lines;
    WritePageHTML(FPage, &lines, QStringLiteral("shop.png"));
    // Stops the test on a different count, since the loop below indexes both lists by the same
    // number.
    ASSERT_EQ(lines.Count(), expected.size());
    for (int i = 0; i < lines.Count(); ++i)
        EXPECT_EQ(lines[i], expected[i]) << i;
    EXPECT_EQ(ExportToHTM(FPage, QStringLiteral("shop.png")),
              expected.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    ExportToHTMFile(FPage, Path(QStringLiteral("shop.htm")), QStringLiteral("shop.png"));
    QFile file(Path(QStringLiteral("shop.htm")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is opened without text mode, so the comparison covers the CR LF line ends as well
    // as the UTF-8 text.
    EXPECT_EQ(QString::fromUtf8(file.readAll()), ExportToHTM(FPage, QStringLiteral("shop.png")));
    // With a prefix or suffix the areas open the documentation's table pages,
    // named as the documentation names them; a relationship opens the
    // relationships of its detail table.
    const QString linked =
        ProducePageMap(FPage, QStringLiteral("M"), QStringLiteral("doc/"), QStringLiteral(".html"));
    EXPECT_TRUE(linked.contains(QStringLiteral("href=\"doc/tbl_ORDERS.html\" alt=\"Table ORDERS\"")));
    EXPECT_TRUE(linked.contains(QStringLiteral("href=\"doc/tbl_CUSTOMERS.html\"")));
    // Each of the three segments gets its own area with the same link. The suffix comes before the
    // fragment: doc/, tbl_ORDERS, .html and then #tbl_ORDERS_Rels.
    EXPECT_EQ(linked.count(QStringLiteral("href=\"doc/tbl_ORDERS.html#tbl_ORDERS_Rels\" "
                                          "alt=\"Relationship FK_ORDERS_CUSTOMER\"")),
              3);
    EXPECT_EQ(ReportTableName(QStringLiteral("ORDERS")), QStringLiteral("tbl_ORDERS"));
}

TEST_F(ImageExportTest, HiddenShapesGetNoArea)
{
    AddMapShape({100, 50, 300, 130}, FCustomers);
    AddMapShape({400, 50, 500, 130}, FOrders)->SetVisible(false);
    const QString map = ProducePageMap(FPage, QStringLiteral("Map"), QString(), QString());
    EXPECT_TRUE(map.contains(QStringLiteral("Table CUSTOMERS")));
    EXPECT_FALSE(map.contains(QStringLiteral("Table ORDERS")));
}

TEST_F(ImageExportTest, ReportMapLinksToTheTablesSections)
{
    AddShopShapes();
    FCustomers->SetDescription(QStringLiteral("People who buy"));
    const QString map = ProduceReportPageMap(FPage, QStringLiteral("MasterTableName"));
    // Every area starts with a line break and two spaces, so the text before the first one is
    // empty and is skipped. The line break inside an alt text has no two spaces after it and does
    // not split an area.
    const QStringList lines = map.split(QStringLiteral("\r\n  "), Qt::SkipEmptyParts);
    // Two tables and three line segments; the text box adds none.
    ASSERT_EQ(lines.size(), 5);
    // The description follows the name on a new line in the alt text, while the title holds the
    // name alone.
    EXPECT_EQ(QStringLiteral("\r\n  ") + lines[0].left(lines[0].indexOf(QLatin1Char('>')) + 1),
              QStringLiteral("\r\n  <area shape=\"rect\" coords=\"15,15,217,97\" "
                             "href=\"tbl_CUSTOMERS.html#tbl_CUSTOMERS\" alt=\"Table CUSTOMERS"
                             "\r\nPeople who buy\" title=\"Table CUSTOMERS\">"));
    EXPECT_TRUE(lines[1].contains(
        QStringLiteral("href=\"tbl_ORDERS.html#tbl_ORDERS\" alt=\"Table ORDERS\" ")));
    // In place of a description the alt text gives the key: the detail table with its field, then
    // the master table with its key field.
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral(
        "href=\"tbl_ORDERS.html#tbl_ORDERS_Rels\" alt=\"Relationship FK_ORDERS_CUSTOMER\r\n"
        "ORDERS [CUSTOMER_ID] >CUSTOMERS [ID]\" title=\"Relationship FK_ORDERS_CUSTOMER\">")))
        << lines[2].toStdString();
    EXPECT_TRUE(ProduceReportPageMap(FPage, QStringLiteral("schema.html"))
                    .contains(QStringLiteral("href=\"schema.html#tbl_CUSTOMERS\"")));
}

TEST(ReportMapLink, FilePerTableOrOneFile)
{
    EXPECT_EQ(ReportMapLink(QStringLiteral("tbl_A"), QStringLiteral("MasterTableName")),
              QStringLiteral("tbl_A.html#tbl_A"));
    // The lower case spelling is recognised too and also gives one file per table.
    EXPECT_EQ(ReportMapLink(QStringLiteral("tbl_A"), QStringLiteral("detailtablename")),
              QStringLiteral("tbl_A.html#tbl_A"));
    // A value other than those two words is taken as the name of the single report file, and the
    // table becomes a fragment in it.
    EXPECT_EQ(ReportMapLink(QStringLiteral("tbl_A"), QStringLiteral("index.html")),
              QStringLiteral("index.html#tbl_A"));
    EXPECT_EQ(ReportMapLink(QStringLiteral("tbl_A B#"), QStringLiteral("MasterTableName")),
              QStringLiteral("tbl_A_B_.html#tbl_A_B_"));
    // The dots and the slash are replaced, so the name cannot lead into another folder. The
    // ampersand is percent-encoded as %26 in both the file name and the fragment.
    EXPECT_EQ(ReportMapLink(QStringLiteral("tbl_../x&y"), QStringLiteral("MasterTableName")),
              QStringLiteral("tbl___x%26y.html#tbl___x%26y"));
}

TEST_F(ImageExportTest, NamesAndTextsAreEscaped)
{
    FSchema.SetSchemaName(QStringLiteral("<Shop & \"Co\">"));
    FCustomers->SetName(QStringLiteral("C\"><script>x</script>"));
    FCustomers->SetDescription(QStringLiteral("a<b>&"));
    AddMapShape({100, 50, 300, 130}, FCustomers);
    const QString html = ExportToHTM(FPage, QStringLiteral("a\"b.png"));
    EXPECT_FALSE(html.contains(QStringLiteral("<script>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<title>&lt;Shop &amp; &quot;Co&quot;&gt;</title>")));
    EXPECT_TRUE(
        html.contains(QStringLiteral("<img src=\"a&quot;b.png\" usemap=\"#Map\" border=\"0\" "
                                     "alt=\"&lt;Shop &amp; &quot;Co&quot;&gt;\">")));
    EXPECT_TRUE(html.contains(
        QStringLiteral("coords=\"15,15,217,97\" alt=\"Table C&quot;&gt;&lt;script&gt;x&lt;/script&gt;\"")));
    // In links each special character of the table name becomes an underscore: the quote and the
    // two angle brackets after C give three, and the "</" after x gives two.
    EXPECT_TRUE(ProducePageMap(FPage, QStringLiteral("M"), QString(), QStringLiteral(".html"))
                    .contains(QStringLiteral("href=\"tbl_C___script_x__script_.html\"")));
    const QString report = ProduceReportPageMap(FPage, QStringLiteral("x&y.html"));
    // A file name passed by the caller is only escaped for HTML, so its ampersand becomes &amp;
    // and not an underscore or %26.
    EXPECT_TRUE(report.contains(QStringLiteral("href=\"x&amp;y.html#tbl_C___script_x__script_\"")));
    EXPECT_TRUE(report.contains(QStringLiteral("\r\na&lt;b&gt;&amp;\"")));
}

} // namespace
