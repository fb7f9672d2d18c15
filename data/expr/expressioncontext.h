// TExpressionContext: how an evaluator resolves the identifiers and qualified
// names of an expression against a scope object. The base resolves nothing.
#pragma once

#include "data/expr/export.h"

#include <QString>
#include <functional>

class TVariant;

// Walks a qualified name a.b.c: Navigate goes from an object to the object
// a middle part names, Value reads the last part.
struct TExpressionResolver
{
    std::function<void *(void *Object, const QString &Name)> Navigate;
    std::function<TVariant(void *Object, const QString &Name)> Value;
};

class ORVANE_DATA_EXPR_EXPORT TExpressionContext
{
public:
    virtual ~TExpressionContext();
    // The value of an identifier, its name as written (delimiters included).
    virtual void GetIdentValue(void *ScopeObject, const QString &Name, TVariant &Value) const;
    // The object the first part of a qualified name stands for, and how to go on.
    virtual void *ResolveObject(void *ScopeObject, const QString &Name,
                                TExpressionResolver &Resolver) const;
};
