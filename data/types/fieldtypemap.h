// The mapping between the platform's field types and the in-memory value types.
#pragma once

#include "data/types/export.h"

#include "data/types/datatypes.h"
#include "rtl/data/fieldtype.h"

#include <optional>

ORVANE_DATA_TYPES_EXPORT TDovDataType FieldTypeToDataType(DB::TFieldType Value);
// No field type for ddtUnknown and ddtReference.
ORVANE_DATA_TYPES_EXPORT std::optional<DB::TFieldType> DataTypeToFieldType(TDovDataType Value);
