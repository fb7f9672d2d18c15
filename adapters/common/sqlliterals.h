// SQL text of values for the adapter libraries' key conditions: dates and
// times, literals by field type, and the condition that selects a record by
// the values of its key fields.
#pragma once

#include "adapters/common/boundvalues.h"
#include "adapters/common/export.h"

#include "rtl/data/variant.h"

#include <QList>
#include <QString>

struct TFieldDef;
namespace DB {
enum class TFieldType;
}

inline const QString SDovUnsupportedDataType = QStringLiteral("Unsupported data type");

// Text with Ch put in front until it is Length long.
ORVANE_ADAPTERS_COMMON_EXPORT QString PadLeft(const QString &Text, int Length, QChar Ch);
// "yyyy-mm-dd".
ORVANE_ADAPTERS_COMMON_EXPORT QString DateToSQLText(double Date);
// "hh:nn", then ":ss" when the seconds are not 0 and ".zzz" when the
// milliseconds are not 0 as well; without Hours24 a 12-hour clock with " AM"
// or " PM".
ORVANE_ADAPTERS_COMMON_EXPORT QString TimeToSQLText(bool Hours24, double Time);
ORVANE_ADAPTERS_COMMON_EXPORT QString DateTimeToSQLText(bool Hours24, double Value);
// The literal of Value for a field of FieldType; other types raise
// "Unsupported data type". Text is quoted with its quotes doubled; a number
// field takes only a number (text that is no number raises the variant's
// conversion error) and NULL for none, so a value never adds to the SQL.
ORVANE_ADAPTERS_COMMON_EXPORT QString ValueToSQLLiteral(DB::TFieldType FieldType,
                                                        const TVariant &Value);
// "NAME = literal" for one key field; "(A = x) and (B = y)" for several, the
// values taken from the array KeyValues by position; empty without fields.
// With CaseInsensitive text fields compare as "UPPER(NAME) = UPPER(literal)".
// A name that is not an identifier is written in double quotes.
ORVANE_ADAPTERS_COMMON_EXPORT QString BuildKeyCondition(const QList<TFieldDef> &KeyFields,
                                                        const TVariant &KeyValues,
                                                        bool CaseInsensitive = false);
// The same condition with a "?" marker in place of each literal and the
// values, typed by their fields, to bind to them.
ORVANE_ADAPTERS_COMMON_EXPORT TDovBoundSQL BoundKeyCondition(const QList<TFieldDef> &KeyFields,
                                                             const TVariant &KeyValues,
                                                             bool CaseInsensitive = false);
