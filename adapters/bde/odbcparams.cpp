/*
 * Describes each value to the driver and keeps its bytes in memory until the statement has run.
 * Bind takes the values in order, lets Binding choose the types, size and bytes by kind, and
 * stores the bytes in FData and their lengths in FLengths. The driver reads both through the bound
 * addresses at execution, so a second Bind on the same object ends the use of the first one's
 * buffers.
 */
#include "adapters/bde/odbcparams.h"

#include "adapters/bde/odbchandle.h"

#include <sql.h>
#include <sqlext.h>

namespace {

// Text up to this many bytes goes as VARCHAR, longer text as LONGVARCHAR.
constexpr qsizetype ShortTextBytes = 4000;

// Copies the value as it lies in memory, so T must be a plain type with the very layout that the
// chosen C type promises the driver.
template <typename T> QByteArray Raw(const T &Value)
{
    return QByteArray(reinterpret_cast<const char *>(&Value), sizeof(T));
}

// How one value is bound: its C type and SQL type, the column size and
// decimal digits the driver is told, and the bytes of the value.
struct TBinding
{
    SQLSMALLINT CType = SQL_C_CHAR;
    SQLSMALLINT SQLType = SQL_VARCHAR;
    SQLULEN Size = 1;
    SQLSMALLINT Digits = 0;
    QByteArray Data;
};

SQL_DATE_STRUCT DateStruct(const QDate &Date)
{
    return {SQLSMALLINT(Date.year()), SQLUSMALLINT(Date.month()), SQLUSMALLINT(Date.day())};
}

SQL_TIME_STRUCT TimeStruct(const QTime &Time)
{
    return {SQLUSMALLINT(Time.hour()), SQLUSMALLINT(Time.minute()), SQLUSMALLINT(Time.second())};
}

// The digits and the decimals of the exact text of a number.
void DecimalSize(const QByteArray &Text, TBinding &Binding)
{
    const qsizetype point = Text.indexOf('.');
    qsizetype digits = 0;
    for (const char c : Text)
        if (c >= '0' && c <= '9')
            ++digits;
    // For "-12.50" the point is at 3 of 6 characters, which gives 2 decimals, and Size is 4
    // because sign and point are not counted.
    Binding.Digits = SQLSMALLINT(point < 0 ? 0 : Text.size() - point - 1);
    Binding.Size = SQLULEN(qMax<qsizetype>(digits, 1));
}

TBinding Binding(const TDovBoundData &Data)
{
    // A kind without a case below keeps the defaults: a VARCHAR of size 1 with no bytes.
    TBinding binding;
    switch (Data.Kind) {
    case TDovBoundKind::Boolean:
        binding = {SQL_C_BIT, SQL_BIT, 1, 0, Raw<unsigned char>(Data.Boolean ? 1 : 0)};
        break;
    case TDovBoundKind::Integer:
        binding = {SQL_C_SBIGINT, SQL_BIGINT, 19, 0, Raw<qint64>(Data.Integer)};
        break;
    case TDovBoundKind::Float:
        binding = {SQL_C_DOUBLE, SQL_DOUBLE, 15, 0, Raw(Data.Float)};
        break;
    case TDovBoundKind::Decimal:
        binding = {SQL_C_CHAR, SQL_DECIMAL, 1, 0, Data.Bytes};
        DecimalSize(Data.Bytes, binding);
        break;
    case TDovBoundKind::Date:
        binding = {SQL_C_TYPE_DATE, SQL_TYPE_DATE, 10, 0, Raw(DateStruct(Data.Date))};
        break;
    case TDovBoundKind::Time:
        // As text: the driver's time structure has no room for milliseconds.
        binding = {SQL_C_CHAR, SQL_TYPE_TIME, 12, 3,
                   Data.Time.toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1()};
        break;
    case TDovBoundKind::DateTime: {
        const SQL_DATE_STRUCT date = DateStruct(Data.Date);
        const SQL_TIME_STRUCT time = TimeStruct(Data.Time);
        // The fraction counts nanoseconds, so 250 ms becomes 250000000.
        const SQL_TIMESTAMP_STRUCT stamp{date.year,
                                         date.month,
                                         date.day,
                                         time.hour,
                                         time.minute,
                                         time.second,
                                         SQLUINTEGER(Data.Time.msec()) * 1000000};
        binding = {SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 23, 3, Raw(stamp)};
        break;
    }
    case TDovBoundKind::Text:
        // The limit counts bytes, not characters, and exactly 4000 still goes as VARCHAR. Empty
        // text is declared with size 1, since drivers may refuse a column size of 0.
        binding = {SQL_C_CHAR,
                   SQLSMALLINT(Data.Bytes.size() > ShortTextBytes ? SQL_LONGVARCHAR : SQL_VARCHAR),
                   SQLULEN(qMax<qsizetype>(Data.Bytes.size(), 1)), 0, Data.Bytes};
        break;
    case TDovBoundKind::Bytes:
        binding = {SQL_C_BINARY, SQL_VARBINARY, SQLULEN(qMax<qsizetype>(Data.Bytes.size(), 1)), 0,
                   Data.Bytes};
        break;
    }
    return binding;
}

} // namespace

void TODBCParams::Bind(const TODBCHandle &Statement, const TDovBoundValues &Values,
                       const QString &SQL)
{
    static_assert(sizeof(long) == sizeof(SQLLEN));
    // Both vectors get their full size before the loop, because growing FLengths later would move
    // the lengths whose addresses the driver already holds.
    FData.assign(Values.size(), {});
    FLengths.assign(Values.size(), 0);
    for (qsizetype index = 0; index < Values.size(); ++index) {
        const TDovBoundData data = BoundData(Values[index]);
        TBinding binding = Binding(data);
        // A buffer is never empty, so that its address is never null.
        FData[index] = binding.Data.isEmpty() ? QByteArray(1, '\0') : binding.Data;
        // The length comes from the binding, not from the padded buffer, so an empty text is sent
        // with length 0 and not as one null character.
        FLengths[index] = data.IsNull ? SQL_NULL_DATA : SQLLEN(binding.Data.size());
        // Markers count from 1. The data() call detaches the array from any copy it shares, so the
        // bound address belongs to FData and outlives binding.
        Statement.Check(SQLBindParameter(Statement.Get(), SQLUSMALLINT(index + 1), SQL_PARAM_INPUT,
                                         binding.CType, binding.SQLType, binding.Size,
                                         binding.Digits, FData[index].data(),
                                         SQLLEN(FData[index].size()),
                                         reinterpret_cast<SQLLEN *>(&FLengths[index])),
                        SQL);
    }
}
