// Date and time values of rtl/sysutils.h: days since 1899-12-30 with the time
// of day as fraction.
#include "rtl/text/sysutils.h"

#include "rtl/text/exceptions.h"

#include <QDateTime>

#include <cmath>

namespace {

const QString SDateEncodeError = QStringLiteral("Invalid argument to date encode");
const QString STimeEncodeError = QStringLiteral("Invalid argument to time encode");
const QString SDateDecodeError = QStringLiteral("Invalid date: %1");

constexpr qint64 MSecsPerDay = 24 * 60 * 60 * 1000;
// Julian day of 1899-12-30, day 0 of TDateTime.
constexpr qint64 JulianDayOfDayZero = 2415019;

// The days of the dates that have a year from 1 to 9999.
constexpr double FirstDay = -693593;
constexpr double LastDay = 2958465;

// Whole days and milliseconds of the day, the milliseconds rounded; a time
// that rounds up to midnight moves to the next day. Raises for a value
// outside the years 1 to 9999, which has no date to show.
void SplitDateTime(TDateTime DateTime, qint64 &Days, qint64 &MSecs)
{
    if (!(DateTime > FirstDay - 1 && DateTime < LastDay + 1))
        throw EConvertError(SDateDecodeError.arg(DateTime));
    Days = qint64(std::trunc(DateTime));
    MSecs = std::llround(std::fabs(DateTime - std::trunc(DateTime)) * double(MSecsPerDay));
    if (MSecs >= MSecsPerDay) {
        // 24:00 of a day (whatever the sign of the day) is 00:00 of the next.
        MSecs -= MSecsPerDay;
        ++Days;
    }
}

QDate DaysToQDate(qint64 Days)
{
    return QDate::fromJulianDay(Days + JulianDayOfDayZero);
}

} // namespace

bool TryEncodeDate(int Year, int Month, int Day, TDateTime &Date)
{
    if (Year < 1 || Year > 9999 || !QDate::isValid(Year, Month, Day))
        return false;
    Date = double(QDate(Year, Month, Day).toJulianDay() - JulianDayOfDayZero);
    return true;
}

bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime &Time)
{
    if (Hour < 0 || Hour > 23 || Min < 0 || Min > 59 || Sec < 0 || Sec > 59 || MSec < 0 ||
        MSec > 999)
        return false;
    Time = double(((Hour * 60 + Min) * 60 + Sec) * 1000 + MSec) / double(MSecsPerDay);
    return true;
}

TDateTime EncodeDate(int Year, int Month, int Day)
{
    TDateTime result;
    if (!TryEncodeDate(Year, Month, Day, result))
        throw EConvertError(SDateEncodeError);
    return result;
}

TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec)
{
    TDateTime result;
    if (!TryEncodeTime(Hour, Min, Sec, MSec, result))
        throw EConvertError(STimeEncodeError);
    return result;
}

TDateTime ComposeDateTime(TDateTime Date, TDateTime Time)
{
    return Date < 0 ? Date - Time : Date + Time;
}

void DecodeDate(TDateTime DateTime, int &Year, int &Month, int &Day)
{
    qint64 days, msecs;
    SplitDateTime(DateTime, days, msecs);
    DaysToQDate(days).getDate(&Year, &Month, &Day);
}

void DecodeTime(TDateTime DateTime, int &Hour, int &Min, int &Sec, int &MSec)
{
    qint64 days, msecs;
    SplitDateTime(DateTime, days, msecs);
    MSec = int(msecs % 1000);
    Sec = int(msecs / 1000 % 60);
    Min = int(msecs / 60000 % 60);
    Hour = int(msecs / 3600000);
}

int DayOfWeek(TDateTime DateTime)
{
    qint64 days, msecs;
    SplitDateTime(DateTime, days, msecs);
    // Day 0 was a Saturday.
    return int(((days % 7) + 13) % 7) + 1;
}

bool IsLeapYear(int Year)
{
    return QDate::isLeapYear(Year);
}

TDateTime IncMonth(TDateTime DateTime, int NumberOfMonths)
{
    int year, month, day;
    DecodeDate(DateTime, year, month, day);
    // In 64 bits and rounded down, so that no count of months overflows
    // and a count before year 0 keeps its month; EncodeDate refuses a year
    // outside 1 to 9999.
    const qint64 months = qint64(year) * 12 + (month - 1) + NumberOfMonths;
    const qint64 years = months >= 0 ? months / 12 : -((-months + 11) / 12);
    if (years < 1 || years > 9999)
        throw EConvertError(SDateEncodeError);
    year = int(years);
    month = int(months - years * 12) + 1;
    day = qMin(day, QDate(year, month, 1).daysInMonth());
    const TDateTime time = std::fabs(DateTime - std::trunc(DateTime));
    return ComposeDateTime(EncodeDate(year, month, day), time);
}

TDateTime Now()
{
    return QDateTimeToDateTime(QDateTime::currentDateTime());
}

TDateTime Date()
{
    return std::trunc(Now());
}

TDateTime Time()
{
    const TDateTime now = Now();
    return now - std::trunc(now);
}

QDateTime DateTimeToQDateTime(TDateTime DateTime)
{
    qint64 days, msecs;
    SplitDateTime(DateTime, days, msecs);
    return QDateTime(DaysToQDate(days), QTime::fromMSecsSinceStartOfDay(int(msecs)));
}

TDateTime QDateTimeToDateTime(const QDateTime &DateTime)
{
    if (!DateTime.isValid())
        return 0;
    const double days = double(DateTime.date().toJulianDay() - JulianDayOfDayZero);
    const double time = double(DateTime.time().msecsSinceStartOfDay()) / double(MSecsPerDay);
    return ComposeDateTime(days, time);
}
