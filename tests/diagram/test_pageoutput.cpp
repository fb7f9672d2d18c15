// Painting a page on screen, into an image, onto PDF pages and into an
// enhanced metafile.
#include "testview.h"

#include "diagram/document/emfrecords.h"
#include "ui/colors/qtcolors.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// Two shapes at known places, given as left, top, right and bottom, let the tests work out pixel
// positions by hand. Their colours differ so that a single pixel tells which shape was painted.
class PageOutputTest : public ::testing::Test
{
protected:
    PageOutputTest() : FPage(FViewed.Diagram.AddPage(QStringLiteral("Output")))
    {
        FViewed.Diagram.GetFont()->SetName(QStringLiteral("Liberation Sans"));
        FFirst = FViewed.AddShape(FPage, {40, 40, 240, 140}, QStringLiteral("Customers"));
        FFirst->SetColor(clYellow);
        FFirst->SetFont(FViewed.Diagram.GetFont());
        FSecond = FViewed.AddShape(FPage, {600, 200, 900, 320}, QStringLiteral("Orders"));
        FSecond->SetColor(clAqua);
        FSecond->SetBorderColor(clNavy);
        FSecond->SetFont(FViewed.Diagram.GetFont());
    }
    // The temporary folder vanishes with the fixture, so files written here need KeepFile() to
    // outlast the test.
    QString Path(const QString &Name) const { return FDir.filePath(Name); }
    // Pictures and files are kept for a person to look at when
    // ORVANE_TEST_OUTPUT names a folder.
    static QString KeptPath(const QString &Name)
    {
        const QByteArray folder = qgetenv("ORVANE_TEST_OUTPUT");
        // An empty path means that nothing is to be kept; Keep() and KeepFile() both test for it.
        return folder.isEmpty() ? QString()
                                : QString::fromLocal8Bit(folder) + QLatin1Char('/') + Name;
    }
    void Keep(const QImage &Image, const QString &Name) const
    {
        if (!KeptPath(Name).isEmpty())
            Image.save(KeptPath(Name));
    }
    void KeepFile(const QString &Name) const
    {
        if (!KeptPath(Name).isEmpty()) {
            // QFile::copy() refuses to overwrite, so the file of an earlier run has to go first.
            QFile::remove(KeptPath(Name));
            QFile::copy(Path(Name), KeptPath(Name));
        }
    }

    QTemporaryDir FDir;
    TViewedDiagram FViewed;
    TDiagramPage *FPage;
    TTestShape *FFirst;
    TTestShape *FSecond;
};

// The records of a metafile: type and the bytes of each record.
struct TEmfRecordView
{
    quint32 Type;
    // Holds the whole record including its type and size, eight bytes together, so offsets in the
    // tests count from the start of the record.
    QByteArray Bytes;
};

// Walks the file from record to record by the size each one states, and reports a size that is
// under 8 or no multiple of 4.
QList<TEmfRecordView> SplitRecords(const QByteArray &Data)
{
    QList<TEmfRecordView> records;
    qsizetype at = 0;
    while (at + 8 <= Data.size()) {
        const quint32 type = qFromLittleEndian<quint32>(Data.constData() + at);
        const quint32 size = qFromLittleEndian<quint32>(Data.constData() + at + 4);
        EXPECT_EQ(size % 4, 0u) << "record " << type;
        EXPECT_GE(size, 8u);
        // Stops on a size that would not move forward or would run past the end; a size of 0 would
        // otherwise loop forever.
        if (size < 8 || at + size > quint32(Data.size()))
            break;
        records.append({type, Data.mid(at, size)});
        at += size;
    }
    // Ending exactly at the end of the data shows that the sizes add up and no bytes are left
    // over.
    EXPECT_EQ(at, Data.size());
    return records;
}

// Reads a little-endian number whatever the machine's byte order. There is no range check, so
// Offset + 4 must lie within Bytes.
quint32 U32At(const QByteArray &Bytes, int Offset)
{
    return qFromLittleEndian<quint32>(Bytes.constData() + Offset);
}

qint32 I32At(const QByteArray &Bytes, int Offset)
{
    return qFromLittleEndian<qint32>(Bytes.constData() + Offset);
}

// Counts the page objects in the raw text of the PDF, or returns -1 if the file cannot be opened.
// The pattern wants a character other than "s" after "/Page", which leaves out the "/Pages" node
// that groups them.
int PdfPageCount(const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromLatin1(file.readAll());
    return int(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

} // namespace

TEST_F(PageOutputTest, ScreenPaintShowsGridShapesHighlightAndPreview)
{
    FViewed.View.SetPage(FPage);
    FPage->SetZoom(50);
    FPage->GetSheetCount();
    // Marks the second column of the first row; its check box is expected black below, while the
    // unmarked first sheet stays white.
    FPage->SetSheetFlag(1, 0, true);
    // Highlighted and BlinkOdd together lead to the red frame checked below.
    FViewed.View.Highlighted = FSecond;
    FViewed.View.BlinkOdd = true;
    FViewed.View.PrePrint = true;
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(ToQColor(FPage->GetColor()));
    {
        // The painter lives in its own block so that painting has ended before the image is saved
        // and read.
        QPainter painter(&image);
        FPage->Paint(&painter, false);
    }
    Keep(image, QStringLiteral("page_screen.png"));
    // The sheet grid: the second sheet column starts at 360 pixels at 50 percent.
    int silver = 0;
    // A sheet step is 720 units, the page width of 816 less two borders of 48, which makes 360
    // pixels at half size. The second shape hides the line from about y 100 to 160, so not all 300
    // rows can be silver.
    for (int y = 100; y < 400; ++y)
        silver += image.pixelColor(360, y) == ToQColor(clSilver);
    EXPECT_GT(silver, 50);
    EXPECT_LT(silver, 250);
    // Shapes at half size, the highlighted one framed in red.
    EXPECT_EQ(image.pixelColor(60, 30), ToQColor(clYellow));
    // The left edge lies at 600 / 2 = 300 and the top at 200 / 2 = 100, so this pixel is on the
    // frame; (350, 130) is well inside.
    EXPECT_EQ(image.pixelColor(300, 101), ToQColor(clRed));
    EXPECT_EQ(image.pixelColor(350, 130), ToQColor(clAqua));
    // The preview: a check box and a black number box at each sheet's corner.
    EXPECT_EQ(image.pixelColor(360 + 24, 12), ToQColor(clBlack));
    EXPECT_EQ(image.pixelColor(24, 12), ToQColor(clBlack));
    EXPECT_EQ(image.pixelColor(0, 5), ToQColor(clGray));
    EXPECT_EQ(image.pixelColor(360 + 5, 9), ToQColor(clBlack));
    EXPECT_EQ(image.pixelColor(5, 9), ToQColor(clWhite));

    // Shapes outside the clip region are not painted.
    QImage clipped(800, 600, QImage::Format_RGB32);
    clipped.fill(Qt::white);
    FViewed.View.PrePrint = false;
    FViewed.View.BlinkOdd = false;
    // The region holds the first shape, 20 to 120 by 20 to 70 pixels, but ends before the second
    // one at x 300, whose place must keep the white fill.
    const QRegion clip(0, 0, 200, 100);
    {
        QPainter painter(&clipped);
        FPage->Paint(&painter, false, &clip);
    }
    EXPECT_EQ(clipped.pixelColor(60, 30), ToQColor(clYellow));
    EXPECT_EQ(clipped.pixelColor(350, 130), ToQColor(clWhite));
}

TEST_F(PageOutputTest, DrawToBitmapFramesTheVisibleShapesAtTheDPI)
{
    QImage bitmap;
    // A zoom other than 100 shows that the bitmap takes its scale from the DPI passed in and not
    // from the zoom.
    FPage->SetZoom(150);
    FPage->DrawToBitmap(bitmap, 192);
    Keep(bitmap, QStringLiteral("page_bitmap.png"));
    // 192 DPI doubles every unit, and a margin of 16 pixels surrounds the shapes: 860 * 2 + 32 =
    // 1752 wide and 280 * 2 + 32 = 592 high.
    EXPECT_EQ(bitmap.size(), QSize((900 - 40) * 2 + 32, (320 - 40) * 2 + 32));
    EXPECT_EQ(bitmap.pixelColor(16, 16), ToQColor(clBlack));
    EXPECT_EQ(bitmap.pixelColor(15, 15), ToQColor(clWhite));
    EXPECT_EQ(bitmap.pixelColor(16 + 100, 16 + 150), ToQColor(clYellow));
    // The second shape starts 560 units right of the first and 160 below it, doubled to 1120 and
    // 320, so this is the corner of its navy border.
    EXPECT_EQ(bitmap.pixelColor(16 + 1120, 16 + 320), ToQColor(clNavy));
    // The page's own resolution is back after drawing: 150 percent of 96.
    EXPECT_EQ(FPage->GetDPI(), 144);

    FFirst->SetVisible(false);
    FSecond->SetVisible(false);
    FPage->DrawToBitmap(bitmap, 96);
    // With no visible shape just the two margins remain, 16 + 16 each way.
    EXPECT_EQ(bitmap.size(), QSize(32, 32));
}

TEST_F(PageOutputTest, PrintingPutsEachUsedSheetOnItsOwnPage)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(Path(QStringLiteral("used.pdf")));
    FPage->SetPageName(QStringLiteral("Shop tables"));
    FViewed.View.SetPage(FPage);
    // Cleared so that the list holds the calls made by Print() and none from SetPage().
    FViewed.View.Calls.clear();
    FPage->Print(&printer, true, 1);
    // The shapes reach into the second sheet column, not the second row.
    EXPECT_EQ(PdfPageCount(Path(QStringLiteral("used.pdf"))), 2);
    KeepFile(QStringLiteral("used.pdf"));
    EXPECT_EQ(printer.docName(), "Shop tables");
    // The view is locked once for the whole job and released again, not once per sheet.
    EXPECT_EQ(FViewed.View.Calls, QStringList({"Lock", "Unlock"}));
    // Printing works at the printer's resolution, so the page must return to its screen value
    // afterwards.
    EXPECT_EQ(FPage->GetDPI(), 96);

    printer.setOutputFileName(Path(QStringLiteral("copies.pdf")));
    FPage->Print(&printer, true, 2);
    // Copies are written out as further pages: two sheets twice make four.
    EXPECT_EQ(PdfPageCount(Path(QStringLiteral("copies.pdf"))), 4);

    // Without UsedOnly the sheets marked in the preview print.
    FPage->MarkUsedSheets();
    // Both used sheets were marked, so clearing the first leaves one to print.
    FPage->SetSheetFlag(0, 0, false);
    FPage->SetOrientation(TDiagramPage::poLandscape);
    printer.setOutputFileName(Path(QStringLiteral("marked.pdf")));
    FPage->Print(&printer, false, 1);
    EXPECT_EQ(PdfPageCount(Path(QStringLiteral("marked.pdf"))), 1);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);

    printer.setOutputFileName(Path(QStringLiteral("none.pdf")));
    FPage->Print(&printer, true, 0);
    // With zero copies the job is never begun, so not even an empty file appears.
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("none.pdf"))));
}

// No sheet is in use on a page without shapes, but printing the used sheets still yields one page
// rather than none.
TEST_F(PageOutputTest, EmptyPagePrintsItsFirstSheet)
{
    TDiagramPage *empty = FViewed.Diagram.AddPage(QStringLiteral("Empty"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(Path(QStringLiteral("empty.pdf")));
    empty->Print(&printer, true, 1);
    EXPECT_EQ(PdfPageCount(Path(QStringLiteral("empty.pdf"))), 1);
}

TEST_F(PageOutputTest, MetafileRecordsFrameTheDrawing)
{
    FPage->CreateMetafile(Path(QStringLiteral("page.emf")));
    KeepFile(QStringLiteral("page.emf"));
    QFile file(Path(QStringLiteral("page.emf")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    const QList<TEmfRecordView> records = SplitRecords(data);
    // The least that makes sense is a header, one drawing record and the end record; first() and
    // last() below also need a list that is not empty.
    ASSERT_GE(records.size(), 3);

    const QByteArray &header = records.first().Bytes;
    EXPECT_EQ(records.first().Type, EMR_HEADER);
    EXPECT_EQ(header.size(), int(EmfHeaderSize));
    EXPECT_EQ(U32At(header, 40), EmfSignature);
    EXPECT_EQ(U32At(header, 44), EmfVersion);
    // The header states the size of the file and the number of its records, which are known once
    // everything has been written.
    EXPECT_EQ(U32At(header, 48), quint32(data.size()));
    EXPECT_EQ(U32At(header, 52), quint32(records.size()));
    // Bounds in pixels and frame in hundredths of a millimetre: the extent and 32.
    EXPECT_EQ(I32At(header, 16), 932 - 1);
    EXPECT_EQ(I32At(header, 20), 352 - 1);
    EXPECT_EQ(I32At(header, 32), qRound(932 * 2540 / 96.0) - 1);
    // The reference device has the page's resolution.
    EXPECT_NEAR(I32At(header, 72) * 25.4 / I32At(header, 80), 96, 0.1);
    EXPECT_EQ(records.last().Type, EMR_EOF);

    // The handle count includes index 0, which is reserved, so created objects must lie between 1
    // and one less than this count.
    const quint16 handles = qFromLittleEndian<quint16>(header.constData() + 56);
    QList<quint32> created;
    QStringList texts;
    int polygons = 0;
    for (const TEmfRecordView &r : records) {
        switch (r.Type) {
        case EMR_CREATEPEN:
        case EMR_CREATEBRUSHINDIRECT:
        case EMR_EXTCREATEFONTINDIRECTW:
            EXPECT_GT(U32At(r.Bytes, 8), 0u);
            EXPECT_LT(U32At(r.Bytes, 8), handles);
            created.append(U32At(r.Bytes, 8));
            break;
        case EMR_SELECTOBJECT: {
            const quint32 handle = U32At(r.Bytes, 8);
            // The high bit marks a stock object, which needs no creation. Any other handle must
            // come from an earlier record, which holds because the loop runs in file order.
            EXPECT_TRUE(handle & 0x80000000 || created.contains(handle)) << handle;
            break;
        }
        case EMR_POLYGON:
            ++polygons;
            // The points follow 28 bytes of fixed fields at 8 bytes each, so a record of 60 bytes
            // must state 4 points.
            EXPECT_EQ(U32At(r.Bytes, 24), quint32((r.Bytes.size() - 28) / 8));
            break;
        case EMR_EXTTEXTOUTW: {
            // The count is in UTF-16 units, and the offset to the text is taken from the start of
            // the record.
            const quint32 count = U32At(r.Bytes, 44);
            const quint32 offset = U32At(r.Bytes, 48);
            texts.append(
                QString(reinterpret_cast<const QChar *>(r.Bytes.constData() + offset), int(count)));
            // The spacing table holds 4 bytes per character and must end inside the record.
            EXPECT_LE(U32At(r.Bytes, 72) + count * 4, quint32(r.Bytes.size()));
            break;
        }
        default:
            break;
        }
    }
    EXPECT_GE(polygons, 2);
    // The texts come out in the order the shapes were added.
    EXPECT_EQ(texts, QStringList({"Customers", "Orders"}));
    // The fill of the second shape is aqua.
    bool aqua = false;
    // The colour of a brush record stands at offset 16, after the handle and the style.
    for (const TEmfRecordView &r : records)
        aqua |= r.Type == EMR_CREATEBRUSHINDIRECT && U32At(r.Bytes, 16) == quint32(clAqua);
    EXPECT_TRUE(aqua);
}
