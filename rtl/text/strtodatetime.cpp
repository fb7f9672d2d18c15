// Reading dates and times from texts (StrToDate, StrToTime, StrToDateTime)
// of rtl/sysutils.h.
#include "rtl/text/sysutils.h"

#include "rtl/text/exceptions.h"

#include <QDate>

namespace {

const QString SInvalidDate = QStringLiteral("'%s' is not a valid date");
const QString SInvalidTime = QStringLiteral("'%s' is not a valid time");
const QString SInvalidDateTime = QStringLiteral("'%s' is not a valid date and time");

enum class TDateOrder { MDY, DMY, YMD };

// The order of day, month and year in a date picture: whichever comes first
// decides (month first when none does).
TDateOrder GetDateOrder(const QString &Picture)
{
    for (qsizetype i = 0; i < Picture.size(); ++i) {
        const QChar c = Picture[i];
        if (c == u'\'' || c == u'"') {
            // Quoted text is skipped so that its letters aren't taken for fields. An unclosed
            // quote ends the search, which leaves month first.
            const qsizetype close = Picture.indexOf(c, i + 1);
            if (close < 0)
                break;
            i = close;
            continue;
        }
        switch (c.toUpper().unicode()) {
        case u'Y':
            return TDateOrder::YMD;
        case u'D':
            return TDateOrder::DMY;
        case u'M':
            return TDateOrder::MDY;
        }
    }
    return TDateOrder::MDY;
}

// A year of up to two digits lies within the window of years that ends
// TwoDigitYearCenturyWindow years before the current one.
int ExpandTwoDigitYear(int Year, const TFormatSettings &Settings)
{
    // With a window of 50 in the year 2024 the base is 1974: 80 becomes 1980, while 30 becomes
    // 1930, lies before the base and moves to 2030. With a window of 0 the current century is used
    // as it is.
    const int base = QDate::currentDate().year() - Settings.TwoDigitYearCenturyWindow;
    Year += base / 100 * 100;
    if (Settings.TwoDigitYearCenturyWindow > 0 && Year < base)
        Year += 100;
    return Year;
}

// A cursor over one text. Each scan skips blanks and moves FPos past what it accepts, and a failed
// date or time scan doesn't move it back, so another reading needs a new scanner. The text and the
// settings are held by reference and must outlive it.
class TScanner
{
public:
    TScanner(const QString &Text, const TFormatSettings &Settings)
        : FText(Text), FSettings(Settings)
    {}

    bool ScanDate(TDateTime &Date);
    bool ScanTime(TDateTime &Time);
    // Blanks at the end are no leftover. The callers use this to insist that the whole text was
    // read.
    bool AtEnd()
    {
        SkipBlanks();
        return FPos >= FText.size();
    }

private:
    void SkipBlanks()
    {
        while (FPos < FText.size() && FText[FPos] == u' ')
            ++FPos;
    }
    // Digits is the count of digits read, leading zeros included, by which ScanDate knows a short
    // year.
    bool ScanNumber(int &Value, int &Digits);
    bool ScanNumber(int &Value)
    {
        int digits;
        return ScanNumber(Value, digits);
    }
    // Without a match only blanks are passed, so the caller can try another character or word at
    // the same place.
    bool ScanChar(QChar Ch)
    {
        SkipBlanks();
        if (FPos < FText.size() && FText[FPos] == Ch) {
            ++FPos;
            return true;
        }
        return false;
    }
    bool ScanString(const QString &Word)
    {
        SkipBlanks();
        // Every text starts with an empty word, so without this test an empty AM or PM text in the
        // settings would match any time.
        if (Word.isEmpty() || !QStringView(FText).mid(FPos).startsWith(Word, Qt::CaseInsensitive))
            return false;
        FPos += Word.size();
        return true;
    }

    const QString &FText;
    const TFormatSettings &FSettings;
    qsizetype FPos = 0;
};

bool TScanner::ScanNumber(int &Value, int &Digits)
{
    SkipBlanks();
    Value = 0;
    Digits = 0;
    // Nine digits always fit an int. A tenth stays unread and is left for the next scan.
    while (FPos < FText.size() && FText[FPos] >= u'0' && FText[FPos] <= u'9' && Digits < 9) {
        Value = Value * 10 + (FText[FPos].unicode() - u'0');
        ++Digits;
        ++FPos;
    }
    return Digits > 0;
}

bool TScanner::ScanDate(TDateTime &Date)
{
    int n1, n2, n3 = 0;
    int digits1, digits3 = 0;
    if (!ScanNumber(n1, digits1) || !ScanChar(FSettings.DateSeparator) || !ScanNumber(n2))
        return false;
    // The year may be missing, but a second separator must be followed by one.
    const bool withYear = ScanChar(FSettings.DateSeparator);
    if (withYear && !ScanNumber(n3, digits3))
        return false;
    const TDateOrder order = GetDateOrder(FSettings.ShortDateFormat);
    int year, month, day, yearDigits;
    if (!withYear) {
        year = QDate::currentDate().year();
        // Four digits are claimed so that the current year isn't expanded below.
        yearDigits = 4;
        // Without a year, only day-first pictures put the day first: "5/3" is 5 March for them and
        // 3 May for the other two orders.
        month = order == TDateOrder::DMY ? n2 : n1;
        day = order == TDateOrder::DMY ? n1 : n2;
    } else if (order == TDateOrder::YMD) {
        year = n1;
        yearDigits = digits1;
        month = n2;
        day = n3;
    } else {
        year = n3;
        yearDigits = digits3;
        month = order == TDateOrder::DMY ? n2 : n1;
        day = order == TDateOrder::DMY ? n1 : n2;
    }
    // The digits written decide, not the value: "24" is expanded, but "0024" stays the year 24.
    if (yearDigits <= 2)
        year = ExpandTwoDigitYear(year, FSettings);
    return TryEncodeDate(year, month, day, Date);
}

bool TScanner::ScanTime(TDateTime &Time)
{
    // Only the hour is required; the other parts stay 0 when the text doesn't have them.
    int hour, min = 0, sec = 0, msec = 0;
    if (!ScanNumber(hour))
        return false;
    // Each separator that is read demands a number behind it, so "10:" is refused while "10" is a
    // full hour.
    if (ScanChar(FSettings.TimeSeparator)) {
        if (!ScanNumber(min))
            return false;
        if (ScanChar(FSettings.TimeSeparator)) {
            if (!ScanNumber(sec))
                return false;
            // Milliseconds may follow either separator. The number is asked for only when one of
            // the two was found.
            if ((ScanChar(FSettings.DecimalSeparator) || ScanChar(FSettings.TimeSeparator)) &&
                !ScanNumber(msec))
                return false;
        }
    }
    // The words of the settings come before the English ones. PM is tried only when AM wasn't
    // found, so no time takes both.
    const bool am = ScanString(FSettings.TimeAMString) || ScanString(QStringLiteral("AM"));
    const bool pm = !am && (ScanString(FSettings.TimePMString) || ScanString(QStringLiteral("PM")));
    if (am || pm) {
        // On the 12-hour clock 12 AM is hour 0, 12 PM stays 12 and 1 PM becomes 13. "13 PM" is
        // refused.
        if (hour > 12)
            return false;
        if (am && hour == 12)
            hour = 0;
        else if (pm && hour < 12)
            hour += 12;
    }
    return TryEncodeTime(hour, min, sec, msec, Time);
}

[[noreturn]] void RaiseInvalid(const QString &Message, const QString &S)
{
    throw EConvertError(Format(Message, {S}));
}

} // namespace

bool TryStrToDate(const QString &S, TDateTime &Value, const TFormatSettings &Settings)
{
    TScanner scanner(S, Settings);
    // Value may already be written when leftover text makes the result false, so look at the
    // result before using it.
    return scanner.ScanDate(Value) && scanner.AtEnd();
}

bool TryStrToTime(const QString &S, TDateTime &Value, const TFormatSettings &Settings)
{
    TScanner scanner(S, Settings);
    return scanner.ScanTime(Value) && scanner.AtEnd();
}

bool TryStrToDateTime(const QString &S, TDateTime &Value, const TFormatSettings &Settings)
{
    TScanner scanner(S, Settings);
    // The time starts at 0, so a date alone means midnight of that day.
    TDateTime date, time = 0;
    if (scanner.ScanDate(date)) {
        // Once a date is read, the rest must be a time and nothing more; the text isn't tried
        // again as a time alone.
        if (!scanner.AtEnd() && !(scanner.ScanTime(time) && scanner.AtEnd()))
            return false;
        Value = ComposeDateTime(date, time);
        return true;
    }
    // Starts again from the first character, since the failed date scan has moved its scanner. The
    // date goes first: when "." separates both dates and times, "10.11" is read as a date.
    return TryStrToTime(S, Value, Settings);
}

TDateTime StrToDate(const QString &S, const TFormatSettings &Settings)
{
    TDateTime value;
    // RaiseInvalid never returns, so the value is read only after it has been set.
    if (!TryStrToDate(S, value, Settings))
        RaiseInvalid(SInvalidDate, S);
    return value;
}

TDateTime StrToTime(const QString &S, const TFormatSettings &Settings)
{
    TDateTime value;
    if (!TryStrToTime(S, value, Settings))
        RaiseInvalid(SInvalidTime, S);
    return value;
}

TDateTime StrToDateTime(const QString &S, const TFormatSettings &Settings)
{
    TDateTime value;
    if (!TryStrToDateTime(S, value, Settings))
        RaiseInvalid(SInvalidDateTime, S);
    return value;
}
