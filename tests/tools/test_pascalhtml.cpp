/*
 * Checks the Pascal and HTML scanners against written-out token lists, and the SQL scanner
 * together with them for gaps between tokens. The table cases pass several lines through one
 * scanner, so that the range left by one line decides how the next one starts, and compare both
 * the tokens and the range after each line. The last test drives the scanners directly through
 * SetRange, SetLine and Next.
 */
#include "tools/sqleditor/htmlhighlighter.h"
#include "tools/sqleditor/pascalhighlighter.h"

#include "tests/support/printers.h"

#include "highlightertests.h"

#include <gtest/gtest.h>

namespace {

// One entry of Tokens and one of Ranges belong to each entry of Lines. A blank token is written as
// its kind, a colon and the blank, so with the separator two blanks follow the colon: "1:x 4:
// 6::".
struct LinesCase
{
    QStringList Lines;
    QStringList Tokens; // per line, kind:text blank-separated
    QList<int> Ranges;  // after each line
};

void PrintTo(const LinesCase &Case, std::ostream *Out)
{
    *Out << Case.Lines.join(u'|').toStdString();
}

// Pascal kinds: 0 comment, 1 identifier, 2 reserved word, 3 number, 4 space,
// 5 string, 6 symbol.
class PascalScan : public testing::TestWithParam<LinesCase>
{
};

// A range of 0 means that nothing is open, 1 an open brace comment and 2 an open "(*" comment. In
// the three-line case "{ one" leaves 1, "two } b (* three" closes it and leaves 2, and "four *)"
// returns to 0. An unclosed string leaves 0, so it does not run on into the next line.
TEST_P(PascalScan, GivesTheTokensOfTheLines)
{
    TSynHighlighterPascal highlighter;
    QList<int> ranges;
    EXPECT_EQ(ScanLines(highlighter, GetParam().Lines, &ranges), GetParam().Tokens);
    EXPECT_EQ(ranges, GetParam().Ranges);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PascalScan,
    testing::Values(
        LinesCase{{"Begin x := 10; End."},
                  {"2:Begin 4:  1:x 4:  6:: 6:= 4:  3:10 6:; 4:  2:End 6:."},
                  {0}},
        LinesCase{{"s := 'it''s'#13#$0A;"}, {"1:s 4:  6:: 6:= 4:  5:'it''s'#13#$0A 6:;"}, {0}},
        LinesCase{{"a { one", "two } b (* three", "four *) c // five"},
                  {"1:a 4:  0:{ one", "0:two } 4:  1:b 4:  0:(* three",
                   "0:four *) 4:  1:c 4:  0:// five"},
                  {1, 2, 0}},
        LinesCase{{"x := $FF + 1.5e-3 + 2..3"},
                  {"1:x 4:  6:: 6:= 4:  3:$FF 4:  6:+ 4:  3:1.5e-3 4:  6:+ 4:  3:2 6:. 6:. 3:3"},
                  {0}},
        LinesCase{{"Größe := 'open"}, {"1:Größe 4:  6:: 6:= 4:  5:'open"}, {0}}));

// HTML kinds: 0 comment, 1 tag, 2 attribute, 3 value, 4 entity, 5 space,
// 6 symbol, 7 text.
class HtmlScan : public testing::TestWithParam<LinesCase>
{
};

// Here 1 means that the line ended inside a tag and 2 inside a comment. After "<font ... size=2"
// the range is 1, which is why "face" on the next line is an attribute and not text.
TEST_P(HtmlScan, GivesTheTokensOfTheLines)
{
    TSynHighlighterHTML highlighter;
    QList<int> ranges;
    EXPECT_EQ(ScanLines(highlighter, GetParam().Lines, &ranges), GetParam().Tokens);
    EXPECT_EQ(ranges, GetParam().Ranges);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HtmlScan,
    testing::Values(LinesCase{{"<b>Bold</b> &amp; A&B"},
                              {"1:<b 1:> 7:Bold 1:</b 1:> 5:  4:&amp; 5:  7:A 7:& 7:B"},
                              {0}},
                    LinesCase{{"<font color=\"red\" size=2", "face='x'>T</font>"},
                              {"1:<font 5:  2:color 6:= 3:\"red\" 5:  2:size 6:= 3:2",
                               "2:face 6:= 3:'x' 1:> 7:T 1:</font 1:>"},
                              {1, 0}},
                    LinesCase{{"a <!-- one", "two --> <br/>"},
                              {"7:a 5:  0:<!-- one", "0:two --> 5:  1:<br 1:/>"},
                              {2, 0}}));

TEST(PascalHtml, AnswerTheHighlighterProtocol)
{
    TSynHighlighterPascal pascal;
    EXPECT_EQ(pascal.FindAttribute("Comment")->Foreground, QColor(128, 128, 128));
    EXPECT_EQ(pascal.FindAttribute("String")->Foreground, QColor(0, 0, 128));
    EXPECT_TRUE(pascal.FindAttribute("Reserved Word")->Bold);
    EXPECT_TRUE(pascal.IsIdentChar(U'ü'));
    EXPECT_FALSE(pascal.IsIdentChar(U'$'));
    TSynHighlighterHTML html;
    EXPECT_EQ(html.GetLanguageName(), "HTML");
    // An empty line is at its end right after SetLine, without a call to Next, and has no token to
    // give an attribute for.
    html.SetLine(u"", 0);
    EXPECT_TRUE(html.GetEol());
    EXPECT_EQ(html.GetTokenAttribute(), nullptr);
}

} // namespace

namespace {

// Every UTF-16 unit, lone surrogates included, in every range a scanner
// starts a line with: the tokens follow each other without gap, none is
// empty, and they cover the line.
TEST(Scanners, CoverEveryLineWithTokens)
{
    // The units stand in ascending order, so 0xDBFF is followed by 0xDC00 and these two form a
    // valid pair; the other surrogates are lone.
    QString line;
    for (int unit = 0; unit <= 0xFFFF; ++unit)
        line.append(QChar(char16_t(unit)));
    // Adds the openers of strings, comments and tags at the end of the line, after the 65536
    // single units.
    line += QStringLiteral("a'b{c(*d<!--e<f g=\"h");
    TSynHighlighterCustomSQL sql;
    TSynHighlighterPascal pascal;
    TSynHighlighterHTML html;
    // The SQL scanner counts from 1: 1 is inside a brace comment and 2 outside. For the other two,
    // 0 is the plain state.
    for (const auto &[scanner, ranges] :
         {std::pair<TSyntaxScanner *, QList<int>>{&sql, {1, 2}},
          std::pair<TSyntaxScanner *, QList<int>>{&pascal, {0, 1, 2}},
          std::pair<TSyntaxScanner *, QList<int>>{&html, {0, 1, 2}}}) {
        for (int range : ranges) {
            // The range has to come before SetLine, because the loop reads the first token right
            // after SetLine, before any Next.
            scanner->SetRange(range);
            qsizetype end = 0;
            bool tiled = true;
            for (scanner->SetLine(line, 0); !scanner->GetEol() && tiled; scanner->Next()) {
                // Each token must start where the one before it ended. The check for length also
                // ends the loop on an empty token, which could otherwise keep the scanner in place
                // forever.
                tiled = scanner->GetTokenPos() == end && scanner->GetTokenLength() > 0;
                end = scanner->GetTokenPos() + scanner->GetTokenLength();
            }
            // Comparing with the line's size catches a scanner that reports the end too early,
            // even if its tokens had no gaps.
            EXPECT_TRUE(tiled && end == line.size())
                << scanner->GetLanguageName().toStdString() << " range " << range;
        }
    }
}

} // namespace
