#include "schema/model/core/sqlparentheses.h"

#include <QList>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace {

enum TTokenKind { tkWord, tkQuoted, tkOpen, tkClose, tkComma, tkOperator, tkOther };

struct TToken
{
    TTokenKind Kind;
    // A part of the key, which outlives its tokens.
    QStringView Text;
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
        Tokens.append({kind, QStringView(Key).sliced(i, end - i)});
        if (kind == tkWord && Tokens.back().Text == u"BETWEEN")
            return false;
        i = end;
    }
    return true;
}

bool OneOf(QStringView Word, std::initializer_list<QStringView> Words)
{
    return std::any_of(Words.begin(), Words.end(),
                       [Word](QStringView Choice) { return Word == Choice; });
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

TBinding BinaryOperator(QStringView Operator)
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

// The content of a group read token by token, for how tightly its loosest
// operator binds outside its own parentheses, brackets and CASE; blocked for
// what parentheses must keep together: a list or row, a subquery, clauses.
// A group within it comes in whole: in its parentheses, where only how deep
// it leaves the content counts, or without them, where it binds as its own
// content did, but for its first and last token, which read their neighbours.
// Each token is read once whatever the depth, so that a deep nest costs no
// more than a flat text.
class TContentScan
{
public:
    void Feed(const TToken *Token)
    {
        if (FPending)
            Step(*FPending, Token);
        FPending = Token;
        Count(Token);
    }
    // A group the content keeps in its parentheses.
    void FeedKept(const TToken *Open, const TContentScan &Group, const TToken *Close)
    {
        Feed(Open);
        Step(*Open, nullptr);
        FPending = nullptr;
        const TContentScan inside = Group.Finished();
        // A CASE or bracket it closes but does not open: the parentheses of
        // this content stay too.
        if (inside.FLowest < 0)
            FBlocked = true;
        FLowest = std::min(FLowest, FDepth + inside.FLowest);
        FDepth += inside.FDepth;
        if (Group.FCount > 0)
            Count(Group.FFirst);
        if (Group.FCount > 1)
            Count(Group.FSecond);
        FCount += std::max<qsizetype>(Group.FCount - 2, 0);
        Feed(Close);
    }
    // The content of a group whose parentheses go: as if each of its tokens
    // were fed here.
    void FeedLifted(const TContentScan &Group)
    {
        if (Group.FCount == 0)
            return;
        Feed(Group.FFirst);
        if (Group.FCount == 1)
            return;
        const int depth = FDepth;
        Feed(Group.FSecond);
        if (Group.FCount == 2)
            return;
        // The steps of its tokens from the second to the one before the
        // last read what they read in the group itself.
        if (depth == 0)
            Lower(Group.FRest);
        FDepth = depth + Group.FDepth;
        FOperand = Group.FOperand;
        FPrevious = Group.FPrevious;
        FPending = Group.FPending;
        FCount += Group.FCount - 2;
    }
    int Binding() const
    {
        if (FCount == 0 || OneOf(FFirst->Text, {u"SELECT", u"WITH", u"VALUES"}))
            return bnBlocked;
        const TContentScan end = Finished();
        return end.FBlocked || end.FDepth != 0 ? bnBlocked : end.FBinding;
    }
    qsizetype Size() const { return FCount; }
    const TToken *First() const { return FFirst; }
    const TToken *Last() const { return FPending; }
    // The token before the last (Size() > 1 and the last no closing parenthesis).
    const TToken *BeforeLast() const { return FPrevious; }

private:
    void Count(const TToken *Token)
    {
        if (FCount == 0)
            FFirst = Token;
        else if (FCount == 1)
            FSecond = Token;
        ++FCount;
    }
    TContentScan Finished() const
    {
        TContentScan end = *this;
        if (end.FPending)
            end.Step(*end.FPending, nullptr);
        return end;
    }
    void Lower(int Binding)
    {
        FBinding = std::min(FBinding, Binding);
        if (FStepped)
            FRest = std::min(FRest, Binding);
    }
    void Step(const TToken &Token, const TToken *Next)
    {
        Read(Token, Next);
        FPrevious = &Token;
        FStepped = true;
    }
    void Read(const TToken &Token, const TToken *Next);

    int FBinding = bnOperand;
    // The binding of the steps after the first.
    int FRest = bnOperand;
    int FDepth = 0;
    int FLowest = 0;
    bool FOperand = false;
    bool FBlocked = false;
    bool FStepped = false;
    qsizetype FCount = 0;
    const TToken *FFirst = nullptr;
    const TToken *FSecond = nullptr;
    // The last token stepped, and the last token fed, whose step waits for
    // the token after it.
    const TToken *FPrevious = nullptr;
    const TToken *FPending = nullptr;
};

void TContentScan::Read(const TToken &Token, const TToken *Next)
{
    const QStringView text = Token.Text;
    if (Token.Kind == tkOpen || text == u"[" || (Token.Kind == tkWord && text == u"CASE")) {
        if (FDepth++ == 0 && text == u"[")
            Lower(bnSubscript);
        if (FDepth == 1 && text == u"CASE" && FOperand)
            Lower(bnAdjacent);
        return;
    }
    if (Token.Kind == tkClose || text == u"]" || (Token.Kind == tkWord && text == u"END")) {
        FLowest = std::min(FLowest, --FDepth);
        if (FDepth < 0)
            FBlocked = true;
        FOperand = FOperand || FDepth == 0;
        return;
    }
    if (FDepth > 0 || FBlocked)
        return;
    const bool negates = text == u"NOT" && Next && OneOf(Next->Text, {u"LIKE", u"ILIKE", u"IN"});
    const bool isNot = text == u"NOT" && FPrevious && FPrevious->Text == u"IS";
    if (Token.Kind == tkComma || Token.Kind == tkOther) {
        if (text != u".")
            FBlocked = true;
        FOperand = false;
    } else if (Token.Kind == tkOperator) {
        Lower(FOperand ? BinaryOperator(text) : bnUnary);
        FOperand = false;
    } else if (Token.Kind == tkWord &&
               OneOf(text,
                     {u"FROM",      u"WHERE",    u"GROUP",  u"ORDER",     u"HAVING",  u"LIMIT",
                      u"OFFSET",    u"FETCH",    u"UNION",  u"INTERSECT", u"EXCEPT",  u"AS",
                      u"ASC",       u"DESC",     u"USING",  u"ESCAPE",    u"COLLATE", u"AT",
                      u"OVERLAPS",  u"DISTINCT", u"JOIN",   u"ON",        u"OVER",    u"FILTER",
                      u"WITHIN",    u"SIMILAR",  u"TO",     u"INTO",      u"BY",      u"SET",
                      u"RETURNING", u"DO",       u"LOOP",   u"THEN",      u"ELSE",    u"WHEN",
                      u"BEGIN",     u"DECLARE",  u"SELECT", u"WITH",      u"VALUES",  u"IF"})) {
        FBlocked = true;
    } else if (Token.Kind == tkWord && OneOf(text, {u"OR", u"AND", u"NOT", u"IS", u"ISNULL",
                                                    u"NOTNULL", u"LIKE", u"ILIKE", u"IN"})) {
        const int word = text == u"OR"                                                     ? bnOr
                         : text == u"AND"                                                  ? bnAnd
                         : negates || text == u"LIKE" || text == u"ILIKE" || text == u"IN" ? bnLike
                         : text == u"NOT" && !isNot                                        ? bnNot
                                                                                           : bnIs;
        Lower(word);
        FOperand = text == u"ISNULL" || text == u"NOTNULL";
    } else {
        // An operand after an operand: words of one type or literal.
        if (FOperand && FPrevious->Text != u".")
            Lower(bnAdjacent);
        FOperand = true;
    }
}

// How tightly what stands before a group (the end of Out) binds it.
int LeftBinding(const TContentScan &Out)
{
    if (Out.Size() == 0)
        return bnSeparator;
    const TToken &token = *Out.Last();
    if (token.Kind == tkOpen || token.Kind == tkComma)
        return bnSeparator;
    const TToken *before = Out.Size() > 1 ? Out.BeforeLast() : nullptr;
    if (token.Kind == tkOperator)
        return before && EndsOperand(*before) ? BinaryOperator(token.Text) : bnUnary;
    if (token.Kind != tkWord)
        return bnBlocked;
    const QStringView word = token.Text;
    if (OneOf(word, {u"WHEN", u"THEN", u"ELSE", u"WHERE", u"HAVING", u"SELECT", u"RETURN", u"ON"}))
        return bnSeparator;
    if (word == u"OR")
        return bnOr;
    if (word == u"AND")
        return bnAnd;
    if (word == u"NOT")
        return before && before->Text == u"IS" ? bnIs : bnNot;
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
    const QStringView word = token.Text;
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

// Which of Tokens stay: the content of each group is read first and the
// group's parentheses left out where they change nothing. Closing holds
// the position of the parenthesis that closes each opening one. The groups
// open around the token read are kept on a list of their own, not on the
// call stack, so that any depth of nesting is read.
QList<bool> Simplify(const QList<TToken> &Tokens, const QList<qsizetype> &Closing)
{
    QList<bool> kept(Tokens.size(), true);
    struct TGroup
    {
        qsizetype Open;
        // Where it ends: its closing parenthesis, or the end of the text.
        qsizetype End;
        TContentScan Content;
    };
    std::vector<TGroup> groups{{-1, Tokens.size(), {}}};
    for (qsizetype i = 0; i < Tokens.size(); ++i) {
        if (Tokens.at(i).Kind == tkOpen) {
            groups.push_back({i, Closing.at(i), {}});
            continue;
        }
        if (i != groups.back().End) {
            groups.back().Content.Feed(&Tokens.at(i));
            continue;
        }
        const TGroup group = std::move(groups.back());
        groups.pop_back();
        TGroup &outer = groups.back();
        const TContentScan &content = group.Content;
        const qsizetype close = i;
        // A number cast to the type of what it meets, as the engine writes
        // it ("(0)::numeric"), is the number.
        const bool number =
            content.Size() > 0 && content.Last()->Text.front().isDigit() &&
            (content.Size() == 1 || (content.Size() == 2 && content.First()->Text == u"-"));
        if (number && close + 2 < outer.End && Tokens.at(close + 1).Text == u"::" &&
            Tokens.at(close + 2).Kind == tkWord) {
            outer.Content.FeedLifted(content);
            for (qsizetype dropped : {group.Open, close, close + 1, close + 2})
                kept[dropped] = false;
            i = close + 2;
            continue;
        }
        const int inside = content.Binding();
        const int left = LeftBinding(outer.Content);
        const int right = RightBinding(Tokens, close + 1);
        const int outside = std::max(left, right);
        // AND beside AND and OR beside OR are one list of conditions.
        const bool needless =
            inside != bnBlocked && left != bnBlocked && right != bnBlocked &&
            (inside > outside || (inside == outside && (inside == bnAnd || inside == bnOr)));
        if (needless) {
            outer.Content.FeedLifted(content);
            kept[group.Open] = false;
            kept[close] = false;
        } else {
            outer.Content.FeedKept(&Tokens.at(group.Open), content, &Tokens.at(close));
        }
    }
    return kept;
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
    const QList<bool> kept = Simplify(tokens, closing);
    if (!kept.contains(false))
        return Key;
    QString result;
    result.reserve(Key.size());
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (!kept.at(i))
            continue;
        const QStringView text = tokens.at(i).Text;
        if (!result.isEmpty() && IsWordChar(result.back()) && IsWordChar(text.front()))
            result.append(u' ');
        result.append(text);
    }
    return result;
}
