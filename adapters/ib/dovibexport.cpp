// The one export of the library.
#include "adapters/ib/dovibadapter.h"

extern "C" Q_DECL_EXPORT void GetDovDBAdapters(TDovAdapterList &Adapters)
{
    Adapters.push_back(std::make_shared<TDovIBAdapter>());
}
