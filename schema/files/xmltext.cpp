/*
 * Converts text to and from the 7-bit form used between XML tags, and tidies blanks in text
 * already read. Both encoders share one loop and differ only in whether a surrogate pair is taken
 * as one character. The decoder is a single forward scan that reports no errors: what it cannot
 * decode stays as literal text. The functions keep no state between calls.
 */
#include "schema/files/xmltext.h"

namespace {

constexpr char32_t MaxCode = 0x10FFFF;

// Next is the index after the character, needed only for the blank rule. In "a", two blanks, "b"
// the first blank becomes "&#32;" and the second stays plain, so no run of plain blanks is left to
// be shortened.
bool MustEncode(const QString &Text, char32_t Code, qsizetype Next)
{
    if (Code == u' ')
        return Next >= Text.size() || Text.at(Next) == u' ';
    // The tokenizer reads a raw control character as a blank, so these survive only as numbers.
    // ">" stays plain because only "<" ends character data.
    return Code < 32 || Code == u'<' || Code == u'&' || Code >= 128;
}

// Encodes by code points, or by single UTF-16 code units when Units is set.
QString Encode(const QString &Text, bool Units)
{
    QString result;
    result.reserve(Text.size());
    for (qsizetype i = 0; i < Text.size();) {
        char32_t code = Text.at(i).unicode();
        qsizetype next = i + 1;
        // U+1F600 becomes "&#128512;" by code points but "&#55357;&#56832;" by units;
        // DecodeXmlText turns either into the same two code units.
        if (!Units && QChar::isHighSurrogate(code) && next < Text.size() &&
            Text.at(next).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(Text.at(i), Text.at(next));
            ++next;
        }
        if (MustEncode(Text, code, next))
            result += QStringLiteral("&#%1;").arg(quint32(code));
        else
            result += QStringView(Text).mid(i, next - i);
        i = next;
    }
    return result;
}

bool IsAsciiLetterOrDigit(QChar C)
{
    return (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z') || (C >= u'0' && C <= u'9');
}

// Characters that make up the name or number of a reference.
bool IsReferenceChar(QChar C)
{
    // Letters beyond the hexadecimal ones count too, so "&#65abc;" has the run "65abc", which is
    // no number, and stays undecoded.
    return IsAsciiLetterOrDigit(C) || C == u'-' || C == u'.' || C == u'_';
}

// The code of a numeric reference's run: decimal digits, or "x" and
// hexadecimal digits. False when the run is no such number or too large.
bool NumericCode(QStringView Run, char32_t &Code)
{
    int base = 10;
    if (Run.startsWith(u'x') || Run.startsWith(u'X')) {
        base = 16;
        Run = Run.mid(1);
    }
    if (Run.isEmpty())
        return false;
    quint64 value = 0;
    for (QChar c : Run) {
        const qsizetype digit = QStringView(u"0123456789abcdef").indexOf(c.toLower());
        if (digit < 0 || digit >= base)
            return false;
        value = value * base + digit;
        // Checking after each digit keeps value small, so a run of any length cannot overflow it.
        if (value > MaxCode)
            return false;
    }
    Code = char32_t(value);
    return true;
}

} // namespace

QString EncodeXmlText(const QString &Text)
{
    return Encode(Text, false);
}

QString EncodeXmlWideText(const QString &Text)
{
    return Encode(Text, true);
}

QString DecodeXmlText(const QString &Text, const TXmlEntityNames *Names)
{
    QString result;
    result.reserve(Text.size());
    const qsizetype n = Text.size();
    qsizetype i = 0;
    while (i < n) {
        if (Text.at(i) != u'&') {
            result += Text.at(i++);
            continue;
        }
        const bool numeric = i + 1 < n && Text.at(i + 1) == u'#';
        const qsizetype runStart = i + (numeric ? 2 : 1);
        qsizetype runEnd = runStart;
        while (runEnd < n && IsReferenceChar(Text.at(runEnd)))
            ++runEnd;
        const QStringView run = QStringView(Text).mid(runStart, runEnd - runStart);
        char32_t code = 0;
        bool decoded = false;
        if (numeric) {
            decoded = NumericCode(run, code);
        } else if (Names && !run.isEmpty()) {
            const auto found = Names->constFind(run.toString());
            decoded = found != Names->constEnd() && *found <= MaxCode;
            if (decoded)
                code = *found;
        }
        if (!decoded) {
            // Only the "&" is copied and the scan resumes right after it, so "&&#65;" still gives
            // "&A".
            result += u'&';
            ++i;
            continue;
        }
        if (QChar::requiresSurrogates(code)) {
            result += QChar(QChar::highSurrogate(code));
            result += QChar(QChar::lowSurrogate(code));
        } else {
            result += QChar(char16_t(code));
        }
        // The decoded character is not scanned again: "&#38;lt;" gives the text "&lt;", not "<".
        i = runEnd;
        if (i < n && Text.at(i) == u';')
            ++i;
    }
    return result;
}

QString RemoveExtraSpaces(const QString &Text)
{
    QString result;
    result.reserve(Text.size());
    for (QChar c : Text) {
        // A carriage return becomes a blank and a line feed is dropped, so CR LF yields one blank,
        // while a line feed alone joins its neighbours.
        if (c == u'\r')
            c = u' ';
        else if (c.unicode() < 32)
            continue;
        if (c == u' ' && (result.isEmpty() || result.back() == u' '))
            continue;
        result += c;
    }
    return result;
}

QString ReplaceHardSpaces(const QString &Text)
{
    QString result = Text;
    // RemoveExtraSpaces drops character 31 as a control character, so calling it first leaves
    // nothing to replace here.
    result.replace(QChar(31), u' ');
    return result;
}

QString ExtractUntilChars(const QString &Text, QStringView Chars, qsizetype &Pos)
{
    const qsizetype start = qBound(qsizetype(0), Pos, Text.size());
    qsizetype end = start;
    while (end < Text.size() && !Chars.contains(Text.at(end)))
        ++end;
    // The stopping character is not consumed; a caller that does not step over it gets an empty
    // string from the next call.
    Pos = end;
    return Text.mid(start, end - start);
}
