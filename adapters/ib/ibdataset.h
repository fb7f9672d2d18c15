// The field types and sizes of a statement's output columns, for the
// datasets that query results are returned in.
#pragma once

#include "adapters/ib/export.h"

#include "rtl/data/dataset.h"

#include <ibase.h>

// The dataset field type of an output column: SMALLINT, INTEGER and BIGINT
// as ftSmallint, ftInteger and ftLargeint, or as ftBCD when they have a scale
// (NUMERIC and DECIMAL); FLOAT and DOUBLE PRECISION as ftFloat; CHAR and
// VARCHAR as ftFixedChar and ftString (ftBytes and ftVarBytes in character
// set OCTETS); DATE, TIME, TIMESTAMP and BOOLEAN as ftDate, ftTime,
// ftDateTime and ftBoolean; text blobs as ftMemo, other blobs as ftBlob;
// anything else (NULL, arrays) as ftUnknown.
ORVANE_ADAPTERS_IB_EXPORT DB::TFieldType IBFieldType(const XSQLVAR &Column);
// The field size of an output column of that type: characters of text
// (bytes in OCTETS), the decimals of ftBCD, the length of a blob id (8) for
// blobs, 0 for the other types.
ORVANE_ADAPTERS_IB_EXPORT int IBFieldSize(const XSQLVAR &Column, DB::TFieldType Type);
// The digits a BCD column holds by its storage (4, 9 or 18); 0 for other types.
ORVANE_ADAPTERS_IB_EXPORT int IBFieldPrecision(const XSQLVAR &Column, DB::TFieldType Type);
