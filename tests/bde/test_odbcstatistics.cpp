// The index columns read out of the rows a driver gives for SQLStatistics:
// which rows are columns of an index, and which indexes are unique.
#include "adapters/bde/odbcstatistics.h"

#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

namespace {

// A row of SQLStatistics: catalog, schema, table, NON_UNIQUE, qualifier,
// index name, type, position, column.
QVariantList StatisticsRow(const QString &Table, const QVariant &NonUnique, const QVariant &Index,
                           const QVariant &Type, const QVariant &Column)
{
    return {QVariant(), QVariant(), Table, NonUnique, QVariant(), Index, Type, 1, Column};
}

TEST(ODBCStatisticsTest, OnlyIndexRowsOfTheTableAreReadAndANullNonUniqueIsNotUnique)
{
    const QVariant null;
    const QVariant other = SQL_INDEX_OTHER;
    const QList<QVariantList> rows = {
        // The table's own statistics row names no index and leaves NON_UNIQUE
        // NULL.
        StatisticsRow("t", null, null, SQL_TABLE_STAT, null),
        StatisticsRow("t", SQL_FALSE, "t_pk", other, "a"),
        StatisticsRow("t", SQL_TRUE, "t_b", other, "b"),
        // A driver that leaves NON_UNIQUE NULL for an index row.
        StatisticsRow("t", null, "t_c", other, "c"),
        // A row of no index, whatever its type says.
        StatisticsRow("t", SQL_FALSE, null, other, "d"),
        // Another table's rows (the name is a pattern to the driver).
        StatisticsRow("t1", SQL_FALSE, "t1_pk", other, "a"),
    };
    const QList<TODBCIndexColumn> columns = StatisticsIndexColumns(rows, "t");
    ASSERT_EQ(columns.size(), 3);
    const struct
    {
        const char *Index;
        const char *Column;
        bool Unique;
    } expected[] = {{"t_pk", "a", true}, {"t_b", "b", false}, {"t_c", "c", false}};
    for (int i = 0; i < columns.size(); ++i) {
        SCOPED_TRACE(expected[i].Index);
        EXPECT_EQ(columns[i].Index, expected[i].Index);
        EXPECT_EQ(columns[i].Column, expected[i].Column);
        EXPECT_EQ(columns[i].Unique, expected[i].Unique);
    }
}

} // namespace
