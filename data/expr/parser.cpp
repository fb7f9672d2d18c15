/*
 * Turns the evaluator's expression text into a tree of nodes by recursive descent. Each level of
 * precedence has a method that parses its operands with the next tighter one, from ParseOr down to
 * ParseUnary, which returns to ParseOr for parentheses and, through ParseName, for call arguments.
 * A parse method starts with the first token of its part current and leaves the token after that
 * part current. Nodes come from the evaluator and are not deleted here, even when Error throws in
 * mid-parse.
 */
#include "data/expr/parser.h"

#include <QScopeGuard>

#include <algorithm>

namespace {

// How deep an expression may nest (parentheses, signs, calls) and how deep
// its tree may grow: parsing and evaluation recurse that deep.
constexpr int MaxDepth = 1000;

const QString SAtPosition = QStringLiteral(" at position %1 ");
const QString SUnknownChar = QStringLiteral("Unknown char '%1'");
const QString SUnexpectedSymbol = QStringLiteral("Unexpected symbol '%1'");
const QString SUnexpectedKeyword = QStringLiteral("Unexpected keyword '%1'");
const QString SUnexpectedEnd = QStringLiteral("Unexpected end of expression");
const QString SInternalError = QStringLiteral("Internal error");
const QString SCloseExpected = QStringLiteral("')' expected but '%1' found");
const QString SNullExpected = QStringLiteral("'NULL' expected but '%1' found");
const QString SUnknownFunction = QStringLiteral("Unknown function '%1'");
const QString SIdentifierExpected = QStringLiteral("Identifier expected");
const QString SIllegalExpression = QStringLiteral("Illegal expression");
const QString STooComplex = QStringLiteral("Expression too complex");

// The first three operands in their places, the others after them.
void SetOperands(TExpression *Node, const QList<TExpression *> &Operands)
{
    for (qsizetype i = 0; i < Operands.size(); ++i) {
        if (i < 3)
            Node->Operands[i] = Operands.at(i);
        else
            Node->More.append(Operands.at(i));
    }
}

} // namespace

// With these options string values arrive without their quotes, while a quoted or bracketed
// identifier keeps its delimiters. Functions is held by reference and has to outlive the parser.
TExpressionParser::TExpressionParser(TEvaluator &Evaluator, const TFunctionList &Functions)
    : FEvaluator(Evaluator), FFunctions(Functions),
      FLexer(Evaluator.Expression(), loSkipWhitespace | loSkipComments)
{}

// Call it once the operands are set, as it reads their depths. A long chain such as a + b + c
// deepens the tree on the left without raising FNesting, so only this check limits it.
TExpression *TExpressionParser::Measured(TExpression *Node) const
{
    int deepest = 0;
    for (int i = 0; i < Node->ArgumentCount(); ++i)
        deepest = std::max(deepest, Node->Argument(i)->Depth);
    Node->Depth = deepest + 1;
    if (Node->Depth > MaxDepth)
        Error(STooComplex, Node->Token);
    return Node;
}

void TExpressionParser::Error(const QString &Message, const TToken &Token) const
{
    throw EExpressionError(Message + SAtPosition.arg(Token.StartPos));
}

bool TExpressionParser::IsSymbol(int Id) const
{
    return Current().Kind == ttSymbol && Current().Id == Id;
}

bool TExpressionParser::IsKeyword(int Id) const
{
    return Current().Kind == ttKeyword && Current().Id == Id;
}

TExpression *TExpressionParser::Parse()
{
    // The lexer starts on a default ttEnd token, so the first real one has to be fetched.
    Next();
    TExpression *root = ParseOr();
    // ParseOr stops at the first token it cannot use; for "1 2" that is the 2, which is refused
    // here.
    if (Current().Kind != ttEnd)
        Error(SIllegalExpression, Current());
    return root;
}

TExpression *TExpressionParser::Binary(int Kind, TExpression *Left,
                                       TExpression *(TExpressionParser::*Operand)())
{
    // Made before Next, while the operator is still the current token, so that an error about the
    // node points at the operator.
    TExpression *node = FEvaluator.NewNode(Current(), Kind);
    Next();
    node->Operands[0] = Left;
    node->Operands[1] = (this->*Operand)();
    return Measured(node);
}

TExpression *TExpressionParser::ParseOr()
{
    TExpression *left = ParseAnd();
    // a OR b AND c becomes OR(a, AND(b, c)), since ParseAnd takes the whole right side.
    while (IsKeyword(tiOr))
        left = Binary(ekOr, left, &TExpressionParser::ParseAnd);
    return left;
}

TExpression *TExpressionParser::ParseAnd()
{
    TExpression *left = ParseNot();
    while (IsKeyword(tiAnd))
        left = Binary(ekAnd, left, &TExpressionParser::ParseNot);
    return left;
}

TExpression *TExpressionParser::ParseNot()
{
    if (!IsKeyword(tiNot))
        return ParseComparison();
    TExpression *node = FEvaluator.NewNode(Current(), ekNot);
    Next();
    // NOT takes in a whole comparison, so NOT a = b means NOT (a = b).
    node->Operands[0] = ParseComparison();
    return Measured(node);
}

TExpression *TExpressionParser::ParseComparison()
{
    TExpression *left = ParseSum();
    if (IsKeyword(tiIs)) {
        // A copy, because Current refers to the lexer's token and Next overwrites it.
        const TToken isToken = Current();
        Next();
        int kind = ekIsNull;
        if (IsKeyword(tiNot)) {
            kind = ekIsNotNull;
            Next();
        }
        if (!IsKeyword(tiNull))
            Error(SNullExpected.arg(VarToStr(Current().Value)), Current());
        Next();
        TExpression *node = FEvaluator.NewNode(isToken, kind);
        node->Operands[0] = left;
        return Measured(node);
    }
    static const QList<QPair<int, int>> comparisons = {
        {tiEqual, ekEqual},         {tiGreater, ekGreater},
        {tiLess, ekLess},           {tiGreaterEqual, ekGreaterEqual},
        {tiLessEqual, ekLessEqual}, {tiNotEqual, ekNotEqual}};
    // At most one comparison is taken: in a = b = c the second = is left over and Parse refuses
    // it.
    for (const auto &[id, kind] : comparisons)
        if (IsSymbol(id))
            return Binary(kind, left, &TExpressionParser::ParseSum);
    if (IsKeyword(tiLike)) {
        TExpression *node = Binary(ekLike, left, &TExpressionParser::ParseSum);
        // A text literal pattern is taken once, not at every evaluation.
        const TExpression *pattern = node->Operands[1];
        // Parentheses leave no node, so LIKE ('a%') counts as a literal too; a number or a
        // computed pattern does not.
        if (pattern->NodeKind == ekLiteral && VarIsStr(pattern->Token.Value)) {
            node->Pattern = VarToStr(pattern->Token.Value);
            node->LiteralPattern = true;
        }
        return node;
    }
    return left;
}

TExpression *TExpressionParser::ParseSum()
{
    TExpression *left = ParseProduct();
    // Folding to the left turns 10 - 3 - 2 into (10 - 3) - 2, which is 5 and not 9.
    for (;;) {
        if (IsSymbol(tiPlus))
            left = Binary(ekAdd, left, &TExpressionParser::ParseProduct);
        else if (IsSymbol(tiMinus))
            left = Binary(ekSubtract, left, &TExpressionParser::ParseProduct);
        else if (IsSymbol(tiConcat))
            left = Binary(ekConcat, left, &TExpressionParser::ParseProduct);
        else
            return left;
    }
}

TExpression *TExpressionParser::ParseProduct()
{
    TExpression *left = ParseUnary();
    for (;;) {
        if (IsSymbol(tiMultiply))
            left = Binary(ekMultiply, left, &TExpressionParser::ParseUnary);
        else if (IsSymbol(tiDivide))
            left = Binary(ekDivide, left, &TExpressionParser::ParseUnary);
        else
            return left;
    }
}

void TExpressionParser::ExpectClose()
{
    if (!IsSymbol(tiClose))
        Error(SCloseExpected.arg(VarToStr(Current().Value)), Current());
    Next();
}

TExpression *TExpressionParser::ParseUnary()
{
    const TToken token = Current();
    // Nested parsing comes back through this method, so counting here bounds the recursion. The
    // test precedes the increment, so a refusal leaves the count balanced; the guard lowers it on
    // return and on a throw.
    if (FNesting == MaxDepth)
        Error(STooComplex, token);
    ++FNesting;
    const auto leave = qScopeGuard([this] { --FNesting; });
    switch (token.Kind) {
    case ttSymbol:
        if (token.Id == tiPlus) {
            Next();
            return ParseUnary();
        }
        if (token.Id == tiMinus) {
            TExpression *node = FEvaluator.NewNode(token, ekNegate);
            Next();
            // The sign binds tighter than * and /, so -a * b is (-a) * b.
            node->Operands[0] = ParseUnary();
            return Measured(node);
        }
        if (token.Id == tiOpen) {
            Next();
            TExpression *node = ParseOr();
            ExpectClose();
            return node;
        }
        // Error never returns, so the cases that end in it do not fall through.
        Error(SUnexpectedSymbol.arg(VarToStr(token.Value)), token);
    case ttKeyword:
        if (token.Id == tiTrue || token.Id == tiFalse || token.Id == tiNull) {
            Next();
            const int kind = token.Id == tiTrue ? ekTrue : (token.Id == tiFalse ? ekFalse : ekNull);
            return FEvaluator.NewNode(token, kind);
        }
        Error(SUnexpectedKeyword.arg(VarToStr(token.Value)), token);
    case ttIdentifier:
        return ParseName();
    case ttNumber:
    case ttString:
        Next();
        return FEvaluator.NewNode(token, ekLiteral);
    case ttChar:
        Error(SUnknownChar.arg(VarToStr(token.Value)), token);
    case ttEnd:
        Error(SUnexpectedEnd, token);
    default:
        // Whitespace and comment tokens would land here, but the lexer was told to skip them.
        Error(SInternalError, token);
    }
}

TExpression *TExpressionParser::ParseName()
{
    const TToken name = Current();
    Next();
    if (IsSymbol(tiOpen)) {
        // The name is looked up in upper case, so the list's keys must be in upper case too.
        const auto function = FFunctions.constFind(VarToStr(name.Value).toUpper());
        if (function == FFunctions.constEnd())
            Error(SUnknownFunction.arg(VarToStr(name.Value)), name);
        TExpression *node = FEvaluator.NewNode(name, ekFunction);
        node->Impl = function.value();
        Next();
        QList<TExpression *> arguments;
        // f() has no arguments; in f(1,) the closing parenthesis reaches ParseUnary, which refuses
        // it. The number of arguments is not checked here.
        if (!IsSymbol(tiClose)) {
            arguments.append(ParseOr());
            while (IsSymbol(tiComma)) {
                Next();
                arguments.append(ParseOr());
            }
        }
        ExpectClose();
        SetOperands(node, arguments);
        return Measured(node);
    }
    if (!IsSymbol(tiDot))
        return FEvaluator.NewNode(name, ekIdentifier);
    // The node carries the first name as its token and the parts as operands; a.b.c.d has four,
    // the last of them in More.
    TExpression *node = FEvaluator.NewNode(name, ekQualified);
    QList<TExpression *> parts = {FEvaluator.NewNode(name, ekIdentifier)};
    while (IsSymbol(tiDot)) {
        Next();
        // A keyword after the dot is refused, but a delimited one such as a."OR" is an identifier
        // to the lexer.
        if (Current().Kind != ttIdentifier)
            Error(SIdentifierExpected, Current());
        parts.append(FEvaluator.NewNode(Current(), ekIdentifier));
        Next();
    }
    SetOperands(node, parts);
    return Measured(node);
}
