/*
 * Turns dates into text and back for query operands. Two sets of format settings carry the work:
 * the SQL one with fixed separators, and the one of the user's locale. The readers try
 * ParseRelativeDate first and fall back to those settings, so a word such as "today" is accepted
 * wherever a date is read. The functions share no state, but the relative words depend on the
 * clock at the moment of the call.
 */
#include "data/query/querydates.h"

#include <QLocale>

TFormatSettings LocalQueryFormatSettings()
{
    TFormatSettings settings = LocaleFormatSettings(QLocale());
    // Dates are read back as numbers: a locale that writes month names (the
    // C locale does) shows them in the ISO order instead.
    if (settings.ShortDateFormat.contains(QLatin1String("mmm"), Qt::CaseInsensitive)) {
        // The slash in a picture stands for DateSeparator, so with "-" set below it the fifth of
        // March 2024 shows as 2024-03-05.
        settings.ShortDateFormat = QStringLiteral("yyyy/mm/dd");
        settings.DateSeparator = u'-';
    }
    return settings;
}

TFormatSettings SQLFormatSettings(const QString &DateFormat, const QString &TimeFormat)
{
    TFormatSettings settings;
    settings.DateSeparator = u'-';
    settings.TimeSeparator = u':';
    settings.ShortDateFormat = DateFormat.isEmpty() ? QStringLiteral("yyyy-mm-dd") : DateFormat;
    settings.ShortTimeFormat = TimeFormat.isEmpty() ? QStringLiteral("hh:nn:ss") : TimeFormat;
    settings.LongTimeFormat = settings.ShortTimeFormat;
    return settings;
}

bool ParseRelativeDate(const QString &Text, TDateTime &Value)
{
    const QString word = Text.trimmed().toLower();
    // Date has no time part, so the day arithmetic below yields midnight. IncMonth keeps the day
    // inside the target month: a month before 31 March is the last day of February.
    const TDateTime today = Date();
    if (word == QLatin1String("now"))
        Value = Now();
    else if (word == QLatin1String("today"))
        Value = today;
    else if (word == QLatin1String("tomorrow"))
        Value = today + 1;
    else if (word == QLatin1String("yesterday"))
        Value = today - 1;
    else if (word == QLatin1String("a year ago") || word == QLatin1String("year ago"))
        Value = IncMonth(today, -12);
    else if (word == QLatin1String("a month ago") || word == QLatin1String("month ago"))
        Value = IncMonth(today, -1);
    else if (word == QLatin1String("a week ago") || word == QLatin1String("week ago"))
        Value = today - 7;
    else
        return false;
    return true;
}

void FormatSQLDateTimeDefault(TDovValueType ValueType, QString &Text, TDateTime Value)
{
    const char *picture = ValueType == vtDate   ? "yyyy-mm-dd"
                          : ValueType == vtTime ? "hh:nn:ss"
                                                : "yyyy-mm-dd hh:nn:ss";
    Text = FormatDateTime(QString::fromLatin1(picture), Value);
}

QString SQLDateTimeDefault(TDovValueType ValueType, TDateTime Value)
{
    QString text;
    FormatSQLDateTimeDefault(ValueType, text, Value);
    return text;
}

bool TryParseSQLDateTimeDefault(const QString &Text, TDateTime &Value)
{
    // The first reading that succeeds wins. The SQL form comes before the local one, so that text
    // stored as yyyy-mm-dd is not first tried in the day and month order of the locale.
    return ParseRelativeDate(Text, Value) || TryStrToDateTime(Text, Value, SQLFormatSettings()) ||
           TryStrToDateTime(Text, Value, LocalQueryFormatSettings());
}

TDateTime ParseSQLDateTimeDefault(const QString &Text)
{
    TDateTime value = 0;
    return TryParseSQLDateTimeDefault(Text, value) ? value : Now();
}

TDateTime TextToDateTime(const QString &Text, const TFormatSettings *Settings)
{
    TDateTime value = 0;
    if (ParseRelativeDate(Text, value))
        return value;
    return StrToDateTime(Text, Settings ? *Settings : LocalQueryFormatSettings());
}
