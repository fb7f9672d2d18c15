/*
 * Turns a value and the field type of its column into the form a client layer sends. The column's
 * type picks the kind first, and the value's own type is asked only when the column's type settles
 * nothing. BoundData then fills the members that belong to that kind and leaves the others at
 * their defaults, so a reader has to go by Kind and IsNull before it touches them.
 */
#include "adapters/common/boundvalues.h"

#include "data/types/decimaltext.h"

#include "rtl/text/sysutils.h"

#include <optional>

using DB::TFieldType;

namespace {

bool IsNullValue(const TVariant &Value)
{
    return VarIsNull(Value) || VarIsEmpty(Value);
}

bool IsBytes(const TVariant &Value)
{
    return Value.Type() == (varArray | varByte);
}

// The kind a column of FieldType takes its values in; none for ftUnknown
// and types that take any kind.
std::optional<TDovBoundKind> ColumnKind(TFieldType FieldType)
{
    switch (FieldType) {
    case TFieldType::ftBoolean:
        return TDovBoundKind::Boolean;
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftAutoInc:
    case TFieldType::ftLargeint:
        return TDovBoundKind::Integer;
    case TFieldType::ftFloat:
        return TDovBoundKind::Float;
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
    case TFieldType::ftFMTBcd:
        return TDovBoundKind::Decimal;
    case TFieldType::ftDate:
        return TDovBoundKind::Date;
    case TFieldType::ftTime:
        return TDovBoundKind::Time;
    case TFieldType::ftDateTime:
    case TFieldType::ftTimeStamp:
        return TDovBoundKind::DateTime;
    case TFieldType::ftString:
    case TFieldType::ftFixedChar:
    case TFieldType::ftWideString:
    case TFieldType::ftMemo:
    case TFieldType::ftFmtMemo:
    case TFieldType::ftGuid:
    case TFieldType::ftOraClob:
        return TDovBoundKind::Text;
    case TFieldType::ftBytes:
    case TFieldType::ftVarBytes:
    case TFieldType::ftBlob:
    case TFieldType::ftGraphic:
    case TFieldType::ftTypedBinary:
    case TFieldType::ftOraBlob:
        return TDovBoundKind::Bytes;
    default:
        return std::nullopt;
    }
}

// Boolean, currency and date are settled by their exact type before the broader ordinal and float
// tests can see them, so currency goes out as exact decimal text whatever those tests would say.
// What matches nothing becomes text.
TDovBoundKind ValueKind(const TVariant &Value)
{
    switch (Value.Type()) {
    case varBoolean:
        return TDovBoundKind::Boolean;
    case varCurrency:
        return TDovBoundKind::Decimal;
    case varDate:
        return TDovBoundKind::DateTime;
    default:
        if (IsBytes(Value))
            return TDovBoundKind::Bytes;
        if (VarIsOrdinal(Value))
            return TDovBoundKind::Integer;
        if (VarIsFloat(Value))
            return TDovBoundKind::Float;
        return TDovBoundKind::Text;
    }
}

// A floating-point column takes exact text and currency as they are, so
// that the engine converts their digits rather than a double's.
bool IsExactForFloat(const TVariant &Value)
{
    return VarIsStr(Value) || Value.Type() == varCurrency;
}

} // namespace

TDovBoundData BoundData(const TDovBoundValue &Value)
{
    TDovBoundData data;
    data.IsNull = IsNullValue(Value.Value);
    // A Null for an ftInteger column gives Integer, a Null for ftUnknown gives Text, and a double
    // for ftUnknown gives Float.
    data.Kind = ColumnKind(Value.FieldType)
                    .value_or(data.IsNull ? TDovBoundKind::Text : ValueKind(Value.Value));
    if (data.IsNull)
        return data;
    const TVariant &value = Value.Value;
    // This runs after the null check, so a NULL in a floating-point column stays Float. The string
    // "0.1" meant for ftFloat leaves as Decimal, while a double keeps the kind Float.
    if (data.Kind == TDovBoundKind::Float && IsExactForFloat(value))
        data.Kind = TDovBoundKind::Decimal;
    switch (data.Kind) {
    case TDovBoundKind::Boolean:
        data.Boolean = value.ToBoolean();
        break;
    case TDovBoundKind::Integer:
        data.Integer = value.ToInt64();
        break;
    case TDovBoundKind::Float:
        data.Float = value.ToDouble();
        break;
    case TDovBoundKind::Decimal:
        data.Bytes = DecimalText(value).toUtf8();
        break;
    case TDovBoundKind::Date:
    case TDovBoundKind::Time:
    case TDovBoundKind::DateTime: {
        // The date is one double, whole days plus a fraction of a day: a fraction of .75 is 18:00.
        // Both halves are decoded for all three kinds, and the reader takes the half that Kind
        // names.
        const double stamp = value.ToDate();
        int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
        DecodeDate(stamp, year, month, day);
        DecodeTime(stamp, hour, minute, second, msec);
        data.Date = QDate(year, month, day);
        data.Time = QTime(hour, minute, second, msec);
        break;
    }
    case TDovBoundKind::Text:
    case TDovBoundKind::Bytes:
        // The value decides here, not the kind: a byte array bound to a text column is sent byte
        // for byte, and a string bound to a blob column is sent as its UTF-8 text.
        data.Bytes = IsBytes(value) ? value.ToBytes() : VarToStr(value).toUtf8();
        break;
    }
    return data;
}
