// Tests of the string, number, date and file-name routines (rtl/sysutils.h).
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"
#include "tests/support/errors.h"
#include "tests/support/printers.h"

#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

namespace {

// 2024-03-05 (a Tuesday) 14:07:09.045.
TDateTime SampleDateTime()
{
    // A TDateTime is a plain number, whole days plus a fraction of a day, so a date and a time
    // combine by addition. The single-digit month, day, minute and second show whether a routine
    // pads with zeros, and the afternoon hour tells 14 from 2 PM.
    return EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 45);
}

} // namespace

// ---------------------------------------------------------------------------
// Format

struct FormatCase
{
    const char *Fmt;
    // The braces in the tables mix ints, doubles, texts, characters, enums and pointers, so
    // TFormatArg must convert implicitly from each of them and remember which kind it got. Adding
    // an argument kind to a table needs such a conversion.
    QList<TFormatArg> Args;
    const char *Expected;
};

// No settings are passed here, so the rows for %f, %n and %m count on defaults with a point for
// decimals, a comma for thousands, "$" in front and parentheses round a negative amount.
TEST(SysUtilsFormat, Directives)
{
    // An unscoped enum must be accepted as an integer argument: clBlue is the third enumerator,
    // hence the expected "2".
    enum TColor { clRed, clGreen, clBlue };
    int local = 0;
    // Builds the text expected for %p: upper-case hex, padded with zeros to 16 digits, the same
    // width the null pointer row shows. It has to be a named variable because the table keeps its
    // constData() pointer until the loop ends.
    const QByteArray pointerText = QByteArray::number(reinterpret_cast<quintptr>(&local), 16)
                                       .toUpper()
                                       .rightJustified(16, '0');
    // Explicit indexes count from 0 and also move the running position: "%1:s%s %0:s" with a, b, c
    // takes b, goes on to c, then jumps back to a, giving "bc a". A "*" takes its width or
    // precision from the arguments before the value, so {5, 42} prints 42 in five columns.
    // Precision on an integer is a minimum digit count without the sign (-5 gives "-005"). Halves
    // round away from zero (2.25 to "2.3"), and a value that rounds to zero loses its minus. %x
    // keeps the argument's own width: int -1 gives 8 digits, qint64 -1 gives 16.
    const FormatCase cases[] = {
        {"%d.%2.2d", {1, 5}, "1.05"},
        {"%d.%2.2d", {3, 100}, "3.100"},
        {"[%3.3d] %s", {11, "text"}, "[011] text"},
        {"%.3d", {-5}, "-005"},
        {"%5d|%-5d|", {42, 42}, "   42|42   |"},
        {"%D", {7}, "7"},
        {"%d", {std::numeric_limits<qint64>::min()}, "-9223372036854775808"},
        {"%d", {std::numeric_limits<quint64>::max()}, "18446744073709551615"},
        {"%d", {clBlue}, "2"},
        {"%u", {-2}, "4294967294"},
        {"%x", {255}, "FF"},
        {"%.4x", {255}, "00FF"},
        {"%x", {-1}, "FFFFFFFF"},
        {"%x", {qint64(-1)}, "FFFFFFFFFFFFFFFF"},
        {"%s", {"abc"}, "abc"},
        {"%s", {QStringLiteral("\u00e4\u00f6")}, "\u00e4\u00f6"},
        {"%s%s", {'x', QChar(u'y')}, "xy"},
        {"%.2s", {"abcdef"}, "ab"},
        {"%5s|%-5s|", {"ab", "ab"}, "   ab|ab   |"},
        {"%5.2s|", {"abcdef"}, "   ab|"},
        {"100%%", {}, "100%"},
        {"%1:s %0:s", {"a", "b"}, "b a"},
        {"%1:s%s %0:s", {"a", "b", "c"}, "bc a"},
        {"%*d|", {5, 42}, "   42|"},
        {"%-*d|", {4, 7}, "7   |"},
        {"%.*f", {1, 2.25}, "2.3"},
        {"%f", {3.14159}, "3.14"},
        {"%.2f", {0.125}, "0.13"},
        {"%.0f", {2.5}, "3"},
        {"%.1f", {-0.04}, "0.0"},
        {"%2.3f sec.", {1.23456}, "1.235 sec."},
        {"%8.3f|", {-1.5}, "  -1.500|"},
        {"%e", {12345.6789}, "1.23456789000000E+004"},
        {"%.3e", {0.00123}, "1.23E-003"},
        {"%g", {123.456}, "123.456"},
        {"%g", {0.000001}, "1E-6"},
        {"%g", {1e20}, "1E20"},
        {"%.3g", {123456.0}, "1.23E5"},
        {"%n", {1234567.891}, "1,234,567.89"},
        {"%.0n", {999.5}, "1,000"},
        {"%m", {1234.5}, "$1,234.50"},
        {"%m", {-1234.5}, "($1,234.50)"},
        {"%p", {static_cast<const void *>(&local)}, pointerText.constData()},
        {"%p", {nullptr}, "0000000000000000"},
    };
    // EXPECT_EQ doesn't stop at a failure, so one run reports each bad row; the streamed format
    // string tells which row it was.
    for (const FormatCase &c : cases)
        EXPECT_EQ(Format(QString::fromUtf8(c.Fmt), c.Args), QString::fromUtf8(c.Expected)) << c.Fmt;
}

TEST(SysUtilsFormat, Settings)
{
    TFormatSettings settings;
    // Point and comma trade places compared with the defaults, so a separator fixed in the code
    // would show at once: 1234.5 must become "1.234,50".
    settings.DecimalSeparator = u',';
    settings.ThousandSeparator = u'.';
    settings.CurrencyString = QStringLiteral("EUR");
    // Pattern 3 puts the currency after the amount with a space between, so 2.0 gives "2,00 EUR".
    settings.CurrencyFormat = 3;
    // Negative amounts have a pattern number of their own; 8 is a leading minus, the amount, a
    // space and the currency, as in "-3,25 EUR".
    settings.NegCurrFormat = 8;
    EXPECT_EQ(Format(QStringLiteral("%n|%m|%m"), {1234.5, 2.0, -3.25}, settings),
              QStringLiteral("1.234,50|2,00 EUR|-3,25 EUR"));
}

// Two failures have separate messages: an argument of the wrong kind or a malformed directive, and
// a missing argument. Both quote the whole format string rather than the directive that failed, as
// "%d %d" with one argument shows.
TEST(SysUtilsFormat, ErrorsNameTheFormat)
{
    // Kinds are matched strictly: %f refuses the integer 1, %x refuses 1.5 and %s refuses a
    // number, so callers must pass the kind the directive names. A "*" needs an integer as well.
    // In "%2:d" the index counts from 0, so 2 lies past the end of two arguments.
    const struct
    {
        const char *Fmt;
        QList<TFormatArg> Args;
        const char *Message;
    } cases[] = {
        {"%d", {"abc"}, "Format '%d' invalid or incompatible with argument"},
        {"%f", {1}, "Format '%f' invalid or incompatible with argument"},
        {"%s", {1}, "Format '%s' invalid or incompatible with argument"},
        {"%x", {1.5}, "Format '%x' invalid or incompatible with argument"},
        {"%p", {"x"}, "Format '%p' invalid or incompatible with argument"},
        {"%*d", {"x", 1}, "Format '%*d' invalid or incompatible with argument"},
        {"%y", {1}, "Format '%y' invalid or incompatible with argument"},
        {"a %", {1}, "Format 'a %' invalid or incompatible with argument"},
        {"%d %d", {1}, "No argument for format '%d %d'"},
        {"%2:d", {1, 2}, "No argument for format '%2:d'"},
    };
    for (const auto &c : cases) {
        const QString fmt = QString::fromUtf8(c.Fmt);
        // The call is wrapped in a lambda so that RaisedMessage can run it and hand back the text
        // of the EConvertError; a direct call would throw out of the loop.
        EXPECT_EQ(RaisedMessage<EConvertError>([&] { Format(fmt, c.Args); }),
                  QString::fromUtf8(c.Message));
    }
}

// ---------------------------------------------------------------------------
// Texts

TEST(SysUtilsText, Comparisons)
{
    // Comparisons promise a sign and no particular magnitude, hence LT and GT. A text that is a
    // prefix of the other sorts first ("ab" before "ABC"). That "a_" sorts after "aZ" shows the
    // direction of the folding: "_" is 0x5F, above "Z" (0x5A) but below "z" (0x7A), so letters are
    // compared in upper case.
    EXPECT_LT(CompareText(QStringLiteral("abc"), QStringLiteral("ABD")), 0);
    EXPECT_EQ(CompareText(QStringLiteral("Hello"), QStringLiteral("hELLO")), 0);
    EXPECT_LT(CompareText(QStringLiteral("ab"), QStringLiteral("ABC")), 0);
    // ASCII case only: "_" lies between the upper- and lower-case letters.
    EXPECT_GT(CompareText(QStringLiteral("a_"), QStringLiteral("aZ")), 0);
    // The same pair goes through both functions to mark their difference: SameText folds A to Z
    // alone, so the two umlauts differ, while AnsiSameText folds them together.
    EXPECT_FALSE(SameText(QStringLiteral("\u00c4rger"), QStringLiteral("\u00e4RGER")));
    EXPECT_TRUE(AnsiSameText(QStringLiteral("\u00c4rger"), QStringLiteral("\u00e4RGER")));
    EXPECT_TRUE(SameText(QStringLiteral("Name"), QStringLiteral("NAME")));
    EXPECT_FALSE(SameText(QStringLiteral("Name"), QStringLiteral("Names")));

    // CompareStr goes by character code: "a" is 0x61 and "B" is 0x42, so "a" comes later.
    // AnsiCompareStr below orders the same two letters the other way round, so the two can't share
    // one sorted list.
    EXPECT_GT(CompareStr(QStringLiteral("a"), QStringLiteral("B")), 0);
    EXPECT_EQ(CompareStr(QStringLiteral("x"), QStringLiteral("x")), 0);
    EXPECT_FALSE(SameStr(QStringLiteral("x"), QStringLiteral("X")));

    // Natural-language order: letters first, then lower case before upper case.
    EXPECT_LT(AnsiCompareStr(QStringLiteral("a"), QStringLiteral("A")), 0);
    EXPECT_LT(AnsiCompareStr(QStringLiteral("A"), QStringLiteral("b")), 0);
    EXPECT_GT(AnsiCompareStr(QStringLiteral("B"), QStringLiteral("a")), 0);
    EXPECT_EQ(AnsiCompareStr(QStringLiteral("Ab"), QStringLiteral("Ab")), 0);
    EXPECT_LT(AnsiCompareText(QStringLiteral("a"), QStringLiteral("B")), 0);
    EXPECT_TRUE(AnsiSameStr(QStringLiteral("ab"), QStringLiteral("ab")));
}

// Names of schema objects and template variables: each character folded on
// its own, so the answer is always that of comparing the toCaseFolded forms
// (the keys of a collection's name index).
TEST(SysUtilsText, AnsiSameTextFoldsOneCharacterAtATime)
{
    const struct
    {
        const char *A, *B;
        // One flag serves three checks: AnsiSameText in both directions and equality of the
        // toCaseFolded texts. A row can't record a case where they disagree, because they must
        // not.
        bool Same;
    } cases[] = {
        {"", "", true},
        {"", "a", false},
        {"Orders", "ORDERS", true},
        {"FIELD_1", "field_1", true},
        {"FIELD_1", "FIELD_2", false},
        {"FIELD_1", "FIELD_12", false},
        {"Order", "Orders", false},
        // Only letters have a case: "@" and "`", "[" and "{" differ by the
        // case bit alone.
        {"A@", "a`", false},
        {"A[", "a{", false},
        {"A_", "a_", true},
        {"\u00c4rger", "\u00e4RGER", true},
        {"Caf\u00e9", "CAF\u00c9", true},
        {"Caf\u00e9", "Cafe", false},
        // A decomposed accent is another text (and longer).
        {"Caf\u00e9", "Cafe\u0301", false},
        {"Stra\u00dfe", "STRASSE", false},
        {"Stra\u00dfe", "strasse", false},
        {"Stra\u00dfe", "STRA\u1e9eE", true},
        {"Stra\u00dfe", "STRA\u00dfE", true},
        // Turkish i: the dotted capital and the dotless small letter have no
        // simple folding to an ASCII letter.
        {"\u0130L", "il", false},
        {"\u0130L", "IL", false},
        {"\u0130L", "i\u0307l", false},
        {"\u0131l", "IL", false},
        {"\u0131l", "il", false},
        {"\u0130L", "\u0130l", true},
        // Greek: final and medial sigma fold to the same letter.
        {"\u039f\u0394\u039f\u03a3", "\u03bf\u03b4\u03bf\u03c2", true},
        {"\u03bf\u03b4\u03bf\u03c3", "\u03bf\u03b4\u03bf\u03c2", true},
        {"\u03a3A", "\u03c2a", true},
        // Signs that fold to ASCII letters.
        {"\u212aEY", "key", true},
        {"Kelvin", "\u212aelvin", true},
        {"\u017fum", "SUM", true},
        // Outside the basic plane: a pair of surrogates folds as one letter.
        {"x\U00010400", "X\U00010428", true},
        {"x\U00010400", "X\U00010429", false},
        {"\u00e9\u00e9", "\u00c9\u00c9x", false},
    };
    for (const auto &c : cases) {
        const QString a = QString::fromUtf8(c.A);
        const QString b = QString::fromUtf8(c.B);
        EXPECT_EQ(AnsiSameText(a, b), c.Same) << c.A << " / " << c.B;
        // The arguments are swapped to show that the answer doesn't depend on the order, which
        // matters for rows whose texts differ in length.
        EXPECT_EQ(AnsiSameText(b, a), c.Same) << c.B << " / " << c.A;
        // Checks the table against Qt's own folding. If a Qt update changed its case data, this
        // line would fail as well and point to the table rather than to AnsiSameText.
        EXPECT_EQ(a.toCaseFolded() == b.toCaseFolded(), c.Same) << c.A << " / " << c.B;
        // Equal answers aren't enough here: the folded text itself must match Qt's, since a key
        // made with one function may be looked up with the other.
        EXPECT_EQ(AnsiCaseFolded(a), a.toCaseFolded()) << c.A;
        EXPECT_EQ(AnsiCaseFolded(b), b.toCaseFolded()) << c.B;
    }
}

TEST(SysUtilsText, CaseAndTrim)
{
    // UpperCase and LowerCase change ASCII letters and leave the umlaut as it is; the Ansi pair
    // below converts it too. Swapping one pair for the other changes results for accented text
    // alone.
    EXPECT_EQ(UpperCase(QStringLiteral("ab\u00e4z")), QStringLiteral("AB\u00e4Z"));
    EXPECT_EQ(LowerCase(QStringLiteral("AB\u00c4Z")), QStringLiteral("ab\u00c4z"));
    EXPECT_EQ(AnsiUpperCase(QStringLiteral("ab\u00e4")), QStringLiteral("AB\u00c4"));
    EXPECT_EQ(AnsiLowerCase(QStringLiteral("AB\u00c4")), QStringLiteral("ab\u00e4"));

    // The \x01 near the end makes the point: trimming strips control characters along with blanks,
    // tabs and line breaks, while the space inside "a b" stays.
    const QString padded = QStringLiteral(" \t\r\n a b \x01\n");
    EXPECT_EQ(Trim(padded), QStringLiteral("a b"));
    EXPECT_EQ(TrimLeft(padded), QStringLiteral("a b \x01\n"));
    EXPECT_EQ(TrimRight(padded), QStringLiteral(" \t\r\n a b"));
    // A null and an empty QString compare equal, so this accepts either from Trim.
    EXPECT_EQ(Trim(QStringLiteral(" \t ")), QString());
    // A no-break space is not a blank of this kind.
    EXPECT_EQ(Trim(QStringLiteral("\u00a0x ")), QStringLiteral("\u00a0x"));
}

TEST(SysUtilsText, Quoting)
{
    // Each quote inside is doubled and one pair is put around the whole, so "it's" becomes
    // 'it''s'.
    EXPECT_EQ(QuotedStr(QStringLiteral("it's")), QStringLiteral("'it''s'"));
    EXPECT_EQ(QuotedStr(QString()), QStringLiteral("''"));
    EXPECT_EQ(AnsiQuotedStr(QStringLiteral("a\"b"), u'"'), QStringLiteral("\"a\"\"b\""));
    // Quotes at either end and nothing but quotes are doubled too.
    EXPECT_EQ(QuotedStr(QStringLiteral("'x'")), QStringLiteral("'''x'''"));
    // Two quotes double to four and the enclosing pair makes six.
    EXPECT_EQ(QuotedStr(QStringLiteral("''")), QStringLiteral("''''''"));
    EXPECT_EQ(QuotedStr(QStringLiteral("plain")), QStringLiteral("'plain'"));

    // AnsiExtractQuotedStr returns the unquoted text and cuts what it read off the front of its
    // argument, so each row gives both the result and the remainder. A missing closing quote takes
    // everything to the end ("'abc" gives "abc"); text that doesn't begin with the quote is left
    // uncut.
    const struct
    {
        const char *Source;
        const char *Result;
        const char *Rest;
    } extracts[] = {
        {"'ab''c' rest", "ab'c", " rest"},
        {"''", "", ""},
        {"'abc", "abc", ""},
        {"x'a'", "", "x'a'"},
        {"", "", ""},
    };
    for (const auto &c : extracts) {
        // Has to be a modifiable variable, made anew for each row, because the call below shortens
        // it.
        QString s = QString::fromUtf8(c.Source);
        EXPECT_EQ(AnsiExtractQuotedStr(s, u'\''), QString::fromUtf8(c.Result)) << c.Source;
        EXPECT_EQ(s, QString::fromUtf8(c.Rest)) << c.Source;
    }

    // Unlike extraction, AnsiDequotedStr hands back the source unchanged when it isn't properly
    // closed: "'ab" stays as it is, and so does "'a''", whose last two quotes count as one doubled
    // quote and not as an end. Text after a real closing quote is dropped, so "'a'x" gives "a".
    const struct
    {
        const char *Source;
        const char *Result;
    } dequotes[] = {
        {"'ab'", "ab"}, {"'a''b'", "a'b"}, {"ab", "ab"}, {"'ab", "'ab"},       {"''", ""},
        {"'a'x", "a"},  {"'a''", "'a''"},  {"", ""},     {"\"ab\"", "\"ab\""},
    };
    for (const auto &c : dequotes)
        EXPECT_EQ(AnsiDequotedStr(QString::fromUtf8(c.Source), u'\''), QString::fromUtf8(c.Result))
            << c.Source;

    const QString text = QStringLiteral("x 'a''b' y");
    // This overload works on a zero-based position and leaves the text alone. The opening quote is
    // at 2 and the closing one at 7, so pos ends at 8, just past it. The 1-based positions of Pos
    // and Copy don't fit here.
    qsizetype pos = 2;
    // Starts as false so that the later check proves the call set it.
    bool closed = false;
    EXPECT_EQ(AnsiExtractQuotedStr(text, pos, u'\'', &closed), QStringLiteral("a'b"));
    EXPECT_EQ(pos, 8);
    EXPECT_TRUE(closed);
}

TEST(SysUtilsText, StringReplace)
{
    const QString s = QStringLiteral("xaXa");
    const QString dash = QStringLiteral("-");
    const QString x = QStringLiteral("x");
    // With no flags the first match alone is replaced. rfReplaceAll and rfIgnoreCase are
    // independent: either one alone still gives "-aXa" here, and it takes both to reach the
    // capital X as well.
    EXPECT_EQ(StringReplace(s, x, dash, {}), QStringLiteral("-aXa"));
    EXPECT_EQ(StringReplace(s, x, dash, rfReplaceAll), QStringLiteral("-aXa"));
    EXPECT_EQ(StringReplace(s, QStringLiteral("X"), dash, rfIgnoreCase), QStringLiteral("-aXa"));
    EXPECT_EQ(StringReplace(s, x, dash, rfReplaceAll | rfIgnoreCase), QStringLiteral("-a-a"));
    // An empty pattern would match everywhere, so the text has to come back unchanged.
    EXPECT_EQ(StringReplace(s, QString(), dash, rfReplaceAll), s);
    // The inserted text isn't searched again: each of the three letters becomes two, giving six.
    // Rescanning the replacement would find a new "a" each time and never finish.
    EXPECT_EQ(StringReplace(QStringLiteral("aaa"), QStringLiteral("a"), QStringLiteral("aa"),
                            rfReplaceAll),
              QStringLiteral("aaaaaa"));
}

TEST(SysUtilsText, PositionsAndCopy)
{
    const QString abc = QStringLiteral("abc");
    // Positions count from 1, which leaves 0 free to mean "not found". The text sought comes first
    // and the text searched second, the reverse of QString::indexOf with its object.
    EXPECT_EQ(Pos(QStringLiteral("b"), abc), 2);
    EXPECT_EQ(Pos(QStringLiteral("bc"), abc), 2);
    EXPECT_EQ(Pos(QStringLiteral("z"), abc), 0);
    // An empty text is never found, unlike QString::indexOf, which reports a match at the start.
    EXPECT_EQ(Pos(QString(), abc), 0);
    EXPECT_EQ(AnsiPos(QStringLiteral("c"), abc), 3);
    // The third argument is where the search begins, but the result still counts from the start of
    // the whole text: from position 2 the next "a" of "abca" is at 4. A start of 0 or past the end
    // gives 0, even though "abc" does hold an "a".
    EXPECT_EQ(PosEx(QStringLiteral("a"), QStringLiteral("abca"), 2), 4);
    EXPECT_EQ(PosEx(QStringLiteral("a"), abc, 0), 0);
    EXPECT_EQ(PosEx(QStringLiteral("a"), abc, 4), 0);

    // An Index below 1 is raised to 1 without shortening Count, so {0, 2} gives "ab" and {-5, 1}
    // gives "a". A Count that runs over the end stops there: {5, 10} gives "ef".
    const struct
    {
        int Index, Count;
        const char *Expected;
    } copies[] = {{2, 3, "bcd"}, {0, 2, "ab"}, {-5, 1, "a"}, {5, 10, "ef"},
                  {7, 1, ""},    {2, 0, ""},   {2, -1, ""}};
    for (const auto &c : copies)
        EXPECT_EQ(Copy(QStringLiteral("abcdef"), c.Index, c.Count), QString::fromUtf8(c.Expected))
            << c.Index << "," << c.Count;

    // The first argument is a set of characters, not a text to find: of "/" at 2 and "." at 4 the
    // last one wins, whatever their order in the set.
    EXPECT_EQ(LastDelimiter(QStringLiteral("/."), QStringLiteral("a/b.c")), 4);
    EXPECT_EQ(LastDelimiter(QStringLiteral("/"), abc), 0);
    EXPECT_TRUE(IsDelimiter(QStringLiteral(",;"), QStringLiteral("a;b"), 2));
    EXPECT_FALSE(IsDelimiter(QStringLiteral(",;"), QStringLiteral("a;b"), 1));
    // An index one past the end answers false instead of reading there, so callers needn't check
    // the length first.
    EXPECT_FALSE(IsDelimiter(QStringLiteral(",;"), QStringLiteral("a;b"), 4));
    EXPECT_EQ(StringOfChar(u'x', 3), QStringLiteral("xxx"));
    EXPECT_EQ(StringOfChar(u'x', -1), QString());
}

TEST(SysUtilsText, IsValidIdent)
{
    const struct
    {
        const char *Ident;
        // Plain is the answer without the flag, Dotted the one with dots allowed. With the flag
        // each part between dots must be an identifier by itself, so "a.1" fails on a part that
        // starts with a digit. Letters are ASCII ones: the bytes c3 a4 are an umlaut in UTF-8 and
        // are refused both ways.
        bool Plain, Dotted;
    } cases[] = {
        {"abc", true, true},        {"_a1", true, true},    {"A_B_9", true, true},
        {"1a", false, false},       {"", false, false},     {"a b", false, false},
        {"a.b", false, true},       {"a.b.c", false, true}, {"a..b", false, false},
        {".a", false, false},       {"a.", false, false},   {"a.1", false, false},
        {"\xc3\xa4", false, false}, {"a-b", false, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(IsValidIdent(QString::fromUtf8(c.Ident)), c.Plain) << c.Ident;
        EXPECT_EQ(IsValidIdent(QString::fromUtf8(c.Ident), true), c.Dotted) << c.Ident;
    }
}

TEST(SysUtilsText, AdjustLineBreaks)
{
    // Any mixture of breaks becomes CR LF when no style is given. The pair "\n\r" after "d" counts
    // as a single break, whereas the two "\r" at the end are two, which is why the result closes
    // with two pairs.
    EXPECT_EQ(AdjustLineBreaks(QStringLiteral("a\nb\rc\r\nd\n\re\r\r")),
              QStringLiteral("a\r\nb\r\nc\r\nd\r\ne\r\n\r\n"));
    EXPECT_EQ(AdjustLineBreaks(QStringLiteral("a\r\nb\rc"), tlbsLF), QStringLiteral("a\nb\nc"));
    EXPECT_EQ(AdjustLineBreaks(QStringLiteral("plain")), QStringLiteral("plain"));
}

TEST(SysUtilsText, WrapText)
{
    // A line is broken after a blank or hyphen, which stays at its end and counts towards MaxCol:
    // "The quick " is exactly 10 long. Quoted text isn't split, so 'hello world' stands whole
    // beyond column 8, and neither is a word longer than the line. A break already in the text
    // starts the column count again, as after "bbb".
    const struct
    {
        const char *Line;
        int MaxCol;
        const char *Expected;
    } cases[] = {
        {"The quick brown fox jumps", 10, "The quick \r\nbrown fox \r\njumps"},
        {"short", 10, "short"},
        {"say 'hello world' now", 8, "say \r\n'hello world' \r\nnow"},
        {"aaa bbb\r\nccc ddd", 5, "aaa \r\nbbb\r\nccc \r\nddd"},
        {"unbreakablelongword and", 5, "unbreakablelongword \r\nand"},
        {"well-known words", 6, "well-\r\nknown \r\nwords"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WrapText(QString::fromUtf8(c.Line), c.MaxCol), QString::fromUtf8(c.Expected))
            << c.Line;
    // The longer overload takes the break text and the set of break characters. "a," fills the two
    // columns, so "|" follows it.
    EXPECT_EQ(WrapText(QStringLiteral("a,b,c"), QStringLiteral("|"), QStringLiteral(","), 2),
              QStringLiteral("a,|b,|c"));
}

TEST(SysUtilsText, CreateGUIDString)
{
    const QString a = CreateGUIDString();
    const QString b = CreateGUIDString();
    // Braces and upper-case digits are part of the form, so a comparison by exact text works on
    // these strings. The size of 38 is 32 digits, 4 hyphens and 2 braces.
    const QRegularExpression form(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    EXPECT_EQ(a.size(), 38);
    EXPECT_TRUE(form.match(a).hasMatch()) << a.toStdString();
    EXPECT_NE(a, b);
}

// ---------------------------------------------------------------------------
// File names

TEST(SysUtilsFileNames, Parts)
{
    // Both "/" and "\" separate directories, whatever the platform. Path keeps the closing
    // separator and Dir drops it, except for the root, where "/" is all there is. The extension
    // starts at the last dot of the file name and includes it, so "c.tar.gz" gives ".gz" and
    // ".hidden" is extension from its first character.
    const struct
    {
        const char *Name, *Path, *Dir, *File, *Ext;
    } cases[] = {
        {"/a/b/c.txt", "/a/b/", "/a/b", "c.txt", ".txt"},
        {"/c.txt", "/", "/", "c.txt", ".txt"},
        {"c.tar.gz", "", "", "c.tar.gz", ".gz"},
        {"/a.b/c", "/a.b/", "/a.b", "c", ""},
        {"C:\\x\\y.dbs", "C:\\x\\", "C:\\x", "y.dbs", ".dbs"},
        {"dir/", "dir/", "dir", "", ""},
        {".hidden", "", "", ".hidden", ".hidden"},
    };
    for (const auto &c : cases) {
        const QString name = QString::fromUtf8(c.Name);
        EXPECT_EQ(ExtractFilePath(name), QString::fromUtf8(c.Path)) << c.Name;
        EXPECT_EQ(ExtractFileDir(name), QString::fromUtf8(c.Dir)) << c.Name;
        EXPECT_EQ(ExtractFileName(name), QString::fromUtf8(c.File)) << c.Name;
        EXPECT_EQ(ExtractFileExt(name), QString::fromUtf8(c.Ext)) << c.Name;
    }
}

TEST(SysUtilsFileNames, Changes)
{
    EXPECT_EQ(ChangeFileExt(QStringLiteral("a/b.dsd"), QStringLiteral(".dbs")),
              QStringLiteral("a/b.dbs"));
    // The dot belongs to the directory, so the name has no extension to replace and the new one is
    // appended.
    EXPECT_EQ(ChangeFileExt(QStringLiteral("a.b/c"), QStringLiteral(".x")),
              QStringLiteral("a.b/c.x"));
    // An empty extension removes the old one together with its dot.
    EXPECT_EQ(ChangeFileExt(QStringLiteral("x.txt"), QString()), QStringLiteral("x"));
    EXPECT_EQ(IncludeTrailingPathDelimiter(QStringLiteral("a")), QStringLiteral("a/"));
    EXPECT_EQ(IncludeTrailingPathDelimiter(QStringLiteral("a/")), QStringLiteral("a/"));
    // A backslash at the end already counts as a delimiter, so no slash is added after it.
    EXPECT_EQ(IncludeTrailingPathDelimiter(QStringLiteral("a\\")), QStringLiteral("a\\"));
    EXPECT_EQ(ExcludeTrailingPathDelimiter(QStringLiteral("a/")), QStringLiteral("a"));
    EXPECT_EQ(ExcludeTrailingPathDelimiter(QStringLiteral("a")), QStringLiteral("a"));
    // The index counts from 1, so 2 is the slash in "a/b".
    EXPECT_TRUE(IsPathDelimiter(QStringLiteral("a/b"), 2));
    EXPECT_FALSE(IsPathDelimiter(QStringLiteral("a/b"), 3));
    // The test creates no directory x, so "x/.." has to cancel out in the text. What remains is
    // put under the current directory.
    EXPECT_EQ(ExpandFileName(QStringLiteral("x/../y.txt")),
              QDir::current().absolutePath() + QStringLiteral("/y.txt"));
}

// ---------------------------------------------------------------------------
// Integers and booleans

TEST(SysUtilsNumbers, IntToStrAndHex)
{
    EXPECT_EQ(IntToStr(-42), QStringLiteral("-42"));
    EXPECT_EQ(IntToStr(std::numeric_limits<qint64>::max()), QStringLiteral("9223372036854775807"));
    EXPECT_EQ(IntToHex(255, 4), QStringLiteral("00FF"));
    // The second argument is a minimum number of digits: a longer number is written in full, never
    // cut.
    EXPECT_EQ(IntToHex(0xABCDE, 2), QStringLiteral("ABCDE"));
    // The type of the argument decides how a negative number looks: an int gives 8 digits, a
    // qint64 16. The explicit qint64(-1) below is what selects the wider form.
    EXPECT_EQ(IntToHex(-1, 2), QStringLiteral("FFFFFFFF"));
    EXPECT_EQ(IntToHex(qint64(-1), 1), QStringLiteral("FFFFFFFFFFFFFFFF"));
    EXPECT_EQ(IntToHex(0, 0), QStringLiteral("0"));
}

TEST(SysUtilsNumbers, StrToInt)
{
    // Hex digits follow "$" or "0x", and a sign may precede the prefix. They are read as a bit
    // pattern, so "$FFFFFFFF" is -1, although the decimal 2147483648 is already out of range.
    // Blanks are accepted in front but not behind, so "42 " is among the invalid texts below.
    const struct
    {
        const char *Text;
        int Value;
    } valid[] = {
        {"42", 42},
        {"  42", 42},
        {"-17", -17},
        {"+5", 5},
        {"$FF", 255},
        {"0x1f", 31},
        {"-$10", -16},
        {"$FFFFFFFF", -1},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<int>::min()},
        {"007", 7},
    };
    for (const auto &c : valid)
        EXPECT_EQ(StrToInt(QString::fromUtf8(c.Text)), c.Value) << c.Text;

    const char *invalid[] = {"",    " ", "42 ", "4 2",        "2147483648", "-2147483649",
                             "abc", "$", "1.5", "$100000000", "- 1",        "0x"};
    for (const char *text : invalid) {
        // A recognisable start value shows that a failed TryStrToInt leaves the variable as it
        // was; callers can therefore set a default beforehand.
        int value = 99;
        EXPECT_FALSE(TryStrToInt(QString::fromUtf8(text), value)) << text;
        EXPECT_EQ(value, 99) << text;
        EXPECT_EQ(StrToIntDef(QString::fromUtf8(text), -7), -7) << text;
    }
    EXPECT_EQ(RaisedMessage<EConvertError>([] { StrToInt(QStringLiteral("12a")); }),
              QStringLiteral("'12a' is not a valid integer value"));

    EXPECT_EQ(StrToInt64(QStringLiteral("9223372036854775807")),
              std::numeric_limits<qint64>::max());
    EXPECT_EQ(StrToInt64(QStringLiteral("-9223372036854775808")),
              std::numeric_limits<qint64>::min());
    EXPECT_EQ(StrToInt64(QStringLiteral("$FFFFFFFFFFFFFFFF")), -1);
    // 4294967296 is 2 to the power 32, the first value that no longer fits in 32 bits even without
    // a sign, so a detour through a 32-bit type would show here.
    EXPECT_EQ(StrToInt64(QStringLiteral("4294967296")), 4294967296LL);
    // One above the largest qint64: the overflow counts as invalid text and yields the default
    // instead of wrapping round to a negative number.
    EXPECT_EQ(StrToInt64Def(QStringLiteral("9223372036854775808"), 3), 3);
    EXPECT_THROW(StrToInt64(QStringLiteral("x")), EConvertError);
}

TEST(SysUtilsNumbers, Booleans)
{
    // True is written as -1, not 1, unless the second argument asks for the words.
    EXPECT_EQ(BoolToStr(true), QStringLiteral("-1"));
    EXPECT_EQ(BoolToStr(false), QStringLiteral("0"));
    EXPECT_EQ(BoolToStr(true, true), QStringLiteral("True"));
    EXPECT_EQ(BoolToStr(false, true), QStringLiteral("False"));

    // The words are matched without regard to case, and anything else is read as a number, where
    // every value but zero is true. That is why "2.5" is true and "0.0" false, while "yes" is
    // neither a word nor a number.
    const struct
    {
        const char *Text;
        bool Value;
    } valid[] = {{"True", true}, {"FALSE", false}, {"true", true}, {"-1", true},
                 {"0", false},   {"2.5", true},    {"0.0", false}};
    for (const auto &c : valid)
        EXPECT_EQ(StrToBool(QString::fromUtf8(c.Text)), c.Value) << c.Text;
    EXPECT_EQ(RaisedMessage<EConvertError>([] { StrToBool(QStringLiteral("yes")); }),
              QStringLiteral("'yes' is not a valid boolean value"));
    EXPECT_TRUE(StrToBoolDef(QStringLiteral("maybe"), true));
}

// ---------------------------------------------------------------------------
// Floats

TEST(SysUtilsFloat, FloatToStr)
{
    // Values are rounded to 15 significant digits, which hides binary noise: 0.1 + 0.2 is stored
    // as 0.30000000000000004 and prints "0.3". More than 15 digits before the point switch to an
    // exponent, so 123456789012345 is written out but 1e15 is "1E15". Small values switch between
    // 0.0001 and 0.00001. Negative zero prints without its sign.
    const struct
    {
        double Value;
        const char *Text;
    } cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {1.5, "1.5"},
        {-2.25, "-2.25"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.3"},
        {100, "100"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {123456789012345.0, "123456789012345"},
        {1234567890123456.0, "1.23456789012346E15"},
        {1e15, "1E15"},
        {1e20, "1E20"},
        {-1.5e-10, "-1.5E-10"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {0.00012345, "0.00012345"},
        {std::numeric_limits<double>::quiet_NaN(), "NAN"},
        {std::numeric_limits<double>::infinity(), "INF"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FloatToStr(c.Value), QString::fromUtf8(c.Text)) << c.Text;

    TFormatSettings comma;
    comma.DecimalSeparator = u',';
    EXPECT_EQ(FloatToStr(-1.25, comma), QStringLiteral("-1,25"));
}

TEST(SysUtilsFloat, FloatToStrF)
{
    // The third argument is the number of significant digits; the meaning of the fourth depends on
    // the format. Here it is the number of decimals, while for ffExponent and ffGeneral it is the
    // least number of exponent digits.
    EXPECT_EQ(FloatToStrF(1234.5678, ffFixed, 15, 2), QStringLiteral("1234.57"));
    EXPECT_EQ(FloatToStrF(0.5, ffFixed, 15, 0), QStringLiteral("1"));
    EXPECT_EQ(FloatToStrF(0.001, ffFixed, 15, 4), QStringLiteral("0.0010"));
    // Precision comes first: 1234.5678 is rounded to four digits, 1235, and then filled up with
    // zeros to two decimals.
    EXPECT_EQ(FloatToStrF(1234.5678, ffFixed, 4, 2), QStringLiteral("1235.00"));
    EXPECT_EQ(FloatToStrF(-1234567.5, ffNumber, 15, 1), QStringLiteral("-1,234,567.5"));
    EXPECT_EQ(FloatToStrF(123.0, ffNumber, 15, 0), QStringLiteral("123"));
    // Four significant digits give 1.235, and the 2 asks for at least two exponent digits, hence
    // "E+02".
    EXPECT_EQ(FloatToStrF(123.456, ffExponent, 4, 2), QStringLiteral("1.235E+02"));
    EXPECT_EQ(FloatToStrF(0, ffExponent, 3, 1), QStringLiteral("0.00E+0"));
    EXPECT_EQ(FloatToStrF(123456, ffGeneral, 3, 0), QStringLiteral("1.23E5"));
    EXPECT_EQ(FloatToStrF(0.000012, ffGeneral, 15, 2), QStringLiteral("1.2E-05"));
    // Too large for 15 digits in fixed notation, so the result falls back to an exponent with all
    // 15 digits written.
    EXPECT_EQ(FloatToStrF(1e25, ffFixed, 15, 2), QStringLiteral("1.00000000000000E+25"));

    // The digits are read as if they followed "0.", scaled by ten to the Exponent. Rounding
    // -0.0999 to two digits carries over to 0.10; the trailing zero is dropped, leaving "1" with
    // exponent 0. In the same way 9.99 becomes 10, which is 0.1 times ten squared, so its exponent
    // is 2. The 9999 allows far more decimals than these values have, so precision alone does the
    // rounding.
    const TFloatRec rec = FloatToDecimal(-0.0999, 2, 9999);
    EXPECT_TRUE(rec.Negative);
    EXPECT_EQ(rec.Exponent, 0); // rounded up to 0.1
    EXPECT_EQ(rec.Digits, QByteArray("1"));
    EXPECT_EQ(FloatToDecimal(9.99, 2, 9999).Exponent, 2);
    // Limited to three decimals, 0.0004 rounds to nothing. Zero is represented by an empty digit
    // list, so code using Digits mustn't assume a first digit.
    EXPECT_TRUE(FloatToDecimal(0.0004, 15, 3).Digits.isEmpty());
}

TEST(SysUtilsFloat, CurrencyPatterns)
{
    // The place in the array is the NegCurrFormat number, so the order of these texts is the
    // specification: entry 0 is "($1.50)", entry 8 is "-1.50 $".
    const char *negative[16] = {"($1.50)", "-$1.50",  "$-1.50",   "$1.50-",  "(1.50$)", "-1.50$",
                                "1.50-$",  "1.50$-",  "-1.50 $",  "-$ 1.50", "1.50 $-", "$ 1.50-",
                                "$ -1.50", "1.50- $", "($ 1.50)", "(1.50 $)"};
    TFormatSettings settings;
    for (int pattern = 0; pattern < 16; ++pattern) {
        settings.NegCurrFormat = pattern;
        EXPECT_EQ(FloatToStrF(-1.5, ffCurrency, 15, 2, settings),
                  QString::fromUtf8(negative[pattern]))
            << pattern;
    }
    // Indexed by CurrencyFormat in the same way. The settings still hold negative pattern 15 from
    // the loop above, which has no effect on a positive amount.
    const char *positive[4] = {"$1.50", "1.50$", "$ 1.50", "1.50 $"};
    for (int pattern = 0; pattern < 4; ++pattern) {
        settings.CurrencyFormat = pattern;
        EXPECT_EQ(FloatToStrF(1.5, ffCurrency, 15, 2, settings),
                  QString::fromUtf8(positive[pattern]))
            << pattern;
    }
}

TEST(SysUtilsFloat, FormatFloatPictures)
{
    // Columns: 1234, -1234, 0.5, 0.
    const struct
    {
        // Up to three sections split by ";" serve positive, negative and zero values. A negative
        // section of its own replaces the minus, so "(#,##0.00)" shows none; if it is left empty,
        // the first section is used with a minus in front. That minus goes before quoted text as
        // well, giving "-$1234.0 kg". A ";" inside quotes is text and doesn't split. "E+" writes
        // the sign of the exponent in either case, "E-" for a negative one only.
        const char *Picture;
        const char *Texts[4];
    } cases[] = {
        {"", {"1234", "-1234", "0.5", "0"}},
        {"0", {"1234", "-1234", "1", "0"}},
        {"0.00", {"1234.00", "-1234.00", "0.50", "0.00"}},
        {"#.##", {"1234", "-1234", ".5", ""}},
        {"#,##0.00", {"1,234.00", "-1,234.00", "0.50", "0.00"}},
        {"#,##0.00;(#,##0.00)", {"1,234.00", "(1,234.00)", "0.50", "0.00"}},
        {"#,##0.00;;Zero", {"1,234.00", "-1,234.00", "0.50", "Zero"}},
        {"0.000E+00", {"1.234E+03", "-1.234E+03", "5.000E-01", "0.000E+00"}},
        {"#.###E-0", {"1.234E3", "-1.234E3", "5E-1", "0E0"}},
        {"00000", {"01234", "-01234", "00001", "00000"}},
        {"'$'0.0 \"kg\"", {"$1234.0 kg", "-$1234.0 kg", "$0.5 kg", "$0.0 kg"}},
        {"0.0#", {"1234.0", "-1234.0", "0.5", "0.0"}},
        {"#,#", {"1,234", "-1,234", "1", ""}},
        {"0;-0;'zero;'", {"1234", "-1234", "1", "zero;"}},
    };
    // The order must match the columns of Texts, because both are read with the same index.
    const double values[4] = {1234, -1234, 0.5, 0};
    for (const auto &c : cases)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(FormatFloat(QString::fromUtf8(c.Picture), values[i]),
                      QString::fromUtf8(c.Texts[i]))
                << c.Picture << " of " << values[i];
}

TEST(SysUtilsFloat, FormatFloatRounding)
{
    // Halves move away from zero on both sides, and a result of zero drops its minus. A carry may
    // lengthen the number: 999.6 becomes "1,000" with a separator, and 9.999e9 raises its exponent
    // to give "1.00E+10". Very large values and infinity ignore the picture, so 1e20 under "0" is
    // "1E20".
    const struct
    {
        const char *Picture;
        double Value;
        const char *Text;
    } cases[] = {
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"0.0", -0.01, "0.0"},
        {"0.00", 1.005, "1.00"}, // 1.005 is stored as 1.00499999999999989...
        {"00.0", 0.05, "00.1"},
        {"0.0#", 1.234, "1.23"},
        {"0.0#", 1.2, "1.2"},
        {"#,##0", 1234567, "1,234,567"},
        {"#,##0", 999.6, "1,000"},
        {"0.00E+00", 9.999e9, "1.00E+10"},
        {"0", 1e20, "1E20"},
        {"0.00", std::numeric_limits<double>::infinity(), "INF"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.Picture), c.Value), QString::fromUtf8(c.Text))
            << c.Picture << " of " << c.Value;

    // In the picture "," and "." are fixed symbols for grouping and decimal point; the settings
    // decide the characters written. The same picture thus works for any locale.
    TFormatSettings settings;
    settings.DecimalSeparator = u',';
    settings.ThousandSeparator = u'.';
    EXPECT_EQ(FormatFloat(QStringLiteral("#,##0.00"), 1234.5, settings),
              QStringLiteral("1.234,50"));
}

TEST(SysUtilsFloat, StrToFloat)
{
    // Blanks are accepted on both sides here, whereas StrToInt refuses them at the end. A number
    // too small for a double quietly becomes 0 ("1E-400"), but one too large is an error ("1e999"
    // below).
    const struct
    {
        const char *Text;
        double Value;
    } valid[] = {
        {"1.5", 1.5},  {" -2.5e3 ", -2500},
        {".5", 0.5},   {"1.", 1},
        {"+7", 7},     {"1E-400", 0},
        {"0.1", 0.1},  {"12345678901234567890", 1.2345678901234567e19},
        {"3e+2", 300},
    };
    for (const auto &c : valid)
        EXPECT_DOUBLE_EQ(StrToFloat(QString::fromUtf8(c.Text)), c.Value) << c.Text;

    const char *invalid[] = {"", " ", "abc", "1,5", "1e", "1.5x", "e5", "--1", "1e999", ".", "1 2"};
    for (const char *text : invalid) {
        // As with integers, a failed attempt must leave the caller's variable untouched.
        double value = 99;
        EXPECT_FALSE(TryStrToFloat(QString::fromUtf8(text), value)) << text;
        EXPECT_EQ(value, 99) << text;
    }
    EXPECT_EQ(RaisedMessage<EConvertError>([] { StrToFloat(QStringLiteral("x1")); }),
              QStringLiteral("'x1' is not a valid floating point value"));
    EXPECT_EQ(StrToFloatDef(QStringLiteral("?"), 2.5), 2.5);

    TFormatSettings comma;
    comma.DecimalSeparator = u',';
    EXPECT_DOUBLE_EQ(StrToFloat(QStringLiteral("1,5"), comma), 1.5);
    // The separator from the settings replaces the point rather than being added to it, so text
    // written under other settings is refused instead of misread.
    EXPECT_THROW(StrToFloat(QStringLiteral("1.5"), comma), EConvertError);
}

TEST(SysUtilsFloat, RoundTripThroughText)
{
    // FloatToStr keeps 15 significant digits, fewer than a double may need, so exact equality
    // isn't promised. Rounding there is off by at most 5e-15 of the value, which the relative
    // tolerance of 1e-14 covers.
    for (double value : {0.1, 123.456, -9.87654321e-7, 6.02214076e23, 1.0 / 7})
        EXPECT_NEAR(StrToFloat(FloatToStr(value)), value, std::fabs(value) * 1e-14) << value;
}

// ---------------------------------------------------------------------------
// Dates and times

TEST(SysUtilsDateTime, EncodeAndDecode)
{
    // Day 0 is 1899-12-30 and earlier dates are negative. Exact comparison is fine for these
    // values, since whole days, halves and quarters have exact binary forms.
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2);
    EXPECT_EQ(EncodeDate(2000, 1, 1), 36526);
    EXPECT_EQ(EncodeDate(1899, 12, 29), -1);
    EXPECT_EQ(EncodeTime(12, 0, 0, 0), 0.5);
    EXPECT_EQ(EncodeTime(6, 0, 0, 0), 0.25);

    EXPECT_EQ(RaisedMessage<EConvertError>([] { EncodeDate(2023, 2, 29); }),
              QStringLiteral("Invalid argument to date encode"));
    EXPECT_THROW(EncodeDate(0, 1, 1), EConvertError);
    // Hour 24 is refused: midnight at the end of a day has to be given as hour 0 of the next one.
    EXPECT_EQ(RaisedMessage<EConvertError>([] { EncodeTime(24, 0, 0, 0); }),
              QStringLiteral("Invalid argument to time encode"));
    EXPECT_THROW(EncodeTime(1, 60, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(1, 0, 0, 1000), EConvertError);

    int y, m, d, h, n, s, ms;
    DecodeDate(SampleDateTime(), y, m, d);
    DecodeTime(SampleDateTime(), h, n, s, ms);
    EXPECT_EQ(QList<int>({y, m, d, h, n, s, ms}), QList<int>({2024, 3, 5, 14, 7, 9, 45}));

    // Negative values: whole days backwards, the fraction forwards.
    DecodeDate(-1.25, y, m, d);
    // -1.25 splits into day -1 and a quarter day counted forwards, so it means 06:00 on 12-29 and
    // not a point six hours before that day.
    DecodeTime(-1.25, h, n, s, ms);
    EXPECT_EQ(QList<int>({y, m, d, h, n, s, ms}), QList<int>({1899, 12, 29, 6, 0, 0, 0}));
    // For a negative day the fraction has to be subtracted. Plain addition would give -0.75, which
    // reads as 18:00 on 1899-12-30.
    EXPECT_EQ(ComposeDateTime(-1, 0.25), -1.25);
    EXPECT_EQ(ComposeDateTime(3, 0.25), 3.25);

    // A time that rounds up to midnight is the next day.
    const TDateTime almost = EncodeDate(2024, 2, 28) + 1 - 1e-10;
    // 1e-10 of a day is about 9 microseconds, far less than half a millisecond, so the time rounds
    // up to midnight. DecodeDate must carry over in the same way; otherwise the pair would read
    // February 28, 00:00, almost a full day early.
    DecodeDate(almost, y, m, d);
    DecodeTime(almost, h, n, s, ms);
    EXPECT_EQ(QList<int>({y, m, d, h, n, s, ms}), QList<int>({2024, 2, 29, 0, 0, 0, 0}));
}

TEST(SysUtilsDateTime, Calendar)
{
    // Days run from 1 for Sunday to 7 for Saturday. Day -1 below must give 6, Friday, so the
    // remainder of a negative day number needs care.
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 1, 1)), 2); // Monday
    EXPECT_EQ(DayOfWeek(0), 7);                      // 1899-12-30, Saturday
    EXPECT_EQ(DayOfWeek(-1), 6);
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_TRUE(IsLeapYear(2024));
    // When the target month is shorter, the day is cut to its last one, January 31 to February 29,
    // and the time of day is kept.
    EXPECT_EQ(IncMonth(EncodeDate(2024, 1, 31) + 0.5), EncodeDate(2024, 2, 29) + 0.5);
    EXPECT_EQ(IncMonth(EncodeDate(2024, 3, 15), -3), EncodeDate(2023, 12, 15));
    // Fourteen months from November 2023 pass two year ends; the day 30 exists in January and
    // stays.
    EXPECT_EQ(IncMonth(EncodeDate(2023, 11, 30), 14), EncodeDate(2025, 1, 30));
}

TEST(SysUtilsDateTime, QtConversionsAndNow)
{
    const QDateTime moment(QDate(2024, 3, 15), QTime(13, 45, 30, 250));
    const TDateTime value = QDateTimeToDateTime(moment);
    EXPECT_DOUBLE_EQ(value, EncodeDate(2024, 3, 15) + EncodeTime(13, 45, 30, 250));
    // Exact equality holds only if the fraction is rounded to whole milliseconds on the way back,
    // because 13:45:30.250 has no exact form as a fraction of a day.
    EXPECT_EQ(DateTimeToQDateTime(value), moment);
    EXPECT_EQ(DateTimeToQDateTime(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    // An invalid QDateTime turns into 0, which is also the valid date 1899-12-30, so the result
    // can't be used to tell the two apart.
    EXPECT_EQ(QDateTimeToDateTime(QDateTime()), 0);

    // The current time can't be known in advance, so Now() is checked to lie between two clock
    // readings taken around it.
    const TDateTime before = QDateTimeToDateTime(QDateTime::currentDateTime());
    const TDateTime now = Now();
    const TDateTime after = QDateTimeToDateTime(QDateTime::currentDateTime());
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);
    EXPECT_EQ(Date(), std::trunc(Date()));
    EXPECT_GE(Time(), 0);
    EXPECT_LT(Time(), 1);
}

TEST(SysUtilsDateTime, FormatDateTime)
{
    const struct
    {
        // "m" is a month unless it follows an hour, so "hh:mm" gives minutes while "yyyy-mm-dd"
        // gives the month; "nn" is minutes in any place. An am/pm marker anywhere in the picture
        // turns the hour to the 12-hour clock, even when it comes after the hour, and keeps the
        // case it is written in. Quoted parts are copied without their quotes, and characters with
        // no meaning, such as "[x]=", are copied too.
        const char *Picture;
        const char *Text;
    } cases[] = {
        {"yyyy-mm-dd hh:nn:ss.zzz", "2024-03-05 14:07:09.045"},
        {"d/m/yy", "5/3/24"},
        {"YYYY MM DD", "2024 03 05"},
        {"yyy", "2024"},
        {"ddd dddd mmm mmmm", "Tue Tuesday Mar March"},
        {"hh:mm", "14:07"},
        {"h:m", "14:7"},
        {"h:nn am/pm", "2:07 pm"},
        {"h:nn AM/PM", "2:07 PM"},
        {"h a/p", "2 p"},
        {"hh ampm", "02 PM"},
        {"h 'o''clock'", "14 oclock"},
        {"'yyyy' \"mm\" yyyy", "yyyy mm 2024"},
        {"hh:nn.ss", "14:07.09"},
        {"z|zzz", "45|045"},
        {"c", "3/5/2024 2:07:09 PM"},
        {"", "3/5/2024 2:07:09 PM"},
        {"ddddd", "3/5/2024"},
        {"dddddd", "Tuesday, March 5, 2024"},
        {"t", "2:07 PM"},
        {"tt", "2:07:09 PM"},
        {"[x]=y", "[x]=24"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.Picture), SampleDateTime()),
                  QString::fromUtf8(c.Text))
            << c.Picture;

    // "c" leaves out the time when the value is exactly midnight, so a pure date prints without
    // "12:00:00 AM".
    EXPECT_EQ(FormatDateTime(QStringLiteral("c"), EncodeDate(2024, 3, 5)),
              QStringLiteral("3/5/2024"));
    // On the 12-hour clock hour 0 is written as 12 AM, and hour 12 below as 12 PM.
    EXPECT_EQ(FormatDateTime(QStringLiteral("h:nn AM/PM"), EncodeTime(0, 30, 0, 0)),
              QStringLiteral("12:30 AM"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("h:nn AM/PM"), EncodeTime(12, 5, 0, 0)),
              QStringLiteral("12:05 PM"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("yyyy-mm-dd"), -1.25), QStringLiteral("1899-12-29"));

    TFormatSettings settings;
    settings.DateSeparator = u'-';
    settings.TimeSeparator = u'.';
    settings.ShortDateFormat = QStringLiteral("c"); // names itself: must not loop
    // "/" and ":" in a picture stand for the separators in the settings, so the slashes come out
    // as "-" and the colon as ".".
    EXPECT_EQ(FormatDateTime(QStringLiteral("yyyy/mm/dd hh:nn"), SampleDateTime(), settings),
              QStringLiteral("2024-03-05 14.07"));
    // The short date refers back to "c", which asks for the short date again. The expansion has to
    // end by itself; what remains is the time, written once, with two blanks before it.
    EXPECT_EQ(FormatDateTime(QStringLiteral("ddddd"), SampleDateTime(), settings),
              QStringLiteral("  2.07.09 PM"));
}

TEST(SysUtilsDateTime, DateTimeTexts)
{
    EXPECT_EQ(DateToStr(SampleDateTime()), QStringLiteral("3/5/2024"));
    EXPECT_EQ(TimeToStr(SampleDateTime()), QStringLiteral("2:07:09 PM"));
    EXPECT_EQ(DateTimeToStr(SampleDateTime()), QStringLiteral("3/5/2024 2:07:09 PM"));
}

TEST(SysUtilsDateTime, StrToDateAndTime)
{
    EXPECT_EQ(StrToDate(QStringLiteral("3/5/2024")), EncodeDate(2024, 3, 5));
    EXPECT_EQ(StrToDate(QStringLiteral(" 03 / 05 / 2024 ")), EncodeDate(2024, 3, 5));
    // A missing year is taken from today's date, so the expected value is computed at run time.
    EXPECT_EQ(StrToDate(QStringLiteral("3/5")), EncodeDate(QDate::currentDate().year(), 3, 5));

    TFormatSettings german;
    german.DateSeparator = u'.';
    // For reading, ShortDateFormat gives the order of day, month and year, and DateSeparator the
    // character between them. The number of letters isn't binding: "5.3.2024" is accepted under
    // "dd/mm/yyyy".
    german.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    EXPECT_EQ(StrToDate(QStringLiteral("5.3.2024"), german), EncodeDate(2024, 3, 5));
    TFormatSettings sql;
    sql.DateSeparator = u'-';
    sql.ShortDateFormat = QStringLiteral("yyyy-mm-dd");
    EXPECT_EQ(StrToDate(QStringLiteral("2024-03-05"), sql), EncodeDate(2024, 3, 5));

    // Two-digit years fall into the window before and after the current year.
    const int year = QDate::currentDate().year();
    // Written with two digits and a leading zero if needed, as a year such as 2105 would otherwise
    // give a single digit. For 2024 this is "1/2/34", expected to mean 2034.
    const QString later = QStringLiteral("1/2/%1").arg((year + 10) % 100, 2, 10, QChar(u'0'));
    // The years 60 back and 40 ahead end in the same two digits: for 2024 they are 1964 and 2064,
    // both "64". The check below expects the one ahead, because 60 years back lies outside the
    // window.
    const QString earlier =
        QStringLiteral("1/2/%1").arg((year - 60 + 100) % 100, 2, 10, QChar(u'0'));
    EXPECT_EQ(StrToDate(later), EncodeDate(year + 10, 1, 2));
    EXPECT_EQ(StrToDate(earlier), EncodeDate(year + 40, 1, 2));

    // Parts left out are zero, so "7" is seven o'clock. With a marker, 12 am is hour 0 and 12 PM
    // stays 12. Milliseconds may follow either a point or another colon.
    const struct
    {
        const char *Text;
        int H, N, S, MS;
    } times[] = {
        {"14:07", 14, 7, 0, 0},
        {"2:07:09 PM", 14, 7, 9, 0},
        {"12:30 am", 0, 30, 0, 0},
        {"12:30 PM", 12, 30, 0, 0},
        {"12:30:45.500", 12, 30, 45, 500},
        {"12:30:45:500", 12, 30, 45, 500},
        {"7", 7, 0, 0, 0},
    };
    for (const auto &c : times)
        EXPECT_DOUBLE_EQ(StrToTime(QString::fromUtf8(c.Text)), EncodeTime(c.H, c.N, c.S, c.MS))
            << c.Text;

    // None of these is a time or a date with time, so one list serves both functions. "13:00 PM"
    // fails because a marker limits the hour to 12, and "1:2:3:4:5" has one part more than hours
    // to milliseconds.
    for (const char *text : {"25:00", "abc", "12:", "13:00 PM", "1:2:3:4:5", "2/30/2024"}) {
        TDateTime value;
        EXPECT_FALSE(TryStrToTime(QString::fromUtf8(text), value)) << text;
        EXPECT_FALSE(TryStrToDateTime(QString::fromUtf8(text), value)) << text;
    }
    EXPECT_EQ(RaisedMessage<EConvertError>([] { StrToDate(QStringLiteral("2/30/2024")); }),
              QStringLiteral("'2/30/2024' is not a valid date"));
    EXPECT_EQ(RaisedMessage<EConvertError>([] { StrToTime(QStringLiteral("x")); }),
              QStringLiteral("'x' is not a valid time"));
    // The message quotes the entire input although its date part is valid, and each of the three
    // functions words its message for the kind it expects.
    EXPECT_EQ(RaisedMessage<EConvertError>([] { StrToDateTime(QStringLiteral("3/5/2024 x")); }),
              QStringLiteral("'3/5/2024 x' is not a valid date and time"));

    EXPECT_DOUBLE_EQ(StrToDateTime(QStringLiteral("03/05/2024 14:07:09")),
                     EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 0));
    // Either half may be missing: a date alone gets midnight, and a time alone below falls on day
    // 0.
    EXPECT_DOUBLE_EQ(StrToDateTime(QStringLiteral("3/5/2024")), EncodeDate(2024, 3, 5));
    EXPECT_DOUBLE_EQ(StrToDateTime(QStringLiteral("14:07")), EncodeTime(14, 7, 0, 0));
    // Date and time must be joined by the rule ComposeDateTime follows, since adding 0.25 to -1
    // would give -0.75.
    EXPECT_DOUBLE_EQ(StrToDateTime(QStringLiteral("12/29/1899 06:00")), -1.25);
}

TEST(SysUtilsDateTime, WrittenAndReadBack)
{
    // Dates as a stored text writes them: mm/dd/yyyy hh:mm:ss:z.
    TFormatSettings settings;
    settings.ShortDateFormat = QStringLiteral("mm/dd/yyyy");
    // "mm" means minutes here because it follows "hh"; the same letters in the date format above
    // mean the month.
    settings.LongTimeFormat = QStringLiteral("hh:mm:ss:z");
    const TDateTime value = EncodeDate(2024, 3, 5) + EncodeTime(12, 30, 45, 500);
    const QString text = DateTimeToStr(value, settings);
    EXPECT_EQ(text, QStringLiteral("03/05/2024 12:30:45:500"));
    // 1e-9 of a day is under a tenth of a millisecond, so the tolerance allows for floating-point
    // noise but would catch a lost or shifted millisecond.
    EXPECT_NEAR(StrToDateTime(text, settings), value, 1e-9);
    EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 3, 5), settings), QStringLiteral("03/05/2024"));
}

// ---------------------------------------------------------------------------
// Settings of Qt locales

TEST(SysUtilsSettings, LocaleSettings)
{
    // The expected values come from the locale data built into Qt, so a Qt update may change them.
    // The short date holds "/" with the real separator in DateSeparator, matching how
    // FormatDateTime reads a picture.
    const TFormatSettings german = LocaleFormatSettings(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(german.DecimalSeparator, u',');
    EXPECT_EQ(german.ThousandSeparator, u'.');
    EXPECT_EQ(german.DateSeparator, u'.');
    EXPECT_EQ(german.ShortDateFormat, QStringLiteral("dd/mm/yy"));
    // Month names are indexed from 0 for January, so 2 is March; day names below start at 0 with
    // Sunday, one less than the number DayOfWeek returns.
    EXPECT_EQ(german.LongMonthNames[2], QStringLiteral("M\u00e4rz"));
    EXPECT_EQ(german.LongDayNames[0], QStringLiteral("Sonntag"));
    EXPECT_EQ(german.CurrencyString, QStringLiteral("\u20ac"));
    EXPECT_EQ(FormatFloat(QStringLiteral("#,##0.00"), 1234.5, german), QStringLiteral("1.234,50"));

    const TFormatSettings us =
        LocaleFormatSettings(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(us.ShortDateFormat, QStringLiteral("m/d/yy"));
    EXPECT_EQ(us.LongDateFormat, QStringLiteral("dddd, mmmm d, yyyy"));
    // Minutes must be written "nn" and the marker "ampm": Qt's own format letters have other
    // meanings in these pictures, as Qt tells months from minutes by case.
    EXPECT_EQ(us.ShortTimeFormat, QStringLiteral("h:nn ampm"));
    EXPECT_EQ(us.NegCurrFormat, 0);
}

TEST(SysUtilsSettings, LocaleSettingsRenderAsTheLocale)
{
    const QDateTime moment(QDate(2024, 3, 5), QTime(14, 7, 9));
    const TDateTime value = QDateTimeToDateTime(moment);
    // Qt's currency texts may hold no-break spaces (U+00A0, U+202F) and a true minus sign (U+2212)
    // where FloatToStrF writes plain ones. The text is taken by value because replace() changes it
    // in place.
    const auto plain = [](QString s) {
        return s.replace(QChar(0x00A0), u' ')
            .replace(QChar(0x202F), u' ')
            .replace(QChar(0x2212), u'-');
    };
    for (const QLocale &locale :
         {QLocale(QLocale::German, QLocale::Germany),
          QLocale(QLocale::English, QLocale::UnitedStates),
          QLocale(QLocale::French, QLocale::France), QLocale(QLocale::Japanese, QLocale::Japan),
          QLocale(QLocale::Swedish, QLocale::Sweden)}) {
        const TFormatSettings settings = LocaleFormatSettings(locale);
        const std::string name = locale.name().toStdString();
        // QLocale's own output is the expected value, so the converted pictures are tested by what
        // they produce and no text per language has to be kept here.
        EXPECT_EQ(FormatDateTime(settings.ShortDateFormat, value, settings),
                  locale.toString(moment.date(), QLocale::ShortFormat))
            << name;
        EXPECT_EQ(FormatDateTime(settings.LongDateFormat, value, settings),
                  locale.toString(moment.date(), QLocale::LongFormat))
            << name;
        EXPECT_EQ(FormatDateTime(settings.ShortTimeFormat, value, settings),
                  locale.toString(moment.time(), QLocale::ShortFormat))
            << name;
        // Both signs are needed because CurrencyFormat and NegCurrFormat are separate settings.
        // Two decimals are passed to both sides, so the yen is compared on equal terms although it
        // is normally written without any.
        for (double amount : {1234.5, -1234.5})
            EXPECT_EQ(FloatToStrF(amount, ffCurrency, 15, 2, settings),
                      plain(locale.toCurrencyString(amount, settings.CurrencyString, 2)))
                << name << " " << amount;
    }
}
