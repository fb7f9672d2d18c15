/*
 * Turns a diagram page into PNG or BMP files, a thumbnail and HTML with an image map. Pictures
 * start in PageImage and end in SaveImage. For HTML, ExportToHTMFile calls ExportToHTM, which has
 * WritePageHTML fill a string list and embed the map from ProducePageMap. Both map builders hand
 * AreaLines a callback that supplies the texts of one schema object, while AreaLines picks the
 * shapes, shifts their rectangles and formats the lines. AreaLines escapes nothing itself, so a
 * callback must deliver its texts ready for HTML.
 */
#include "diagram/images/imageexport.h"

#include "diagram/document/diagram.h"
#include "diagram/document/diagramobject.h"
#include "diagram/document/diagrampage.h"
#include "diagram/images/resample.h"
#include "rtl/objects/stringlist.h"
#include "rtl/streams/fileio.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/htmlencode.h"
#include "rtl/text/safename.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/relationship.h"
#include "schema/model/objects/tabledefinition.h"

#include <QImage>
#include <QImageWriter>
#include <QUrl>
#include <functional>

namespace {

const QString SImageNotWritten = QStringLiteral("The image could not be written: %1");
const QString CRLF = QStringLiteral("\r\n");
const QString AreaLine = QStringLiteral(
    "\r\n  <area shape=\"rect\" coords=\"%1,%2,%3,%4\"%5 alt=\"%6\" title=\"%7\">");

// The page image at 96 pixels per inch.
QImage PageImage(TDiagramPage *Page)
{
    QImage bitmap;
    Page->DrawToBitmap(bitmap, 96);
    return bitmap;
}

void SaveImage(const QImage &Image, const QString &FileName, const char *Format)
{
    // A failed write throws from inside the callback, so SaveFileWhole sees the exception instead
    // of a normal return.
    SaveFileWhole(FileName, [&](QIODevice *Device) {
        QImageWriter writer(Device, Format);
        if (!writer.write(Image))
            throw Exception(SImageNotWritten.arg(writer.errorString()));
    });
}

// A name inside a link.
QString Encoded(const QString &Name)
{
    // Percent-encoding leaves only ASCII letters, digits and a few marks besides the % codes, so
    // Latin-1 loses nothing and the result needs no further HTML escaping.
    return QString::fromLatin1(QUrl::toPercentEncoding(Name));
}

QString SchemaName(TDiagramPage *Page)
{
    const TDiagram *diagram = Page->GetDiagram();
    // A page without a diagram, or a diagram whose document is not a database schema, gives an
    // empty name rather than an error.
    const auto *schema =
        qobject_cast<const TDatabaseSchema *>(diagram ? diagram->GetDocument() : nullptr);
    return schema ? schema->GetSchemaName() : QString();
}

// The texts of a map area, escaped for HTML: the link, the alternative text
// and the title.
struct TAreaTexts
{
    QString Link;
    QString Alt;
    QString Title;
};

// Texts of a shape's schema object; false for an object that gets no area.
using TAreaTextsFunc = std::function<bool(TPersistent *Item, TAreaTexts &Texts)>;

// One area line per map rectangle of every visible shape bound to a schema
// object, in z-order, moved as the page image is.
QString AreaLines(TDiagramPage *Page, const TAreaTextsFunc &TextsOf)
{
    const TRect used = Page->GetUsedRect();
    // Brings the left edge of the used area to x = 16: with used.Left at -40, dx is 56 and a shape
    // at -40 lands on 16. This has to stay in step with the margin of the page image, or the areas
    // drift off their shapes.
    const int dx = 16 - used.Left;
    const int dy = 16 - used.Top;
    QString lines;
    for (int i = 0; i < Page->GetObjectCount(); ++i) {
        TDiagramObject *shape = Page->GetObject(i);
        TPersistent *item = shape->GetMapItem();
        TAreaTexts texts;
        // The order matters: TextsOf is called only for a visible shape with an item, so the
        // callbacks never receive a null pointer.
        if (!shape->GetVisible() || !item || !TextsOf(item, texts))
            continue;
        std::vector<TRect> areas;
        shape->GetMapAreas(areas);
        for (const TRect &area : areas) {
            const TRect r = area.Offset(dx, dy);
            // An area without a page to open is no link.
            const QString href =
                texts.Link.isEmpty() ? QString() : QStringLiteral(" href=\"%1\"").arg(texts.Link);
            // The four numbers are filled in one by one, but the three texts must go in through a
            // single arg call. That call replaces its markers in one pass, so a link holding "%20"
            // or a table named "%7" is not taken for a marker, as it could be with chained calls.
            lines += AreaLine.arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom).arg(
                href, texts.Alt, texts.Title);
        }
    }
    return lines;
}

} // namespace

void ExportToPNG(TDiagramPage *Page, const QString &FileName)
{
    SaveImage(PageImage(Page), FileName, "PNG");
}

void ExportToBMP(TDiagramPage *Page, const QString &FileName)
{
    SaveImage(PageImage(Page), FileName, "BMP");
}

void ExportToPNGScale(TDiagramPage *Page, const QString &FileName, QSize Size)
{
    // ResampleBitmap interpolates 24-bit sources but merely stretches formats it has no reader
    // for, so the conversion makes sure that the thumbnail is interpolated.
    const QImage image = PageImage(Page).convertToFormat(QImage::Format_RGB888);
    QImage thumbnail(Size, QImage::Format_RGB888);
    // A new QImage holds undefined pixels, and ResampleBitmap returns without writing when the
    // page image is empty; the thumbnail is then plain white.
    thumbnail.fill(Qt::white);
    ResampleBitmap(image, thumbnail);
    SaveImage(thumbnail, FileName, "PNG");
}

QString ExportToHTM(TDiagramPage *Page, const QString &ImageSource)
{
    TStringList lines;
    WritePageHTML(Page, &lines, ImageSource);
    return lines.Text();
}

void ExportToHTMFile(TDiagramPage *Page, const QString &FileName, const QString &ImageSource)
{
    // The text is complete before SaveFileWhole is called, so an exception while building it
    // leaves the file alone.
    const QByteArray text = ExportToHTM(Page, ImageSource).toUtf8();
    SaveFileWhole(FileName, [&](QIODevice *Device) { Device->write(text); });
}

void WritePageHTML(TDiagramPage *Page, TStrings *Lines, const QString &ImageSource)
{
    // Escaped once here and used as it is in both the title and the alternative text; escaping it
    // again below would show the entities to the reader.
    const QString name = HtmlEncode(SchemaName(Page));
    Lines->Add(QStringLiteral("<html>"));
    Lines->Add(QStringLiteral("<head>"));
    Lines->Add(QStringLiteral("<title>%1</title>").arg(name));
    Lines->Add(QStringLiteral("</head>"));
    Lines->Add(QStringLiteral("<body bgcolor=\"#FFFFFF\" text=\"#000000\">"));
    Lines->Add(QStringLiteral("<img src=\"%1\" usemap=\"#Map\" border=\"0\" alt=\"%2\">")
                   .arg(HtmlEncode(ImageSource), name));
    // The map name must match the "#Map" of the usemap attribute above, or the browser does not
    // connect the two.
    Lines->Add(ProducePageMap(Page, QStringLiteral("Map"), QString(), QString()));
    Lines->Add(QStringLiteral("</body>"));
    Lines->Add(QStringLiteral("</html>"));
}

QString ProducePageMap(TDiagramPage *Page, const QString &MapName, const QString &LinkPrefix,
                       const QString &LinkSuffix)
{
    // Without a prefix or suffix the page stands alone (the editor's HTML
    // export): its areas name their objects and open nothing. With them the
    // areas open the documentation's table pages they lead to.
    const bool linked = !LinkPrefix.isEmpty() || !LinkSuffix.isEmpty();
    // Anchor is appended unchanged, so the caller passes it already encoded. With an empty prefix,
    // the suffix ".html" and Orders as the report name, a relationship's link becomes
    // "Orders.html#Orders_Rels".
    const auto link = [&](const QString &Table, const QString &Anchor) {
        return linked ? HtmlEncode(LinkPrefix) + Encoded(ReportTableName(Table)) +
                            HtmlEncode(LinkSuffix) + Anchor
                      : QString();
    };
    const QString areas = AreaLines(Page, [&](TPersistent *Item, TAreaTexts &Texts) {
        if (auto *table = qobject_cast<TTableDefinition *>(Item)) {
            Texts.Link = link(table->GetName(), QString());
            Texts.Alt = QStringLiteral("Table ") + HtmlEncode(table->GetName());
        } else if (auto *relationship = qobject_cast<TRelationship *>(Item)) {
            const QString detail = relationship->GetDetailTableName();
            Texts.Link = link(detail, QStringLiteral("#") + Encoded(ReportTableName(detail)) +
                                          QStringLiteral("_Rels"));
            Texts.Alt = QStringLiteral("Relationship ") + HtmlEncode(relationship->GetName());
        } else {
            // Objects that are neither tables nor relationships are left out of the map.
            return false;
        }
        Texts.Title = Texts.Alt;
        return true;
    });
    return QStringLiteral("<map name=\"") + HtmlEncode(MapName) + QStringLiteral("\">") + areas +
           QStringLiteral("\r\n</map>");
}

QString ProduceReportPageMap(TDiagramPage *Page, const QString &LinkMode)
{
    return AreaLines(Page, [&](TPersistent *Item, TAreaTexts &Texts) {
        if (auto *table = qobject_cast<TTableDefinition *>(Item)) {
            const QString name = table->GetName();
            Texts.Link = HtmlEncode(ReportMapLink(ReportTableName(name), LinkMode));
            Texts.Title = QStringLiteral("Table ") + HtmlEncode(name);
            Texts.Alt = Texts.Title;
            if (!table->GetDescription().isEmpty())
                Texts.Alt += CRLF + HtmlEncode(table->GetDescription());
        } else if (auto *r = qobject_cast<TRelationship *>(Item)) {
            // ReportMapLink puts the anchor last, so the added "_Rels" extends the fragment and
            // not the file name: "Orders.html#Orders" becomes "Orders.html#Orders_Rels".
            Texts.Link = HtmlEncode(
                ReportMapLink(ReportTableName(r->GetDetailTableName()), LinkMode) +
                QStringLiteral("_Rels"));
            Texts.Title = QStringLiteral("Relationship ") + HtmlEncode(r->GetName());
            // Reads from detail to master over two lines, for example "Relationship FK1", then
            // "Orders [CustNo] >Customers [Id]".
            Texts.Alt = Texts.Title + CRLF + HtmlEncode(r->GetDetailTableName()) +
                        QStringLiteral(" [") + HtmlEncode(r->GetDetailKeyFields()) +
                        QStringLiteral("] >") + HtmlEncode(r->GetMasterTableName()) +
                        QStringLiteral(" [") + HtmlEncode(r->GetMasterKeyFields()) +
                        QStringLiteral("]");
        } else {
            return false;
        }
        return true;
    });
}

QString ReportMapLink(const QString &Anchor, const QString &LinkMode)
{
    // Named as the report names its pages and anchors.
    const QString anchor = Encoded(SafeReportName(Anchor));
    // The two mode names are matched without regard to case. Other text is taken literally as the
    // part before "#": "report.html" gives "report.html#Orders", and an empty mode gives
    // "#Orders", a link within the same page.
    const bool filePerTable =
        LinkMode.compare(QLatin1String("MasterTableName"), Qt::CaseInsensitive) == 0 ||
        LinkMode.compare(QLatin1String("DetailTableName"), Qt::CaseInsensitive) == 0;
    return (filePerTable ? anchor + QStringLiteral(".html") : LinkMode) + QStringLiteral("#") +
           anchor;
}
