// The values of a SQLite result as the ODBC link reads them through the
// SQLite ODBC driver, which hands every value out as its text (a number as
// SQLite prints it, a blob as X'hex') and converts that text to what the
// column's kind is read as. Values stored in the type their column is read
// as are taken straight from SQLite; only the others go through their text.
#pragma once

#include "adapters/bde/export.h"
#include "adapters/bde/odbcvalues.h"

#include "rtl/data/variant.h"

#include <QByteArrayView>

struct sqlite3_stmt;

// The value of column Column (from 0) of the current row of Statement read
// as Kind: integers as a C strtoll of the text (NULL when it holds no
// number), floating-point numbers as a C strtod of the text (so a stored
// double keeps the 15 digits SQLite prints), bits true when the text starts
// with one of "Yy123456789Tt", binary as the blob's bytes or the text's,
// dates and timestamps parsed as the driver parses them (NULL when the text
// is none), times and text as the text.
ORVANE_ADAPTERS_BDE_EXPORT TVariant SQLiteValue(sqlite3_stmt *Statement, int Column,
                                                TValueKind Kind);

// Whether the driver reads Text as true: it starts with one of
// "Yy123456789Tt".
ORVANE_ADAPTERS_BDE_EXPORT bool SQLiteTruth(QByteArrayView Text);

// The date and the timestamp in Text as the driver reads them: "YYYY-MM-DD",
// "YYYY/MM/DD", "MM/DD/YYYY" and "YYYYMMDD" dates; timestamps of a date and
// a time "hh:mm:ss" with a fraction, "am"/"pm" and an ISO 8601 zone (made
// UTC); a time alone takes today's date. False when Text is none.
ORVANE_ADAPTERS_BDE_EXPORT bool SQLiteDate(const char *Text, SQL_DATE_STRUCT &Date);
ORVANE_ADAPTERS_BDE_EXPORT bool SQLiteTimestamp(const char *Text, SQL_TIMESTAMP_STRUCT &Stamp);
