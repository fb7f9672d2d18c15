/*
 * Checks how a laid-out text finds its links and blocks: by stepping from link to link, by address
 * and by position. Several tests share LinkText, and TLaidOutText does the layout that the lookups
 * need. Points are derived from the blocks' own rectangles rather than fixed, so they follow the
 * font's measures. The last test resizes a block and checks how the others shift.
 */
#include "htmltestsupport.h"

#include <QFontMetrics>
#include <gtest/gtest.h>

namespace {

// x:2 consists of two blocks, plain and bold, x:9 is disabled, and X:3 has a capital to show that
// addresses are returned as written.
const QString LinkText =
    QStringLiteral("a <a href=\"x:1\">one</a> b <a href=\"x:2\">two <b>2</b></a> "
                   "<disabled><a href=\"x:9\">off</a></disabled> "
                   "<a href=\"X:3\">three</a> end");

// A null block becomes a readable text, so a failed lookup shows up in the comparison instead of
// crashing the test.
QString HrefOf(const TTextBlock *Block)
{
    return Block ? Block->Href : QStringLiteral("(none)");
}

TEST(HtmlHitTest, NextLinkRunsInOrderAndWraps)
{
    TLaidOutText t(LinkText);
    const TTextBlock *link = t.Text.NextLink(nullptr, false);
    QStringList order;
    // Five steps over three enabled links show the wrap back to x:1; x:9 is passed over.
    for (int i = 0; i < 5; ++i) {
        order.append(HrefOf(link));
        link = t.Text.NextLink(link, false);
    }
    EXPECT_EQ(order, (QStringList{"x:1", "x:2", "X:3", "x:1", "x:2"}));
}

TEST(HtmlHitTest, NextLinkBackwardStartsAtTheLast)
{
    TLaidOutText t(LinkText);
    const TTextBlock *link = t.Text.NextLink(nullptr, true);
    QStringList order;
    for (int i = 0; i < 4; ++i) {
        order.append(HrefOf(link));
        link = t.Text.NextLink(link, true);
    }
    EXPECT_EQ(order, (QStringList{"X:3", "x:2", "x:1", "X:3"}));
}

TEST(HtmlHitTest, NextLinkSkipsTheOtherBlocksOfTheSameLink)
{
    TLaidOutText t(LinkText);
    TTextRect rect;
    TTextBlock *two = nullptr;
    // The search starts from the link's first block, so a plain step to the next block would land
    // on the bold "2".
    ASSERT_TRUE(t.Text.FindLink(QStringLiteral("x:2"), rect, &two));
    // The bold block of the same link is not a stop of its own.
    EXPECT_EQ(HrefOf(t.Text.NextLink(two, false)), QStringLiteral("X:3"));
}

TEST(HtmlHitTest, SingleLinkHasNoNext)
{
    TLaidOutText t(QStringLiteral("just <a href=\"only\">one</a> link"));
    const TTextBlock *link = t.Text.NextLink(nullptr, false);
    ASSERT_NE(link, nullptr);
    // The wrap does not return the starting link itself.
    EXPECT_EQ(t.Text.NextLink(link, false), nullptr);
    TLaidOutText none(QStringLiteral("no links"));
    EXPECT_EQ(none.Text.NextLink(nullptr, false), nullptr);
}

TEST(HtmlHitTest, DisabledLinksAreNeverFound)
{
    TLaidOutText t(LinkText);
    TTextRect rect;
    TTextBlock *off = nullptr;
    // FindLink still finds a disabled link by its address, and GetBlockAt finds its block. Only
    // GetLinkAt gives an empty text at that point.
    ASSERT_TRUE(t.Text.FindLink(QStringLiteral("x:9"), rect, &off));
    EXPECT_TRUE(off->Disabled);
    EXPECT_EQ(t.Text.GetLinkAt(QPoint(rect.Left + 1, rect.Top + 1)), QString());
    EXPECT_EQ(t.Text.GetBlockAt(QPoint(rect.Left + 1, rect.Top + 1)), off);
}

TEST(HtmlHitTest, LinkWrappedOverTwoLinesIsOneRectangle)
{
    const QFontMetrics metrics(THtmlCanvas::TestFont());
    // Room for the line up to the link's "a" and two pixels more, so "long link" has to go to the
    // second line.
    const int width = metrics.horizontalAdvance(QStringLiteral("Some text with a")) + 2;
    TLaidOutText t(QStringLiteral("Some text with <a href=\"go:7\">a long link</a> after"), width,
                   true);
    TTextRect first;
    TTextRect second;
    std::vector<const TTextBlock *> parts;
    for (const auto &block : t.Text.Blocks())
        if (block->Href == u"go:7")
            parts.push_back(block.get());
    // Both parts are indexed below, so a different count must stop the test here.
    ASSERT_EQ(parts.size(), 2u);
    ASSERT_LT(parts[0]->Rect.Bottom, parts[1]->Rect.Bottom);
    const QPoint onFirst(parts[0]->Rect.Left + 1, parts[0]->Rect.Top + 2);
    const QPoint onSecond(parts[1]->Rect.Left + 1, parts[1]->Rect.Top + 2);
    EXPECT_EQ(t.Text.GetLinkAt(onFirst, &first), QStringLiteral("go:7"));
    EXPECT_EQ(t.Text.GetLinkAt(onSecond, &second), QStringLiteral("go:7"));
    // A hit on either part reports the union of the two, not just the part that was hit.
    const TTextRect both = parts[0]->Rect.United(parts[1]->Rect);
    EXPECT_EQ(first, both);
    EXPECT_EQ(second, both);
    TTextRect found;
    // The address is matched without regard to case.
    EXPECT_TRUE(t.Text.FindLink(QStringLiteral("GO:7"), found));
    EXPECT_EQ(found, both);
    EXPECT_EQ(t.Text.GetLinkAt(QPoint(-5, -5), &found), QString());
}

TEST(HtmlHitTest, FindLinkOfAMissingLink)
{
    TLaidOutText t(LinkText);
    // Filled with non-zero values so that the reset by a failed search can be seen.
    TTextRect rect{1, 2, 3, 4};
    EXPECT_FALSE(t.Text.FindLink(QStringLiteral("nowhere"), rect));
    EXPECT_EQ(rect, TTextRect());
    // x:1 exists in this text, but without CalcLayout the lookups find nothing.
    THtmlText notLaidOut(LinkText);
    EXPECT_FALSE(notLaidOut.FindLink(QStringLiteral("x:1"), rect));
    EXPECT_EQ(notLaidOut.GetBlockAt(QPoint(1, 1)), nullptr);
    EXPECT_EQ(notLaidOut.NextLink(nullptr, false), nullptr);
}

TEST(HtmlHitTest, BlocksInsideTableCellsAreFound)
{
    TLaidOutText t(QStringLiteral("<table><tr><td>a</td><td><a href=\"cell\">link</a></td></tr>"
                                  "</table>"));
    const TTextBlock &table = t.Block(0);
    const THtmlTable &data = *table.Table;
    // Skipping the first column's width and 4 pixels more lands inside the second cell.
    const QPoint inCell(table.Rect.Left + data.ColWidths[0] + 4, table.Rect.Top + 5);
    const TTextBlock *block = t.Text.GetBlockAt(inCell);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->Href, QStringLiteral("cell"));
    // LinkText in cells are found through their blocks only.
    EXPECT_EQ(t.Text.GetLinkAt(inCell), QString());
}

TEST(HtmlHitTest, ResizeBlockMovesTheRestOfItsLine)
{
    TLaidOutText t(QStringLiteral("<a href=\"e\">edit</a> rest<br>next"));
    ASSERT_EQ(t.Count(), 3u);
    TTextBlock *link = t.Text.Blocks()[0].get();
    // Copies, because ResizeBlock changes the rectangles in place.
    const TTextRect rest = t.Block(1).Rect;
    const TTextRect next = t.Block(2).Rect;
    // -1 leaves that dimension as it is. Widening by 30 pushes only the rest of the same line to
    // the right; the line below stays.
    t.Text.ResizeBlock(link, link->Rect.Width() + 30, -1);
    EXPECT_EQ(t.Block(1).Rect, rest.Offset(30, 0));
    EXPECT_EQ(t.Block(2).Rect, next);
    // The first line is the widest, so the extent grows by the same 30.
    EXPECT_EQ(t.Text.Extent().x(), rest.Right + 30);
    // A link 7 taller makes its whole line taller, which moves the next line down by 7.
    t.Text.ResizeBlock(link, -1, link->Rect.Height() + 7);
    EXPECT_EQ(t.Block(2).Rect, next.Offset(0, 7));
}

} // namespace
