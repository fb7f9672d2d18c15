// TExpressionContext: how an evaluator resolves the identifiers and qualified
// names of an expression against a scope object. The base resolves nothing.
#pragma once

#include "data/expr/export.h"

#include <QAnyStringView>
#include <QString>
#include <functional>
#include <optional>

class TVariant;

// Walks a qualified name a.b.c: Navigate goes from an object to the object
// a middle part names, Value reads the last part.
struct TExpressionResolver
{
    std::function<void *(void *Object, const QString &Name)> Navigate;
    std::function<TVariant(void *Object, const QString &Name)> Value;
};

// How an evaluator reads one identifier in one scope object, resolved once.
struct TIdentBinding
{
    std::function<TVariant()> Value;
    // The value's text read in place, or none where it is no text as it
    // stands (Value is then read); lets a LIKE skip the copies. Optional.
    std::function<std::optional<QAnyStringView>()> Text;
};

class ORVANE_DATA_EXPR_EXPORT TExpressionContext
{
public:
    virtual ~TExpressionContext();
    // The value of an identifier, its name as written (delimiters included).
    virtual void GetIdentValue(void *ScopeObject, const QString &Name, TVariant &Value) const;
    // The identifier resolved once, then read for each evaluation; the scope
    // object must keep what it resolved to for as long as the evaluator
    // lives. The base binds nothing: GetIdentValue then resolves the name
    // each time.
    virtual TIdentBinding BindIdent(void *ScopeObject, const QString &Name) const;
    // The object the first part of a qualified name stands for, and how to go on.
    virtual void *ResolveObject(void *ScopeObject, const QString &Name,
                                TExpressionResolver &Resolver) const;
};
