/*
 * Paints HTML texts into memory images and checks the pixels, either against stored reference
 * pictures or at single points worked out from table sizes and font metrics. Paint measures, lays
 * out and draws a text in one go; tests that need the table's sizes or another resolution make
 * their own canvas. The expected colours rest on THtmlCanvas filling the image white and setting a
 * black pen.
 */
#include "htmltestsupport.h"
#include "tests/support/referencepicture.h"

#include <QFontMetrics>
#include <gtest/gtest.h>

namespace {

// Paints Html laid out at Width on a white image of the text's extent.
QImage Paint(const QString &Html, int Width, const std::function<void(THtmlText &)> &Setup = {})
{
    THtmlText text(Html);
    text.SetWidth(Width);
    text.SetWordWrap(true);
    // Settings are applied before measuring, so one that changes the layout is already counted in
    // the extent.
    if (Setup)
        Setup(text);
    QPoint extent;
    {
        // Measuring draws nothing, so one pixel is enough; what matters is that the probe has the
        // same font and dpi as the final canvas.
        THtmlCanvas probe(96, QSize(1, 1));
        extent = text.GetExtent(probe.Canvas());
    }
    // An image with a zero side is a null image and cannot be painted on, so an empty text still
    // gets one pixel.
    THtmlCanvas canvas(96, QSize(std::max(extent.x(), 1), std::max(extent.y(), 1)));
    text.DrawAt(canvas.Canvas(), 0, 0);
    return canvas.Finish();
}

// Each seventh link is followed by " and " instead of a comma: L6, L7 and L8.
QString ManyLinks()
{
    QString html;
    for (int i = 1; i <= 2000; ++i)
        html += QStringLiteral("<a href=\"link:%1\">L%1</a>%2").arg(i).arg(i % 7 ? ", " : " and ");
    return html;
}

// Even rows, starting with row 0, have a background on each cell and odd rows have none, so both
// kinds of cell meet along the frame lines.
QString BigTable()
{
    QString html = QStringLiteral("<table border=1 bordercolor=#808080 cellpadding=2>");
    for (int row = 0; row < 50; ++row) {
        html += QStringLiteral("<tr>");
        for (int col = 0; col < 10; ++col)
            html += row % 2 ? QStringLiteral("<td>r%1 c%2</td>").arg(row).arg(col)
                            : QStringLiteral("<td bgcolor=#F0F0F0>r%1 c%2</td>").arg(row).arg(col);
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

// One exact match is enough, so blended pixels at the edges of letters do no harm. QRect's right
// and bottom are inclusive: an area 60 wide at 0 is scanned from x 0 to 59.
bool HasColor(const QImage &Image, const QRect &Area, QRgb Color)
{
    for (int y = Area.top(); y <= Area.bottom(); ++y)
        for (int x = Area.left(); x <= Area.right(); ++x)
            if (Image.pixel(x, y) == Color)
                return true;
    return false;
}

TEST(HtmlDraw, TwoThousandLinks)
{
    const QImage image = Paint(ManyLinks(), 780);
    ExpectLikeReferencePicture(image, QStringLiteral("links2000.png"), 0.0);
    EXPECT_TRUE(HasColor(image, QRect(0, 0, 60, 14), qRgb(0, 0, 255)));
}

TEST(HtmlDraw, TableOfFiftyRowsAndTenColumns)
{
    const QImage image = Paint(BigTable(), -1);
    ExpectLikeReferencePicture(image, QStringLiteral("table50x10.png"), 0.0);
}

TEST(HtmlDraw, NeighbouringCellsShareOneFrameLine)
{
    THtmlText text(QStringLiteral("<table><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td>"
                                  "</tr></table>"));
    THtmlCanvas canvas(96, QSize(200, 100));
    text.DrawAt(canvas.Canvas(), 0, 0);
    const QImage image = canvas.Finish();
    const THtmlTable &table = *text.Blocks()[0]->Table;
    // The column sizes are read after DrawAt, since no separate layout call is made here. With
    // columns 20 and 30 wide, the shared line is at x 20, the right frame at x 49, and x 50 is
    // already outside the table.
    const int x = table.ColWidths[0];
    const int bottom = table.RowHeights[0] + table.RowHeights[1] - 1;
    const int right = table.ColWidths[0] + table.ColWidths[1] - 1;
    // The frame line between the columns is one pixel at the second column's left.
    EXPECT_EQ(image.pixel(x, 5), qRgb(0, 0, 0));
    // White on both sides proves the line is one pixel thick; a frame drawn by each cell for
    // itself would blacken a neighbour too.
    EXPECT_EQ(image.pixel(x - 1, 5), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(x + 1, 5), qRgb(255, 255, 255));
    // The last column and row end inside the table.
    EXPECT_EQ(image.pixel(right, 5), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(right + 1, 5), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(5, bottom), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(5, bottom + 1), qRgb(255, 255, 255));
}

TEST(HtmlDraw, BorderIsScaledToTheResolution)
{
    THtmlText text(QStringLiteral("<table><tr><td>a</td></tr></table>"));
    // 192 dpi is twice 96, so the frame line that is one pixel wide there covers x 0 and 1 here.
    THtmlCanvas canvas(192, QSize(200, 100));
    text.DrawAt(canvas.Canvas(), 0, 0);
    const QImage image = canvas.Finish();
    EXPECT_EQ(image.pixel(0, 10), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(1, 10), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(2, 10), qRgb(255, 255, 255));
}

TEST(HtmlDraw, ParagraphBackgroundIsAFullWidthStrip)
{
    const QImage image = Paint(QStringLiteral("top<p bgcolor=#efefef>grey</p>bottom"), 300);
    const QFontMetrics m(THtmlCanvas::TestFont());
    // The middle of the second line, counting a line as the font height plus one: with a height of
    // 16 this is 16 + 1 + 8 = 25. x 299 is the last column, far right of the short word, so grey
    // there means the strip spans the full width.
    const int y = m.height() + 1 + m.height() / 2;
    EXPECT_EQ(image.pixel(299, y), qRgb(0xef, 0xef, 0xef));
    EXPECT_EQ(image.pixel(299, m.height() / 2), qRgb(255, 255, 255));
}

TEST(HtmlDraw, LinkColoursFollowTheSettings)
{
    const QString html = QStringLiteral("<a href=\"u\">MMMM</a> <disabled><a href=\"d\">MMMM</a>"
                                        "</disabled>");
    const QImage highlighted = Paint(html, -1);
    const QRect first(0, 0, 30, 14);
    EXPECT_TRUE(HasColor(highlighted, first, qRgb(0, 0, 255)));
    const QFontMetrics m(THtmlCanvas::TestFont());
    // Starts one pixel into the disabled link, past the first link and the space.
    const QRect second(m.horizontalAdvance(QStringLiteral("MMMM ")) + 1, 0, 30, 14);
    EXPECT_FALSE(HasColor(highlighted, second, qRgb(0, 0, 255)));
    // With highlighting off the same link must appear in the canvas's black pen.
    const QImage plain = Paint(html, -1, [](THtmlText &Text) { Text.SetHighlightLinks(false); });
    EXPECT_FALSE(HasColor(plain, first, qRgb(0, 0, 255)));
    EXPECT_TRUE(HasColor(plain, first, qRgb(0, 0, 0)));
}

// A colour written inside a link (on the link or on a font within it) is the
// link's own and is painted instead of the highlight colour; a colour written
// around the link is not.
TEST(HtmlDraw, ALinkKeepsTheColourWrittenInsideIt)
{
    // In the first three cases the colour is inside the link and wins; in the fourth it is outside
    // and blue wins. The fifth shows that a colour inside one link does not carry over to the
    // next.
    const struct
    {
        const char *Html;
        QRgb Painted;
    } cases[] = {
        {"<a href=\"u\"><font color=green>MMMM</font></a>", qRgb(0, 0x80, 0)},
        {"<a color=maroon href=\"u\">MMMM</a>", qRgb(0x80, 0, 0)},
        {"<a href=\"u\"><font color=green><u>MMMM</u></font></a>", qRgb(0, 0x80, 0)},
        {"<font color=green><a href=\"u\">MMMM</a></font>", qRgb(0, 0, 255)},
        {"<a href=\"u\"><font color=green>M</font></a> <a href=\"v\">MMMM</a>", qRgb(0, 0, 255)},
    };
    const QFontMetrics m(THtmlCanvas::TestFont());
    for (const auto &c : cases) {
        const QString html = QString::fromLatin1(c.Html);
        const QImage image = Paint(html, -1);
        // The last four letters of the text.
        const QRect last(image.width() - m.horizontalAdvance(QStringLiteral("MMMM")), 0,
                         m.horizontalAdvance(QStringLiteral("MMMM")), image.height());
        EXPECT_TRUE(HasColor(image, last, c.Painted)) << c.Html;
        // The losing colour must be absent as well: green where blue is expected, blue in the
        // other cases.
        const QRgb other = c.Painted == qRgb(0, 0, 255) ? qRgb(0, 0x80, 0) : qRgb(0, 0, 255);
        EXPECT_FALSE(HasColor(image, last, other)) << c.Html;
    }
}

TEST(HtmlDraw, MenuHasItsArrowAndItemHasNone)
{
    const QImage image = Paint(QStringLiteral("<menu>Open</menu><menuitem>Item</menuitem>"), -1);
    const int right = image.width();
    const QFontMetrics m(THtmlCanvas::TestFont());
    // The second check uses the same x one line lower, where the menu item has no arrow.
    EXPECT_EQ(image.pixel(right - 7, 9), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(right - 7, m.height() + 1 + 9), qRgb(255, 255, 255));
}

TEST(HtmlDraw, ImagePlaceholderIsASilverSquare)
{
    const QImage image = Paint(QStringLiteral("<img src=\"missing\">"), -1);
    // The corner belongs to a darker grey frame; the silver begins inside it.
    EXPECT_EQ(image.pixel(0, 0), qRgb(0x80, 0x80, 0x80));
    EXPECT_EQ(image.pixel(4, 4), qRgb(0xc0, 0xc0, 0xc0));
}

} // namespace
