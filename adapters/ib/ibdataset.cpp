#include "adapters/ib/ibdataset.h"

#include "adapters/ib/ibvalue.h"

using DB::TFieldType;

namespace {

constexpr int CharSetOctets = 1;
constexpr short BlobSubTypeText = 1;

TFieldType IntegerType(const XSQLVAR &Column, TFieldType Unscaled)
{
    return Column.sqlscale == 0 ? Unscaled : TFieldType::ftBCD;
}

bool IsOctets(const XSQLVAR &Column)
{
    return (Column.sqlsubtype & 0xFF) == CharSetOctets;
}

} // namespace

TFieldType IBFieldType(const XSQLVAR &Column)
{
    switch (Column.sqltype & ~1) {
    case SQL_SHORT:
        return IntegerType(Column, TFieldType::ftSmallint);
    case SQL_LONG:
        return IntegerType(Column, TFieldType::ftInteger);
    case SQL_INT64:
        return IntegerType(Column, TFieldType::ftLargeint);
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return TFieldType::ftFloat;
    case SQL_TEXT:
        return IsOctets(Column) ? TFieldType::ftBytes : TFieldType::ftFixedChar;
    case SQL_VARYING:
        return IsOctets(Column) ? TFieldType::ftVarBytes : TFieldType::ftString;
    case SQL_TYPE_DATE:
        return TFieldType::ftDate;
    case SQL_TYPE_TIME:
        return TFieldType::ftTime;
    case SQL_TIMESTAMP:
        return TFieldType::ftDateTime;
    case SQL_BOOLEAN:
        return TFieldType::ftBoolean;
    case SQL_BLOB:
        return Column.sqlsubtype == BlobSubTypeText ? TFieldType::ftMemo : TFieldType::ftBlob;
    default:
        return TFieldType::ftUnknown;
    }
}

int IBFieldPrecision(const XSQLVAR &Column, TFieldType Type)
{
    if (Type != TFieldType::ftBCD)
        return 0;
    switch (Column.sqltype & ~1) {
    case SQL_SHORT:
        return 4;
    case SQL_LONG:
        return 9;
    default:
        return 18;
    }
}

int IBFieldSize(const XSQLVAR &Column, TFieldType Type)
{
    switch (Type) {
    case TFieldType::ftBCD:
        return -Column.sqlscale;
    case TFieldType::ftFixedChar:
    case TFieldType::ftString:
        return Column.sqllen / IBMaxBytesPerChar(Column.sqlsubtype & 0xFF);
    case TFieldType::ftBytes:
    case TFieldType::ftVarBytes:
    case TFieldType::ftMemo:
    case TFieldType::ftBlob:
        return Column.sqllen;
    default:
        return 0;
    }
}
