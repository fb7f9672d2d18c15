/*
 * Checks the expression language from its tokens up to its built-in functions. An expression text
 * is parsed when a TEvaluator is constructed, so syntax errors show there, while Evaluate computes
 * the value and raises errors such as a division by zero. Identifiers are looked up through a
 * context, which the tests replace with a table of values or with objects for dotted names. The
 * expected values pin down details that saved expressions could depend on, such as result types,
 * error positions and argument order.
 */
#include "data/expr/evaluator.h"
#include "data/expr/expressioncontext.h"
#include "data/expr/lexer.h"
#include "tests/support/errors.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

#include <QHash>

namespace {

// Identifiers as values of a table; the names seen are recorded.
class TTableContext : public TExpressionContext
{
public:
    QHash<QString, TVariant> Values;
    mutable QStringList Seen;

    // An unknown name goes to the base class, which raises the error that
    // IdentifiersKeepTheirDelimiters expects. The method is const, which is why Seen is mutable.
    void GetIdentValue(void *, const QString &Name, TVariant &Value) const override
    {
        Seen << Name;
        if (!Values.contains(Name))
            TExpressionContext::GetIdentValue(nullptr, Name, Value);
        Value = Values.value(Name);
    }
};

// The context may be left null as long as the expression names no identifiers.
TVariant Eval(const QString &Text, const TExpressionContext *Context = nullptr)
{
    TEvaluator evaluator(Text, Context, nullptr);
    return evaluator.Evaluate();
}

// Only constructs the evaluator and never evaluates, so a message returned here comes from
// parsing.
QString ParseError(const QString &Text)
{
    return RaisedMessage([&] { TEvaluator evaluator(Text, nullptr, nullptr); });
}

} // namespace

TEST(Lexer, TokenKindsAndPositions)
{
    // Positions count from 1: "a" is at 1, ">=" at 3, the string at 6, the comment at 10, "[b c]"
    // at 20 and "1.5" at 26. The text has 28 characters, so the end token stands at 29.
    TLexer lexer("a >= 'x' -- note\r\n [b c] 1.5", 0);
    QList<int> kinds;
    QList<int> starts;
    for (const TToken *token = &lexer.NextToken(); token->Kind != ttEnd;
         token = &lexer.NextToken()) {
        kinds << token->Kind;
        starts << token->StartPos;
    }
    EXPECT_EQ(kinds, QList<int>({ttIdentifier, ttWhitespace, ttSymbol, ttWhitespace, ttString,
                                 ttWhitespace, ttComment, ttWhitespace, ttIdentifier, ttWhitespace,
                                 ttNumber}));
    EXPECT_EQ(starts.at(2), 3);
    EXPECT_EQ(lexer.Token().StartPos, 29);
}

// With the option the value loses its brackets and the start moves past the opening one, from 1 to
// 2.
TEST(Lexer, StripsIdentifierDelimitersOnRequest)
{
    TLexer lexer("[Unit Price]", loStripIdentDelimiters);
    const TToken &token = lexer.NextToken();
    EXPECT_EQ(VarToStr(token.Value), "Unit Price");
    EXPECT_EQ(token.StartPos, 2);
}

TEST(Evaluator, LiteralTypes)
{
    EXPECT_EQ(VarType(Eval("15")), varInteger);
    // A currency keeps four decimal places, so 1.5 fits, while 1.23456 with its five becomes a
    // double.
    EXPECT_EQ(VarType(Eval("1.5")), varCurrency);
    EXPECT_EQ(VarType(Eval("1.23456")), varDouble);
    EXPECT_EQ(VarType(Eval("'x'")), varString);
    EXPECT_THROW(Eval("1."), EConvertError);
    // The number is above 2147483647, the largest 32-bit integer, and is refused instead of
    // becoming a double.
    EXPECT_THROW(Eval("9999999999"), EConvertError);
    EXPECT_TRUE(VarIsEmpty(Eval("")));
}

TEST(Evaluator, Precedence)
{
    TTableContext context;
    // The values make the grouping visible: a = 1 is true and c = 3 is false, so the result is
    // true if AND binds first and false if the brackets force OR first.
    context.Values = {{"a", 1}, {"b", 5}, {"c", 0}};
    // a = 1 OR (b = 2 AND c = 3)
    EXPECT_TRUE(Eval("a = 1 OR b = 2 AND c = 3", &context).ToBoolean());
    EXPECT_FALSE(Eval("(a = 1 OR b = 2) AND c = 3", &context).ToBoolean());
    EXPECT_EQ(Eval("-2 * 3").ToInteger(), -6);
    EXPECT_EQ(Eval("2 + 3 * 4").ToInteger(), 14);
    EXPECT_FALSE(Eval("NOT a = 1", &context).ToBoolean());
    EXPECT_EQ(Eval("7 / 2").ToDouble(), 3.5);
    EXPECT_EQ(Eval("'a' || 'b'").ToString(), "ab");
    // Between two numbers "||" adds, as "+" does; between texts it joins.
    EXPECT_EQ(Eval("1 || 2").ToInteger(), 3);
    // Null passes through arithmetic, but IS NULL always gives a true or false answer.
    EXPECT_TRUE(VarIsNull(Eval("NULL + 1")));
    EXPECT_TRUE(Eval("NULL IS NULL").ToBoolean());
    EXPECT_TRUE(Eval("1 IS NOT NULL").ToBoolean());
}

// Evaluating 1/0 would raise an error, so a plain result shows that the right side was left alone
// once the left side had decided.
TEST(Evaluator, OrAndAreShortCircuited)
{
    EXPECT_TRUE(Eval("TRUE OR 1/0 = 1").ToBoolean());
    EXPECT_FALSE(Eval("FALSE AND 1/0 = 1").ToBoolean());
}

TEST(Evaluator, Like)
{
    struct TCase
    {
        const char *Text;
        const char *Pattern;
        bool Match;
    };
    // "*" stands for a run of characters, also an empty one, so "ab" matches "ab*"; "_" stands for
    // exactly one, so "abbc" fails "a_c". The pattern must cover the whole text, and case counts.
    const TCase cases[] = {{"abc", "ab*", true},  {"ab", "ab*", true},      {"xab", "ab*", false},
                           {"abc", "a_c", true},  {"abbc", "a_c", false},   {"abc", "*c", true},
                           {"ABC", "ab*", false}, {"axbyc", "a*b*c", true}, {"", "*", true}};
    for (const TCase &c : cases)
        EXPECT_EQ(MatchesLike(c.Text, c.Pattern), c.Match) << c.Text << " " << c.Pattern;
    EXPECT_TRUE(Eval("'abc' LIKE 'ab*'").ToBoolean());
    // A null operand is compared as an empty text here, unlike in arithmetic, where it makes the
    // result null.
    EXPECT_TRUE(Eval("NULL LIKE ''").ToBoolean());
}

TEST(Evaluator, ParseErrorsCarryTheirPosition)
{
    // The position is that of the offending token, counted from 1. When the text ends too early it
    // is one past the last character: "a =" has 3 characters and fails at 4. Comparisons do not
    // chain, so "a = b = c" fails at its second "=". The messages end in a space.
    const QList<QPair<QString, QString>> cases = {
        {"a =", "Unexpected end of expression at position 4 "},
        {"x = 1 y", "Illegal expression at position 7 "},
        {"a = b = c", "Illegal expression at position 7 "},
        {"(1 + 2", "')' expected but '' found at position 7 "},
        {"a IS 1", "'NULL' expected but '1' found at position 6 "},
        {"NOPE(1)", "Unknown function 'NOPE' at position 1 "},
        {"a.1", "Identifier expected at position 3 "},
        {"1 + #", "Unknown char '#' at position 5 "},
        {"1 + )", "Unexpected symbol ')' at position 5 "},
        {"NOT NOT a", "Unexpected keyword 'NOT' at position 5 "},
    };
    for (const auto &[text, message] : cases)
        EXPECT_EQ(ParseError(text), message) << text.toStdString();
}

// An expression nested or chained too deeply for the stack is refused as a
// parse error; one within that depth is evaluated.
TEST(Evaluator, TooComplexExpressionsAreRefused)
{
    const qsizetype count = 100000;
    const auto repeated = [&](const char *Text) {
        return QString::fromLatin1(Text).repeated(count);
    };
    // The texts cover long operator chains, nested brackets, repeated signs and nested calls,
    // since each could exhaust the stack in its own way. The minus signs are kept apart by spaces
    // because "--" would begin a comment.
    const QList<QString> texts = {
        QStringList(count, QStringLiteral("1")).join(u'+'),
        QStringList(count, QStringLiteral("2")).join(u'*'),
        QStringList(count, QStringLiteral("'a'")).join(QStringLiteral("||")),
        QStringList(count, QStringLiteral("TRUE")).join(QStringLiteral(" OR ")),
        repeated("(") + u'1' + repeated(")"),
        repeated("- ") + u'1',
        repeated("+ ") + u'1',
        repeated("ABS(") + u'1' + repeated(")"),
    };
    for (const QString &text : texts)
        EXPECT_TRUE(
            ParseError(text).startsWith(QStringLiteral("Expression too complex at position ")))
            << text.left(20).toStdString();
    // A thousand levels are the most: the thousandth "+" or the thousand
    // and first "(" is refused.
    const auto sum = [](int Terms) { return QStringList(Terms, QStringLiteral("1")).join(u'+'); };
    EXPECT_EQ(Eval(sum(1000)), TVariant(1000));
    // The nth "+" stands at position 2n, so 1001 terms have their thousandth "+" at 2000. With
    // 1000 terms there are only 999 of them, which is within the limit.
    EXPECT_EQ(ParseError(sum(1001)), QStringLiteral("Expression too complex at position 2000 "));
    const auto nested = [](int Levels) {
        return QString(u'(').repeated(Levels) + u'7' + QString(u')').repeated(Levels);
    };
    EXPECT_EQ(Eval(nested(999)), TVariant(7));
    EXPECT_EQ(ParseError(nested(1001)), QStringLiteral("Expression too complex at position 1001 "));
}

TEST(Evaluator, IdentifiersKeepTheirDelimiters)
{
    TTableContext context;
    // The context is asked for the name with its brackets, so the key has to carry them too.
    context.Values = {{"[Unit Price]", 12}};
    EXPECT_TRUE(Eval("[Unit Price] > 10", &context).ToBoolean());
    EXPECT_EQ(context.Seen, QStringList({"[Unit Price]"}));
    EXPECT_EQ(RaisedMessage([&] { Eval("nope", &context); }),
              "Unable to resolve identifier: \"nope\"");
}

// A line comment ends at a carriage return. With a line feed alone it runs to the end of the text,
// so "+ 2" is lost and the result is 1; with both characters the addition is seen and gives 3.
TEST(Evaluator, LineCommentEndedByALineFeedSwallowsTheRest)
{
    EXPECT_EQ(Eval("1 -- note\n + 2").ToInteger(), 1);
    EXPECT_EQ(Eval("1 -- note\r\n + 2").ToInteger(), 3);
    EXPECT_EQ(Eval("1 /* x */ + 2").ToInteger(), 3);
}

TEST(Evaluator, QualifiedNamesWalkTheResolver)
{
    class TObjects : public TExpressionContext
    {
    public:
        void *ResolveObject(void *, const QString &Name,
                            TExpressionResolver &Resolver) const override
        {
            Resolver.Navigate = [](void *Object, const QString &Part) {
                return static_cast<void *>(
                    new QString(*static_cast<QString *>(Object) + "." + Part));
            };
            // The last part of the name asks for a value instead of an object. For "a.b" the
            // object is the text "a" allocated by ResolveObject; this builds "a.b" from it and
            // then deletes it.
            Resolver.Value = [](void *Object, const QString &Part) {
                auto *path = static_cast<QString *>(Object);
                const TVariant value(*path + "." + Part);
                delete path;
                return value;
            };
            return new QString(Name);
        }
    } objects;
    // The middle object leaks nothing: each step frees the one before.
    EXPECT_EQ(Eval("a.b", &objects).ToString(), "a.b");
}

TEST(Functions, TextFunctions)
{
    // REPLACE takes the text to find, its replacement and then the text to search: each "a" of
    // "banana" becomes "b". SUBSTRING counts from 1, and a start of 0 acts like 1. Null joins as
    // an empty text.
    const QList<QPair<QString, QString>> cases = {
        {"REPLACE('a', 'b', 'banana')", "bbnbnb"},
        {"UPPER('abc')", "ABC"},
        {"LCASE('ABC')", "abc"},
        {"SUBSTRING('abcdef', 2, 3)", "bcd"},
        {"SUBSTR('abc', 0, 2)", "ab"},
        {"LEFT('abcdef', 2)", "ab"},
        {"RIGHT('abcdef', 2)", "ef"},
        {"TRIM('  x  ')", "x"},
        {"LTRIM('  x  ')", "x  "},
        {"RTRIM('  x  ')", "  x"},
        {"REPEAT('ab', 3)", "ababab"},
        {"REPEAT('ab', 0)", ""},
        {"CONCAT('a', 'b', 'c')", "abc"},
        {"CONCAT(NULL)", ""},
    };
    for (const auto &[text, result] : cases)
        EXPECT_EQ(VarToStr(Eval(text)), result) << text.toStdString();
    EXPECT_EQ(Eval("LENGTH('abc')").ToInteger(), 3);
    // The text to find comes first. The result counts from 1, so 0 is free to mean not found.
    EXPECT_EQ(Eval("POS('c', 'abc')").ToInteger(), 3);
    EXPECT_EQ(Eval("POSITION('x', 'abc')").ToInteger(), 0);
}

TEST(Functions, CoalesceAndIif)
{
    EXPECT_EQ(Eval("COALESCE(NULL, 5)").ToInteger(), 5);
    // When no argument has a value the result is empty, not null.
    EXPECT_TRUE(VarIsEmpty(Eval("COALESCE(NULL)")));
    EXPECT_EQ(Eval("NVL(NULL, NULL, NULL, 4)").ToInteger(), 4);
    // Only the chosen branch is evaluated, or 1/0 would raise an error.
    EXPECT_EQ(Eval("IIF(TRUE, 2, 1/0)").ToInteger(), 2);
    EXPECT_EQ(Eval("IF(1 > 2, 'a', 'b')").ToString(), "b");
    // The condition must be a boolean; a number is not converted. IF reports its errors under the
    // name IIF.
    EXPECT_EQ(RaisedMessage([] { Eval("IF(1, 2, 3)"); }),
              "Invalid 1 argument type for IIF function");
}

TEST(Functions, NumericFunctions)
{
    EXPECT_EQ(VarType(Eval("ABS(-3)")), varInteger);
    EXPECT_EQ(Eval("ABS(-3)").ToInteger(), 3);
    // The literal 1.5 is a currency, but ABS turns it into a double; an integer stays an integer.
    EXPECT_EQ(VarType(Eval("ABS(-1.5)")), varDouble);
    EXPECT_EQ(Eval("CEIL(1.2)").ToInteger(), 2);
    EXPECT_EQ(Eval("FLOOR(1.8)").ToInteger(), 1);
    // A half is rounded to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
    EXPECT_EQ(Eval("ROUND(2.5)").ToInteger(), 2);
    EXPECT_EQ(Eval("ROUND(3.5)").ToInteger(), 4);
    EXPECT_EQ(Eval("TRUNC(-1.7)").ToInteger(), -1);
    EXPECT_EQ(Eval("SIGN(-4)").ToInteger(), -1);
    // The remainder takes the sign of the dividend: -7 is -2 * 3 - 1.
    EXPECT_EQ(Eval("MOD(-7, 3)").ToInteger(), -1);
    EXPECT_THROW(Eval("MOD(1, 0)"), EDivByZero);
    EXPECT_DOUBLE_EQ(Eval("POWER(2, 10)").ToDouble(), 1024);
    EXPECT_DOUBLE_EQ(Eval("SQRT(16)").ToDouble(), 4);
    EXPECT_DOUBLE_EQ(Eval("DEGREES(PI())").ToDouble(), 180);
    EXPECT_DOUBLE_EQ(Eval("ATAN2(1, 1)").ToDouble(), Eval("PI() / 4").ToDouble());
    EXPECT_THROW(Eval("LOG(-1)"), EInvalidOp);
    // With an argument RAND gives an integer from 0 up to but not including it, without one a
    // fraction below 1. The values are random, so only the range can be tested.
    const int random = Eval("RAND(3)").ToInteger();
    EXPECT_TRUE(random >= 0 && random < 3);
    const double fraction = Eval("RAND()").ToDouble();
    EXPECT_TRUE(fraction >= 0 && fraction < 1);
}

TEST(Functions, EveryNameIsKnown)
{
    // The table holds 48 names for 39 different functions, so nine names are further names of a
    // function already there. Both numbers change when a function or another name for one is
    // added.
    EXPECT_EQ(TEvaluator::DefaultFunctions().size(), 48);
    QSet<TFunctionImpl> implementations;
    for (TFunctionImpl impl : TEvaluator::DefaultFunctions())
        implementations.insert(impl);
    EXPECT_EQ(implementations.size(), 39);
    EXPECT_EQ(Eval("upper('a')").ToString(), "A"); // case-insensitive lookup
}

// Texts that repeat, are replaced or joined into more than MaxTextLength
// characters are refused before they are built; texts up to it are made.
TEST(Functions, TextResultsAreBounded)
{
    const QString most = QString::number(MaxTextLength);
    const QString tooLong = STextTooLong.arg(MaxTextLength);
    // The nested REPEAT asks for 4 * 1000 * 1000 * 1000 characters and the second for 4294967294,
    // both more than a 32-bit signed integer holds, so the length has to be worked out in a wider
    // type. Those with the limit written in go just past it or to twice its length.
    const QStringList refused = {
        "REPEAT(REPEAT(REPEAT('abcd', 1000), 1000), 1000)",
        "REPEAT('ab', 2147483647)",
        "REPLACE('a', REPEAT('b', 1000000), REPEAT('a', 1000000))",
        "REPEAT('x', " + most + ") || 'y'",
        "REPEAT('x', " + most + ") + REPEAT('x', " + most + ")",
        "CONCAT('y', REPEAT('x', " + most + "))",
    };
    for (const QString &text : refused)
        EXPECT_EQ(RaisedMessage([&] { Eval(text); }), tooLong) << text.toStdString();
    EXPECT_EQ(Eval("LENGTH(REPEAT('x', " + most + "))"), TVariant(int(MaxTextLength)));
    // Half the limit in letters, each replaced by two, gives the limit exactly; this holds only
    // while MaxTextLength is even.
    EXPECT_EQ(
        Eval("LENGTH(REPLACE('a', 'bb', REPEAT('a', " + QString::number(MaxTextLength / 2) + ")))"),
        TVariant(int(MaxTextLength)));
    EXPECT_EQ(Eval("LENGTH(CONCAT('y', REPEAT('x', " + QString::number(MaxTextLength - 1) + ")))"),
              TVariant(int(MaxTextLength)));
}
