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

int InchesToPageUnits(qreal Inches)
{
    return int(std::lround(Inches * 96));
}

} // namespace

QPageSize FormatPaperSize(int Format)
{
    return QPageSize(PaperIds.at(Format));
}

QPageSize PagePaperSize(const TDiagramPage *Page)
{
    const int format = Page->GetPaperFormat();
    if (format >= 0 && format < int(PaperIds.size()))
        return FormatPaperSize(format);
    // The page's size is on its side for landscape; the paper's is upright.
    QSizeF size(Page->GetWidth() / 96.0, Page->GetHeight() / 96.0);
    if (Page->GetOrientation() == TDiagramPage::poLandscape)
        size.transpose();
    return QPageSize(size, QPageSize::Inch, QString(), QPageSize::ExactMatch);
}

void SetPrinterPaper(QPrinter *Printer, const TDiagramPage *Page)
{
    Printer->setPageSize(PagePaperSize(Page));
    Printer->setPageOrientation(Page->GetOrientation() == TDiagramPage::poLandscape
                                    ? QPageLayout::Landscape
                                    : QPageLayout::Portrait);
}

bool TakePrinterPaper(TDiagramPage *Page, const QPrinter *Printer)
{
    const QPageLayout layout = Printer->pageLayout();
    const bool landscape = layout.orientation() == QPageLayout::Landscape;
    const auto *known = std::find(PaperIds.begin(), PaperIds.end(), layout.pageSize().id());
    const auto format = TDiagramPage::TPaperFormat(known - PaperIds.begin());
    QPoint size;
    if (format != TDiagramPage::pfCustom) {
        // The page's own table keeps its sizes as its page dialog shows them.
        const QPoint hundredths = PaperSizes[format];
        size = QPoint(InchesToPageUnits(hundredths.x() / 100.0),
                      InchesToPageUnits(hundredths.y() / 100.0));
    } else {
        const QSizeF inches = layout.pageSize().size(QPageSize::Inch);
        size = QPoint(InchesToPageUnits(inches.width()), InchesToPageUnits(inches.height()));
    }
    if (landscape)
        size = QPoint(size.y(), size.x());
    const auto orientation = landscape ? TDiagramPage::poLandscape : TDiagramPage::poPortrait;
    if (format == Page->GetPaperFormat() && orientation == Page->GetOrientation() &&
        size == QPoint(Page->GetWidth(), Page->GetHeight()))
        return false;
    Page->SetPaperFormat(format);
    Page->SetOrientation(orientation);
    Page->SetPageSize(size);
    return true;
}
