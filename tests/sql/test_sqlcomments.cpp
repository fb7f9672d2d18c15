// SQL text with its comments left out: comments give way to their line
// breaks or one blank, while quoted texts keep what looks like a comment.
#include "sql/sqlcomments.h"

#include <gtest/gtest.h>

namespace {

struct TWithoutCommentsCase
{
    const char *Name;
    QString Text;
    QString Expected;
    friend void PrintTo(const TWithoutCommentsCase &Case, std::ostream *Out) { *Out << Case.Name; }
};

class SQLWithoutCommentsTest : public ::testing::TestWithParam<TWithoutCommentsCase>
{
};

TEST_P(SQLWithoutCommentsTest, LeavesOutCommentsOnly)
{
    EXPECT_EQ(SQLWithoutComments(GetParam().Text).toStdString(), GetParam().Expected.toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SQLWithoutCommentsTest,
    ::testing::Values(TWithoutCommentsCase{"LineComments", "AS -- total as\n------\nBEGIN END",
                                           "AS \n\nBEGIN END"},
                      TWithoutCommentsCase{"BlockComment", "AS/* as\nx */BEGIN", "AS\nBEGIN"},
                      TWithoutCommentsCase{"InlineBlockComment", "AS/* as */BEGIN", "AS BEGIN"},
                      TWithoutCommentsCase{"CommentLast", "END -- done", "END  "},
                      TWithoutCommentsCase{"QuotedTexts", "SELECT '-- a', \"/* b */\" -- c",
                                           "SELECT '-- a', \"/* b */\"  "},
                      TWithoutCommentsCase{"DollarQuoted", "AS $$ -- kept $$ -- gone",
                                           "AS $$ -- kept $$  "},
                      TWithoutCommentsCase{"UnclosedQuote", "A -- x\n'B -- y", "A \n'B -- y"},
                      TWithoutCommentsCase{"UnclosedAfterComment", "A -- x\n'B", "A \n'B"},
                      TWithoutCommentsCase{"NonAscii", "Zähler -- Grüße\nEND", "Zähler \nEND"}),
    [](const ::testing::TestParamInfo<TWithoutCommentsCase> &Info) { return Info.param.Name; });

} // namespace
