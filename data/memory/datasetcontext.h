// TDataSetContext: resolves the identifiers of a filter expression as the
// values of the dataset's fields in the record being filtered.
#pragma once

#include "data/memory/export.h"

#include "data/expr/expressioncontext.h"

class ORVANE_DATA_MEMORY_EXPORT TDataSetContext : public TExpressionContext
{
public:
    // The scope object is the dataset (a TDataSet); an unknown name raises
    // the dataset's field-not-found error.
    void GetIdentValue(void *ScopeObject, const QString &Name, TVariant &Value) const override;
};
