/*
 * Cuts an expression's text into tokens, one per NextToken call. FToken is both the last result
 * and the cursor: the next scan starts where its EndPos says. Scan tests for whitespace and
 * comments first and symbols last, and what fits nothing becomes a one-character token. Symbols
 * and keywords are found by binary search, so their tables must be sorted. A number that does not
 * convert throws EConvertError.
 */
#include "data/expr/lexer.h"

#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"

#include <algorithm>

namespace {

const QString SInvalidInteger = QStringLiteral("'%1' is not a valid integer value");
const QString SInvalidFloat = QStringLiteral("'%1' is not a valid floating point value");

// FindEntry relies on this order. The sort is not stable, so if a text occurs twice it is open
// which Id wins.
TLexerTable Sorted(TLexerTable Table)
{
    std::sort(Table.begin(), Table.end(),
              [](const auto &A, const auto &B) { return A.first < B.first; });
    return Table;
}

bool IsDigit(QChar C)
{
    return C >= u'0' && C <= u'9';
}

bool IsWordStart(QChar C)
{
    return (C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z') || C == u'_';
}

} // namespace

const TLexerTable &TLexer::DefaultSymbols()
{
    static const TLexerTable symbols = Sorted({
        {"+", tiPlus},
        {"-", tiMinus},
        {"*", tiMultiply},
        {"/", tiDivide},
        {"(", tiOpen},
        {"=", tiEqual},
        {">", tiGreater},
        {"<", tiLess},
        {">=", tiGreaterEqual},
        {"<=", tiLessEqual},
        {"<>", tiNotEqual},
        {")", tiClose},
        {".", tiDot},
        {",", tiComma},
        {"||", tiConcat},
    });
    return symbols;
}

const TLexerTable &TLexer::DefaultKeywords()
{
    // Scan looks words up in upper case, so an entry with lower-case letters would never match.
    static const TLexerTable keywords = Sorted({
        {"OR", tiOr},
        {"AND", tiAnd},
        {"NOT", tiNot},
        {"TRUE", tiTrue},
        {"FALSE", tiFalse},
        {"NULL", tiNull},
        {"IS", tiIs},
        {"LIKE", tiLike},
    });
    return keywords;
}

TLexer::TLexer(const QString &Text, int Options)
    : TLexer(Text, Options, DefaultSymbols(), DefaultKeywords())
{}

TLexer::TLexer(const QString &Text, int Options, const TLexerTable &Symbols,
               const TLexerTable &Keywords)
    : FText(Text), FOptions(Options), FSymbols(Sorted(Symbols)), FKeywords(Sorted(Keywords))
{}

void TLexer::Reset()
{
    // The default EndPos of 1 sends the next scan back to index 0.
    FToken = TToken();
    FLineStart = 1;
}

int TLexer::FindEntry(const TLexerTable &Table, const QString &Text)
{
    const auto it =
        std::lower_bound(Table.begin(), Table.end(), Text,
                         [](const auto &Entry, const QString &Key) { return Entry.first < Key; });
    return it != Table.end() && it->first == Text ? int(it - Table.begin()) : -1;
}

const TToken &TLexer::NextToken()
{
    int pos = FToken.EndPos - 1;
    // Skipped text leaves FToken untouched, so until a token is found only pos records the
    // progress. The returned reference is to FToken, which the next call overwrites.
    while (!Scan(pos)) {
    }
    return FToken;
}

bool TLexer::Scan(int &Pos)
{
    const int length = int(FText.size());
    const int start = Pos;
    auto finish = [&](TTokenKind Kind, const TVariant &Value, int Id = tiNone) {
        FToken.Kind = Kind;
        FToken.Value = Value;
        FToken.Id = Id;
        FToken.StartPos = start + 1;
        FToken.EndPos = Pos + 1;
        FToken.LineStart = FLineStart;
        return true;
    };
    if (Pos >= length)
        return finish(ttEnd, TVariant(QString()));
    const QChar c = FText.at(Pos);
    if (c.unicode() <= 32) {
        while (Pos < length && FText.at(Pos).unicode() <= 32) {
            const QChar w = FText.at(Pos++);
            // For CR LF the LF corrects what the CR set: with the CR at index 1 and the LF at
            // index 2, FLineStart becomes 3 and then 4.
            if (w == u'\r' || w == u'\n')
                FLineStart = Pos + 1;
        }
        if (FOptions & loSkipWhitespace)
            return false;
        return finish(ttWhitespace, TVariant(FText.mid(start, Pos - start)));
    }
    // Must precede the symbols, or "--" would come out as two minus signs.
    if (FText.mid(Pos, 2) == QLatin1String("--") || FText.mid(Pos, 2) == QLatin1String("/*")) {
        if (FText.at(Pos) == u'-') {
            const int cr = int(FText.indexOf(u'\r', Pos));
            Pos = cr < 0 ? length : cr + 1;
            if (cr >= 0 && Pos < length && FText.at(Pos) == u'\n')
                ++Pos;
            if (cr >= 0)
                FLineStart = Pos + 1;
        } else {
            // Searching from Pos + 2 keeps the opening star from also serving as the closing one.
            const int close = int(FText.indexOf(QLatin1String("*/"), Pos + 2));
            Pos = close < 0 ? length : close + 2;
        }
        if (FOptions & loSkipComments)
            return false;
        return finish(ttComment, TVariant(FText.mid(start, Pos - start)));
    }
    if (c == u'\'') {
        const int close = int(FText.indexOf(c, Pos + 1));
        Pos = close < 0 ? length : close + 1;
        if (FOptions & loKeepQuotes)
            return finish(ttString, TVariant(FText.mid(start, Pos - start)));
        // For 'ab' at index 0, close is 3 and two characters from index 1 are taken; without a
        // closing quote the value is the rest of the text.
        const int end = close < 0 ? length : close;
        return finish(ttString, TVariant(FText.mid(start + 1, end - start - 1)));
    }
    if (c == u'"' || c == u'[') {
        const QChar closing = c == u'[' ? QChar(u']') : c;
        const int close = int(FText.indexOf(closing, Pos + 1));
        Pos = close < 0 ? length : close + 1;
        if (FOptions & loStripIdentDelimiters) {
            const int end = close < 0 ? length : close;
            const TVariant value(FText.mid(start + 1, end - start - 1));
            finish(ttIdentifier, value);
            // Only StartPos moves past the delimiter; EndPos must stay behind the closing one,
            // where the next scan begins.
            FToken.StartPos = start + 2;
            return true;
        }
        return finish(ttIdentifier, TVariant(FText.mid(start, Pos - start)));
    }
    if (IsDigit(c)) {
        const int fraction = ScanNumber(Pos);
        const QString text = FText.mid(start, Pos - start);
        if (fraction < 0) {
            bool ok = false;
            // The value has to fit an int: 2147483647 passes and 2147483648 throws.
            const int value = text.toInt(&ok);
            if (!ok)
                throw EConvertError(SInvalidInteger.arg(text));
            return finish(ttNumber, TVariant(value));
        }
        if (fraction == 0)
            throw EConvertError(SInvalidFloat.arg(text));
        const double value = text.toDouble();
        // So 1.25 becomes a currency value and 1.23456, with five fraction digits, a double; "1."
        // has thrown above.
        if (fraction <= 4)
            return finish(ttNumber, TVariant::FromCurrency(value));
        return finish(ttNumber, TVariant(value));
    }
    if (IsWordStart(c)) {
        while (Pos < length && (IsWordStart(FText.at(Pos)) || IsDigit(FText.at(Pos))))
            ++Pos;
        const QString word = FText.mid(start, Pos - start);
        const QString upper = word.toUpper();
        const QString value = (FOptions & loUpperCaseWords) ? upper : word;
        // Keywords match in any case, while the token keeps the spelling typed unless
        // loUpperCaseWords is set.
        const int keyword = FindEntry(FKeywords, upper);
        if (keyword >= 0)
            return finish(ttKeyword, TVariant(value), FKeywords.at(keyword).second);
        return finish(ttIdentifier, TVariant(value));
    }
    // The longest symbol that the text continues with.
    qsizetype longest = 0;
    for (const auto &entry : std::as_const(FSymbols))
        longest = qMax(longest, entry.first.size());
    for (int size = int(longest); size >= 1; --size) {
        // The longest size goes first so that "<=" is not read as "<" and "=". Near the end mid
        // would return a shorter text, which could match while Pos moved by the full size; the
        // length test prevents that.
        const int symbol = Pos + size <= length ? FindEntry(FSymbols, FText.mid(Pos, size)) : -1;
        if (symbol >= 0) {
            Pos += size;
            return finish(ttSymbol, TVariant(FSymbols.at(symbol).first),
                          FSymbols.at(symbol).second);
        }
    }
    ++Pos;
    return finish(ttChar, TVariant(QString(c)));
}

// Moves Pos past the digits and an optional fraction; the number of fraction
// digits, or -1 without a point.
int TLexer::ScanNumber(int &Pos)
{
    const int length = int(FText.size());
    while (Pos < length && IsDigit(FText.at(Pos)))
        ++Pos;
    if (Pos >= length || FText.at(Pos) != u'.')
        return -1;
    // For "12.50" point is 3 and Pos ends at 5, giving 2.
    const int point = ++Pos;
    while (Pos < length && IsDigit(FText.at(Pos)))
        ++Pos;
    return Pos - point;
}
