// Dates and times in the SQL text of visual queries: relative words
// ("today", "a week ago" ...), the default SQL forms "yyyy-mm-dd" and
// "hh:nn:ss", and reading dates typed in the local format.
#pragma once

#include "data/query/export.h"

#include "data/query/querytypes.h"
#include "rtl/text/sysutils.h"

// The format settings of the user's locale, in which operands show and read
// dates; a locale whose short dates hold month names gives "yyyy-mm-dd".
ORVANE_DATA_QUERY_EXPORT TFormatSettings LocalQueryFormatSettings();
// Settings with "-" and ":" as separators and the given date and time
// pictures ("yyyy-mm-dd" and "hh:nn:ss" when empty).
ORVANE_DATA_QUERY_EXPORT TFormatSettings SQLFormatSettings(const QString &DateFormat = QString(),
                                                           const QString &TimeFormat = QString());

// "now", "today", "tomorrow", "yesterday", "a year ago" / "year ago",
// "a month ago" / "month ago", "a week ago" / "week ago" (any case); false
// for any other text. Only "now" has a time part.
ORVANE_DATA_QUERY_EXPORT bool ParseRelativeDate(const QString &Text, TDateTime &Value);
// "yyyy-mm-dd" for vtDate, "hh:nn:ss" for vtTime, else both.
ORVANE_DATA_QUERY_EXPORT void FormatSQLDateTimeDefault(TDovValueType ValueType, QString &Text,
                                                       TDateTime Value);
ORVANE_DATA_QUERY_EXPORT QString SQLDateTimeDefault(TDovValueType ValueType, TDateTime Value);
// A relative word, else the SQL form, else the local form; false when the
// text is none of these.
ORVANE_DATA_QUERY_EXPORT bool TryParseSQLDateTimeDefault(const QString &Text, TDateTime &Value);
// As TryParseSQLDateTimeDefault, else now.
ORVANE_DATA_QUERY_EXPORT TDateTime ParseSQLDateTimeDefault(const QString &Text);
// A relative word, else the text read as a date and time in Settings (the
// local ones when none); an unreadable text raises EConvertError.
ORVANE_DATA_QUERY_EXPORT TDateTime TextToDateTime(const QString &Text,
                                                  const TFormatSettings *Settings = nullptr);
