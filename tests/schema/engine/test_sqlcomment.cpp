// Texts written into scripts as comments, line by line.
#include "schema/engine/sqlcomment.h"

#include "tests/support/printers.h"

#include <gtest/gtest.h>

TEST(SQLComment, EveryLineOfATextIsAComment)
{
    const struct
    {
        const char *Format, *Text, *Expected;
    } cases[] = {
        {"-- %s", "one line", "-- one line"},
        {"--%s", "", "--"},
        {"-- %s", "first\nAltered: b", "-- first\r\n-- Altered: b"},
        {"-- %s", "a\r\nb\rc\u2028d", "-- a\r\n-- b\r\n-- c\r\n-- d"},
        {"/* %s */", "x */ DROP TABLE t; /*\ny", "/* x * / DROP TABLE t; /* */\r\n/* y */"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CommentLines(QString::fromUtf8(c.Format), QString::fromUtf8(c.Text)),
                  QString::fromUtf8(c.Expected))
            << c.Text;
}
