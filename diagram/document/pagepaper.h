// A diagram page's paper and orientation as a printer's, and back. The print
// dialogs open on the page's paper; what the user chooses in Print Setup
// becomes the page's, so that the sheets the page shows are the sheets
// printed.
#pragma once

#include "diagram/document/export.h"

#include <QPageLayout>
#include <QPageSize>

class QPrinter;
class TDiagramPage;

// The printer's paper of a page's paper format other than pfCustom.
ORVANE_DIAGRAM_DOCUMENT_EXPORT QPageSize FormatPaperSize(int Format);
// The page's paper: its format's standard size, or its own size, upright,
// when custom.
ORVANE_DIAGRAM_DOCUMENT_EXPORT QPageSize PagePaperSize(const TDiagramPage *Page);
// How the page lies on that paper, as Print Setup and the page dialog show
// it: as its orientation says, or, for a custom size, on its side when it is
// wider than high.
ORVANE_DIAGRAM_DOCUMENT_EXPORT QPageLayout::Orientation PageOrientation(const TDiagramPage *Page);
// The printer takes the page's paper and orientation.
ORVANE_DIAGRAM_DOCUMENT_EXPORT void SetPrinterPaper(QPrinter *Printer, const TDiagramPage *Page);
// The page takes the printer's paper (a format of the page's table, else a
// custom size) and orientation; true when that changed the page.
ORVANE_DIAGRAM_DOCUMENT_EXPORT bool TakePrinterPaper(TDiagramPage *Page, const QPrinter *Printer);
