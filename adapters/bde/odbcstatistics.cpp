/*
 * Picks the index columns of one table out of SQLStatistics rows, skipping rows of other tables
 * and rows that describe no index.
 */
#include "adapters/bde/odbcstatistics.h"

#include <sql.h>
#include <sqlext.h>

namespace {

// The columns (from 0) of the rows of SQLStatistics.
constexpr int StatisticsTableName = 2;
// ODBC numbers result columns from 1, so its fourth, NON_UNIQUE, is 3 here.
constexpr int StatisticsNonUnique = 3;
constexpr int StatisticsIndexName = 5;
constexpr int StatisticsType = 6;
constexpr int StatisticsColumnName = 8;

} // namespace

QList<TODBCIndexColumn> StatisticsIndexColumns(const QList<QVariantList> &Rows,
                                               const QString &Table)
{
    QList<TODBCIndexColumn> columns;
    for (const QVariantList &row : Rows) {
        const QVariant type = row.value(StatisticsType);
        const QString index = row.value(StatisticsIndexName).toString();
        if (row.value(StatisticsTableName).toString() != Table || type.isNull() ||
            type.toInt() == SQL_TABLE_STAT || index.isEmpty())
            continue;
        // toInt() of a null gives 0, which equals SQL_FALSE; without the null test an index of
        // unknown uniqueness would pass as unique.
        const QVariant nonUnique = row.value(StatisticsNonUnique);
        columns.append({index, row.value(StatisticsColumnName).toString(),
                        !nonUnique.isNull() && nonUnique.toInt() == SQL_FALSE});
    }
    return columns;
}
