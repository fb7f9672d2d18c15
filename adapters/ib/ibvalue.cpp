#include "adapters/ib/ibvalue.h"

#include "adapters/common/boundvalues.h"
#include "adapters/ib/ibblob.h"
#include "adapters/ib/ibcharset.h"
#include "data/types/decimaltext.h"
#include "rtl/text/exceptions.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <algorithm>
#include <cstring>

inline const QString SIBUnsupportedType =
    QStringLiteral("Column %1 has a data type that cannot be read (%2)");
inline const QString SIBValueOutsideColumn =
    QStringLiteral("Column %1 claims a value of %2 bytes in a room of %3 bytes");

namespace {

// Character sets with a meaning here; text in any other set reaches us in
// the connection's character set, and so does text in NONE, as stored.
constexpr int CharSetOctets = 1;
constexpr int CharSetUnicodeFSS = 3;
constexpr int CharSetUTF8 = 4;
constexpr short BlobSubTypeText = 1;
// ISC_DATE counts days from 17 November 1858, Julian day 2400001.
constexpr qint64 DateBaseJulianDay = 2400001;
// ISC_TIME counts ten-thousandths of a second.
constexpr unsigned TimeTicksPerMSec = 10;

template <typename T> T Read(const XSQLVAR &Column)
{
    T value;
    std::memcpy(&value, Column.sqldata, sizeof(T));
    return value;
}

// An integer column's value; with a scale (NUMERIC, DECIMAL) its exact text.
QVariant ScaledInteger(qint64 Value, short Scale)
{
    if (Scale == 0)
        return Value;
    if (Scale > 0)
        return Value == 0 ? QStringLiteral("0") : QString::number(Value) + QString(Scale, u'0');
    return ScaledDecimalText(Value, -Scale);
}

QString ColumnName(const XSQLVAR &Column)
{
    constexpr qsizetype room = sizeof Column.aliasname;
    return QString::fromUtf8(Column.aliasname,
                             std::clamp<qsizetype>(Column.aliasname_length, 0, room));
}

// The bytes of a text value, as the server gave their count: a count that
// is negative or beyond the column's room (a broken or hostile server) is
// refused, as what it names lies outside the value's buffer.
void CheckTextLength(const XSQLVAR &Column, qsizetype Length)
{
    if (Length < 0 || Length > Column.sqllen)
        throw EDatabaseError(
            SIBValueOutsideColumn.arg(ColumnName(Column)).arg(Length).arg(Column.sqllen));
}

QVariant Text(const char *Data, qsizetype Length, int CharSetId, const TIBCharSet &CharSet)
{
    if (CharSetId == CharSetOctets)
        return QByteArray(Data, Length);
    return CharSet.Decode(Data, Length);
}

// CHAR values come padded to their length in bytes; cut them to the
// declared length in characters.
QVariant FixedText(const XSQLVAR &Column, const TIBCharSet &CharSet)
{
    const int charSet = Column.sqlsubtype & 0xFF;
    CheckTextLength(Column, Column.sqllen);
    const QVariant value = Text(Column.sqldata, Column.sqllen, charSet, CharSet);
    if (charSet == CharSetOctets)
        return value;
    return value.toString().left(Column.sqllen / IBMaxBytesPerChar(charSet));
}

QVariant VaryingText(const XSQLVAR &Column, const TIBCharSet &CharSet)
{
    const ISC_USHORT length = Read<ISC_USHORT>(Column);
    CheckTextLength(Column, length);
    return Text(Column.sqldata + sizeof(ISC_USHORT), length, Column.sqlsubtype & 0xFF, CharSet);
}

QDate Date(ISC_DATE Days)
{
    return QDate::fromJulianDay(DateBaseJulianDay + Days);
}

QTime Time(ISC_TIME Ticks)
{
    return QTime::fromMSecsSinceStartOfDay(int(Ticks / TimeTicksPerMSec));
}

} // namespace

int IBMaxBytesPerChar(int CharSet)
{
    switch (CharSet) {
    case CharSetUnicodeFSS:
        return 3;
    case CharSetUTF8:
        return 4;
    default:
        return 1;
    }
}

QVariant IBColumnValue(const XSQLVAR &Column, isc_db_handle *Database, isc_tr_handle *Transaction,
                       const TIBCharSet &CharSet)
{
    if ((Column.sqltype & 1) && *Column.sqlind < 0)
        return {};
    switch (Column.sqltype & ~1) {
    case SQL_NULL:
        return {};
    case SQL_SHORT:
        return ScaledInteger(Read<ISC_SHORT>(Column), Column.sqlscale);
    case SQL_LONG:
        return ScaledInteger(Read<ISC_LONG>(Column), Column.sqlscale);
    case SQL_INT64:
        return ScaledInteger(Read<ISC_INT64>(Column), Column.sqlscale);
    case SQL_FLOAT:
        return double(Read<float>(Column));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return Read<double>(Column);
    case SQL_TEXT:
        return FixedText(Column, CharSet);
    case SQL_VARYING:
        return VaryingText(Column, CharSet);
    case SQL_TYPE_DATE:
        return Date(Read<ISC_DATE>(Column));
    case SQL_TYPE_TIME:
        return Time(Read<ISC_TIME>(Column));
    case SQL_TIMESTAMP: {
        const ISC_TIMESTAMP stamp = Read<ISC_TIMESTAMP>(Column);
        return QDateTime(Date(stamp.timestamp_date), Time(stamp.timestamp_time));
    }
    case SQL_BOOLEAN:
        return Read<FB_BOOLEAN>(Column) != 0;
    case SQL_BLOB: {
        const QByteArray content = ReadIBBlob(Database, Transaction, Read<ISC_QUAD>(Column));
        if (Column.sqlsubtype == BlobSubTypeText)
            return CharSet.Decode(content);
        return content;
    }
    default:
        throw EDatabaseError(SIBUnsupportedType.arg(ColumnName(Column)).arg(Column.sqltype & ~1));
    }
}
