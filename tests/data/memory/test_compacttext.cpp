/*
 * Checks how a text is kept in a small fixed-size value, either inside the value itself or in a
 * block of a text store that the value refers to. A text is stored, read back or copied, and then
 * freed with the same store, since the value does not free its block itself. The store's count of
 * live bytes shows whether a text took a block and whether it was given back.
 */
#include "data/memory/storage/compacttext.h"
#include "data/memory/datarecord.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

// One value holding a text of the store.
struct TValue
{
    // Zeroed bytes are a valid value that reads as an empty text.
    alignas(8) char Bytes[CompactTextSize] = {};
};

} // namespace

TEST(CompactText, KeepsEveryKindOfText)
{
    // In the value (up to nine ASCII characters packed, up to six Latin-1
    // ones as they are), in the store one byte a character, in the store as
    // UTF-16, and past the short length field.
    const QString texts[] = {
        "",
        "a",
        "seven c",
        "nine char",
        QString::fromLatin1("\x7f~ \x01"),
        QString::fromUtf8("\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f"),
        QString::fromUtf8("\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f\xc3\xa4\xc3\xb6\xc3\xbc"),
        QString(QLatin1StringView("a\0b", 3)),
        QString(QLatin1StringView("\0", 1)),
        "ten chars!",
        "eight ch",
        QString::fromUtf8("\xce\xa9"),
        QString::fromUtf8("caf\xc3\xa9 \xe2\x82\xac 12"),
        QString(20000, u'x'),
        QString(20000, QChar(0x3A9))};
    TDovTextStore store;
    for (const QString &text : texts) {
        TValue value;
        TCompactTextBuffer buffer;
        EXPECT_TRUE(CompactTextView(value.Bytes, buffer).toString().isEmpty());
        StoreCompactText(value.Bytes, text, store);
        EXPECT_EQ(CompactTextString(value.Bytes), text) << text.left(20).toStdString();
        EXPECT_EQ(CompactTextView(value.Bytes, buffer).size(), text.size());
        EXPECT_EQ(CompactTextLength(value.Bytes), text.size());
        TValue copy;
        CopyCompactText(copy.Bytes, value.Bytes, store);
        // The original is freed before the copy is read, so a copy that shared its block would
        // show here.
        FreeCompactText(value.Bytes, store);
        EXPECT_EQ(CompactTextString(copy.Bytes), text) << text.left(20).toStdString();
        FreeCompactText(copy.Bytes, store);
        // The store serves the whole loop, so a block not given back is noticed at the text that
        // left it.
        EXPECT_EQ(store.LiveBytes(), 0);
    }
}

TEST(CompactText, ShortLatin1TextsTakeNoStore)
{
    TDovTextStore store;
    TValue value;
    StoreCompactText(value.Bytes, QString::fromUtf8("\xc3\xa9t\xc3\xa9"), store);
    EXPECT_EQ(store.LiveBytes(), 0);
    FreeCompactText(value.Bytes, store);
    StoreCompactText(value.Bytes, QStringLiteral("ASCII 9ch"), store);
    EXPECT_EQ(store.LiveBytes(), 0);
    FreeCompactText(value.Bytes, store);
    StoreCompactText(value.Bytes, QString::fromUtf8("\xc3\xa9t\xc3\xa9 long"), store);
    // The text has 8 characters, too many for Latin-1 to stay in the value, and takes one byte for
    // each.
    EXPECT_EQ(store.LiveBytes(), 8);
    FreeCompactText(value.Bytes, store);
    StoreCompactText(value.Bytes, QStringLiteral("longer text"), store);
    EXPECT_EQ(store.LiveBytes(), 11);
    FreeCompactText(value.Bytes, store);
    EXPECT_EQ(store.LiveBytes(), 0);
}

TEST(CompactText, FreedBlocksServeTheNextTextOfTheirSize)
{
    TDovTextStore store;
    TValue a, b, c;
    // Ten characters are one too many for the value, so these texts get blocks, and their equal
    // length lets the freed block fit the next one.
    StoreCompactText(a.Bytes, QStringLiteral("first text"), store);
    StoreCompactText(b.Bytes, QStringLiteral("other text"), store);
    TCompactTextBuffer buffer;
    // The view may be of one-byte or two-byte characters; the cast gives one pointer type for
    // both. After the free the address is only compared, never read.
    const char *place = CompactTextView(a.Bytes, buffer).visit([](auto View) {
        return reinterpret_cast<const char *>(View.data());
    });
    FreeCompactText(a.Bytes, store);
    StoreCompactText(c.Bytes, QStringLiteral("third text"), store);
    EXPECT_EQ(CompactTextView(c.Bytes, buffer).visit([](auto View) {
        return reinterpret_cast<const char *>(View.data());
    }),
              place);
    EXPECT_EQ(CompactTextString(b.Bytes), "other text");
    EXPECT_EQ(CompactTextString(c.Bytes), "third text");
    FreeCompactText(b.Bytes, store);
    FreeCompactText(c.Bytes, store);
}

// The sort prefix of a text as a record keeps it is the prefix of the text,
// whichever way the record keeps it.
TEST(CompactText, SortPrefixOfEveryKindOfText)
{
    const QString texts[] = {"",
                             "a",
                             "Zebra",
                             "nine CHAR",
                             "ten chars!",
                             QString(QLatin1StringView("a\0b", 3)),
                             QString::fromUtf8("\xc3\xa9t\xc3\xa9"),
                             QString::fromUtf8("abc \xce\xa9"),
                             QString(300, u'q')};
    TDovTextStore store;
    for (const QString &text : texts) {
        TValue value;
        StoreCompactText(value.Bytes, text, store);
        quint64 expected = 0;
        quint64 prefix = 0;
        const bool expectedAscii = TextSortPrefix(text, expected);
        EXPECT_EQ(CompactTextSortPrefix(value.Bytes, prefix), expectedAscii) << text.toStdString();
        // The prefix is compared only where the function returned true; otherwise just the two
        // return values have to agree.
        if (expectedAscii) {
            EXPECT_EQ(prefix, expected) << text.toStdString();
        }
        FreeCompactText(value.Bytes, store);
    }
}
