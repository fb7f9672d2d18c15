/*
 * Built on the first call, so registration during static initialisation works.
 */
#include "data/types/dataproviders.h"

QList<IDovDataProvider *> &DataProviders()
{
    static QList<IDovDataProvider *> providers;
    return providers;
}
