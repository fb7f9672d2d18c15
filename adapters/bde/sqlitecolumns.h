// The columns of a SQLite result described as the SQLite ODBC driver
// describes them, so that both links give the same fields: the SQL type
// follows the start of the declared type, the size its "(n)", and the name
// is the part after the last ".".
#pragma once

#include "adapters/bde/export.h"
#include "adapters/bde/odbcrows.h"

// The column named Name whose declared type is DeclaredType (null for an
// expression).
ORVANE_ADAPTERS_BDE_EXPORT TODBCColumn SQLiteColumn(const char *Name, const char *DeclaredType);
