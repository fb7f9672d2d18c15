/*
 * Looks the field up by name on every call and caches nothing.
 */
#include "data/memory/datasetcontext.h"

#include "rtl/data/dataset.h"

void TDataSetContext::GetIdentValue(void *ScopeObject, const QString &Name, TVariant &Value) const
{
    Value = static_cast<TDataSet *>(ScopeObject)->FieldByName(Name)->Value();
}
