// Reading one output column of the current row as a QVariant.
#pragma once

#include "adapters/ib/export.h"

#include <ibase.h>

#include <QVariant>

class TIBCharSet;

// The value of Column, which the client library has filled. Types map so:
// - NULL of any type: a null QVariant;
// - SMALLINT, INTEGER, BIGINT: qint64; NUMERIC and DECIMAL with decimals
//   (a scale): their exact text with all the decimals of the scale
//   (QString "-12.30"), so that no digit is lost;
// - VARCHAR: QString; CHAR: QString as stored, blank-padded to its declared
//   length; both read in CharSet, the connection's, except in character set
//   OCTETS: QByteArray;
// - FLOAT, DOUBLE PRECISION: double;
// - DATE: QDate; TIME: QTime (whole milliseconds; the engine keeps tenths of
//   them); TIMESTAMP: QDateTime in local time with the stored date and time;
// - BOOLEAN: bool;
// - BLOB SUB_TYPE TEXT: QString read in CharSet; other blobs: QByteArray.
// Blobs are read within Transaction. Raises EDatabaseError for arrays and
// other types that have no such value.
ORVANE_ADAPTERS_IB_EXPORT QVariant IBColumnValue(const XSQLVAR &Column, isc_db_handle *Database,
                                                 isc_tr_handle *Transaction,
                                                 const TIBCharSet &CharSet);

// The most bytes one character of the character set (an RDB$CHARACTER_SETS
// id) takes in a text column's value.
ORVANE_ADAPTERS_IB_EXPORT int IBMaxBytesPerChar(int CharSet);
