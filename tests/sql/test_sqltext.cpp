#include "sql/sqltext.h"

#include "tests/support/printers.h"

#include <gtest/gtest.h>

namespace {

// Where a string, a quoted name and a comment end: an E'' string takes its
// backslash escapes, a "--" comment ends at a CR or an LF, and block
// comments nest when asked to, as PostgreSQL reads them.
TEST(SQLText, StringsAndCommentsEndWhereTheServerEndsThem)
{
    const struct
    {
        const char *Text;
        qsizetype Start;
        const char *Rest;
    } quoted[] = {
        {"E'\\''; DROP TABLE t; --'", 1, "; DROP TABLE t; --'"},
        {"x e'a\\\\' b", 3, " b"},
        {"E'it''s' b", 1, " b"},
        // Not after another word's E, nor without E.
        {"ELSE'\\' b", 4, " b"},
        {"'a\\'; b'", 0, "; b'"},
        {"\"a\"\"b\" c", 0, " c"},
        {"E'\\", 1, ""},
    };
    for (const auto &c : quoted) {
        const QString text = QString::fromUtf8(c.Text);
        const QChar closer = text[c.Start];
        EXPECT_EQ(text.mid(SQLQuotedEnd(text, c.Start, closer)), QString::fromUtf8(c.Rest))
            << c.Text;
    }
    const struct
    {
        const char *Text;
        bool Nested;
        const char *Rest;
    } comments[] = {
        {"-- x\r; b", false, "\r; b"},
        {"-- x\r\n; b", false, "\r\n; b"},
        {"-- x\n; b", false, "\n; b"},
        {"/* a /* b */ ; */ c", true, " c"},
        {"/* a /* b */ ; */ c", false, " ; */ c"},
        {"/*/ ; */ c", true, " c"},
        {"/* a */*/ c", true, "*/ c"},
        {"/* a /* b */", true, ""},
        {"x", true, "x"},
    };
    for (const auto &c : comments) {
        const QString text = QString::fromUtf8(c.Text);
        EXPECT_EQ(text.mid(SQLCommentEnd(text, 0, c.Nested)), QString::fromUtf8(c.Rest)) << c.Text;
    }
}

} // namespace
