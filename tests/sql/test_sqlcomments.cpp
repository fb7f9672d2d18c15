// SQL text with its comments left out: comments give way to their line
// breaks or one blank, while quoted texts keep what looks like a comment.
#include "sql/sqlcomments.h"

#include "sql/sqllexer.h"

#include <gtest/gtest.h>

namespace {

struct TWithoutCommentsCase
{
    const char *Name;
    QString Text;
    QString Expected;
    // Read as PostgreSQL reads its texts: nested block comments, E'' strings
    // and dollar quotes.
    bool PostgreSQL = false;
    friend void PrintTo(const TWithoutCommentsCase &Case, std::ostream *Out) { *Out << Case.Name; }
};

class SQLWithoutCommentsTest : public ::testing::TestWithParam<TWithoutCommentsCase>
{
};

TEST_P(SQLWithoutCommentsTest, LeavesOutCommentsOnly)
{
    const TWithoutCommentsCase &c = GetParam();
    const std::unique_ptr<TSQLLexer> lexer = TSQLLexer::CreateFromString({});
    lexer->SetDollarQuoting(c.PostgreSQL);
    lexer->SetEscapeStrings(c.PostgreSQL);
    lexer->SetNestedComments(c.PostgreSQL);
    EXPECT_EQ(SQLWithoutComments(*lexer, c.Text).toStdString(), c.Expected.toStdString());
    // The same lexer reads the next text from its start.
    EXPECT_EQ(SQLWithoutComments(*lexer, c.Text).toStdString(), c.Expected.toStdString());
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
                                           "AS $$ -- kept $$  ", true},
                      TWithoutCommentsCase{"UnclosedQuote", "A -- x\n'B -- y", "A \n'B -- y"},
                      TWithoutCommentsCase{"UnclosedAfterComment", "A -- x\n'B", "A \n'B"},
                      TWithoutCommentsCase{"NonAscii", "Zähler -- Grüße\nEND", "Zähler \nEND"},
                      // PostgreSQL's comments nest, and its E'' strings take a backslash.
                      TWithoutCommentsCase{"NestedComment", "A /* a /* b */ ' */ LANGUAGE sql",
                                           "A  LANGUAGE sql", true},
                      TWithoutCommentsCase{"EscapeString",
                                           "AS E'\\'/* no comment\\'' LANGUAGE sql -- c",
                                           "AS E'\\'/* no comment\\'' LANGUAGE sql  ", true},
                      // Other engines nest no comments, escape nothing and have no dollar quotes.
                      TWithoutCommentsCase{"PlainComments", "A /* a /* b */ c */ B", "A  c */ B"},
                      TWithoutCommentsCase{"PlainDollars", "A $$ -- x $$ B", "A $$  "}),
    [](const ::testing::TestParamInfo<TWithoutCommentsCase> &Info) { return Info.param.Name; });

} // namespace
