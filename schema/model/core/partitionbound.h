// The values of a partition's bounds (FOR VALUES FROM (..) TO (..), FOR
// VALUES IN (..)), for telling whether two bounds take the same rows though
// their texts differ: the server keeps a bound's values in its own words
// ('2022-04-01 01:00:00+01' as '2022-04-01 00:00:00+00').
#pragma once

#include "schema/model/export.h"

#include <QList>
#include <QString>

#include <functional>

// The property of a partition that holds its bounds.
inline const QString SPartitionBoundProp = QStringLiteral("PartitionBound");

// One value of a bound's lists: a quoted literal or a number.
struct TPartitionBoundValue
{
    // Where it stands in the bound's text (with its quotes).
    qsizetype Start = 0;
    qsizetype Length = 0;
    // What it says: a literal without its quotes, a number as written.
    QString Text;
    bool Quoted = false;
    // The row of the partition key it belongs to (FROM is row 0 and TO row
    // 1, each value of IN a row of its own) and its column in the key.
    int Row = 0;
    int Column = 0;
};

// The values of the bound's FROM, TO and IN lists in the order of the text;
// false when such a list holds anything but literals, numbers and the words
// MINVALUE, MAXVALUE, TRUE, FALSE and NULL (an expression, whose value only
// the server knows).
ORVANE_SCHEMA_MODEL_EXPORT bool ReadPartitionBoundValues(const QString &Bound,
                                                         QList<TPartitionBoundValue> &Values);

// Bound with each of its Values (as ReadPartitionBoundValues gives them, in
// the order of the text) written as Write gives it, in one pass.
ORVANE_SCHEMA_MODEL_EXPORT QString
WithPartitionBoundValues(const QString &Bound, const QList<TPartitionBoundValue> &Values,
                         const std::function<QString(const TPartitionBoundValue &)> &Write);

// The key of a bound for comparison: SQLTextKey of its text with its values
// written one way: a date and time with two-digit months, days and hours,
// seconds, and an offset turned into UTC (a timestamp with time zone is
// kept as its moment), and a number without a plus sign or leading zeros.
ORVANE_SCHEMA_MODEL_EXPORT QString PartitionBoundKey(const QString &Bound);
