/*
 * Checks the functions that append to, enclose, quote and cut a QString, looking both at the
 * resulting characters and at whether the character block was kept. Each case first brings the
 * text into a certain state: spare room through reserve, none after squeeze, or a block shared
 * with a second QString. The function under test then has to write in place in the first state and
 * move to a block of its own in the others. Comparing constData before and after shows which way
 * was taken.
 */
#include "rtl/text/textappend.h"

#include "rtl/text/sysutils.h"

#include <gtest/gtest.h>

namespace {

TEST(AppendText, WritesInPlaceWhenThereIsRoom)
{
    QString out;
    out.reserve(64);
    out += u"CREATE";
    // Taken after reserve and the first append, so a later reallocation would show as another
    // address. constData is used because it does not detach.
    const QChar *block = out.constData();
    AppendText(out, QStringLiteral(" TABLE "));
    AppendText(out, u'T');
    AppendText(out, QStringView(u"1;"));
    EXPECT_EQ(out, QStringLiteral("CREATE TABLE T1;"));
    EXPECT_EQ(out.constData(), block);
    // The text stays closed by a null, as QString keeps it.
    EXPECT_EQ(out.constData()[out.size()], QChar(u'\0'));
}

TEST(AppendText, GrowsAFullText)
{
    QString out = QStringLiteral("a");
    out.squeeze();
    // One character plus 100 times two gives the 201 expected below. The first round meets a text
    // without spare room, later ones may use what an earlier growth left.
    for (int i = 0; i < 100; ++i)
        AppendText(out, QStringLiteral("bc"));
    EXPECT_EQ(out.size(), 201);
    EXPECT_EQ(out, QStringLiteral("a") + QStringLiteral("bc").repeated(100));
}

TEST(AppendText, LeavesASharedTextAlone)
{
    QString out;
    out.reserve(32);
    out += u"shared";
    // The copy shares the block although 32 characters are reserved, so spare room alone must not
    // be taken as leave to write in place.
    const QString copy = out;
    AppendText(out, QStringLiteral(" part"));
    EXPECT_EQ(out, QStringLiteral("shared part"));
    EXPECT_EQ(copy, QStringLiteral("shared"));
}

TEST(AppendText, NullAndEmptyTexts)
{
    QString out;
    AppendText(out, QString());
    EXPECT_TRUE(out.isNull());
    AppendText(out, QStringView());
    EXPECT_TRUE(out.isNull());
    AppendText(out, QStringLiteral(""));
    // An empty text that is not null turns a null target into an empty one, while null arguments
    // leave it null.
    EXPECT_FALSE(out.isNull());
    EXPECT_TRUE(out.isEmpty());
    const QString text = QStringLiteral("taken");
    QString taker;
    AppendText(taker, text);
    EXPECT_EQ(taker, text);
}

TEST(AppendText, AppendsAPartOfItself)
{
    QString out;
    out.reserve(32);
    out += u"abc";
    // The source points into the target itself: "bc" out of "abc". After the squeeze further down
    // the text has to move, and the old block must stay readable until its characters are copied.
    AppendText(out, QStringView(out).sliced(1));
    EXPECT_EQ(out, QStringLiteral("abcbc"));
    out.squeeze();
    AppendText(out, QStringView(out));
    EXPECT_EQ(out, QStringLiteral("abcbcabcbc"));
}

TEST(AppendText, GrowsALargeTextWithItsCharacters)
{
    QString out(LargeTextSize, u'a');
    out.squeeze();
    AppendText(out, QStringLiteral("bc"));
    // A full text of this size must at least double its capacity, so that a long run of small
    // appends does not copy it each time.
    EXPECT_GE(out.capacity(), 2 * LargeTextSize);
    EXPECT_EQ(out.size(), LargeTextSize + 2);
    EXPECT_EQ(out.last(3), QStringLiteral("abc"));
    EXPECT_EQ(out.count(u'a'), LargeTextSize);
    // A part of itself, and a full text shared with another.
    out.squeeze();
    AppendText(out, QStringView(out).last(3));
    EXPECT_EQ(out.last(6), QStringLiteral("abcabc"));
    const QString copy = out;
    AppendText(out, u'd');
    EXPECT_EQ(out.size(), copy.size() + 1);
    EXPECT_EQ(QStringView(out).chopped(1), copy);
}

TEST(AppendEnclosedText, WritesInPlaceOrAsThreeAppends)
{
    QString out;
    out.reserve(32);
    out += u"ON ";
    const QChar *block = out.constData();
    AppendEnclosedText(out, u'"', u"ORDERS", u'"');
    AppendEnclosedText(out, u'[', QStringView(), u']');
    EXPECT_EQ(out, QStringLiteral("ON \"ORDERS\"[]"));
    EXPECT_EQ(out.constData(), block);
    EXPECT_EQ(out.constData()[out.size()], QChar(u'\0'));
    // No room left, a shared text, a null one.
    out.squeeze();
    const QString copy = out;
    // The view "ON" lies in a block that is full and also shared with the copy, so all three
    // conditions meet in one call.
    AppendEnclosedText(out, u'(', QStringView(out).first(2), u')');
    EXPECT_EQ(out, QStringLiteral("ON \"ORDERS\"[](ON)"));
    EXPECT_EQ(copy, QStringLiteral("ON \"ORDERS\"[]"));
    QString empty;
    AppendEnclosedText(empty, u'\'', u"x", u'\'');
    EXPECT_EQ(empty, QStringLiteral("'x'"));
}

TEST(AppendQuotedText, DoublesTheQuotesInside)
{
    const struct
    {
        const char16_t *Text, *Result;
    } cases[] = {
        {u"", u"''"},
        {u"it's", u"'it''s'"},
        {u"'", u"''''"},
        {u"''x'", u"'''''x'''"},
        {u"plain", u"'plain'"},
    };
    // Each inner quote counts twice and two more enclose the text: the four characters of ''x'
    // hold three quotes and become 4 + 3 + 2 = 9.
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.Text);
        QString out = QStringLiteral("S=");
        AppendQuotedText(out, text, u'\'');
        EXPECT_EQ(out, QStringLiteral("S=") + QString::fromUtf16(c.Result)) << text.toStdString();
        EXPECT_EQ(QStringView(out).sliced(2), AnsiQuotedStr(text, u'\'')) << text.toStdString();
    }
    QString out;
    AppendQuotedText(out, u"a\"b", u'"');
    EXPECT_EQ(out, QStringLiteral("\"a\"\"b\""));
}

TEST(TruncateText, CutsInPlaceAndLeavesSharedTextsAlone)
{
    QString out;
    out.reserve(32);
    out += u"CREATE TABLE";
    const QChar *block = out.constData();
    TruncateText(out, 6);
    EXPECT_EQ(out, QStringLiteral("CREATE"));
    EXPECT_EQ(out.constData(), block);
    EXPECT_EQ(out.constData()[out.size()], QChar(u'\0'));
    // A length beyond the end changes nothing, while the negative one further down empties the
    // text.
    TruncateText(out, 10);
    EXPECT_EQ(out, QStringLiteral("CREATE"));
    const QString copy = out;
    TruncateText(out, 2);
    EXPECT_EQ(out, QStringLiteral("CR"));
    EXPECT_EQ(copy, QStringLiteral("CREATE"));
    TruncateText(out, -1);
    EXPECT_TRUE(out.isEmpty());
    // The characters of a literal lie in static storage, so the cut must not write its closing
    // null there.
    QString literal = QStringLiteral("literal");
    TruncateText(literal, 3);
    EXPECT_EQ(literal, QStringLiteral("lit"));
}

} // namespace
