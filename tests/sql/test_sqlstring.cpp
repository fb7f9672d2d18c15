#include "sql/sqlstring.h"

#include "tests/support/printers.h"

#include <gtest/gtest.h>

namespace {

struct TStringCase
{
    const char16_t *Text;
    const char16_t *Plain;
    const char16_t *Escaped;
};

// Texts with backslashes, quotes and line breaks: the plain form doubles the
// quote only; the escaped form writes a text with a backslash as E'...' with
// backslashes doubled too, and reads back as the text.
TEST(SQLString, EachFormReadsBackAsTheText)
{
    const TStringCase cases[] = {
        {u"plain", u"'plain'", u"'plain'"},
        {u"it's", u"'it''s'", u"'it''s'"},
        {u"\\'", u"'\\'''", u"E'\\\\'''"},
        {u"ends\\", u"'ends\\'", u"E'ends\\\\'"},
        {u"\\x41", u"'\\x41'", u"E'\\\\x41'"},
        {u"\\0", u"'\\0'", u"E'\\\\0'"},
        {u"a\rb\r\nc", u"'a\rb\r\nc'", u"'a\rb\r\nc'"},
        {u"\\, (SELECT 1)); DROP TABLE victim; --", u"'\\, (SELECT 1)); DROP TABLE victim; --'",
         u"E'\\\\, (SELECT 1)); DROP TABLE victim; --'"},
        {u"", u"''", u"''"},
    };
    for (const TStringCase &c : cases) {
        const QString text = QString::fromUtf16(c.Text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(SQLString(text, u'\'', TSQLStringForm::Plain), QString::fromUtf16(c.Plain));
        const QString escaped = SQLString(text, u'\'', TSQLStringForm::Escaped);
        EXPECT_EQ(escaped, QString::fromUtf16(c.Escaped));
        if (escaped.startsWith(u'E')) {
            EXPECT_EQ(EscapedSQLStringText(escaped), text);
        }
    }
}

// The escapes of an E'' string from elsewhere read as the server reads them.
TEST(SQLString, EscapedStringsReadAsTheServerReadsThem)
{
    const struct
    {
        const char16_t *Literal;
        const char16_t *Text;
    } cases[] = {
        {u"E'a\\nb\\tc\\rd'", u"a\nb\tc\rd"},
        {u"e'\\'' || x", u"'"},
        {u"E'\\101\\x42\\u0043\\U00000044'", u"ABCD"},
        {u"E'\\q\\\\'", u"q\\"},
        {u"E'it''s", u"it's"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EscapedSQLStringText(QString::fromUtf16(c.Literal)), QString::fromUtf16(c.Text));
}

} // namespace
