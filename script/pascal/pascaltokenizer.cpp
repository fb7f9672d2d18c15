// The tokenizer of the Pascal-syntax front end.
#include "script/pascal/pascalcompiler.h"

#include <QHash>

namespace {

// Splits the script text into the tokens that the grammar reads through Token and TokenText.
// NextToken skips blanks and comments, then chooses a reader by the first character, and each
// reader leaves Ch on the character after its token. Single characters become tokens under their
// own character code. The last comment stays in CommentText, where the compilation of the header
// picks it up.
const QHash<QString, int> &ReservedWords()
{
    using C = TDovPasCompiler;
    // Built once, on first use. The keys must be lower case because ReadIdentifier looks words up
    // in lower case.
    static const QHash<QString, int> words = {
        {QStringLiteral("procedure"), C::tkProcedure},
        {QStringLiteral("function"), C::tkFunction},
        {QStringLiteral("begin"), C::tkBegin},
        {QStringLiteral("end"), C::tkEndWord},
        {QStringLiteral("exit"), C::tkExit},
        {QStringLiteral("break"), C::tkBreak},
        {QStringLiteral("continue"), C::tkContinue},
        {QStringLiteral("if"), C::tkIf},
        {QStringLiteral("then"), C::tkThen},
        {QStringLiteral("else"), C::tkElse},
        {QStringLiteral("while"), C::tkWhile},
        {QStringLiteral("with"), C::tkEnd},
        {QStringLiteral("do"), C::tkDo},
        {QStringLiteral("repeat"), C::tkRepeat},
        {QStringLiteral("until"), C::tkUntil},
        {QStringLiteral("for"), C::tkFor},
        {QStringLiteral("to"), C::tkTo},
        {QStringLiteral("downto"), C::tkDownto},
        {QStringLiteral("try"), C::tkTry},
        {QStringLiteral("finally"), C::tkFinally},
        {QStringLiteral("except"), C::tkExcept},
        {QStringLiteral("raise"), C::tkRaise},
        {QStringLiteral("const"), C::tkConst},
        {QStringLiteral("in"), C::tkIn},
        {QStringLiteral("out"), C::tkOut},
        {QStringLiteral("var"), C::tkVar},
        {QStringLiteral("and"), C::tkAnd},
        {QStringLiteral("not"), C::tkNot},
        {QStringLiteral("or"), C::tkOr},
        {QStringLiteral("xor"), C::tkXor},
        {QStringLiteral("mod"), C::tkMod},
        {QStringLiteral("div"), C::tkDiv},
        {QStringLiteral("goto"), C::tkGoto},
        {QStringLiteral("true"), C::tkTrue},
        {QStringLiteral("false"), C::tkFalse},
        {QStringLiteral("null"), C::tkNull},
        {QStringLiteral("exception"), C::tkException},
    };
    return words;
}

int TwoCharOperator(QChar First, QChar Second)
{
    using C = TDovPasCompiler;
    // A character outside Latin-1 converts to 0 and so matches no operator.
    const char a = First.toLatin1();
    const char b = Second.toLatin1();
    if (a == '/' && b == '/')
        return C::tkLineComment;
    if (a == '(' && b == '*')
        return C::tkBlockComment;
    if (a == ':' && b == '=')
        return C::tkAssign;
    if (a == '>' && b == '=')
        return C::tkGreaterOrEqual;
    if (a == '<' && b == '=')
        return C::tkLessOrEqual;
    if (a == '<' && b == '>')
        return C::tkNotEqual;
    return 0;
}

bool IsIdentStart(QChar C)
{
    // Accepts ASCII letters, the underscore and the Latin-1 range from 192 to 255.
    const ushort code = C.unicode();
    return (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z') || code == '_' ||
           (code >= 192 && code <= 255);
}

bool IsDigit(QChar C)
{
    // ASCII digits only; QChar::isDigit would also accept the digits of other scripts.
    return C.unicode() >= '0' && C.unicode() <= '9';
}

} // namespace

void TDovPasCompiler::NextToken()
{
    // The string and identifier readers append to TokenText, so it must start empty. CommentText
    // is left alone here.
    TokenText.clear();
    Token = tkEnd;
    for (;;) {
        while (Ch == QLatin1Char(' ') || Ch == QLatin1Char('\t') || Ch == QLatin1Char('\n'))
            NextChar();
        // Runs with Ch on the first character after the blanks, and again after each skipped
        // comment.
        TDovCompiler::NextToken();
        const ushort c = Ch.unicode();
        if (c == 0)
            return;
        if (c == '\'') {
            ReadString();
            return;
        }
        if (c == '{') {
            CommentText.clear();
            NextChar();
            while (Ch != QLatin1Char('}')) {
                // An unclosed brace comment stops with an error, since the loop would otherwise
                // never find its end.
                if (Ch.unicode() == 0)
                    Error(ceUnexpectedEnd);
                CommentText += Ch;
                NextChar();
            }
            NextChar();
            continue;
        }
        if (IsDigit(Ch) || c == '#' || c == '$') {
            ReadNumber();
            return;
        }
        if (IsIdentStart(Ch)) {
            ReadIdentifier();
            return;
        }
        if (c == '@') {
            Token = tkAt;
            TokenText = Ch;
            NextChar();
            return;
        }
        if (c == '(' || c == '/' || c == ':' || c == '<' || c == '>') {
            const QString &text = Code->GetCode();
            // The next character (a carriage return is never part of an operator).
            const QChar next = Position <= text.size() ? text.at(Position - 1) : QChar(0);
            const int op = TwoCharOperator(Ch, next);
            if (op == tkBlockComment || op == tkLineComment) {
                if (ReadComment(op == tkBlockComment))
                    continue;
                // A comment that ran to the end of the text is returned as a token of its own
                // kind.
                Token = op;
                return;
            }
            if (op != 0) {
                TokenText = QString(Ch) + next;
                Token = op;
                // Two steps, because the following character was only looked at and not yet
                // consumed.
                NextChar();
                NextChar();
                return;
            }
        }
        Token = c;
        TokenText = Ch;
        NextChar();
        return;
    }
}

void TDovPasCompiler::ReadString()
{
    Token = tkString;
    NextChar();
    for (;;) {
        // Stops at the end of the text and at line breaks, so a string cannot span lines. Control
        // characters are written as codes, for example 'a'#9'b'.
        if (Ch.unicode() < 32)
            Error(ceUnterminatedString);
        if (Ch == QLatin1Char('\'')) {
            NextChar();
            // A doubled quote stands for one quote: 'it''s' gives it's. The second quote falls
            // through to be appended; anything else means the first one closed the string.
            if (Ch != QLatin1Char('\''))
                return;
        }
        TokenText += Ch;
        NextChar();
    }
}

void TDovPasCompiler::ReadNumber()
{
    const bool isChar = Ch == QLatin1Char('#');
    // A character code is a string token, which lets the compiler join it with neighbouring
    // strings.
    Token = isChar ? tkString : tkInteger;
    if (isChar)
        NextChar();
    const bool hex = Ch == QLatin1Char('$');
    if (hex)
        NextChar();
    QString text;
    int dots = 0;
    for (;;) {
        const ushort c = Ch.unicode();
        if (IsDigit(Ch) || (hex && c >= 'A' && c <= 'F')) {
            // A dot is taken only after a digit and only in decimal numbers. Further dots are
            // collected too, so "1.2.3" is refused as one bad number.
            text += Ch;
        } else if (!hex && !isChar && c == '.' && !text.isEmpty()) {
            text += Ch;
            ++dots;
        } else {
            break;
        }
        NextChar();
    }
    if (dots > 1)
        Error(ceInvalidNumber, text);
    if (dots == 1)
        Token = tkReal;
    if (isChar) {
        const quint64 code = text.toULongLong(nullptr, hex ? 16 : 10);
        // Only the low eight bits count: #65 and #$41 both give A, and so does #321, as 321 - 256
        // = 65.
        TokenText = QChar(ushort(code & 0xFF));
    } else if (hex) {
        bool ok = false;
        const quint64 value = text.isEmpty() ? 0 : text.toULongLong(&ok, 16);
        // Hexadecimal is rewritten as decimal, "$1F" becoming "31", so the grammar sees one
        // notation. Digits that overflow 64 bits keep their "$" form, and "$" alone gives 0.
        TokenText = ok || text.isEmpty() ? QString::number(value) : QStringLiteral("$") + text;
    } else {
        TokenText = text;
    }
}

void TDovPasCompiler::ReadIdentifier()
{
    while (IsIdentStart(Ch) || IsDigit(Ch)) {
        TokenText += Ch;
        NextChar();
    }
    // A lone underscore is reported as the end of the script.
    if (TokenText == QLatin1String("_")) {
        Token = tkEnd;
        return;
    }
    // Reserved words match in any case, while TokenText keeps the spelling of the script.
    Token = ReservedWords().value(TokenText.toLower(), tkIdentifier);
}

bool TDovPasCompiler::ReadComment(bool Block)
{
    // Skips both opening characters at once, so the star of "(*" cannot also serve as the star of
    // a closing "*)".
    NextChar();
    NextChar();
    CommentText.clear();
    for (;;) {
        if (Ch.unicode() == 0)
            return false;
        if (Block && Ch == QLatin1Char('*')) {
            NextChar();
            if (Ch == QLatin1Char(')')) {
                NextChar();
                return true;
            }
            CommentText += QLatin1Char('*');
            // Looks at the current character again without advancing, so in "**)" the second star
            // still closes the comment.
            continue;
        }
        // The line break is left for NextToken, which skips it as a blank.
        if (!Block && Ch == QLatin1Char('\n'))
            return true;
        CommentText += Ch;
        NextChar();
    }
}
