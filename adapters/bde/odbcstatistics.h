// Reading the index columns of a table out of the rows SQLStatistics gives.
#pragma once

#include "adapters/bde/bdelink.h"
#include "adapters/bde/export.h"

#include <QList>
#include <QVariantList>

// The columns of the indexes of Table among Rows, the rows of SQLStatistics,
// in the driver's order. The table's statistics row and rows of no index are
// no index columns; an index is unique only where NON_UNIQUE says so (a
// NULL there, which some drivers leave, is not unique).
ORVANE_ADAPTERS_BDE_EXPORT QList<TODBCIndexColumn>
StatisticsIndexColumns(const QList<QVariantList> &Rows, const QString &Table);
