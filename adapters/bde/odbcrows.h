// Reading the result set of an executed ODBC statement into rows of values.
#pragma once

#include "adapters/common/scriptstatements.h"

class TODBCHandle;

// The column names and every row of the current result set of Statement
// (nothing when the statement produced none). Values by the column's SQL type:
// integers as qint64; floating-point, decimal and numeric as double; bit as
// bool; binary as QByteArray; date, time and timestamp as QDate, QTime and
// QDateTime (local time); character and any other type as QString (read as UTF-8); SQL NULL
// as an invalid QVariant. Errors raise EDatabaseError naming SQL.
TQueryRows ReadODBCRows(const TODBCHandle &Statement, const QString &SQL);
