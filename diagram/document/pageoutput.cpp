// Output of a diagram page: enhanced metafiles, images and printed sheets.
#include "diagram/document/diagram.h"
#include "diagram/document/diagrampage.h"
#include "diagram/document/diagramview.h"
#include "diagram/document/emf.h"
#include "diagram/document/pagepaper.h"
#include "rtl/objects/scopeexit.h"
#include "rtl/text/exceptions.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>

namespace {

const QString SPrintFailed = QStringLiteral("Printing failed: the printer could not be started");
// Each printed sheet reaches this far (page units) into its right and lower neighbours.
constexpr int SheetOverlap = 24;

} // namespace

void TDiagramPage::CreateMetafile(const QString &FileName)
{
    const QPoint extent = GetExtent();
    // The 32 extra pixels leave room beyond the extent for lines drawn on the last edge.
    TEmfDevice metafile(QSize(extent.x() + 32, extent.y() + 32), FDPI);
    {
        // The block ends the painter before SaveToFile runs, so the drawing is complete when it is
        // written.
        QPainter canvas(&metafile);
        Paint(&canvas, true);
    }
    metafile.SaveToFile(FileName);
}

void TDiagramPage::DrawToBitmap(QImage &Bitmap, int DPI)
{
    // At 192 DPI a used rectangle from 100 to 300 becomes 200 to 600, and the image is 400 + 32
    // pixels wide.
    const TRect used = MulDivRect(GetUsedRect(), DPI, 96);
    Bitmap = QImage(used.Width() + 32, used.Height() + 32, QImage::Format_RGB32);
    Bitmap.fill(Qt::white);
    const int dpi = FDPI;
    SetOutputDPI(DPI);
    // Paint scales shapes by FDPI, so the page borrows the image's DPI and gets its own back even
    // when painting throws.
    const TScopeExit restore([this, dpi] { SetOutputDPI(dpi); });
    QPainter canvas(&Bitmap);
    canvas.translate(16 - used.Left, 16 - used.Top);
    Paint(&canvas, true);
}

void TDiagramPage::Print(QPrinter *Printer, bool UsedOnly, int Copies)
{
    Printer->setPageOrientation(PageOrientation(this));
    Printer->setDocName(FPageName);
    IDiagramView *view = GetControl();
    if (view)
        view->SetUpdatesLocked(true);
    // Set up directly after locking, so that the early return and the exception below unlock the
    // view too.
    const TScopeExit unlock([view] {
        if (view)
            view->SetUpdatesLocked(false);
    });
    if (UsedOnly)
        MarkUsedSheets();
    else
        GetSheetCount();
    // Tested before the painter begins, so no print job is started for zero copies, though the
    // sheets are already marked.
    if (Copies <= 0)
        return;
    QPainter canvas;
    if (!canvas.begin(Printer))
        throw Exception(SPrintFailed);
    const TScopeExit endDoc([&canvas] { canvas.end(); });
    const int dpi = Printer->logicalDpiX();
    const QPoint physical = Printer->pageLayout().paintRectPixels(dpi).topLeft();
    // One clip serves all sheets, since each is moved to the same place on the paper. With a first
    // sheet at 0, a border of 48 units, 600 DPI and an unprintable edge of 100 pixels, it starts
    // at 300 - 100 = 200.
    const TRect first = GetSheetRect(0, 0).Offset(FBorders[0], FBorders[1]);
    const TRect clip = MulDivRect(TRect{first.Left, first.Top, first.Right + SheetOverlap,
                                        first.Bottom + SheetOverlap},
                                  dpi, 96)
                           .Offset(-physical.x(), -physical.y());
    bool firstPage = true;
    for (int row = 0; row < FSheetRows; ++row)
        for (int col = 0; col < FSheetCols; ++col) {
            if (!GetSheetFlag(col, row))
                continue;
            for (int copy = 0; copy < Copies; ++copy) {
                // Beginning the painter has opened the first page already; only later ones need
                // newPage, and unmarked sheets leave no blank page.
                if (!firstPage)
                    Printer->newPage();
                firstPage = false;
                const TRect r = MulDivRect(GetSheetRect(col, row), dpi, 96);
                SetOutputDPI(dpi);
                // The DPI goes back to the one that follows from the zoom: 144 at 150 percent.
                const TScopeExit restore([this] { SetOutputDPI(MulDiv(96, FZoom, 100)); });
                canvas.save();
                const TScopeExit restoreCanvas([&canvas] { canvas.restore(); });
                // The clip is set before the translation, so it stays fixed on the paper instead
                // of moving with the page. The save and restore around both keep them from adding
                // up over the sheets.
                canvas.setClipRect(clip.ToQRect());
                canvas.translate(-(r.Left - (MulDiv(FBorders[0], dpi, 96) - physical.x())),
                                 -(r.Top - (MulDiv(FBorders[1], dpi, 96) - physical.y())));
                Paint(&canvas, true);
            }
        }
}
