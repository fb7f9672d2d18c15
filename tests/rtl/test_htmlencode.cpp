// Tests of the HTML text encoder (rtl/htmlencode.h).
#include "rtl/text/htmlencode.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

// Compares HtmlEncode's output with exact expected strings, first for the characters it rewrites,
// then for text it must return unchanged.
TEST(HtmlEncode, WritesTheFourMarkupCharactersAsNamedReferences)
{
    // Input counts as plain text, so a reference already in it has its ampersand encoded again.
    const struct
    {
        const char *Text;
        const char *Html;
    } cases[] = {
        {"", ""},
        {"plain text", "plain text"},
        {"a & b", "a &amp; b"},
        {"<b>", "&lt;b&gt;"},
        {"say \"hi\"", "say &quot;hi&quot;"},
        {"it's", "it's"},
        {"&amp;", "&amp;amp;"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HtmlEncode(QString::fromUtf8(c.Text)), QString::fromUtf8(c.Html)) << c.Text;
}

TEST(HtmlEncode, KeepsOtherCharactersAsTheyAre)
{
    const QString text = QStringLiteral("Zürich\t\u20ac\r\n");
    EXPECT_EQ(HtmlEncode(text), text);
}
