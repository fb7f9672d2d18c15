/*
 * Tests the SQL scanner and the word lists that decide what kind a word is. A line is cut into
 * tokens, and each word is looked up without regard to case, first among the object names and then
 * among keywords, data types and functions. The lists are either the scanner's own or shared
 * defaults that live on from test to test, so a test that changes the defaults has to put them
 * back. Changes to the lists reach listeners through the Changed signals, which some tests count.
 */
#include "tools/sqleditor/sqlhighlighter.h"

#include "highlightertests.h"
#include "rtl/objects/stringlist.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

#include <QPointer>

#include <memory>

namespace {

// The caller owns the list and hands its raw pointer to the setters; the tests keep it in a local
// variable until they end.
std::unique_ptr<TStringList> Lines(const QStringList &Items)
{
    auto list = std::make_unique<TStringList>();
    list->AddStrings(Items);
    return list;
}

// Both texts are UTF-8, since the cases include Cyrillic, Devanagari, Chinese and characters
// beyond 16 bits.
struct ScanCase
{
    const char *Line;
    const char *Tokens; // kind:text, blank-separated
};

class SqlScan : public testing::TestWithParam<ScanCase>
{
};

// Scans each line on its own, from the scanner's starting state. For "{a} b" the tokens are "0:{a}
// 3:  10:b", where the first blank after "3:" is the token and the second the separator.
TEST_P(SqlScan, GivesTheTokensOfTheLine)
{
    OwnListsHighlighter highlighter;
    EXPECT_EQ(ScanLines(highlighter, {QString::fromUtf8(GetParam().Line)}),
              QStringList{QString::fromUtf8(GetParam().Tokens)});
}

// Kinds: 0 comment, 1 identifier, 2 keyword, 3 space, 4 number, 5 string,
// 6 symbol, 7 data type, 8 function, 10 unknown.
INSTANTIATE_TEST_SUITE_P(
    Cases, SqlScan,
    testing::Values(
        // The number stops before "..".
        ScanCase{"1..10", "4:1 10:. 10:. 4:10"}, ScanCase{"3.25", "4:3.25"},
        // A doubled apostrophe ends one string token and starts the next.
        ScanCase{"'it''s'", "5:'it' 5:'s'"}, ScanCase{"''''", "5:''''"}, ScanCase{"''", "5:''"},
        ScanCase{"'open x", "5:'open x"},
        // No block comments: a slash and an asterisk.
        ScanCase{"/* x */", "6:/ 10:* 3:  10:x 3:  10:* 6:/"}, ScanCase{"- 1", "6:- 3:  4:1"},
        ScanCase{"--x", "0:--x"}, ScanCase{"a // b", "10:a 3:  0:// b"},
        ScanCase{"{a} b", "0:{a} 3:  10:b"},
        ScanCase{"SYSNONYM SYNONYM", "2:SYSNONYM 3:  10:SYNONYM"},
        ScanCase{"select From", "2:select 3:  2:From"},
        ScanCase{"INTEGER count(x);", "7:INTEGER 3:  8:count 6:( 10:x 10:) 6:;"},
        // A temporary table's name is one word.
        ScanCase{"#tmp.id", "10:#tmp 10:. 10:id"}, ScanCase{"a#1_b", "10:a#1_b"},
        ScanCase{"\t x = \"Y\"", "3:\t  10:x 3:  10:= 3:  10:\" 10:Y 10:\""},
        // Names in any script are one word; the 8-bit rule still holds.
        ScanCase{"SELECT имя_1 FROM Straße", "2:SELECT 3:  10:имя_1 3:  2:FROM 3:  10:Straße"},
        ScanCase{"ÀÿØ a×b c÷d", "10:ÀÿØ 3:  10:a 10:× 10:b 3:  10:c 10:÷ 10:d"},
        ScanCase{"नमस्ते 表名 𝔸𝔹", "10:नमस्ते 3:  10:表名 3:  10:𝔸𝔹"},
        ScanCase{"a\u00a0b", "10:a 10:\u00a0 10:b"}));

TEST(SqlHighlighter, CarriesABraceCommentOverLines)
{
    OwnListsHighlighter highlighter;
    QList<int> ranges;
    EXPECT_EQ(
        ScanLines(highlighter, {"SELECT { note", "", "end } x", "{ one } { two"}, &ranges),
        (QStringList{"2:SELECT 3:  0:{ note", "", "0:end } 3:  10:x", "0:{ one } 3:  0:{ two"}));
    // The range is 1 while a brace comment is open and 2 otherwise. The empty line has no tokens
    // but keeps the 1, so "end }" is still read as a comment; the last line closes one comment and
    // ends inside another.
    EXPECT_EQ(ranges, (QList<int>{1, 1, 2, 1}));
}

// A carriage return with its line feed is one space token, while either of them alone is a token
// of its own. A brace comment is cut at the break and goes on after it: "{x", the break, "y}".
TEST(SqlHighlighter, ScansLineBreaksInsideALine)
{
    OwnListsHighlighter highlighter;
    EXPECT_EQ(ScanLines(highlighter, {"a\r\nb\rc\nd{x\ny}"}),
              QStringList{"10:a 3:\r\n 10:b 3:\r 10:c 3:\n 10:d 0:{x 3:\n 0:y}"});
    // A zero character is an ordinary unknown token and does not end the line. The text is joined
    // from pieces because a conversion from a C string would stop at the zero.
    EXPECT_EQ(ScanLines(highlighter, {QString(u'x') + QChar(0) + u'y'}),
              QStringList{QStringLiteral("10:x 10:") + QChar(0) + QStringLiteral(" 10:y")});
}

TEST(SqlHighlighter, SearchesObjectNamesFirst)
{
    OwnListsHighlighter highlighter;
    // USER is a keyword until an object of that name is loaded.
    EXPECT_EQ(highlighter.IdentKind(u"USER"), TSQLTokenKind::Key);
    EXPECT_FALSE(highlighter.IsKeyword(u"ORDERS"));
    const auto names = Lines({"User", "ORDERS", "#tmp"});
    highlighter.SetIdentifiers(names.get());
    EXPECT_EQ(highlighter.IdentKind(u"user"), TSQLTokenKind::Identifier);
    // The object name hides the keyword, so IsKeyword changes its answer as well.
    EXPECT_FALSE(highlighter.IsKeyword(u"USER"));
    // The number sign is part of the name looked up, so "#TMP" matches the loaded "#tmp".
    EXPECT_EQ(ScanLines(highlighter, {"select * from Orders, #TMP"}),
              QStringList{"2:select 3:  10:* 3:  2:from 3:  1:Orders 10:, 3:  1:#TMP"});
    EXPECT_EQ(highlighter.IdentKind(u"Заказы"), TSQLTokenKind::Unknown);
    const auto other = Lines({"заказы"});
    highlighter.SetIdentifiers(other.get());
    // Case is ignored beyond ASCII too: the list holds the name in small letters.
    EXPECT_EQ(highlighter.IdentKind(u"ЗАКАЗЫ"), TSQLTokenKind::Identifier);
    // Setting the identifiers replaces the whole list, so ORDERS from the first one is gone.
    EXPECT_EQ(highlighter.IdentKind(u"ORDERS"), TSQLTokenKind::Unknown);
}

TEST(SqlHighlighter, WordKeepsTheKindItWasAddedWithFirst)
{
    OwnListsHighlighter highlighter;
    const auto types = Lines({"SELECT", "MONEY", "BYTEA"});
    highlighter.SetDataTypes(types.get());
    // SELECT was already held as a keyword, so loading it as a data type changes nothing.
    EXPECT_EQ(highlighter.IdentKind(u"SELECT"), TSQLTokenKind::Key);
    EXPECT_EQ(highlighter.IdentKind(u"money"), TSQLTokenKind::DataType);
    const auto keywords = Lines({"MONEY", "VACUUM"});
    highlighter.SetKeywords(keywords.get());
    // MONEY came in as a data type first, and the later keyword list does not move it.
    EXPECT_EQ(highlighter.IdentKind(u"MONEY"), TSQLTokenKind::DataType);
    EXPECT_EQ(highlighter.IdentKind(u"VACUUM"), TSQLTokenKind::Key);
    // Loading a kind again replaces only that kind's words.
    highlighter.SetKeywords(nullptr);
    // A null list drops the loaded keywords but leaves the built-in ones, as SELECT shows. The
    // data types loaded earlier stay.
    EXPECT_EQ(highlighter.IdentKind(u"VACUUM"), TSQLTokenKind::Unknown);
    EXPECT_EQ(highlighter.IdentKind(u"SELECT"), TSQLTokenKind::Key);
    EXPECT_EQ(highlighter.IdentKind(u"BYTEA"), TSQLTokenKind::DataType);
    const auto functions = Lines({"COALESCE"});
    highlighter.SetFunctions(functions.get());
    EXPECT_EQ(highlighter.IdentKind(u"coalesce"), TSQLTokenKind::Function);
    // Loaded functions are added to the built-in ones and do not displace them.
    EXPECT_EQ(highlighter.IdentKind(u"UPPER"), TSQLTokenKind::Function);
}

TEST(SqlHighlighter, HoldsTheBuiltInWordsOnce)
{
    TSQLWordList list;
    // A word is held once however often it is added, which is why the repeated keyword counts only
    // once in the sum.
    AddBuiltInWords(&list);
    // 70 keywords with "REFERENCES" twice, 21 data types, 10 functions.
    EXPECT_EQ(list.Count(), 69 + 21 + 10);
    for (const auto &[word, kind] :
         {std::pair{u"REFERENCES", TSQLTokenKind::Key}, std::pair{u"SYSNONYM", TSQLTokenKind::Key},
          std::pair{u"ON", TSQLTokenKind::Key}, std::pair{u"PRECISION", TSQLTokenKind::Key},
          std::pair{u"NCLOB", TSQLTokenKind::DataType}, std::pair{u"BLOB", TSQLTokenKind::DataType},
          std::pair{u"TRUNCATE", TSQLTokenKind::Function},
          std::pair{u"SYNONYM", TSQLTokenKind::Unknown}})
        EXPECT_EQ(list.Kind(word), kind) << QString::fromUtf16(word).toStdString();
}

// Replacements waiting to be taken in give what they would have given at
// once: in their order, the last of a kind undoing the one before it, and
// however many wait.
TEST(SqlHighlighter, WordListTakesInReplacementsInOrder)
{
    TSQLWordList list;
    int changes = 0;
    QObject::connect(&list, &TSQLWordList::Changed, [&changes] { ++changes; });
    list.Replace(TSQLTokenKind::Key, {"SELECT", "ORDER"});
    list.Replace(TSQLTokenKind::DataType, {"ORDER", "INTEGER"});
    // Every Replace signals at once, even if nothing has been looked up yet.
    EXPECT_EQ(changes, 2);
    // A word held keeps the kind it came with first.
    EXPECT_EQ(list.Kind(u"order"), TSQLTokenKind::Key);
    // SELECT, ORDER and INTEGER; the second ORDER was not taken in.
    EXPECT_EQ(list.Count(), 3);

    list.Replace(TSQLTokenKind::Key, {"FROM"});
    list.Replace(TSQLTokenKind::Key, {"WHERE", "SELECT"});
    // FROM pushed out SELECT and ORDER, then was itself pushed out, which leaves INTEGER, WHERE
    // and SELECT.
    EXPECT_EQ(list.Count(), 3);
    EXPECT_FALSE(list.Contains(u"FROM"));
    EXPECT_EQ(list.Kind(u"Where"), TSQLTokenKind::Key);
    // ORDER went with the keywords. It does not come back as a data type, although the data type
    // list had named it, because it was refused when that list was taken in.
    EXPECT_EQ(list.Kind(u"ORDER"), TSQLTokenKind::Unknown);
    EXPECT_EQ(list.Kind(u"INTEGER"), TSQLTokenKind::DataType);

    // Kinds taking turns, more of them than wait at once.
    for (int i = 0; i < 20; ++i) {
        const QString word = QStringLiteral("W%1").arg(i);
        // Even turns replace the functions and odd ones the data types, so each word lasts two
        // turns. SELECT is offered every time and refused, being held as a keyword.
        list.Replace(i % 2 ? TSQLTokenKind::DataType : TSQLTokenKind::Function, {word, "SELECT"});
    }
    // Two signals from the first pair of calls, two from the second and twenty from the loop.
    EXPECT_EQ(changes, 24);
    EXPECT_EQ(list.Kind(u"w18"), TSQLTokenKind::Function);
    EXPECT_EQ(list.Kind(u"W19"), TSQLTokenKind::DataType);
    EXPECT_FALSE(list.Contains(u"W17"));
    EXPECT_EQ(list.Kind(u"SELECT"), TSQLTokenKind::Key);
    // WHERE and SELECT as keywords, W18 as the function and W19 as the data type; INTEGER went
    // with the first odd turn.
    EXPECT_EQ(list.Count(), 4);
}

TEST(SqlHighlighter, SwitchesBetweenSharedAndOwnLists)
{
    TSynHighlighterCustomSQL highlighter;
    EXPECT_TRUE(highlighter.GetSharedKeywords());
    EXPECT_TRUE(highlighter.GetSharedIdentifiers());
    EXPECT_EQ(highlighter.GetWordList(), DefaultWordList());
    int changes = 0;
    QObject::connect(&highlighter, &TSyntaxScanner::Changed, [&changes] { ++changes; });
    // Setting the value it already has must not signal, or listeners would highlight again for
    // nothing.
    highlighter.SetSharedKeywords(true);
    EXPECT_EQ(changes, 0);

    highlighter.SetSharedKeywords(false);
    highlighter.SetSharedIdentifiers(false);
    // One signal for each of the two switches.
    EXPECT_EQ(changes, 2);
    // A QPointer becomes null when its object is destroyed, so the test can see below that the own
    // list is deleted on the way back to the shared one.
    QPointer<TSQLWordList> ownWords = highlighter.GetWordList();
    EXPECT_EQ(ownWords->Count(), 100);
    // Own words start with the built-in set, but own identifiers start empty.
    EXPECT_EQ(highlighter.GetIdentifierList()->Count(), 0);
    const auto keywords = Lines({"VACUUM"});
    highlighter.SetKeywords(keywords.get());
    EXPECT_EQ(highlighter.IdentKind(u"VACUUM"), TSQLTokenKind::Key);
    // Keywords loaded into an own list must not leak into the shared one.
    EXPECT_EQ(DefaultWordList()->Kind(u"VACUUM"), TSQLTokenKind::Unknown);

    highlighter.SetSharedKeywords(true);
    EXPECT_TRUE(ownWords.isNull());
    EXPECT_EQ(highlighter.IdentKind(u"VACUUM"), TSQLTokenKind::Unknown);
}

// The highlighter is never told of the new words directly; it uses the shared lists and passes
// their changes on through its own signal.
TEST(SqlHighlighter, SeesChangesOfTheSharedLists)
{
    TSynHighlighterCustomSQL highlighter;
    int changes = 0;
    QObject::connect(&highlighter, &TSyntaxScanner::Changed, [&changes] { ++changes; });
    const auto names = Lines({"CUSTOMER"});
    SetDefaultIdentifiers(names.get());
    const auto types = Lines({"BIGINT"});
    SetDefaultDataTypes(types.get());
    EXPECT_EQ(highlighter.IdentKind(u"customer"), TSQLTokenKind::Identifier);
    EXPECT_EQ(highlighter.IdentKind(u"bigint"), TSQLTokenKind::DataType);
    EXPECT_EQ(changes, 2);
    // The defaults outlast this test, so they are emptied here; left loaded, they would change the
    // counts and kinds other tests expect.
    SetDefaultIdentifiers(nullptr);
    SetDefaultDataTypes(nullptr);
    SetDefaultKeywords(nullptr);
    EXPECT_EQ(highlighter.IdentKind(u"CUSTOMER"), TSQLTokenKind::Unknown);
    // Back to the 100 built-in words, so null took out only what had been loaded.
    EXPECT_EQ(DefaultWordList()->Count(), 100);
}

TEST(SqlHighlighter, AnswersTheHighlighterProtocol)
{
    TSynHighlighterCustomSQL highlighter;
    EXPECT_EQ(highlighter.GetLanguageName(), "Custom SQL");
    EXPECT_EQ(highlighter.GetSampleSource(), "SELECT * FROM DUAL");
    EXPECT_EQ(highlighter.GetDefaultFilter(), "SQL (*.sql)|*.sql");
    EXPECT_EQ(highlighter.GetRange(), TSynHighlighterCustomSQL::rsNormal);
    QStringList names;
    // Writes each attribute as name, colour and style letters, such as "Comments #808080 i". A
    // dash stands for no colour, which holds for the spaces.
    for (const TSyntaxAttribute &attribute : highlighter.GetAttributes())
        names.append(QStringLiteral("%1 %2 %3%4")
                         .arg(attribute.Name,
                              attribute.Foreground.isValid() ? attribute.Foreground.name()
                                                             : QStringLiteral("-"),
                              attribute.Bold ? "b" : "", attribute.Italic ? "i" : ""));
    EXPECT_EQ(names,
              (QStringList{"Comments #808080 i", "Identifiers #008000 b", "DataType #800080 ",
                           "Function #0000ff b", "Keywords #0000ff ", "Numbers #000080 ",
                           "Spaces - ", "Strings #0000ff ", "Symbols #000000 "}));
    QStringList defaults;
    for (int i = 0; i < 9; ++i)
        defaults.append(highlighter.GetDefaultAttribute(i)->Name);
    // The index used here follows an order of its own: Keywords is at 2, but fifth in the
    // attribute list above.
    EXPECT_EQ(defaults, (QStringList{"Comments", "Identifiers", "Keywords", "Strings", "Spaces",
                                     "Symbols", "Numbers", "DataType", "Function"}));
    // An index past the last one gives null.
    EXPECT_EQ(highlighter.GetDefaultAttribute(9), nullptr);

    // Unknown words and characters show as symbols, the end of the line as
    // nothing.
    highlighter.SetLine(u"x", 7);
    EXPECT_EQ(highlighter.GetLineNumber(), 7);
    EXPECT_EQ(highlighter.GetTokenAttribute()->Name, "Symbols");
    highlighter.Next();
    EXPECT_TRUE(highlighter.GetEol());
    EXPECT_EQ(highlighter.GetTokenAttribute(), nullptr);

    for (char32_t c : {U'_', U'1', U'a', U'é', U'Ж', U'ÿ'})
        EXPECT_TRUE(highlighter.IsIdentChar(c)) << uint(c);
    // The number sign is refused here although the scanner takes "#tmp" as one word, so the two
    // rules differ. The signs × and ÷ lie among the Latin-1 letters but are not letters.
    for (char32_t c : {U'#', U'×', U'÷', U' ', U'.'})
        EXPECT_FALSE(highlighter.IsIdentChar(c)) << uint(c);
}

} // namespace
