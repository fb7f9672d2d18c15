// TEvaluator: parses a small SQL-like expression into a tree when it is made
// and evaluates it to a variant, resolving identifiers through a context.
#pragma once

#include "data/expr/export.h"

#include "data/expr/expressioncontext.h"
#include "data/expr/lexer.h"
#include "rtl/text/exceptions.h"

#include <QMap>
#include <memory>
#include <vector>

class TEvaluator;
struct TExpression;

ORVANE_EXCEPTION(ORVANE_DATA_EXPR_EXPORT, EExpressionError, Exception)

inline const QString SUnresolvedIdentifier = QStringLiteral("Unable to resolve identifier: \"%1\"");
inline const QString STextTooLong = QStringLiteral("Text result longer than %1 characters");

// The longest text an expression may make (by repeating, replacing or joining).
constexpr qsizetype MaxTextLength = 1 << 20;

// Node kinds of the tree.
enum TExpressionKind {
    ekOr = 1,
    ekAnd = 2,
    ekAdd = 3,
    ekNegate = 4,
    ekSubtract = 5,
    ekMultiply = 6,
    ekDivide = 7,
    ekEqual = 8,
    ekLess = 9,
    ekGreater = 10,
    ekLessEqual = 11,
    ekGreaterEqual = 12,
    ekNotEqual = 13,
    ekLike = 14,
    ekNot = 15,
    ekIdentifier = 16,
    ekLiteral = 17,
    ekTrue = 18,
    ekFalse = 19,
    ekNull = 20,
    ekIsNull = 21,
    ekIsNotNull = 22,
    ekFunction = 23,
    ekQualified = 24,
    ekConcat = 25
};

// A function's implementation: evaluates the arguments it needs.
using TFunctionImpl = TVariant (*)(const TEvaluator &Evaluator, const TExpression &Call);
// Function names (upper case) and their implementations.
using TFunctionList = QMap<QString, TFunctionImpl>;

struct TExpression
{
    TToken Token;
    TFunctionImpl Impl = nullptr;
    int NodeKind = 0;
    TExpression *Operands[3] = {nullptr, nullptr, nullptr};
    QList<TExpression *> More;
    // The longest path from this node down to a leaf, the node included.
    int Depth = 1;
    // An identifier's binding, made at its first evaluation (Bound is then
    // set; the binding stays empty where the context binds nothing).
    mutable TIdentBinding Binding;
    mutable bool Bound = false;
    // A LIKE's pattern when it is a literal, taken once.
    QString Pattern;
    bool LiteralPattern = false;

    int ArgumentCount() const;
    const TExpression *Argument(int Index) const; // from 0; null when absent
};

class ORVANE_DATA_EXPR_EXPORT TEvaluator
{
public:
    TEvaluator(const QString &Expression, const TExpressionContext *ScopeClass, void *ScopeObject);
    TEvaluator(const QString &Expression, const TExpressionContext *ScopeClass, void *ScopeObject,
               const TFunctionList &Functions);
    ~TEvaluator();
    TEvaluator(const TEvaluator &) = delete;
    TEvaluator &operator=(const TEvaluator &) = delete;

    const QString &Expression() const { return FExpression; }
    // The value; Empty for an empty expression.
    TVariant Evaluate() const;
    // The value of one node of the tree.
    TVariant Evaluate(const TExpression *Node) const;
    // The value of argument Index (from 1) of a call; Empty when absent.
    TVariant Argument(const TExpression &Call, int Index) const;

    // The built-in functions.
    static const TFunctionList &DefaultFunctions();

private:
    friend class TExpressionParser;
    TExpression *NewNode(const TToken &Token, int Kind);
    const TIdentBinding &Bind(const TExpression *Node) const;
    // The text of a node as VarToStr gives it: read in place where its
    // binding can, else converted into Holder.
    QAnyStringView TextOf(const TExpression *Node, QString &Holder) const;

    QString FExpression;
    TExpression *FRoot = nullptr;
    std::vector<std::unique_ptr<TExpression>> FNodes;
    const TExpressionContext *FScopeClass;
    void *FScopeObject;
    const TFunctionList &FFunctions;
};

// Raises STextTooLong when a text of Length characters would be longer than
// MaxTextLength.
ORVANE_DATA_EXPR_EXPORT void CheckTextLength(qint64 Length);

// Whether Text matches Pattern: "*" any run of characters, "_" one character.
ORVANE_DATA_EXPR_EXPORT bool MatchesLike(QAnyStringView Text, QAnyStringView Pattern);
