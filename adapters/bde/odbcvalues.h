// The kinds of values an ODBC column is read as, by its SQL type, and the
// values of rows (QVariant) and of datasets (TVariant) made of what a driver
// delivers for each kind. Internal to the library: it needs the ODBC headers.
#pragma once

#include "rtl/data/memorydataset.h"
#include "rtl/data/variant.h"
#include "rtl/text/sysutils.h"

#include <QDateTime>
#include <QVariant>

#include <sql.h>
#include <sqlext.h>

// Decimal and Time values are read as the driver's text: exact digits, and
// the fraction of a second that the driver's time structure has no room for.
enum class TValueKind { Text, Integer, Float, Decimal, Bit, Binary, Date, Time, Timestamp };

inline TValueKind KindOf(SQLSMALLINT Type)
{
    switch (Type) {
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
        return TValueKind::Integer;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return TValueKind::Float;
    case SQL_DECIMAL:
    case SQL_NUMERIC:
        return TValueKind::Decimal;
    case SQL_BIT:
        return TValueKind::Bit;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        return TValueKind::Binary;
    case SQL_TYPE_DATE:
        return TValueKind::Date;
    case SQL_TYPE_TIME:
        return TValueKind::Time;
    case SQL_TYPE_TIMESTAMP:
        return TValueKind::Timestamp;
    default:
        return TValueKind::Text;
    }
}

// A time of day from the driver's text "hh:mm:ss" with any fraction of a
// second, which is cut to milliseconds; invalid for other text.
inline QTime TimeFromText(const QString &Text)
{
    const qsizetype point = Text.indexOf(u'.');
    const QString fraction = point < 0 ? QString() : Text.mid(point + 1, 3);
    return QTime::fromString(Text.left(point) + u'.' + fraction.leftJustified(3, u'0'),
                             QStringLiteral("HH:mm:ss.zzz"));
}

// Values of the client layer's rows (QVariant) and of datasets (TVariant),
// made from what the driver delivers.
template <class V> struct TMakeValue;

template <> struct TMakeValue<QVariant>
{
    static QVariant Null() { return {}; }
    static QVariant Integer(qint64 Value) { return Value; }
    static QVariant Float(double Value) { return Value; }
    static QVariant Bit(bool Value) { return Value; }
    static QVariant Date(const SQL_DATE_STRUCT &Value)
    {
        return QDate(Value.year, Value.month, Value.day);
    }
    // Exact numbers as their text.
    static QVariant Decimal(const char *Data, qsizetype Length)
    {
        return QString::fromLatin1(Data, Length).trimmed();
    }
    // A time as QTime; text that is no time stays text.
    static QVariant Time(const char *Data, qsizetype Length)
    {
        const QString text = QString::fromLatin1(Data, Length).trimmed();
        const QTime time = TimeFromText(text);
        return time.isValid() ? QVariant(time) : QVariant(text);
    }
    static QVariant Timestamp(const SQL_TIMESTAMP_STRUCT &Value)
    {
        return QDateTime(
            QDate(Value.year, Value.month, Value.day),
            QTime(Value.hour, Value.minute, Value.second, int(Value.fraction / 1000000)));
    }
    static QVariant Text(const char *Data, qsizetype Length)
    {
        return QString::fromUtf8(Data, Length);
    }
    static QVariant Bytes(const char *Data, qsizetype Length) { return QByteArray(Data, Length); }
};

// Dates and times as days since 1899-12-30, as VariantFromQt makes them of
// the client layer's values, but without a detour through local time.
template <> struct TMakeValue<TVariant>
{
    static TVariant Null() { return ::Null(); }
    static TVariant Integer(qint64 Value) { return TVariant(Value); }
    static TVariant Float(double Value) { return TVariant(Value); }
    static TVariant Bit(bool Value) { return TVariant(Value); }
    static TVariant Date(const SQL_DATE_STRUCT &Value)
    {
        return TVariant::FromDate(EncodeDate(Value.year, Value.month, Value.day));
    }
    static TVariant Decimal(const char *Data, qsizetype Length)
    {
        return VariantFromQt(TMakeValue<QVariant>::Decimal(Data, Length));
    }
    static TVariant Time(const char *Data, qsizetype Length)
    {
        return VariantFromQt(TMakeValue<QVariant>::Time(Data, Length));
    }
    static TVariant Timestamp(const SQL_TIMESTAMP_STRUCT &Value)
    {
        return TVariant::FromDate(ComposeDateTime(
            EncodeDate(Value.year, Value.month, Value.day),
            EncodeTime(Value.hour, Value.minute, Value.second, int(Value.fraction / 1000000))));
    }
    static TVariant Text(const char *Data, qsizetype Length)
    {
        return TVariant(QString::fromUtf8(Data, Length));
    }
    static TVariant Bytes(const char *Data, qsizetype Length)
    {
        return TVariant::FromBytes(QByteArray(Data, Length));
    }
};
