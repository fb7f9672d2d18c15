// Page images and image maps: a page's used area as PNG or BMP, a PNG
// thumbnail of a requested size, an HTML page showing the image with a
// clickable map, and the map's areas for the schema report. Images are drawn
// at 96 pixels per inch with a margin of 16 pixels, and the map coordinates
// follow the same rule, so that they fit the image. Every name and text
// written into the HTML is escaped, and names inside links are
// percent-encoded.
#pragma once

#include "diagram/images/export.h"

#include <QSize>
#include <QString>

class TDiagramPage;
class TStrings;

ORVANE_DIAGRAM_IMAGES_EXPORT void ExportToPNG(TDiagramPage *Page, const QString &FileName);
ORVANE_DIAGRAM_IMAGES_EXPORT void ExportToBMP(TDiagramPage *Page, const QString &FileName);
// The page image stretched to exactly Size.
ORVANE_DIAGRAM_IMAGES_EXPORT void ExportToPNGScale(TDiagramPage *Page, const QString &FileName,
                                                   QSize Size);
// The HTML page's lines, each followed by a line break.
ORVANE_DIAGRAM_IMAGES_EXPORT QString ExportToHTM(TDiagramPage *Page, const QString &ImageSource);
ORVANE_DIAGRAM_IMAGES_EXPORT void ExportToHTMFile(TDiagramPage *Page, const QString &FileName,
                                                  const QString &ImageSource);
// Appends the HTML page's nine lines (the map is one of them).
ORVANE_DIAGRAM_IMAGES_EXPORT void WritePageHTML(TDiagramPage *Page, TStrings *Lines,
                                                const QString &ImageSource);
// The map element with one area per schema shape (per segment of a line).
// With a LinkPrefix or LinkSuffix an area links to the documentation's page
// of its table, LinkPrefix + ReportTableName + LinkSuffix (a relationship to
// its detail table's relationships); without either it links nowhere.
ORVANE_DIAGRAM_IMAGES_EXPORT QString ProducePageMap(TDiagramPage *Page, const QString &MapName,
                                                    const QString &LinkPrefix,
                                                    const QString &LinkSuffix);
// The report map's area lines, linking to the tables' sections.
ORVANE_DIAGRAM_IMAGES_EXPORT QString ProduceReportPageMap(TDiagramPage *Page,
                                                          const QString &LinkMode);
// The report link of an anchor: Anchor + ".html" for the link modes
// "MasterTableName" and "DetailTableName" (one file per table), else LinkMode
// itself; then "#" + Anchor. The anchor is the report's safe name of it
// (SafeReportName), percent-encoded.
ORVANE_DIAGRAM_IMAGES_EXPORT QString ReportMapLink(const QString &Anchor, const QString &LinkMode);
