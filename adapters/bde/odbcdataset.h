// The result set of an executed ODBC statement as a dataset, with the field
// types and sizes the driver describes.
#pragma once

#include "adapters/bde/export.h"

#include "rtl/data/dataset.h"

#include <functional>
#include <memory>

class TODBCHandle;
struct TODBCColumn;

// The dataset field type of a column: integers by their width (tiny and
// small integers as ftSmallint), real and float as ftFloat, decimal and
// numeric as ftBCD, bit as ftBoolean, character types as ftFixedChar,
// ftString, ftWideString or ftMemo, binary types as ftBytes, ftVarBytes or
// ftBlob, dates and times as ftDate, ftTime and ftDateTime, GUIDs as ftGuid;
// other types (read as text) as ftString.
ORVANE_ADAPTERS_BDE_EXPORT DB::TFieldType ODBCFieldType(short SQLType);
// The field size of a column of that type: the driver's column size for
// text, binary and GUID columns (characters, bytes), its decimal digits for
// decimal and numeric columns, 0 for the other types.
ORVANE_ADAPTERS_BDE_EXPORT int ODBCFieldSize(const TODBCColumn &Column, DB::TFieldType Type);

// Every row of the current result set of Statement in an open in-memory
// dataset (values as FetchODBCValues gives them; odbcrows.h). Errors raise
// EDatabaseError naming SQL.
ORVANE_ADAPTERS_BDE_EXPORT std::unique_ptr<TDataSet> ReadODBCDataSet(const TODBCHandle &Statement,
                                                                     const QString &SQL);
// The rows of the current result set of Statement (which it takes over) in
// an open forward-only dataset that fetches each row when it moves to it,
// with the fields ReadODBCDataSet gives. It must be freed before the
// connection of the statement closes.
ORVANE_ADAPTERS_BDE_EXPORT std::unique_ptr<TDataSet>
OpenODBCCursor(std::unique_ptr<TODBCHandle> Statement, const QString &SQL);

// The field definitions of Columns (ODBCFieldType, ODBCFieldSize) added to
// DataSet.
ORVANE_ADAPTERS_BDE_EXPORT void AddODBCFieldDefs(TDataSet &DataSet,
                                                 const QList<TODBCColumn> &Columns);
// An open forward-only dataset with the fields of Columns whose rows Fetch
// reads in turn into Values (false after the last).
ORVANE_ADAPTERS_BDE_EXPORT std::unique_ptr<TDataSet>
OpenForwardDataSet(const QList<TODBCColumn> &Columns,
                   std::function<bool(QList<TVariant> &Values)> Fetch);
