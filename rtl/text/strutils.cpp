// Text routines of rtl/text/sysutils.h: comparison, case, trimming, quoting,
// searching, replacing, line breaks and wrapping.
#include "rtl/text/asciicase.h"
#include "rtl/text/memorybudget.h"
#include "rtl/text/sysutils.h"
#include "rtl/text/textappend.h"

#include <QUuid>
#include <algorithm>

namespace {

bool IsAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Digits are allowed here but not at the start of a name, which IsValidIdent tests with
// IsAsciiLetter.
bool IsIdentChar(QChar c)
{
    return IsAsciiLetter(c) || c == u'_' || (c >= u'0' && c <= u'9');
}

// Compares character by character after Map; the difference of the first
// unequal pair, else of the lengths.
template <typename Map> int CompareMapped(const QString &S1, const QString &S2, Map map)
{
    const qsizetype n = qMin(S1.size(), S2.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int d = int(map(S1[i].unicode())) - int(map(S2[i].unicode()));
        if (d != 0)
            return d;
    }
    // One text begins with the other, so the shorter sorts first: "ab" against "abc" gives -1.
    return int(S1.size() - S2.size());
}

// S with every character mapped; S itself, shared, when none changes.
template <typename Map> QString MapChars(const QString &S, Map map)
{
    const auto changes = [&map](QChar c) { return map(c.unicode()) != c.unicode(); };
    // Looks for the first character to change before anything is copied.
    const qsizetype first = std::find_if(S.begin(), S.end(), changes) - S.begin();
    if (first == S.size())
        return S;
    QString result = S;
    // The call of begin() gives result its own copy of the data, so S stays unchanged. Characters
    // before first need no mapping.
    for (auto c = result.begin() + first; c != result.end(); ++c)
        *c = QChar(map(c->unicode()));
    return result;
}

} // namespace

int CompareStr(const QString &S1, const QString &S2)
{
    // Orders by the plain UTF-16 values, without regard to language: "B" (66) comes before "a"
    // (97).
    return CompareMapped(S1, S2, [](char16_t c) { return c; });
}

int CompareText(const QString &S1, const QString &S2)
{
    return CompareMapped(S1, S2, AsciiUpper);
}

bool SameStr(const QString &S1, const QString &S2)
{
    return S1 == S2;
}

bool SameText(const QString &S1, const QString &S2)
{
    return CompareText(S1, S2) == 0;
}

int AnsiCompareStr(const QString &S1, const QString &S2)
{
    // Case only breaks ties, so "a" sorts before "B" although its code is higher.
    const int folded = AnsiCompareText(S1, S2);
    if (folded != 0)
        return folded;
    // Same letters: the lower-case form sorts first.
    return -QString::compare(S1, S2, Qt::CaseSensitive);
}

int AnsiCompareText(const QString &S1, const QString &S2)
{
    return QString::compare(S1, S2, Qt::CaseInsensitive);
}

bool AnsiSameStr(const QString &S1, const QString &S2)
{
    return S1 == S2;
}

// Compares ASCII without a call into Qt, and hands over to Qt's folding at the first differing
// pair that holds another character.
bool AnsiSameText(QStringView S1, QStringView S2)
{
    const qsizetype size = S1.size();
    if (size != S2.size())
        return false;
    const char16_t *a = S1.utf16();
    const char16_t *b = S2.utf16();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t x = a[i];
        const char16_t y = b[i];
        if (x == y)
            continue;
        // Or-ing the two tests both at once: the result reaches 0x80 when at least one of them
        // does.
        if ((x | y) >= 0x80) {
            // Qt folds the rest, from the start of this character (a
            // surrogate pair is folded whole). Other characters may fold
            // to ASCII letters (the Kelvin sign).
            const qsizetype from = i > 0 && QChar::isHighSurrogate(a[i - 1]) ? i - 1 : i;
            // All characters before this place have matched already, so only the rest is compared.
            return S1.sliced(from).compare(S2.sliced(from), Qt::CaseInsensitive) == 0;
        }
        // ASCII letters differ from their other case only in the bit 0x20: "A" is 0x41 and "a" is
        // 0x61. The range test is needed because "@" (0x40) and "`" (0x60) differ in the same bit
        // but are no letters.
        const char16_t lower = x | 0x20;
        if (lower != (y | 0x20) || lower < u'a' || lower > u'z')
            return false;
    }
    return true;
}

QString AnsiCaseFolded(const QString &S)
{
    const char16_t *text = reinterpret_cast<const char16_t *>(S.utf16());
    const qsizetype size = S.size();
    // The size stands for "no capital found".
    qsizetype firstUpper = size;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i];
        // One character outside ASCII sends the whole text to Qt.
        if (c >= 0x80)
            return S.toCaseFolded();
        if (c >= u'A' && c <= u'Z' && firstUpper == size)
            firstUpper = i;
    }
    // Nothing to fold, so the text comes back shared, without a copy.
    if (firstUpper == size)
        return S;
    // The new text isn't filled first, so the loop has to write every position, unchanged
    // characters included.
    QString folded(size, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(folded.data());
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i];
        out[i] = c >= u'A' && c <= u'Z' ? char16_t(c | 0x20) : c;
    }
    return folded;
}

QString UpperCase(const QString &S)
{
    return MapChars(S, AsciiUpper);
}

QString LowerCase(const QString &S)
{
    return MapChars(S, AsciiLower);
}

QString AnsiUpperCase(const QString &S)
{
    // Uses Unicode rules, by which the length can change: "ß" becomes "SS". UpperCase maps one
    // character to one and keeps it.
    return S.toUpper();
}

QString AnsiLowerCase(const QString &S)
{
    return S.toLower();
}

QString Trim(const QString &S)
{
    qsizetype begin = 0;
    qsizetype end = S.size();
    // Everything up to the blank counts, so tabs, line breaks and other control characters go too,
    // but a no-break space stays. The test against end stops the loop in a text of blanks only.
    while (begin < end && S[begin] <= u' ')
        ++begin;
    while (end > begin && S[end - 1] <= u' ')
        --end;
    // Most texts have nothing to trim: they come back shared, without a copy.
    if (begin == 0 && end == S.size())
        return S;
    return S.mid(begin, end - begin);
}

QString TrimLeft(const QString &S)
{
    qsizetype i = 0;
    while (i < S.size() && S[i] <= u' ')
        ++i;
    // For a text of blanks only, i equals the size and the result is empty.
    return S.mid(i);
}

QString TrimRight(const QString &S)
{
    qsizetype n = S.size();
    while (n > 0 && S[n - 1] <= u' ')
        --n;
    return S.left(n);
}

QString QuotedStr(const QString &S)
{
    return AnsiQuotedStr(S, u'\'');
}

QString AnsiQuotedStr(const QString &S, QChar Quote)
{
    // Each quote inside is doubled and two stand around the text: "it's" needs 4 + 2 + 1 = 7
    // characters.
    const qsizetype quotes = S.count(Quote);
    ReserveText(S.size() + 2 + quotes);
    QString result;
    result.reserve(S.size() + 2 + quotes);
    AppendQuotedText(result, S, Quote);
    return result;
}

// Pos must be the index of the opening quote, which isn't checked, and is moved behind the closing
// one. For 'a''b'x and Pos 0 the result is a'b and Pos becomes 6. Without a closing quote the rest
// of the text is taken. Closed may be null.
QString AnsiExtractQuotedStr(const QString &S, qsizetype &Pos, QChar Quote, bool *Closed)
{
    QString result;
    bool closed = false;
    qsizetype i = Pos + 1;
    while (i < S.size()) {
        if (S[i] != Quote) {
            // This branch and the next move i themselves, because a doubled quote takes two
            // places.
            result += S[i++];
        } else if (i + 1 < S.size() && S[i + 1] == Quote) {
            result += Quote;
            i += 2;
        } else {
            closed = true;
            ++i;
            break;
        }
    }
    Pos = i;
    if (Closed)
        *Closed = closed;
    return result;
}

QString AnsiExtractQuotedStr(QString &S, QChar Quote)
{
    // Without an opening quote the result is empty and S keeps its text.
    if (S.isEmpty() || S[0] != Quote)
        return QString();
    qsizetype next = 0;
    const QString result = AnsiExtractQuotedStr(S, next, Quote);
    // Cuts off what was read, so that the next call goes on behind it. An unclosed text uses up
    // all of S.
    S.remove(0, next);
    return result;
}

QString AnsiDequotedStr(const QString &S, QChar Quote)
{
    if (S.isEmpty() || S[0] != Quote)
        return S;
    qsizetype next = 0;
    bool closed;
    const QString result = AnsiExtractQuotedStr(S, next, Quote, &closed);
    // Text behind the closing quote is dropped, but a text that is never closed comes back as it
    // was, opening quote included.
    return closed ? result : S;
}

QString StringReplace(const QString &S, const QString &OldPattern, const QString &NewPattern,
                      TReplaceFlags Flags)
{
    // With an empty pattern the counting loop below would never move forward.
    if (OldPattern.isEmpty())
        return S;
    const Qt::CaseSensitivity cs =
        Flags.testFlag(rfIgnoreCase) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    if (Flags.testFlag(rfReplaceAll)) {
        // Under a script's budget the length of the result is known before
        // any of it is made; elsewhere the text is searched only once.
        if (CurrentMemoryBudget()) {
            qsizetype count = 0;
            // Steps over the whole match, so that matches don't overlap: "aa" is found once in
            // "aaa".
            for (qsizetype at = S.indexOf(OldPattern, 0, cs); at >= 0;
                 at = S.indexOf(OldPattern, at + OldPattern.size(), cs))
                ++count;
            if (count == 0)
                return S;
            // The difference is signed, as the text may shrink. For 10 characters, 3 matches and a
            // change from 2 to 5 characters, the length is 10 + 3 * 3 = 19.
            ReserveText(S.size() + count * (qint64(NewPattern.size()) - OldPattern.size()));
        }
        // The replacement works on a copy, so the caller's text stays as it is.
        return QString(S).replace(OldPattern, NewPattern, cs);
    }
    const qsizetype at = S.indexOf(OldPattern, 0, cs);
    if (at < 0)
        return S;
    ReserveText(S.size() - OldPattern.size() + NewPattern.size());
    return QString(S).replace(at, OldPattern.size(), NewPattern);
}

int Pos(const QString &SubStr, const QString &S)
{
    return PosEx(SubStr, S, 1);
}

int PosEx(const QString &SubStr, const QString &S, int Offset)
{
    // Offset counts from 1. An empty SubStr is never found here, though Qt would find it at once.
    if (SubStr.isEmpty() || Offset < 1 || Offset > S.size())
        return 0;
    // Qt's -1 for no match becomes 0, and an index from 0 becomes a position from 1: "b" in "abc"
    // gives 2.
    return int(S.indexOf(SubStr, Offset - 1)) + 1;
}

int AnsiPos(const QString &SubStr, const QString &S)
{
    return Pos(SubStr, S);
}

QString Copy(const QString &S, int Index, int Count)
{
    // Count isn't shortened when Index is raised, so index 0 and count 2 of "abc" give "ab".
    if (Index < 1)
        Index = 1;
    if (Count <= 0 || Index > S.size())
        return QString();
    // A Count that reaches past the end gives what is there.
    return S.mid(Index - 1, Count);
}

int LastDelimiter(const QString &Delimiters, const QString &S)
{
    // Searches from the end. For "a/b.c" and the delimiters "/." the result is 4, the position of
    // the dot counted from 1.
    for (qsizetype i = S.size() - 1; i >= 0; --i)
        if (Delimiters.contains(S[i]))
            return int(i + 1);
    return 0;
}

bool IsDelimiter(const QString &Delimiters, const QString &S, int Index)
{
    // The bounds are tested first, so S is never read outside its length.
    return Index >= 1 && Index <= S.size() && Delimiters.contains(S[Index - 1]);
}

QString StringOfChar(QChar Ch, int Count)
{
    if (Count <= 0)
        return QString();
    ReserveText(Count);
    return QString(Count, Ch);
}

bool IsValidIdent(const QString &Ident, bool AllowDots)
{
    // True at the beginning and after each dot, where a letter or an underscore must follow.
    bool atStart = true;
    for (QChar c : Ident) {
        // A dot at the beginning or after another dot doesn't enter here and is refused below.
        if (AllowDots && c == u'.' && !atStart) {
            atStart = true;
            continue;
        }
        if (atStart ? !(IsAsciiLetter(c) || c == u'_') : !IsIdentChar(c))
            return false;
        atStart = false;
    }
    // Refuses the empty text and one that ends with a dot.
    return !atStart;
}

QString AdjustLineBreaks(const QString &S, TTextLineBreakStyle Style)
{
    const QString lineBreak = Style == tlbsCRLF ? sLineBreak : QStringLiteral("\n");
    // The length of the result first: each lone CR or LF may grow by one.
    qint64 length = S.size();
    for (qsizetype i = 0; i < S.size(); ++i) {
        const QChar c = S[i];
        if (c == u'\r' || c == u'\n') {
            // CR LF and LF CR both count as one break. The second loop must pair them in the same
            // way, or the length reserved would be wrong.
            const bool pair = i + 1 < S.size() && S[i + 1] == (c == u'\r' ? u'\n' : u'\r');
            // With "\n" as the new break, "a\r\nb" goes from 4 to 4 + 1 - 2 = 3 characters.
            length += lineBreak.size() - (pair ? 2 : 1);
            i += pair ? 1 : 0;
        }
    }
    ReserveText(length);
    QString result;
    result.reserve(length);
    for (qsizetype i = 0; i < S.size(); ++i) {
        const QChar c = S[i];
        if (c == u'\r' || c == u'\n') {
            const QChar pair = c == u'\r' ? u'\n' : u'\r';
            if (i + 1 < S.size() && S[i + 1] == pair)
                ++i;
            result += lineBreak;
        } else {
            result += c;
        }
    }
    return result;
}

QString WrapText(const QString &Line, const QString &BreakStr, const QString &BreakChars,
                 int MaxCol)
{
    const auto isQuote = [](QChar c) { return c == u'\'' || c == u'"'; };
    const auto isSkipped = [&](QChar c) {
        return BreakChars.contains(c) || c == u'\r' || c == u'\n';
    };
    QString result;
    // The characters from lineStart up to i form the current line and aren't in the result yet;
    // everything before lineStart has been written or dropped.
    qsizetype lineStart = 0;   // start of the current output line in Line
    qsizetype breakAfter = -1; // last break character of the current line
    QChar quote;               // open quote, null when outside quotes
    qsizetype i = 0;
    while (i < Line.size()) {
        const QChar c = Line[i];
        // Inside quotes nothing but the closing quote is looked for, so quoted text is never
        // broken, even when it runs past MaxCol.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (isQuote(c)) {
            quote = c;
        } else if (!BreakStr.isEmpty() && Line.mid(i, BreakStr.size()) == BreakStr) {
            // A break already present ends the line as it is.
            i += BreakStr.size();
            AppendReserved(result, QStringView(Line).mid(lineStart, i - lineStart));
            // Counting of columns starts again behind the break that was found.
            lineStart = i;
            breakAfter = -1;
            continue;
        } else if (BreakChars.contains(c)) {
            breakAfter = i;
        }
        ++i;
        // With MaxCol 5, "aaa bbb" is too long once i is 6, and the last break character is at 3:
        // "aaa " is written with its blank, and the next line starts at 4. A word without a break
        // character stays whole however long it is.
        if (quote.isNull() && i - lineStart > MaxCol && breakAfter > lineStart) {
            AppendReserved(result, QStringView(Line).mid(lineStart, breakAfter + 1 - lineStart));
            qsizetype next = breakAfter + 1;
            // Further break characters and line ends are dropped, so that the new line doesn't
            // begin with them.
            while (next < Line.size() && isSkipped(Line[next]))
                ++next;
            // No break is written when nothing follows, which avoids an empty last line.
            if (next < Line.size())
                AppendReserved(result, BreakStr);
            lineStart = next;
            // What was scanned behind the break isn't scanned again: breakAfter was the last break
            // character, so none lies between it and i.
            i = qMax(i, next);
            breakAfter = -1;
        }
    }
    // Writes the last line, which had no reason to be broken.
    AppendReserved(result, QStringView(Line).mid(lineStart));
    return result;
}

QString WrapText(const QString &Line, int MaxCol)
{
    return WrapText(Line, sLineBreak, QStringLiteral(" -\t"), MaxCol);
}

QString CreateGUIDString()
{
    // Qt writes the hexadecimal digits in lower case, so they are raised here.
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}
