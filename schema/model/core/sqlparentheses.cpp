#include "schema/model/core/sqlparentheses.h"

#include <QList>
#include <QStringList>

#include <algorithm>

namespace {

enum TTokenKind { tkWord, tkQuoted, tkOpen, tkClose, tkComma, tkOperator, tkOther };

struct TToken
{
    TTokenKind Kind;
    QString Text;
};

// How tightly an operator binds, loosest first, as the engine reads it.
enum TBinding : int {
    bnBlocked = -1,  // beside it parentheses always stay (a call, a list, a name)
    bnSeparator = 0, // a whole expression stands beside it
    bnOr = 1,
    bnAnd = 2,
    bnNot = 3,
    bnIs = 4,
    bnComparison = 5,
    bnLike = 6,
    bnOtherOperator = 7,
    bnAdditive = 8,
    bnMultiplicative = 9,
    bnPower = 10,
    bnUnary = 11,
    bnAdjacent = 12, // two operands side by side: INTERVAL '1 day', DOUBLE PRECISION
    bnCast = 13,
    bnSubscript = 14,
    bnOperand = 99,
};

bool IsWordChar(QChar Char)
{
    return Char.isLetterOrNumber() || Char == u'_';
}

bool IsOperatorChar(QChar Char)
{
    return QStringView(u"+-*/<>=~!@#%^&|`?").contains(Char);
}

// The tokens of a key; false when it holds a comment, BETWEEN or a quote
// or parenthesis that is not closed, whose parentheses are then left alone.
bool Tokenize(const QString &Key, QList<TToken> &Tokens)
{
    for (qsizetype i = 0; i < Key.size();) {
        const QChar c = Key[i];
        qsizetype end = i + 1;
        TTokenKind kind = tkOther;
        if (c == u' ') {
            ++i;
            continue;
        }
        if (c == u'\'' || c == u'"') {
            // A doubled quote stays inside the text.
            for (;;) {
                end = Key.indexOf(c, end);
                if (end < 0)
                    return false;
                ++end;
                if (end >= Key.size() || Key[end] != c)
                    break;
                ++end;
            }
            kind = tkQuoted;
        } else if (c.isDigit()) {
            while (end < Key.size() && (Key[end].isDigit() || Key[end] == u'.'))
                ++end;
            if (end < Key.size() && Key[end] == u'E') {
                qsizetype exponent = end + 1;
                if (exponent < Key.size() && (Key[exponent] == u'+' || Key[exponent] == u'-'))
                    ++exponent;
                if (exponent < Key.size() && Key[exponent].isDigit()) {
                    end = exponent;
                    while (end < Key.size() && Key[end].isDigit())
                        ++end;
                }
            }
            kind = tkWord;
        } else if (IsWordChar(c) || c == u'$') {
            while (end < Key.size() && (IsWordChar(Key[end]) || Key[end] == u'$'))
                ++end;
            kind = tkWord;
        } else if (c == u'(' || c == u')' || c == u',') {
            kind = c == u'(' ? tkOpen : c == u')' ? tkClose : tkComma;
        } else if (c == u':' && end < Key.size() && Key[end] == u':') {
            end = i + 2;
            kind = tkOperator;
        } else if (IsOperatorChar(c)) {
            while (end < Key.size() && IsOperatorChar(Key[end]))
                ++end;
            QStringView run = QStringView(Key).sliced(i, end - i);
            if (run.contains(u"--") || run.contains(u"/*"))
                return false;
            // A run of several characters ends in + or - only when it holds
            // one of the characters that only operators of their own have:
            // ">=-1" is ">=" and "-".
            const bool ownOperator = std::any_of(run.begin(), run.end(), [](QChar Char) {
                return QStringView(u"~!@#%^&|`?").contains(Char);
            });
            while (!ownOperator && run.size() > 1 && (run.back() == u'+' || run.back() == u'-')) {
                run.chop(1);
                --end;
            }
            kind = tkOperator;
        }
        Tokens.append({kind, Key.sliced(i, end - i)});
        if (kind == tkWord && Tokens.back().Text == u"BETWEEN")
            return false;
        i = end;
    }
    return true;
}

bool OneOf(const QString &Word, std::initializer_list<const char16_t *> Words)
{
    return std::any_of(Words.begin(), Words.end(),
                       [&Word](const char16_t *Choice) { return Word == Choice; });
}

// Whether the token ends an operand: what follows it is an operator or a
// call's arguments.
bool EndsOperand(const TToken &Token)
{
    if (Token.Kind == tkQuoted || Token.Kind == tkClose || Token.Text == u"]")
        return true;
    return Token.Kind == tkWord &&
           !OneOf(Token.Text,
                  {u"AND", u"OR", u"NOT", u"IS", u"LIKE", u"ILIKE", u"IN", u"WHEN", u"THEN",
                   u"ELSE", u"WHERE", u"HAVING", u"SELECT", u"RETURN", u"ON", u"CASE"});
}

TBinding BinaryOperator(const QString &Operator)
{
    if (OneOf(Operator, {u"<", u">", u"=", u"<=", u">=", u"<>", u"!="}))
        return bnComparison;
    if (Operator == u"+" || Operator == u"-")
        return bnAdditive;
    if (OneOf(Operator, {u"*", u"/", u"%"}))
        return bnMultiplicative;
    if (Operator == u"^")
        return bnPower;
    if (Operator == u"::")
        return bnCast;
    return bnOtherOperator;
}

// The operator Tokens[At] as it stands after what comes before it.
TBinding OperatorAt(const QList<TToken> &Tokens, qsizetype At)
{
    const bool binary = At > 0 && EndsOperand(Tokens.at(At - 1));
    return binary ? BinaryOperator(Tokens.at(At).Text) : bnUnary;
}

// How tightly the loosest operator of a group's content binds outside its
// own parentheses, brackets and CASE; blocked for what parentheses must
// keep together: a list or row, a subquery, clauses.
int ContentBinding(const QList<TToken> &Content)
{
    if (Content.isEmpty() || OneOf(Content.constFirst().Text, {u"SELECT", u"WITH", u"VALUES"}))
        return bnBlocked;
    int binding = bnOperand;
    int depth = 0;
    bool operand = false;
    for (qsizetype i = 0; i < Content.size(); ++i) {
        const TToken &token = Content.at(i);
        const QString &text = token.Text;
        if (token.Kind == tkOpen || text == u"[" || (token.Kind == tkWord && text == u"CASE")) {
            if (depth++ == 0 && text == u"[")
                binding = std::min<int>(binding, bnSubscript);
            if (depth == 1 && text == u"CASE" && operand)
                binding = std::min<int>(binding, bnAdjacent);
            continue;
        }
        if (token.Kind == tkClose || text == u"]" || (token.Kind == tkWord && text == u"END")) {
            if (--depth < 0)
                return bnBlocked;
            operand = operand || depth == 0;
            continue;
        }
        if (depth > 0)
            continue;
        const bool negates = text == u"NOT" && i + 1 < Content.size() &&
                             OneOf(Content.at(i + 1).Text, {u"LIKE", u"ILIKE", u"IN"});
        const bool isNot = text == u"NOT" && i > 0 && Content.at(i - 1).Text == u"IS";
        if (token.Kind == tkComma || token.Kind == tkOther) {
            if (text != u".")
                return bnBlocked;
            operand = false;
        } else if (token.Kind == tkOperator) {
            binding = std::min<int>(binding, operand ? BinaryOperator(text) : bnUnary);
            operand = false;
        } else if (token.Kind == tkWord &&
                   OneOf(text,
                         {u"FROM",      u"WHERE",    u"GROUP",  u"ORDER",     u"HAVING",  u"LIMIT",
                          u"OFFSET",    u"FETCH",    u"UNION",  u"INTERSECT", u"EXCEPT",  u"AS",
                          u"ASC",       u"DESC",     u"USING",  u"ESCAPE",    u"COLLATE", u"AT",
                          u"OVERLAPS",  u"DISTINCT", u"JOIN",   u"ON",        u"OVER",    u"FILTER",
                          u"WITHIN",    u"SIMILAR",  u"TO",     u"INTO",      u"BY",      u"SET",
                          u"RETURNING", u"DO",       u"LOOP",   u"THEN",      u"ELSE",    u"WHEN",
                          u"BEGIN",     u"DECLARE",  u"SELECT", u"WITH",      u"VALUES",  u"IF"})) {
            return bnBlocked;
        } else if (token.Kind == tkWord && OneOf(text, {u"OR", u"AND", u"NOT", u"IS", u"ISNULL",
                                                        u"NOTNULL", u"LIKE", u"ILIKE", u"IN"})) {
            const int word = text == u"OR"    ? bnOr
                             : text == u"AND" ? bnAnd
                             : negates || text == u"LIKE" || text == u"ILIKE" || text == u"IN"
                                 ? bnLike
                             : text == u"NOT" && !isNot ? bnNot
                                                        : bnIs;
            binding = std::min(binding, word);
            operand = text == u"ISNULL" || text == u"NOTNULL";
        } else {
            // An operand after an operand: words of one type or literal.
            if (operand && Content.at(i - 1).Text != u".")
                binding = std::min<int>(binding, bnAdjacent);
            operand = true;
        }
    }
    return depth == 0 ? binding : bnBlocked;
}

// How tightly what stands before a group (the end of Out) binds it.
int LeftBinding(const QList<TToken> &Out)
{
    if (Out.isEmpty())
        return bnSeparator;
    const TToken &token = Out.constLast();
    if (token.Kind == tkOpen || token.Kind == tkComma)
        return bnSeparator;
    if (token.Kind == tkOperator)
        return OperatorAt(Out, Out.size() - 1);
    if (token.Kind != tkWord)
        return bnBlocked;
    const QString &word = token.Text;
    if (OneOf(word, {u"WHEN", u"THEN", u"ELSE", u"WHERE", u"HAVING", u"SELECT", u"RETURN", u"ON"}))
        return bnSeparator;
    if (word == u"OR")
        return bnOr;
    if (word == u"AND")
        return bnAnd;
    if (word == u"NOT")
        return Out.size() > 1 && Out.at(Out.size() - 2).Text == u"IS" ? bnIs : bnNot;
    if (word == u"IS")
        return bnIs;
    if (word == u"LIKE" || word == u"ILIKE")
        return bnLike;
    return bnBlocked;
}

// How tightly what stands after a group (Tokens from At on) binds it.
int RightBinding(const QList<TToken> &Tokens, qsizetype At)
{
    if (At >= Tokens.size())
        return bnSeparator;
    const TToken &token = Tokens.at(At);
    if (token.Kind == tkClose || token.Kind == tkComma || token.Text == u";")
        return bnSeparator;
    if (token.Kind == tkOperator)
        return BinaryOperator(token.Text);
    if (token.Text == u"[")
        return bnSubscript;
    if (token.Kind != tkWord)
        return bnBlocked;
    const QString &word = token.Text;
    if (OneOf(word, {u"THEN", u"ELSE", u"END", u"WHEN", u"AS", u"FROM", u"WHERE", u"GROUP",
                     u"ORDER", u"HAVING", u"LIMIT", u"OFFSET", u"UNION", u"INTERSECT", u"EXCEPT",
                     u"ASC", u"DESC", u"LOOP"}))
        return bnSeparator;
    if (word == u"OR")
        return bnOr;
    if (word == u"AND")
        return bnAnd;
    if (OneOf(word, {u"IS", u"ISNULL", u"NOTNULL"}))
        return bnIs;
    if (OneOf(word, {u"LIKE", u"ILIKE", u"IN"}))
        return bnLike;
    if (word == u"NOT" && At + 1 < Tokens.size() &&
        OneOf(Tokens.at(At + 1).Text, {u"LIKE", u"ILIKE", u"IN"}))
        return bnLike;
    return bnBlocked;
}

// Copies Tokens[From, To) to Out, the content of each group simplified
// first and its parentheses left out where they change nothing. Closing
// holds the position of the parenthesis that closes each opening one.
void Simplify(const QList<TToken> &Tokens, const QList<qsizetype> &Closing, qsizetype From,
              qsizetype To, QList<TToken> &Out)
{
    for (qsizetype i = From; i < To; ++i) {
        if (Tokens.at(i).Kind != tkOpen) {
            Out.append(Tokens.at(i));
            continue;
        }
        const qsizetype close = Closing.at(i);
        QList<TToken> content;
        Simplify(Tokens, Closing, i + 1, close, content);
        // A number cast to the type of what it meets, as the engine writes
        // it ("(0)::numeric"), is the number.
        const bool number =
            !content.isEmpty() && content.constLast().Text.front().isDigit() &&
            (content.size() == 1 || (content.size() == 2 && content.constFirst().Text == u"-"));
        if (number && close + 2 < To && Tokens.at(close + 1).Text == u"::" &&
            Tokens.at(close + 2).Kind == tkWord) {
            Out.append(content);
            i = close + 2;
            continue;
        }
        const int inside = ContentBinding(content);
        const int left = LeftBinding(Out);
        const int right = RightBinding(Tokens, close + 1);
        const int outside = std::max(left, right);
        // AND beside AND and OR beside OR are one list of conditions.
        const bool needless =
            inside != bnBlocked && left != bnBlocked && right != bnBlocked &&
            (inside > outside || (inside == outside && (inside == bnAnd || inside == bnOr)));
        if (!needless)
            Out.append(Tokens.at(i));
        Out.append(content);
        if (!needless)
            Out.append(Tokens.at(close));
        i = close;
    }
}

} // namespace

QString WithoutNeedlessParentheses(const QString &Key)
{
    if (!Key.contains(u'('))
        return Key;
    QList<TToken> tokens;
    if (!Tokenize(Key, tokens))
        return Key;
    QList<qsizetype> closing(tokens.size(), -1);
    QList<qsizetype> open;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (tokens.at(i).Kind == tkOpen) {
            open.append(i);
        } else if (tokens.at(i).Kind == tkClose) {
            if (open.isEmpty())
                return Key;
            closing[open.takeLast()] = i;
        }
    }
    if (!open.isEmpty())
        return Key;
    QList<TToken> simplified;
    Simplify(tokens, closing, 0, tokens.size(), simplified);
    if (simplified.size() == tokens.size())
        return Key;
    QString result;
    result.reserve(Key.size());
    for (const TToken &token : std::as_const(simplified)) {
        if (!result.isEmpty() && IsWordChar(result.back()) && IsWordChar(token.Text.front()))
            result.append(u' ');
        result.append(token.Text);
    }
    return result;
}
