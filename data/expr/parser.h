// TExpressionParser: the recursive-descent parser that builds an evaluator's tree.
#pragma once

#include "data/expr/evaluator.h"

class TExpressionParser
{
public:
    TExpressionParser(TEvaluator &Evaluator, const TFunctionList &Functions);
    TExpression *Parse();

private:
    const TToken &Next() { return FLexer.NextToken(); }
    const TToken &Current() const { return FLexer.Token(); }
    bool IsSymbol(int Id) const;
    bool IsKeyword(int Id) const;
    [[noreturn]] void Error(const QString &Message, const TToken &Token) const;
    void ExpectClose();
    // Sets the node's depth from its operands; a tree too deep to evaluate
    // is refused.
    TExpression *Measured(TExpression *Node) const;
    TExpression *Binary(int Kind, TExpression *Left, TExpression *(TExpressionParser::*Operand)());
    TExpression *ParseOr();
    TExpression *ParseAnd();
    TExpression *ParseNot();
    TExpression *ParseComparison();
    TExpression *ParseSum();
    TExpression *ParseProduct();
    TExpression *ParseUnary();
    TExpression *ParseName();

    TEvaluator &FEvaluator;
    const TFunctionList &FFunctions;
    TLexer FLexer;
    // Operands being parsed inside each other (parentheses, signs, calls).
    int FNesting = 0;
};
