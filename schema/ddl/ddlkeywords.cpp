/*
 * Keeps upper-case keywords in an open-addressing hash table and finds words in it whatever the
 * case of their ASCII letters. Insert and Find start at the slot that SlotOf computes and step on
 * to the next one until they meet the word or an empty slot. Keywords must therefore be inserted
 * in upper case, as Find changes only the case of the word it looks up.
 */
#include "schema/ddl/ddlkeywords.h"

#include "schema/ddl/ddlparserimpl.h"

#include <algorithm>

namespace {

size_t AsciiUpper(char16_t Char)
{
    return Char >= u'a' && Char <= u'z' ? size_t(Char - (u'a' - u'A')) : size_t(Char);
}

} // namespace

// Needs a word that is not empty and a table whose size is a power of two, as the mask keeps only
// the low bits. The letters are upper-cased, so "Table" and "TABLE" start at the same slot.
size_t TDDLKeywordSet::SlotOf(QStringView Word) const
{
    const qsizetype size = Word.size();
    const size_t hash = size_t(size) * 0x9E3779B97F4A7C15ull ^
                        AsciiUpper(Word[0].unicode()) * 0xC2B2AE3D27D4EB4Full ^
                        AsciiUpper(Word[size - 1].unicode()) * 0x165667B19E3779F9ull ^
                        AsciiUpper(Word[size / 2].unicode()) * 0x85EBCA77C2B2AE63ull;
    return (hash >> 24) & (FSlots.size() - 1);
}

void TDDLKeywordSet::Insert(const QString &Keyword)
{
    if (Keyword.isEmpty())
        return;
    // At most a quarter of the slots is filled: 256 slots take 64 keywords, and the next insertion
    // doubles them. The empty slots are what ends the searches.
    if ((FCount + 1) * 4 > FSlots.size()) {
        std::vector<QString> old = std::move(FSlots);
        FSlots.assign(old.empty() ? 256 : old.size() * 2, QString());
        // The words are inserted again, as their slots depend on the table's size, and are counted
        // anew.
        FCount = 0;
        for (const QString &word : old)
            if (!word.isEmpty())
                Insert(word);
    }
    for (size_t i = SlotOf(Keyword);; i = (i + 1) & (FSlots.size() - 1)) {
        if (FSlots[i] == Keyword)
            return;
        if (FSlots[i].isEmpty()) {
            FSlots[i] = Keyword;
            ++FCount;
            return;
        }
    }
}

bool TDDLKeywordSet::Find(QStringView Word, bool &Lower) const
{
    if (FSlots.empty() || Word.isEmpty())
        return false;
    const qsizetype size = Word.size();
    const QChar *word = Word.data();
    for (size_t i = SlotOf(Word);; i = (i + 1) & (FSlots.size() - 1)) {
        const QString &slot = FSlots[i];
        if (slot.isEmpty())
            return false;
        if (slot.size() != size)
            continue;
        const QChar *key = slot.constData();
        bool lower = false;
        qsizetype c = 0;
        for (; c < size; ++c) {
            const char16_t k = key[c].unicode();
            const char16_t u = word[c].unicode();
            if (u == k)
                continue;
            if (AsciiUpper(u) != k)
                break;
            lower = true;
        }
        if (c == size) {
            Lower = lower;
            return true;
        }
    }
}

// Upper shares the word's data when nothing had to be changed, which ReadLookAhead tests for.
bool TDDLKeywordSet::Contains(const QString &Word, QString &Upper) const
{
    bool lower = false;
    if (Find(Word, lower)) {
        Upper = lower ? DDLUpper(Word) : Word;
        return true;
    }
    // A word of other letters may have an upper case of ASCII letters.
    if (std::all_of(Word.cbegin(), Word.cend(), [](QChar c) { return c.unicode() < 0x80; }))
        return false;
    // For example, the dotless "ı" has the upper case "I", which the ASCII comparison in Find
    // cannot know.
    Upper = DDLUpper(Word);
    return Find(Upper, lower);
}
