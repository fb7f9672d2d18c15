/*
 * Translates the paper and orientation of a page into Qt's page layout and back. A paper format is
 * an index into one table of Qt sizes, and an index outside it means that the page's own width and
 * height count. Paper is described upright with the orientation kept apart, so both directions
 * have to swap width and height for a page on its side. Page units are 96 to the inch.
 */
#include "diagram/document/pagepaper.h"

#include "diagram/document/diagrampage.h"
#include "diagram/document/units.h"

#include <QPrinter>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The printer's sizes of the page's paper formats, in their order.
constexpr std::array<QPageSize::PageSizeId, TDiagramPage::pfCustom> PaperIds = {
    QPageSize::Letter,    QPageSize::Legal,      QPageSize::ExecutiveStandard,
    QPageSize::A3,        QPageSize::A4,         QPageSize::A5,
    QPageSize::Envelope9, QPageSize::Envelope10, QPageSize::Envelope12,
    QPageSize::Envelope14};

// The page has a size of its own, not one of a paper format.
bool HasCustomSize(const TDiagramPage *Page)
{
    // The table has pfCustom entries, so pfCustom itself is the first index outside it.
    return Page->GetPaperFormat() < 0 || Page->GetPaperFormat() >= int(PaperIds.size());
}

int InchesToPageUnits(qreal Inches)
{
    // Rounding matters for sizes that are no whole number of units: 8.27 inches are 793.92 units
    // and become 794, where truncation would give 793.
    return int(std::lround(Inches * 96));
}

} // namespace

QPageSize FormatPaperSize(int Format)
{
    // An index outside the table, pfCustom included, throws std::out_of_range; PagePaperSize tests
    // for it first.
    return QPageSize(PaperIds.at(Format));
}

QPageSize PagePaperSize(const TDiagramPage *Page)
{
    if (!HasCustomSize(Page))
        return FormatPaperSize(Page->GetPaperFormat());
    // The paper stands upright; a page wider than high lies on its side.
    const qreal width = Page->GetWidth() / 96.0;
    const qreal height = Page->GetHeight() / 96.0;
    // A page of 1056 by 816 units is 11 by 8.5 inches and gives paper of 8.5 by 11. ExactMatch
    // keeps Qt from replacing the size with a standard one that is merely close.
    return QPageSize(QSizeF(std::min(width, height), std::max(width, height)), QPageSize::Inch,
                     QString(), QPageSize::ExactMatch);
}

QPageLayout::Orientation PageOrientation(const TDiagramPage *Page)
{
    // A square custom page counts as portrait.
    const bool landscape = HasCustomSize(Page)
                               ? Page->GetWidth() > Page->GetHeight()
                               : Page->GetOrientation() == TDiagramPage::poLandscape;
    return landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

void SetPrinterPaper(QPrinter *Printer, const TDiagramPage *Page)
{
    Printer->setPageSize(PagePaperSize(Page));
    Printer->setPageOrientation(PageOrientation(Page));
}

bool TakePrinterPaper(TDiagramPage *Page, const QPrinter *Printer)
{
    const QPageLayout layout = Printer->pageLayout();
    const bool landscape = layout.orientation() == QPageLayout::Landscape;
    // When the size is not in the table, the search stops at its end, whose index is pfCustom, so
    // no separate case is needed.
    const auto *known = std::find(PaperIds.begin(), PaperIds.end(), layout.pageSize().id());
    const auto format = TDiagramPage::TPaperFormat(known - PaperIds.begin());
    QPoint size;
    if (format != TDiagramPage::pfCustom) {
        // The page's own table keeps its sizes as its page dialog shows them.
        const QPoint hundredths = PaperSizes[format];
        // The table holds hundredths of an inch: 850 is 8.5 inches, or 816 units.
        size = QPoint(InchesToPageUnits(hundredths.x() / 100.0),
                      InchesToPageUnits(hundredths.y() / 100.0));
    } else {
        const QSizeF inches = layout.pageSize().size(QPageSize::Inch);
        size = QPoint(InchesToPageUnits(inches.width()), InchesToPageUnits(inches.height()));
    }
    // Both sources give the upright size, so a page on its side swaps it: 816 by 1056 becomes 1056
    // by 816.
    if (landscape)
        size = QPoint(size.y(), size.x());
    const auto orientation = landscape ? TDiagramPage::poLandscape : TDiagramPage::poPortrait;
    // The size is compared too, since two custom papers share the same format.
    if (format == Page->GetPaperFormat() && orientation == Page->GetOrientation() &&
        size == QPoint(Page->GetWidth(), Page->GetHeight()))
        return false;
    Page->SetPaperFormat(format);
    Page->SetOrientation(orientation);
    // Set last, so that the size found here stands whatever the two setters before it do.
    Page->SetPageSize(size);
    return true;
}
