#include "adapters/ib/ibparams.h"

#include "adapters/ib/ibblob.h"
#include "adapters/ib/ibcharset.h"
#include "adapters/ib/ibrowbuffer.h"

#include "rtl/text/exceptions.h"

#include <cstring>
#include <limits>

namespace {

constexpr int CharSetOctets = 1;
constexpr int CharSetUTF8 = 4;
constexpr short BlobSubTypeText = 1;
// ISC_DATE counts days from 17 November 1858, Julian day 2400001; ISC_TIME
// ten-thousandths of a second.
constexpr qint64 DateBaseJulianDay = 2400001;
constexpr int TimeTicksPerMSec = 10;

template <typename T> QByteArray Raw(const T &Value)
{
    return QByteArray(reinterpret_cast<const char *>(&Value), sizeof(T));
}

ISC_DATE IBDate(const QDate &Date)
{
    return ISC_DATE(Date.toJulianDay() - DateBaseJulianDay);
}

ISC_TIME IBTime(const QTime &Time)
{
    return ISC_TIME(Time.msecsSinceStartOfDay()) * TimeTicksPerMSec;
}

// Var typed as Type (nullable) holding Value.
template <typename T> QByteArray Typed(XSQLVAR &Var, short Type, const T &Value)
{
    Var.sqltype = ISC_SHORT(Type | 1);
    Var.sqllen = ISC_SHORT(sizeof(T));
    return Raw(Value);
}

bool IsText(short Type)
{
    return Type == SQL_TEXT || Type == SQL_VARYING;
}

// Sets the type, length and data of Var for a value that is not NULL.
QByteArray Encode(XSQLVAR &Var, const TDovBoundData &Data, int Index)
{
    Var.sqlscale = 0;
    switch (Data.Kind) {
    case TDovBoundKind::Boolean:
        return Typed(Var, SQL_BOOLEAN, FB_BOOLEAN(Data.Boolean ? FB_TRUE : FB_FALSE));
    case TDovBoundKind::Integer:
        return Typed(Var, SQL_INT64, ISC_INT64(Data.Integer));
    case TDovBoundKind::Float:
        return Typed(Var, SQL_DOUBLE, Data.Float);
    case TDovBoundKind::Date:
        return Typed(Var, SQL_TYPE_DATE, IBDate(Data.Date));
    case TDovBoundKind::Time:
        return Typed(Var, SQL_TYPE_TIME, IBTime(Data.Time));
    case TDovBoundKind::DateTime:
        return Typed(Var, SQL_TIMESTAMP, ISC_TIMESTAMP{IBDate(Data.Date), IBTime(Data.Time)});
    case TDovBoundKind::Decimal:
    case TDovBoundKind::Text:
    case TDovBoundKind::Bytes: {
        // Text keeps the parameter's character set when it is text; bytes
        // go as OCTETS, so that the engine takes them unchanged.
        constexpr qsizetype longest = std::numeric_limits<ISC_SHORT>::max() - sizeof(ISC_USHORT);
        if (Data.Bytes.size() > longest)
            throw EDatabaseError(SIBValueTooLong.arg(Index + 1).arg(Data.Bytes.size()));
        const int charSet = Data.Kind == TDovBoundKind::Bytes ? CharSetOctets
                            : IsText(Var.sqltype & ~1)        ? Var.sqlsubtype & 0xFF
                                                              : CharSetUTF8;
        Var.sqltype = SQL_VARYING | 1;
        Var.sqlsubtype = ISC_SHORT(charSet);
        Var.sqllen = ISC_SHORT(Data.Bytes.size());
        return Raw(ISC_USHORT(Data.Bytes.size())) + Data.Bytes;
    }
    }
    return {};
}

// Whether the engine takes the text of Var in the connection's character
// set: text parameters other than OCTETS, and text blobs.
bool InConnectionCharSet(const XSQLVAR &Var)
{
    const short type = Var.sqltype & ~1;
    if (type == SQL_BLOB)
        return Var.sqlsubtype == BlobSubTypeText;
    return IsText(type) && (Var.sqlsubtype & 0xFF) != CharSetOctets;
}

} // namespace

void TIBParams::Fill(TIBRowBuffer &Input, const TDovBoundValues &Values, isc_db_handle *Database,
                     isc_tr_handle *Transaction, const TIBCharSet &CharSet)
{
    const int count = Input.Count();
    if (count != Values.size())
        throw EDatabaseError(SDovParamCount.arg(count).arg(Values.size()));
    FData.assign(count, {});
    FNullFlags.assign(count, 0);
    for (int index = 0; index < count; ++index) {
        XSQLVAR &var = Input.Descriptor()->sqlvar[index];
        TDovBoundData data = BoundData(Values[index]);
        if (data.Kind == TDovBoundKind::Text && !data.IsNull && InConnectionCharSet(var))
            data.Bytes = CharSet.Encode(QString::fromUtf8(data.Bytes));
        if (data.IsNull) {
            FNullFlags[index] = -1;
            var.sqltype = ISC_SHORT(var.sqltype | 1);
            FData[index] = QByteArray(qMax<int>(var.sqllen, 1), '\0');
        } else if ((var.sqltype & ~1) == SQL_BLOB) {
            var.sqltype = SQL_BLOB | 1;
            var.sqllen = sizeof(ISC_QUAD);
            const QByteArray content =
                data.Kind == TDovBoundKind::Text || data.Kind == TDovBoundKind::Bytes ||
                        data.Kind == TDovBoundKind::Decimal
                    ? data.Bytes
                    : BoundData({Values[index].Value, DB::TFieldType::ftString}).Bytes;
            FData[index] = Raw(WriteIBBlob(Database, Transaction, content));
        } else {
            FData[index] = Encode(var, data, index);
        }
        var.sqldata = FData[index].data();
        var.sqlind = &FNullFlags[index];
    }
}
