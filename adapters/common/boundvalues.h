// Values bound to the "?" markers of a statement, in marker order, and the
// form in which the client layers send each one.
#pragma once

#include "adapters/common/export.h"

#include "rtl/data/fieldtype.h"
#include "rtl/data/variant.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

inline const QString SDovParamCount =
    QStringLiteral("The statement has %1 parameters, but %2 values were given");

// One value and the field type of the column it is meant for (ftUnknown:
// the value's own kind decides).
struct ORVANE_ADAPTERS_COMMON_EXPORT TDovBoundValue
{
    TVariant Value;
    DB::TFieldType FieldType = DB::TFieldType::ftUnknown;
};
using TDovBoundValues = QList<TDovBoundValue>;

// A statement with "?" markers and the values for them.
struct ORVANE_ADAPTERS_COMMON_EXPORT TDovBoundSQL
{
    QString SQL;
    TDovBoundValues Params;
};

// How a value travels: Decimal is exact text of a number ("-12.3400").
enum class TDovBoundKind { Boolean, Integer, Float, Decimal, Date, Time, DateTime, Text, Bytes };

// A bound value in the form it is sent: the kind by the field type when it
// is known, else by the value; a NULL still has the kind of its column.
struct ORVANE_ADAPTERS_COMMON_EXPORT TDovBoundData
{
    TDovBoundKind Kind = TDovBoundKind::Text;
    bool IsNull = true;
    bool Boolean = false;
    qint64 Integer = 0;
    double Float = 0;
    // Date and DateTime; Time and DateTime.
    QDate Date;
    QTime Time;
    // UTF-8 text of Text and Decimal, the bytes of Bytes.
    QByteArray Bytes;
};

// Raises EVariantTypeCastError when the value does not convert to the
// column's kind. A floating-point column takes text and currency as exact
// decimals.
ORVANE_ADAPTERS_COMMON_EXPORT TDovBoundData BoundData(const TDovBoundValue &Value);
