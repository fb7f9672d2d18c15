// Reading the result set of an executed ODBC statement into rows of values.
#pragma once

#include "adapters/bde/export.h"

#include "adapters/common/scriptstatements.h"

#include "rtl/data/variant.h"

#include <functional>
#include <memory>

class TODBCHandle;

// One column of a result set as the driver describes it: its name, SQL type
// (an SQL_ constant; SQL_BIT for a Boolean column that the driver hands out
// as text), size (characters of text, bytes of binary data, digits of
// numbers) and decimal digits.
struct ORVANE_ADAPTERS_BDE_EXPORT TODBCColumn
{
    QString Name;
    short SQLType = 0;
    quint64 Size = 0;
    short Digits = 0;
};

// The columns of the current result set of Statement (none when the
// statement produced no result set). Errors raise EDatabaseError naming SQL.
ORVANE_ADAPTERS_BDE_EXPORT QList<TODBCColumn> DescribeODBCColumns(const TODBCHandle &Statement,
                                                                  const QString &SQL);
// Fetches every row of the current result set of Statement, whose columns
// DescribeODBCColumns gave, and hands each row's values to Row, typed as
// ReadODBCRows gives them. When every column has a bounded size and the
// driver allows it, the columns are bound and each row comes in one call; a
// result with long text or binary columns is read value by value.
ORVANE_ADAPTERS_BDE_EXPORT void
FetchODBCRows(const TODBCHandle &Statement, const QString &SQL, const QList<TODBCColumn> &Columns,
              const std::function<void(const QVariantList &Values)> &Row);
// The same rows as dataset values: VariantFromQt of what FetchODBCRows
// gives, except that a timestamp is not taken through local time (which
// moves one that falls into a daylight-saving gap).
ORVANE_ADAPTERS_BDE_EXPORT void
FetchODBCValues(const TODBCHandle &Statement, const QString &SQL, const QList<TODBCColumn> &Columns,
                const std::function<void(const QList<TVariant> &Values)> &Row);

// The rows of the current result set of a statement, fetched one at a time
// as they are asked for, typed as FetchODBCValues gives them. It owns the
// statement, which is freed with it.
class ORVANE_ADAPTERS_BDE_EXPORT TODBCRowCursor
{
public:
    TODBCRowCursor(std::unique_ptr<TODBCHandle> Statement, const QString &SQL,
                   const QList<TODBCColumn> &Columns);
    ~TODBCRowCursor();
    TODBCRowCursor(const TODBCRowCursor &) = delete;
    TODBCRowCursor &operator=(const TODBCRowCursor &) = delete;

    // Fetches the next row into Values; false after the last one.
    bool Next(QList<TVariant> &Values);

private:
    class TReader;

    std::unique_ptr<TODBCHandle> FStatement;
    QString FSQL;
    std::unique_ptr<TReader> FReader;
};

// The column names and every row of the current result set of Statement
// (nothing when the statement produced none). Values by the column's SQL type:
// integers as qint64; floating-point as double; decimal and numeric as their
// exact text (QString); bit as bool; binary as QByteArray; date, time and
// timestamp as QDate, QTime (to the millisecond; a text that is no time stays
// QString) and QDateTime (local time); character and any other type as
// QString (read as UTF-8); SQL NULL as an invalid QVariant. Errors raise
// EDatabaseError naming SQL.
ORVANE_ADAPTERS_BDE_EXPORT TQueryRows ReadODBCRows(const TODBCHandle &Statement,
                                                   const QString &SQL);
