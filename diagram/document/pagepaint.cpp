// Painting a diagram page: on the view's canvas with the sheet grid, the
// blinking highlight and the print preview, or for output (printers,
// metafiles, images) at the output's DPI.
#include "diagram/document/diagram.h"
#include "diagram/document/diagramobject.h"
#include "diagram/document/diagrampage.h"
#include "diagram/document/diagramview.h"
#include "rtl/text/exceptions.h"
#include "ui/colors/qtcolors.h"

#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <climits>

namespace {

const QString SNoDiagramControl =
    QStringLiteral("Unable to paint diagram page when. Diagram Control is not assigned.");

const TColor SheetGridColor = clSilver;
constexpr int PreviewBoxSize = 16;

// Saves the painter's state and restores it when it goes, also on error.
class TPainterSaver
{
public:
    explicit TPainterSaver(QPainter *Painter) : FPainter(Painter) { FPainter->save(); }
    ~TPainterSaver() { FPainter->restore(); }
    // A copy would restore the painter a second time and unbalance its stack of saved states.
    TPainterSaver(const TPainterSaver &) = delete;
    TPainterSaver &operator=(const TPainterSaver &) = delete;

private:
    // Not owned; the painter must outlive the saver.
    QPainter *FPainter;
};

} // namespace

// The order of drawing is the stacking order: the sheet grid lies under the shapes, the blinking
// outline and the preview boxes over them. Output needs no view, while painting on screen throws
// without one.
void TDiagramPage::Paint(QPainter *Canvas, bool Printing, const QRegion *ClipRegion)
{
    IDiagramView *view = GetControl();
    if (!Printing && !view)
        throw Exception(SNoDiagramControl);
    // Only style and width are set; the colour of the caller's pen stays.
    QPen pen = Canvas->pen();
    pen.setStyle(Qt::SolidLine);
    pen.setWidth(1);
    Canvas->setPen(pen);
    Canvas->setBrush(ToQColor(FColor));
    Canvas->setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (!Printing)
        PaintSheetGrid(Canvas, view);
    if (TDiagram *diagram = GetDiagram()) {
        // Scaling works on a local copy, so the diagram's own font keeps its size.
        TFont font;
        font.Assign(diagram->GetFont());
        ScaleFont(&font, FDPI, 96);
        Canvas->setFont(font.ToQFont());
    }
    if (ClipRegion) {
        // Only the shapes near the clip; PaintObject still tests each exactly.
        for (int i : FindObjects(ClipToPage(ClipRegion->boundingRect(), Printing)))
            PaintObject(Canvas, FObjects.at(i), Printing, ClipRegion, false);
    } else {
        // Without a clip the whole list is walked in z-order, lowest shape first. The const view
        // keeps the loop from detaching the shared Qt list.
        for (TDiagramObject *object : std::as_const(FObjects))
            if (object->GetVisible())
                PaintObject(Canvas, object, Printing, nullptr, false);
    }
    // Output ends here, which also keeps the code below from using a view that may be null.
    if (Printing)
        return;
    // The outline shows in one of the two blink phases only. A highlighted shape of another page
    // is turned away by PaintObject.
    if (TDiagramObject *highlighted = view->GetHighlighted();
        highlighted && view->GetBlinkPhaseOdd())
        PaintObject(Canvas, highlighted, false, ClipRegion, true);
    if (view->GetPrePrint())
        PaintPrintPreview(Canvas, view);
}

// Turns a clip in device pixels into a page rectangle that may be a little too large but must not
// be too small, or shapes at its rim would stay unpainted. For output at 144 DPI, a left edge of
// 300 gives 300 * 96 / 144 = 200, less a margin of 0 + 2, so 198.
TRect TDiagramPage::ClipToPage(const QRect &Clip, bool Printing) const
{
    // Shapes map to device pixels by scaling page units at the DPI and moving
    // them by an origin; undo that, rounding outwards with a margin.
    TRect unit = {0, 0, 96, 96};
    // Mapping a square of 96 units yields both values needed: its corner is the origin, its size
    // the pixels per 96 units.
    if (!Printing)
        unit = GetControl()->PageToClient(unit);
    else
        unit = MulDivRect(unit, FDPI, 96);
    // At a very small zoom the square can shrink to nothing; 1 keeps the division below defined.
    const int dpiX = std::max(1, unit.Width());
    const int dpiY = std::max(1, unit.Height());
    // The margin: a device pixel in page units, and one more for the rounding.
    auto toPage = [](int V, int Origin, int DPI, int Sign) {
        // Multiplying by 96 can exceed 32 bits, so the sum is done in 64 and clamped before it is
        // narrowed.
        const qint64 page = qint64(V - Origin) * 96 / DPI + Sign * (96 / DPI + 2);
        return int(std::clamp<qint64>(page, INT_MIN, INT_MAX));
    };
    // The last pixel of a QRect is inclusive while the page rectangle's right and bottom are
    // exclusive, hence the + 1 on those two edges.
    return {toPage(Clip.left(), unit.Left, dpiX, -1), toPage(Clip.top(), unit.Top, dpiY, -1),
            toPage(Clip.right() + 1, unit.Left, dpiX, 1),
            toPage(Clip.bottom() + 1, unit.Top, dpiY, 1)};
}

void TDiagramPage::PaintSheetGrid(QPainter *Canvas, IDiagramView *View)
{
    const TPainterSaver saver(Canvas);
    Canvas->setBrush(Qt::NoBrush);
    Canvas->setPen(QPen(ToQColor(SheetGridColor), 1, Qt::DotLine));
    const TRect page = View->PageToClient(GetPageRect());
    // Called for its effect, as the result is dropped; the loops read FSheetCols and FSheetRows
    // after it.
    GetSheetCount();
    // Starts at 1 because only the borders between sheets are dotted: three columns give two
    // lines. The outer edges come from the solid frame at the end.
    for (int col = 1; col < FSheetCols; ++col) {
        const int x = View->PageToClient(GetSheetRect(col, 0)).Left;
        Canvas->drawLine(x, page.Top, x, page.Bottom);
    }
    for (int row = 1; row < FSheetRows; ++row) {
        const int y = View->PageToClient(GetSheetRect(0, row)).Top;
        Canvas->drawLine(page.Left, y, page.Right, y);
    }
    Canvas->setPen(QPen(ToQColor(SheetGridColor), 1, Qt::SolidLine));
    // With a pen one pixel wide, Qt draws the far sides one pixel beyond the QRect, which puts
    // them at page.Right and page.Bottom, where the dotted lines end.
    Canvas->drawRect(page.ToQRect());
}

void TDiagramPage::PaintPrintPreview(QPainter *Canvas, IDiagramView *View)
{
    const TPainterSaver saver(Canvas);
    TFont font;
    font.SetSize(10);
    font.SetStyle(TFont::fsBold);
    Canvas->setFont(font.ToQFont());
    GetSheetCount();
    for (int row = 0; row < FSheetRows; ++row)
        for (int col = 0; col < FSheetCols; ++col) {
            const TRect sheet = View->PageToClient(GetSheetRect(col, row));
            const QRect box(sheet.Left, sheet.Top, PreviewBoxSize, PreviewBoxSize);
            // The check box: a sunken white square, ticked when the sheet prints.
            Canvas->setPen(QPen(ToQColor(clGray), 1));
            Canvas->setBrush(ToQColor(clWhite));
            // One pixel less each way, because the pen adds it back; the outline then fills the 16
            // pixel box exactly.
            Canvas->drawRect(box.adjusted(0, 0, -1, -1));
            if (GetSheetFlag(col, row)) {
                Canvas->setPen(QPen(ToQColor(clBlack), 2));
                Canvas->drawPolyline(
                    QPolygon({box.topLeft() + QPoint(3, 8), box.topLeft() + QPoint(6, 11),
                              box.topLeft() + QPoint(12, 4)}));
            }
            // The sheet's number stands right of the check box. It counts along the rows from 1:
            // with three columns, column 1 of row 1 is 1 + 1 + 1 * 3 = 5.
            const QRect number = box.translated(PreviewBoxSize, 0);
            Canvas->fillRect(number, ToQColor(clBlack));
            Canvas->setPen(ToQColor(clWhite));
            Canvas->drawText(number, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                             QString::number(col + 1 + row * FSheetCols));
        }
}

// Draws one shape, or its outline, if it belongs to this page and its bounds in device pixels meet
// the clip. Bounds are scaled the same way that ClipToPage undoes, so a change to one needs the
// other.
void TDiagramPage::PaintObject(QPainter *Canvas, TDiagramObject *Object, bool Printing,
                               const QRegion *ClipRegion, bool Outline)
{
    if (Object->GetPage() != this)
        return;
    const TRect r = Printing ? MulDivRect(Object->GetBoundsRect(), FDPI, 96)
                             : GetControl()->PageToClient(Object->GetBoundsRect());
    if (ClipRegion && !ClipRegion->intersects(r.ToQRect()))
        return;
    // The shape paints from its own top left corner at 0, 0. The saver takes back the translation
    // and the shape's pens and brushes before the next one is drawn.
    const TPainterSaver saver(Canvas);
    Canvas->translate(r.Left, r.Top);
    if (Outline)
        Object->PaintOutline(Canvas);
    else
        Object->Paint(Canvas, Printing);
}
