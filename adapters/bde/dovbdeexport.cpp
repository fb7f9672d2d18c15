// The one export of the library.
#include "adapters/bde/dovbdeadapter.h"

extern "C" Q_DECL_EXPORT void GetDovDBAdapters(TDovAdapterList &Adapters)
{
    Adapters.push_back(std::make_shared<TDovBDEAdapter>());
}
