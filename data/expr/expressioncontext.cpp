/*
 * Supplies the defaults of a scope: looking up a plain or qualified name raises an error with that
 * name, while binding returns an empty result that sends the evaluator on to GetIdentValue.
 */
#include "data/expr/expressioncontext.h"

#include "data/expr/evaluator.h"

TExpressionContext::~TExpressionContext() = default;

void TExpressionContext::GetIdentValue(void *, const QString &Name, TVariant &) const
{
    throw EExpressionError(SUnresolvedIdentifier.arg(Name));
}

TIdentBinding TExpressionContext::BindIdent(void *, const QString &) const
{
    return {};
}

void *TExpressionContext::ResolveObject(void *, const QString &Name, TExpressionResolver &) const
{
    throw EExpressionError(SUnresolvedIdentifier.arg(Name));
}
