/*
 * Lays out short HTML snippets with THtmlText and compares the resulting blocks, their texts,
 * rectangles, attributes, tables, controls and images, with expected values. Expected pixel sizes
 * are computed by Metrics from the same test font, so the checks do not depend on that font's
 * actual widths. Many tests go through TLaidOutText, whose blocks can be read right after
 * construction; tests that need an event handler, another resolution or plain text set up a
 * THtmlText and a THtmlCanvas themselves and call CalcLayout once the setup is done. The colour,
 * line break and font suites run one snippet per case.
 */
#include "htmltestsupport.h"

#include "rtl/text/exceptions.h"

#include <QFontMetrics>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Gives the measures of the test font as a 96 dpi layout sees them. The default of 10 points is
// the size the font cases expect where the markup sets no usable size.
QFontMetrics Metrics(int Size = 10, bool Bold = false)
{
    QFont font = THtmlCanvas::TestFont();
    font.setPointSize(Size);
    font.setBold(Bold);
    QImage image(1, 1, QImage::Format_RGB32);
    // 3780 dots per metre times 0.0254 is about 96 dpi. Qt turns points into pixels by the
    // resolution of this image, so 10 points become about 13 pixels; without these two lines the
    // screen's resolution would decide.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    return QFontMetrics(font, &image);
}

// The texts of the blocks, one string per line ("|" between blocks).
QStringList Lines(const THtmlText &Text)
{
    QStringList lines;
    for (const auto &block : Text.Blocks()) {
        // The first block of a text has LineStart unset, so an empty list also has to open a line;
        // otherwise last() would be called on an empty list. For example "one <b>two</b> three"
        // gives the single entry "one |two| three".
        if (block->LineStart || lines.isEmpty())
            lines.append(block->Text);
        else
            lines.last() += QLatin1Char('|') + block->Text;
    }
    return lines;
}

struct TColorCase
{
    const char *Text;
    TColor Color;
};

// GoogleTest finds this overload through the namespace of TColorCase, so it must stay beside the
// type. Failures then show the colour text instead of the raw bytes of the struct.
void PrintTo(const TColorCase &Case, std::ostream *Out)
{
    *Out << Case.Text;
}

class ParseHtmlColorTest : public ::testing::TestWithParam<TColorCase>
{
};

TEST_P(ParseHtmlColorTest, GivesTheColourValue)
{
    EXPECT_EQ(ParseHtmlColor(QString::fromLatin1(GetParam().Text)), GetParam().Color)
        << GetParam().Text;
}

// Digits after "#" are read as one number, while names follow the TColor order with red in the low
// byte: "#FF0000" gives 0xFF0000 but "red" gives 0x0000FF. Fewer digits are a smaller number
// ("#12" is 0x12) and a seventh digit is dropped. Bad or absent digits give clBlack, an unknown or
// empty name gives clNone, and names ignore case and outer spaces.
INSTANTIATE_TEST_SUITE_P(
    Colors, ParseHtmlColorTest,
    ::testing::Values(TColorCase{"#FF0000", 0xFF0000}, TColorCase{"#0000FF", 0x0000FF},
                      TColorCase{"#0000ff", 0x0000FF}, TColorCase{"#12", 0x12},
                      TColorCase{"#1234567", 0x123456}, TColorCase{"red", 0x0000FF},
                      TColorCase{" Red ", 0x0000FF}, TColorCase{"Navy", 0x800000},
                      TColorCase{"aqua", 0xFFFF00}, TColorCase{"#GG0000", clBlack},
                      TColorCase{"#", clBlack}, TColorCase{"#-12", clBlack},
                      TColorCase{"none", clNone}, TColorCase{"", clNone},
                      TColorCase{"bluish", clNone}));

TEST(HtmlLayout, ColourAttributeSetsTheTextColour)
{
    // The unknown name "nothing" leaves the third run at clNone, the value of a run without a
    // colour of its own, and raises no error.
    TLaidOutText t(QStringLiteral("<font color=#0000FF>r</font><font color=\"blue\">b</font>"
                                  "<font color=nothing>n</font>"));
    ASSERT_EQ(t.Count(), 3u);
    EXPECT_EQ(t.Block(0).Attributes.FontColor, 0x0000FFu);
    EXPECT_EQ(t.Block(1).Attributes.FontColor, 0xFF0000u);
    EXPECT_EQ(t.Block(2).Attributes.FontColor, clNone);
}

TEST(HtmlLayout, EmptyTextHasNoBlocks)
{
    // Braces are needed here: with round brackets the line would declare a function that takes a
    // function returning QString.
    TLaidOutText t{QString()};
    EXPECT_TRUE(t.Text.IsLaidOut());
    EXPECT_EQ(t.Count(), 0u);
    EXPECT_EQ(t.Text.Extent(), QPoint(0, 0));
    // A set width and height count toward the extent even when there is no block to fill them.
    TLaidOutText sized{QString(), 120};
    sized.Text.SetHeight(30);
    sized.Text.CalcLayout(sized.Canvas.Canvas());
    EXPECT_EQ(sized.Text.Extent(), QPoint(120, 30));
}

TEST(HtmlLayout, CalcLayoutWithoutCanvasRaises)
{
    THtmlText text(QStringLiteral("x"));
    // The exception is caught by hand because its message is checked too. FAIL covers the case
    // that nothing is thrown, since the catch block would then be skipped and the test would pass.
    try {
        text.CalcLayout(nullptr);
        FAIL() << "no exception";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Canvas is not specified"));
    }
}

// The simplest layout fixes the base for the other tests: a run starts at 0,0, is as wide as its
// advance and as high as the font, and its baseline lies at the ascent. The first block does not
// count as a line start, which Lines takes into account.
TEST(HtmlLayout, PlainRunIsOneBlockAtTheFontsMeasures)
{
    TLaidOutText t(QStringLiteral("Hello world"));
    ASSERT_EQ(t.Count(), 1u);
    const QFontMetrics m = Metrics();
    const TTextBlock &b = t.Block(0);
    EXPECT_EQ(b.Text, QStringLiteral("Hello world"));
    // The extra brackets keep the commas of the braced value from being read as separate macro
    // arguments.
    EXPECT_EQ(b.Rect,
              (TTextRect{0, 0, m.horizontalAdvance(QStringLiteral("Hello world")), m.height()}));
    EXPECT_EQ(b.Baseline, m.ascent());
    EXPECT_FALSE(b.LineStart);
    EXPECT_EQ(t.Text.Extent(), QPoint(b.Rect.Right, m.height()));
}

// Expected lines are written in the format of Lines, with "|" where one line consists of several
// blocks.
struct TBreakCase
{
    const char *Html;
    QStringList Lines;
};

void PrintTo(const TBreakCase &Case, std::ostream *Out)
{
    *Out << Case.Html;
}

class HtmlLineBreakTest : public ::testing::TestWithParam<TBreakCase>
{
};

TEST_P(HtmlLineBreakTest, BreaksLines)
{
    TLaidOutText t(QString::fromUtf8(GetParam().Html));
    EXPECT_EQ(Lines(t.Text), GetParam().Lines) << GetParam().Html;
}

// "<br />" with a space breaks the line, but "<br/>" acts like the unknown tag in the last case:
// it ends the run and leaves both parts on one line, giving "a|b". Tag names ignore case, and two
// breaks in a row add no empty entry.
INSTANTIATE_TEST_SUITE_P(Breaks, HtmlLineBreakTest,
                         ::testing::Values(TBreakCase{"a<br>b", {"a", "b"}},
                                           TBreakCase{"a<br />b", {"a", "b"}},
                                           TBreakCase{"a<br/>b", {"a|b"}},
                                           TBreakCase{"a<BR>b", {"a", "b"}},
                                           TBreakCase{"a<br><br>b", {"a", "b"}},
                                           TBreakCase{"<p>one</p><p>two</p>", {"one", "two"}},
                                           TBreakCase{"x<unknown>y</unknown>z", {"x|y|z"}}));

TEST(HtmlLayout, RepeatedBreaksAddNoBlankLines)
{
    TLaidOutText t(QStringLiteral("a<br><br>b"));
    const QFontMetrics m = Metrics();
    ASSERT_EQ(t.Count(), 2u);
    // Lines lie one pixel further apart than the font is high. With a height of 16 the second line
    // starts at 17; a blank line between them would put it at 34.
    EXPECT_EQ(t.Block(1).Rect.Top, m.height() + 1);
    EXPECT_TRUE(t.Block(1).LineStart);
}

// A hard space is kept as character 31, so the paragraph has a block of its own and takes up a
// line, unlike a repeated break. With a font height of 16 the text after it starts at 2 * 17 = 34.
TEST(HtmlLayout, HardSpaceParagraphIsABlankLine)
{
    TLaidOutText t(QStringLiteral("a<p>&nbsp;</p>b"));
    const QFontMetrics m = Metrics();
    ASSERT_EQ(t.Count(), 3u);
    EXPECT_EQ(t.Block(1).Text, QString(QChar(31)));
    EXPECT_EQ(t.Block(2).Rect.Top, 2 * (m.height() + 1));
}

// Decoding happens after tags are recognised, so "&lt;a&gt;" becomes visible text and not an
// element, and the run stays one block. Entity names are case-sensitive: "&LT;", the unknown
// "&bogus;" and a lone "&" are kept as written.
TEST(HtmlLayout, EntitiesAreDecoded)
{
    TLaidOutText t(QStringLiteral("&lt;a&gt; &amp; &quot;&copy;&#65; &bogus; &LT; &"));
    ASSERT_EQ(t.Count(), 1u);
    EXPECT_EQ(t.Block(0).Text, QStringLiteral("<a> & \"\u00a9A &bogus; &LT; &"));
}

TEST(HtmlLayout, BoldEndsWithItsElement)
{
    TLaidOutText t(QStringLiteral("<b>x<br>y</b> z"));
    ASSERT_EQ(t.Count(), 3u);
    EXPECT_TRUE(t.Block(0).Attributes.FontStyle.testFlag(fsBold));
    EXPECT_TRUE(t.Block(1).Attributes.FontStyle.testFlag(fsBold));
    EXPECT_FALSE(t.Block(2).Attributes.FontStyle.testFlag(fsBold));
}

// An end tag counts when it matches the innermost open element. Here "</b>" arrives while "<i>" is
// open and is ignored, so "y" keeps both styles; "</i>" then ends the italic, and "z" is still
// bold because no matching "</b>" follows.
TEST(HtmlLayout, OverlappingBoldAndItalicIgnoreTheMismatchedEnd)
{
    TLaidOutText t(QStringLiteral("<b><i>x</b>y</i>z"));
    ASSERT_EQ(t.Count(), 3u);
    EXPECT_EQ(t.Block(0).Attributes.FontStyle, TFontStyles(fsBold | fsItalic));
    EXPECT_EQ(t.Block(1).Attributes.FontStyle, TFontStyles(fsBold | fsItalic));
    EXPECT_EQ(t.Block(2).Attributes.FontStyle, TFontStyles(fsBold));
}

// Size and Style are those expected of the first block; the snippets hold a single run, so that
// block carries the result of all the nested elements.
struct TFontCase
{
    const char *Html;
    int Size;
    TFontStyles Style;
};

void PrintTo(const TFontCase &Case, std::ostream *Out)
{
    *Out << Case.Html;
}

class HtmlFontTest : public ::testing::TestWithParam<TFontCase>
{
};

TEST_P(HtmlFontTest, SetsSizeAndStyle)
{
    TLaidOutText t(QString::fromUtf8(GetParam().Html));
    ASSERT_GE(t.Count(), 1u);
    EXPECT_EQ(t.Block(0).Attributes.FontSize, GetParam().Size) << GetParam().Html;
    EXPECT_EQ(t.Block(0).Attributes.FontStyle, GetParam().Style) << GetParam().Html;
}

// A size that is not a plain number, such as "big" or "12pt", leaves the default of 10, while a
// bare 16 is taken. The font-weight value sets the whole style instead of adding to it: "italic"
// inside "<b>" gives italic without bold and "normal" clears the bold, but an unknown word such as
// "heavy" leaves the inherited style alone.
INSTANTIATE_TEST_SUITE_P(
    Fonts, HtmlFontTest,
    ::testing::Values(TFontCase{"<font size=3>x</font>", 3, {}},
                      TFontCase{"<font size=14>x</font>", 14, {}},
                      TFontCase{"<font size=big>x</font>", 10, {}},
                      TFontCase{"<font style=\"font-size: 12pt\">x</font>", 10, {}},
                      TFontCase{"<font style=\"font-size: 16\">x</font>", 16, {}},
                      TFontCase{"<b><font style=\"font-weight: italic\">x</font></b>", 10,
                                fsItalic},
                      TFontCase{"<b><font style=\"font-weight: normal\">x</font></b>", 10, {}},
                      TFontCase{"<b><font style=\"font-weight: heavy\">x</font></b>", 10, fsBold},
                      TFontCase{"<u><s>x</s></u>", 10, fsUnderline | fsStrikeOut},
                      TFontCase{"<strong><em>x</em></strong>", 10, fsBold | fsItalic}));

TEST(HtmlLayout, FontFaceAndSizeChangeTheMeasures)
{
    TLaidOutText t(QStringLiteral("a<font size=20 face=\" DejaVu Sans \">B</font>"));
    ASSERT_EQ(t.Count(), 2u);
    // The spaces around the face name are trimmed; a name with spaces left in it would not compare
    // equal.
    EXPECT_EQ(t.Block(1).Attributes.FontName, QStringLiteral("DejaVu Sans"));
    // These measures come from the test font, while the block uses the face named in the markup.
    // The height check therefore holds as long as both have the same metrics.
    const QFontMetrics big = Metrics(20);
    EXPECT_EQ(t.Block(1).Rect.Height(), big.height());
    // Both baselines meet on one line.
    EXPECT_EQ(t.Block(0).Rect.Top + t.Block(0).Baseline, t.Block(1).Rect.Top + big.ascent());
}

TEST(HtmlLayout, WordWrapBreaksAtSpacesOnly)
{
    const QFontMetrics m = Metrics();
    // The width is that of the wider expected line plus two spare pixels, so two words fit on a
    // line and a third has to wrap.
    const int width = std::max(m.horizontalAdvance(QStringLiteral("alpha beta")),
                               m.horizontalAdvance(QStringLiteral("gamma delta"))) +
                      2;
    TLaidOutText t(QStringLiteral("alpha beta gamma delta"), width, true);
    EXPECT_EQ(Lines(t.Text), (QStringList{"alpha beta", "gamma delta"}));
    // Wrapping needs both the flag and a positive width. With a width but no flag, or with the
    // flag and a width of 0, the text stays one block.
    TLaidOutText unwrapped(QStringLiteral("alpha beta gamma delta"), width, false);
    EXPECT_EQ(unwrapped.Count(), 1u);
    TLaidOutText noWidth(QStringLiteral("alpha beta gamma delta"), 0, true);
    EXPECT_EQ(noWidth.Count(), 1u);
}

TEST(HtmlLayout, WrapContinuesAfterFormattedRuns)
{
    const QFontMetrics m = Metrics();
    // The parts are measured apart because "two" is set in bold, whose advance can differ from
    // that of the normal font. The sum plus one pixel just holds the first line, so "four" wraps
    // and the space before it is dropped.
    const int width = m.horizontalAdvance(QStringLiteral("one ")) +
                      Metrics(10, true).horizontalAdvance(QStringLiteral("two")) +
                      m.horizontalAdvance(QStringLiteral(" three")) + 1;
    TLaidOutText t(QStringLiteral("one <b>two</b> three four"), width, true);
    EXPECT_EQ(Lines(t.Text), (QStringList{"one |two| three", "four"}));
}

// A word is not split to fit. It overflows the width of 30 on the right, and the next word starts
// a new line.
TEST(HtmlLayout, WordWiderThanTheLineSticksOut)
{
    TLaidOutText t(QStringLiteral("Supercalifragilistic word"), 30, true);
    EXPECT_EQ(Lines(t.Text), (QStringList{"Supercalifragilistic", "word"}));
    EXPECT_GT(t.Block(0).Rect.Right, 30);
}

TEST(HtmlLayout, BlockquotesIndentAndStepBack)
{
    // Each open blockquote adds 20 pixels and its end tag takes them back on a new line: "a" at
    // 20, "b" at 40, "c" at 20 again and "d" at 0.
    TLaidOutText t(QStringLiteral("<blockquote>a<blockquote>b</blockquote>c</blockquote>d"));
    // Indents are spacer blocks before each indented line.
    QList<int> starts;
    // Spacer blocks have no text; skipping them leaves the left edges of the words.
    for (const auto &block : t.Text.Blocks())
        if (!block->Text.isEmpty())
            starts.append(block->Rect.Left);
    EXPECT_EQ(starts, (QList<int>{20, 40, 20, 0}));
}

TEST(HtmlLayout, TextIndentActsOnTheFirstLineOnly)
{
    const QFontMetrics m = Metrics();
    // The width leaves room for the indent of 30, the two words and one spare pixel. The first
    // line therefore holds "aaa bbb" from 30 on, and the rest goes to a second line that starts at
    // 0.
    const int width = m.horizontalAdvance(QStringLiteral("aaa bbb")) + 30 + 1;
    TLaidOutText t(QStringLiteral("<p style=\"text-indent: 30\">aaa bbb ccc ddd</p>"), width, true);
    QList<int> starts;
    for (const auto &block : t.Text.Blocks())
        if (!block->Text.isEmpty())
            starts.append(block->Rect.Left);
    EXPECT_EQ(starts, (QList<int>{30, 0}));
}

TEST(HtmlLayout, AlignmentShiftsWholeLines)
{
    TLaidOutText t(QStringLiteral("ab<br>abcdef"), 200);
    const int w0 = t.Block(0).Rect.Width();
    t.Text.SetAlignment(taRightJustify);
    EXPECT_EQ(t.Block(0).Rect.Right, 200);
    EXPECT_EQ(t.Block(1).Rect.Right, 200);
    t.Text.SetAlignment(taCenter);
    EXPECT_EQ(t.Block(0).Rect.Left, (200 - w0) / 2);
    t.Text.SetAlignment(taLeftJustify);
    EXPECT_EQ(t.Block(0).Rect.Left, 0);
}

TEST(HtmlLayout, PlainTextWithoutFormatting)
{
    THtmlCanvas canvas;
    THtmlText text(QStringLiteral("<b>a</b>\nsecond &amp; line"));
    // With formatting off, tags and entities remain literal text and a newline character breaks
    // the line. Lines then follow each other at exactly the font height, without the extra pixel
    // that formatted lines have.
    text.SetHTMLFormatting(false);
    text.CalcLayout(canvas.Canvas());
    ASSERT_EQ(text.Blocks().size(), 2u);
    EXPECT_EQ(text.Blocks()[0]->Text, QStringLiteral("<b>a</b>"));
    EXPECT_EQ(text.Blocks()[1]->Text, QStringLiteral("second &amp; line"));
    EXPECT_EQ(text.Extent().y(), 2 * Metrics().height());
}

TEST(HtmlLayout, TableFillsTheLayoutWidth)
{
    TLaidOutText t(QStringLiteral("<table><tr><td>a</td><td>b</td></tr>"
                                  "<tr><td>ccc</td><td>d</td></tr></table>"),
                   400);
    ASSERT_EQ(t.Count(), 1u);
    const THtmlTable &table = *t.Block(0).Table;
    ASSERT_EQ(table.Cells.size(), 4u);
    const QFontMetrics m = Metrics();
    // The first column takes its widest cell, "ccc", plus 5 pixels around the content, and the
    // second gets what is left of the 400. Rows have the same 5 pixels added to the font height.
    EXPECT_EQ(table.ColWidths[0], m.horizontalAdvance(QStringLiteral("ccc")) + 5);
    EXPECT_EQ(table.ColWidths[0] + table.ColWidths[1], 400);
    EXPECT_EQ(table.RowHeights, (QList<int>{m.height() + 5, m.height() + 5}));
    EXPECT_EQ(t.Block(0).Rect.Width(), 400);
    // Cells are stored row by row, so index 3 is the second cell of the second row. Each cell
    // holds its own piece of HTML.
    EXPECT_EQ(table.Cells[3]->GetHtml(), QStringLiteral("d"));
}

TEST(HtmlLayout, AutomaticTableTakesItsWidestCells)
{
    TLaidOutText t(QStringLiteral("<table cellpadding=4 border=2 valign=center>"
                                  "<tr><td width=100>a</td><td valign=center>bb</td></tr>"
                                  "<tr><td>x</td><td>long text</td></tr></table>"));
    const THtmlTable &table = *t.Block(0).Table;
    const QFontMetrics m = Metrics();
    EXPECT_EQ(table.CellPadding, 4);
    EXPECT_EQ(table.Border, 2);
    // The added 10 equals twice the cell padding of 4 plus the border of 2. The declared width of
    // 100 wins over the short texts of the column, while the second column is sized by its longest
    // text.
    EXPECT_EQ(table.ColWidths[0], 100 + 10);
    EXPECT_EQ(table.ColWidths[1], m.horizontalAdvance(QStringLiteral("long text")) + 10);
    EXPECT_EQ(table.Cells[1]->VAlign, 2);
}

TEST(HtmlLayout, ControlsComeFromTheEvent)
{
    THtmlCanvas canvas;
    THtmlText text(QStringLiteral("a<control type=edit id=c1 width=50 height=20 "
                                  "alt=\"tip\" accessibleName=acc>b"));
    QList<QString> asked;
    // The handler hands over the control through the reference. Its size of 10 by 10 is
    // deliberately unlike the 50 by 20 of the markup, so the checks below show that the attributes
    // decide the block's size.
    text.OnGetControl = [&](THtmlText *, QWidget *, const QString &Type, QWidget *&Control) {
        asked.append(Type);
        Control = new QWidget;
        Control->resize(10, 10);
    };
    text.CalcLayout(canvas.Canvas());
    ASSERT_EQ(asked, QList<QString>{QStringLiteral("edit")});
    ASSERT_EQ(text.Blocks().size(), 3u);
    const TTextBlock &block = *text.Blocks()[1];
    EXPECT_EQ(block.Kind, tbkControl);
    // For a control block ImageIndex is the index into the cache of controls, not of an image.
    QWidget *control = text.CachedControl(block.ImageIndex);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->objectName(), QStringLiteral("c1"));
    EXPECT_EQ(control->toolTip(), QStringLiteral("tip"));
    EXPECT_EQ(control->accessibleName(), QStringLiteral("acc"));
    EXPECT_EQ(block.Rect.Width(), 50);
    EXPECT_EQ(block.Rect.Height(), 20);
    // A layout at another resolution keeps the control.
    THtmlCanvas high(192);
    text.CalcLayout(high.Canvas());
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(text.CachedControl(text.Blocks()[1]->ImageIndex), control);
    // Unlike a new layout, Invalidate empties the cache, so a later layout would have to ask for
    // the control again.
    text.Invalidate();
    EXPECT_EQ(text.CacheCount(), 0);
}

// The block keeps its place in the list with a width of 0, so text with controls can be laid out
// without a handler.
TEST(HtmlLayout, ControlWithoutTheEventIsAnEmptyBlock)
{
    TLaidOutText t(QStringLiteral("<input type=edit>"));
    ASSERT_EQ(t.Count(), 1u);
    EXPECT_EQ(t.Block(0).Kind, tbkControl);
    EXPECT_EQ(t.Block(0).Rect.Width(), 0);
}

TEST(HtmlLayout, ImagesComeFromTheEventOnce)
{
    THtmlCanvas canvas;
    THtmlText text(QStringLiteral("<img src=\"pic\"> <img src=pic> <img src=none>"));
    int calls = 0;
    text.OnGetImage = [&](THtmlText *, const QString &Source, std::unique_ptr<QImage> &Image) {
        ++calls;
        if (Source == u"pic")
            Image = std::make_unique<QImage>(16, 12, QImage::Format_RGB32);
    };
    text.CalcLayout(canvas.Canvas());
    // Three images but two different sources: the second "pic" is served from the cache, with or
    // without quotes in the markup. The source "none" is asked for once and gets no image.
    EXPECT_EQ(calls, 2);
    std::vector<const TTextBlock *> images;
    for (const auto &block : text.Blocks())
        if (block->Kind == tbkImage)
            images.push_back(block.get());
    ASSERT_EQ(images.size(), 3u);
    EXPECT_EQ(images[0]->Rect.Width(), 16);
    EXPECT_EQ(images[0]->Rect.Height(), 12);
    EXPECT_EQ(images[0]->ImageIndex, images[1]->ImageIndex);
    // An image the handler did not supply has index -1 and takes a placeholder as wide as the font
    // is high.
    EXPECT_EQ(images[2]->ImageIndex, -1);
    EXPECT_EQ(images[2]->Rect.Width(), Metrics().height());
}

TEST(HtmlLayout, HighResolutionScalesLengths)
{
    THtmlCanvas canvas(192);
    THtmlText text(QStringLiteral("<blockquote>a</blockquote>"));
    text.CalcLayout(canvas.Canvas());
    EXPECT_EQ(text.Resolution(), 192);
    EXPECT_EQ(text.ScaleValue(1), 2);
    // 192 dpi is twice the base of 96, so the blockquote indent of 20 becomes 40. The text is the
    // last block, because the indent is a spacer block before it.
    EXPECT_EQ(text.Blocks().back()->Rect.Left, 40);
}

TEST(HtmlLayout, MenuEntriesSpanTheWidth)
{
    TLaidOutText t(QStringLiteral("<menu>Open</menu><menuitem>A longer item</menuitem>"));
    ASSERT_EQ(t.Count(), 2u);
    EXPECT_EQ(t.Block(0).Kind, tbkMenu);
    EXPECT_EQ(t.Block(1).Kind, tbkMenuItem);
    EXPECT_EQ(t.Block(0).Rect.Right, t.Text.Extent().x());
    EXPECT_EQ(t.Block(1).Rect.Right, t.Text.Extent().x());
    // The longest entry sets the width, its text plus 40 pixels, and the shorter one is stretched
    // to the same right edge.
    EXPECT_EQ(t.Block(1).Rect.Width(),
              Metrics().horizontalAdvance(QStringLiteral("A longer item")) + 40);
    EXPECT_EQ(t.Block(0).Attributes.HoverBgColor, clBlue);
}

TEST(HtmlLayout, ChangesFireOnChangeOutsideUpdates)
{
    THtmlText text;
    int changes = 0;
    text.OnChange = [&](THtmlText *) { ++changes; };
    text.SetHtml(QStringLiteral("a"));
    // Setting the same text again is no change and fires nothing, so the count stays at 1.
    text.SetHtml(QStringLiteral("a"));
    EXPECT_EQ(changes, 1);
    text.BeginUpdate();
    text.SetWidth(10);
    text.SetWordWrap(true);
    EXPECT_EQ(changes, 1);
    // Changes made between BeginUpdate and EndUpdate are held back and reported once at the end:
    // two setters raise the count from 1 to 2, not to 3.
    text.EndUpdate();
    EXPECT_EQ(changes, 2);
    THtmlText copy;
    copy.Assign(&text);
    EXPECT_EQ(copy.GetHtml(), QStringLiteral("a"));
    EXPECT_EQ(copy.GetWidth(), 10);
    EXPECT_TRUE(copy.GetWordWrap());
}

} // namespace
