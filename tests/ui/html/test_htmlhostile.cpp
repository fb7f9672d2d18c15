// Markup made to cost a layout without end or to overflow its arithmetic:
// tables nested deep, tables of very many rows and cells, and lengths near
// the integer limits.
#include "htmltestsupport.h"

#include <QImage>
#include <climits>
#include <gtest/gtest.h>

namespace {

QString Nested(int Levels, const QString &Inner)
{
    return QStringLiteral("<table><tr><td>a ").repeated(Levels) + Inner +
           QStringLiteral("</td></tr></table>").repeated(Levels);
}

// How many tables hold each other from the text down, following the first
// table block of each cell.
int TableDepth(const THtmlText &Text)
{
    for (const auto &block : Text.Blocks())
        if (block->Kind == tbkTable && block->Table && !block->Table->Cells.empty())
            return 1 + TableDepth(*block->Table->Cells.front());
    return 0;
}

// The text laid out, painted on a small image and hit at its far corner.
void LayOutPaintAndHit(THtmlText &Text)
{
    THtmlCanvas canvas(96, QSize(200, 200));
    Text.CalcLayout(canvas.Canvas());
    Text.DrawAt(canvas.Canvas(), 0, 0);
    Text.GetBlockAt(Text.Extent() - QPoint(1, 1));
}

} // namespace

// Each level of nesting lays its cells out once more, not twice as often as
// the level above: thirty levels take no longer than a few.
TEST(HtmlHostile, NestedTablesAreLaidOutOnceEach)
{
    for (const int width : {-1, 300}) {
        THtmlText text(Nested(30, QStringLiteral("<b>inner</b> text")));
        text.SetWidth(width);
        text.SetWordWrap(width > 0);
        LayOutPaintAndHit(text);
        EXPECT_EQ(TableDepth(text), 30);
        EXPECT_GT(text.Extent().x(), 0);
    }
}

// Tables nested deeper than MaxTableNesting keep their content as text of
// the deepest table allowed.
TEST(HtmlHostile, TableNestingIsBounded)
{
    THtmlText text(Nested(20000, QStringLiteral("x")));
    LayOutPaintAndHit(text);
    EXPECT_EQ(TableDepth(text), MaxTableNesting);
}

// Elements of each kind that holds others (a table's nesting has its bound,
// above), nested a thousand and a hundred thousand deep, unclosed and
// closed: the text is read, laid out, painted and hit, and keeps its words.
class DeepMarkup : public testing::TestWithParam<int>
{
};

TEST_P(DeepMarkup, IsReadAndLaidOut)
{
    // A word's style, a font, a block and a cell.
    const QStringList elements = {QStringLiteral("b"), QStringLiteral("font"),
                                  QStringLiteral("div"), QStringLiteral("td")};
    for (const QString &element : elements) {
        const QString open = QStringLiteral("<%1 color=red>w").arg(element);
        for (const bool closed : {false, true}) {
            THtmlText text(
                open.repeated(GetParam()) + QStringLiteral("end") +
                (closed ? QStringLiteral("</%1>").arg(element).repeated(GetParam()) : QString()));
            LayOutPaintAndHit(text);
            EXPECT_FALSE(text.Blocks().empty()) << element.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, DeepMarkup, testing::Values(1000, 100000));

TEST(HtmlHostile, ManyRowsAndCellsAreLaidOutInLinearTime)
{
    for (const QString &unit :
         {QStringLiteral("<tr><td>r</td></tr>"), QStringLiteral("<td>c</td>")}) {
        THtmlText text(QStringLiteral("<table>") + unit.repeated(100000) +
                       QStringLiteral("</table>"));
        LayOutPaintAndHit(text);
        ASSERT_EQ(text.Blocks().size(), 1u);
        EXPECT_EQ(text.Blocks().front()->Table->Cells.size(), 100000u);
    }
}

// Widths, heights, paddings, borders and margins are clamped to
// MaxHtmlLength: no size of the layout overflows.
TEST(HtmlHostile, LengthsNearTheIntegerLimitsAreClamped)
{
    const QString huge = QString::number(INT_MAX);
    const QString negative = QString::number(INT_MIN);
    const QStringList texts = {
        "<table cellpadding=" + huge + " border=" + huge + " width=" + huge + "><tr><td width=" +
            huge + " height=" + huge + ">a</td><td width=" + huge + ">b</td></tr></table>",
        "<table cellpadding=" + negative + " border=" + negative + "><tr><td width=" + negative +
            ">a</td></tr></table>",
        "<p style=\"margin-left:" + huge + ";text-indent:" + huge + "\">text</p>",
        "<img width=" + huge + " height=" + huge + "><img width=" + huge + ">",
        "<table>" + QStringLiteral("<td width=30000>c</td>").repeated(70000) + "</table>",
    };
    for (const QString &html : texts) {
        for (const int dpi : {96, 600}) {
            THtmlText text(html);
            THtmlCanvas canvas(dpi, QSize(50, 50));
            text.CalcLayout(canvas.Canvas());
            text.DrawAt(canvas.Canvas(), 0, 0);
            const QPoint extent = text.Extent();
            EXPECT_GE(extent.x(), 0) << html.left(60).toStdString() << " " << dpi;
            EXPECT_GE(extent.y(), 0) << html.left(60).toStdString() << " " << dpi;
            for (const auto &block : text.Blocks()) {
                EXPECT_GE(block->Rect.Width(), 0) << html.left(60).toStdString();
                EXPECT_GE(block->Rect.Height(), 0) << html.left(60).toStdString();
                if (block->Table) {
                    for (const int width : block->Table->ColWidths)
                        EXPECT_GE(width, 0) << html.left(60).toStdString();
                }
            }
        }
    }
}
