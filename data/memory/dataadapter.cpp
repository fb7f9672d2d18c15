/*
 * Gives adapters a default reload that runs as one update of the container.
 */
#include "data/memory/dataadapter.h"

#include "data/memory/datacontainer.h"

#include "rtl/objects/updateguard.h"

void TDovDataAdapter::Refresh(TDovDataContainer *Container)
{
    const TUpdateGuard update(Container);
    Container->EmptyTables();
    Fill(Container);
}
