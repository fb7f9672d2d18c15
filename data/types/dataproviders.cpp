#include "data/types/dataproviders.h"

QList<QObject *> &DataProviders()
{
    static QList<QObject *> providers;
    return providers;
}
