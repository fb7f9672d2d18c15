// Operand values as SQL literals of their type, and the comma lists of
// values that set operands hold.
#pragma once

#include "data/query/export.h"

#include "data/query/querytypes.h"

#include <QStringList>

class TDovQuery;
class TDovQueryParameters;

// The items of a comma list; an item in single quotes (inner quotes doubled)
// may hold commas and blanks, other items are trimmed.
ORVANE_DATA_QUERY_EXPORT QStringList SplitValueList(const QString &Text);
// Items joined by ","; an item holding a comma, a quote or outer blanks is
// written in single quotes, so that SplitValueList gives it back.
ORVANE_DATA_QUERY_EXPORT QString JoinValueList(const QStringList &Items);

// Value as an SQL literal of Type: strings quoted, dates and times read and
// written in the query's SQL form and quoted, integers, floats (with ".")
// and Booleans (TRUE, FALSE) checked against their type, and an undefined
// type quoted as a string unless it reads as a number. An empty value of
// any type but vtString gives an empty text. A value that does not fit its
// numeric, date, time or Boolean type raises EConvertError.
ORVANE_DATA_QUERY_EXPORT QString SQLLiteral(const QString &Value, TDovValueType Type,
                                            const TDovQuery *Query);

// SQL with each "{NAME}" that names one of Parameters (without regard to
// case) replaced by that parameter's value as SQL literals (ValueSQL), in
// one pass: a value is never read again for names. Quoted strings and
// names ('', "", [] and ``) and comments (--, /* */) are left as they are,
// and so is a brace that names no parameter.
ORVANE_DATA_QUERY_EXPORT QString PutParameterValues(const QString &SQL,
                                                    const TDovQueryParameters *Parameters);
