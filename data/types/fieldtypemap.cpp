/*
 * Converts between the two type sets with one switch for each direction. Several field types share
 * a value type, so a round trip need not return the type it began with: ftAutoInc becomes
 * ddtInteger, which comes back as ftInteger. What has no counterpart falls to the default
 * branches.
 */
#include "data/types/fieldtypemap.h"

using DB::TFieldType;

TDovDataType FieldTypeToDataType(TFieldType Value)
{
    switch (Value) {
    case TFieldType::ftString:
    case TFieldType::ftFixedChar:
        return ddtString;
    case TFieldType::ftWideString:
        return ddtWideString;
    case TFieldType::ftSmallint:
        return ddtSmallInt;
    case TFieldType::ftInteger:
    // An unsigned 16-bit word reaches 65535, more than a signed 16-bit integer holds, so it goes
    // with the wider type.
    case TFieldType::ftWord:
    case TFieldType::ftAutoInc:
        return ddtInteger;
    case TFieldType::ftBoolean:
        return ddtBoolean;
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
    case TFieldType::ftFMTBcd:
        return ddtFloat;
    case TFieldType::ftDate:
        return ddtDate;
    case TFieldType::ftTime:
        return ddtTime;
    case TFieldType::ftDateTime:
    case TFieldType::ftTimeStamp:
        return ddtDateTime;
    case TFieldType::ftBlob:
    case TFieldType::ftGraphic:
    case TFieldType::ftBytes:
    case TFieldType::ftVarBytes:
        return ddtBlob;
    case TFieldType::ftMemo:
    case TFieldType::ftFmtMemo:
        return ddtMemo;
    case TFieldType::ftLargeint:
        return ddtLargeInt;
    case TFieldType::ftGuid:
        return ddtGuid;
    // The default also hides a forgotten case from the compiler's switch warnings: a new field
    // type ends up as ddtUnknown until it is listed above.
    default:
        return ddtUnknown;
    }
}

std::optional<TFieldType> DataTypeToFieldType(TDovDataType Value)
{
    switch (Value) {
    case ddtSmallInt:
        return TFieldType::ftSmallint;
    case ddtLargeInt:
        return TFieldType::ftLargeint;
    case ddtBoolean:
        return TFieldType::ftBoolean;
    case ddtInteger:
        return TFieldType::ftInteger;
    case ddtFloat:
        return TFieldType::ftFloat;
    case ddtDateTime:
        return TFieldType::ftDateTime;
    case ddtDate:
        return TFieldType::ftDate;
    case ddtTime:
        return TFieldType::ftTime;
    case ddtString:
        return TFieldType::ftString;
    case ddtWideString:
        return TFieldType::ftWideString;
    case ddtGuid:
        return TFieldType::ftGuid;
    case ddtMemo:
        return TFieldType::ftMemo;
    case ddtBlob:
        return TFieldType::ftBlob;
    case ddtBCD:
        return TFieldType::ftBCD;
    default:
        return std::nullopt;
    }
}
