/*
 * Writes text as SQL string literals and reads the inside of an E'...' literal back into plain
 * text. The writer appends to a string the caller holds, and the form that returns a new string
 * runs the same code on an empty one. The reader walks the literal once with a single position,
 * which the digit reader moves along too.
 */
#include "sql/sqlstring.h"

#include "rtl/text/textappend.h"

void AppendSQLString(QString &Out, QStringView Text, QChar Quote, TSQLStringForm Form)
{
    // Only a text with a backslash needs the E form: in Escaped form with ' as Quote, a\b becomes
    // E'a\\b', while it's becomes 'it''s'.
    if (Form == TSQLStringForm::Plain || !Text.contains(u'\\')) {
        AppendQuotedText(Out, Text, Quote);
        return;
    }
    Out.reserve(Out.size() + Text.size() + 8);
    Out += u'E';
    Out += Quote;
    for (const QChar C : Text) {
        if (C == Quote || C == u'\\')
            Out += C;
        Out += C;
    }
    Out += Quote;
}

QString SQLString(QStringView Text, QChar Quote, TSQLStringForm Form)
{
    QString Result;
    AppendSQLString(Result, Text, Quote, Form);
    return Result;
}

namespace {

// The value of a digit of a base up to 16; 16 for no digit.
int DigitValue(QChar C)
{
    const char16_t c = C.toLower().unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return 16;
}

// The value of up to Max digits of Base at Pos, which passes over them.
char32_t ReadCode(QStringView Text, qsizetype &Pos, int Base, int Max)
{
    char32_t code = 0;
    // Ends at the first character that is no digit of Base, so \x4g gives 4 and leaves g to be
    // read as text.
    for (int n = 0; n < Max && Pos < Text.size(); ++n, ++Pos) {
        const int digit = DigitValue(Text[Pos]);
        if (digit >= Base)
            break;
        code = code * char32_t(Base) + char32_t(digit);
    }
    return code;
}

} // namespace

QString EscapedSQLStringText(QStringView Literal)
{
    QString text;
    qsizetype pos = Literal.indexOf(u'\'');
    if (pos < 0)
        return text;
    ++pos;
    const qsizetype size = Literal.size();
    while (pos < size) {
        const QChar c = Literal[pos++];
        if (c == u'\'') {
            if (pos < size && Literal[pos] == u'\'') {
                text += c;
                ++pos;
                continue;
            }
            break;
        }
        // A backslash that ends Literal has nothing to escape and is kept.
        if (c != u'\\' || pos >= size) {
            text += c;
            continue;
        }
        const QChar e = Literal[pos++];
        // \b \f \n \r \t: the control characters of those letters.
        static const QString letters = QStringLiteral("bfnrt");
        static const QString controls = QStringLiteral("\b\f\n\r\t");
        if (const qsizetype control = letters.indexOf(e); control >= 0) {
            text += controls[control];
        } else if (e == u'x' || e == u'u' || e == u'U') {
            const char32_t code = ReadCode(Literal, pos, 16, e == u'x' ? 2 : e == u'u' ? 4 : 8);
            text += QString::fromUcs4(&code, 1);
        } else if (e >= u'0' && e <= u'7') {
            // The first digit was already taken as e, so Pos steps back for ReadCode to count it:
            // \101 gives 65, an A.
            --pos;
            text += QChar(ReadCode(Literal, pos, 8, 3));
        } else {
            text += e;
        }
    }
    return text;
}
