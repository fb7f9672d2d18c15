// The process-wide list of data providers: the adapter libraries register
// their open connection objects here; the main program only reads it.
#pragma once

#include "data/types/export.h"

#include <QList>

class QObject;

ORVANE_DATA_TYPES_EXPORT QList<QObject *> &DataProviders();
