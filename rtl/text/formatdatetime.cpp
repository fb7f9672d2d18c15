// FormatDateTime of rtl/sysutils.h and the date and time texts built on it.
#include "rtl/text/asciicase.h"
#include "rtl/text/sysutils.h"

#include "rtl/text/formatpicture.h"
#include "rtl/text/memorybudget.h"

namespace {

// Pictures may name other pictures (ddddd, c, t); this deep and no deeper,
// so that settings naming each other cannot loop.
constexpr int MaxNesting = 3;

bool StartsWithText(QStringView Text, qsizetype At, QLatin1StringView Word)
{
    return Text.mid(At).startsWith(Word, Qt::CaseInsensitive);
}

// The constructor decodes the moment once; Append then walks a picture and adds to FResult, coming
// back through AppendSpecifier for a picture named inside it. Nested pictures share the decoded
// fields and the result. The settings are held by reference and must outlive the object.
class TDateTimeFormatter
{
public:
    TDateTimeFormatter(TDateTime DateTime, const TFormatSettings &Settings) : FSettings(Settings)
    {
        DecodeDate(DateTime, FYear, FMonth, FDay);
        DecodeTime(DateTime, FHour, FMin, FSec, FMSec);
        FDayOfWeek = DayOfWeek(DateTime);
    }

    void Append(QStringView Format, int Level);
    const QString &Result() const { return FResult; }

private:
    void AppendNumber(int Value, int Digits)
    {
        Add(QString::number(Value).rightJustified(Digits, u'0'));
    }
    void Add(QStringView Part) { AppendReserved(FResult, Part); }
    void Add(QChar Part) { Add(QStringView(&Part, 1)); }
    // Appends an am/pm specifier at At and returns its length; 0 when At
    // holds none.
    qsizetype AppendAmPm(QStringView Format, qsizetype At);
    // An am/pm specifier follows the hour ending at At, before the next hour.
    static bool TwelveHourClock(QStringView Format, qsizetype At);
    void AppendSpecifier(char16_t Letter, qsizetype Count, bool AfterHour, bool TwelveHour,
                         int Level);

    const TFormatSettings &FSettings;
    QString FResult;
    int FYear, FMonth, FDay, FHour, FMin, FSec, FMSec, FDayOfWeek;
};

qsizetype TDateTimeFormatter::AppendAmPm(QStringView Format, qsizetype At)
{
    // Noon counts as pm, midnight as am.
    const bool pm = FHour >= 12;
    if (StartsWithText(Format, At, QLatin1StringView("am/pm"))) {
        // The letters come from the picture, so its case is kept: at 15 hours "AM/PM" gives "PM"
        // and "am/pm" gives "pm".
        Add(Format.mid(At + (pm ? 3 : 0), 2));
        return 5;
    }
    if (StartsWithText(Format, At, QLatin1StringView("a/p"))) {
        Add(Format[At + (pm ? 2 : 0)]);
        return 3;
    }
    if (StartsWithText(Format, At, QLatin1StringView("ampm"))) {
        Add(pm ? FSettings.TimePMString : FSettings.TimeAMString);
        return 4;
    }
    return 0;
}

bool TDateTimeFormatter::TwelveHourClock(QStringView Format, qsizetype At)
{
    // At lies just behind the hour letters. In "h:nn hh am/pm" the second hour ends the search for
    // the first, so the first shows 24 hours and the second 12. Quoted text is jumped over, as its
    // letters are no specifiers.
    for (qsizetype i = At; i < Format.size(); ++i) {
        const char16_t u = AsciiUpper(Format[i].unicode());
        if (IsPictureQuote(Format[i])) {
            // Behind an unclosed quote the rest is literal text, so no specifier can follow.
            const qsizetype close = Format.indexOf(Format[i], i + 1);
            if (close < 0)
                return false;
            i = close;
        } else if (u == u'H') {
            return false;
        } else if (u == u'A' && (StartsWithText(Format, i, QLatin1StringView("am/pm")) ||
                                 StartsWithText(Format, i, QLatin1StringView("a/p")) ||
                                 StartsWithText(Format, i, QLatin1StringView("ampm")))) {
            return true;
        }
    }
    return false;
}

void TDateTimeFormatter::AppendSpecifier(char16_t Letter, qsizetype Count, bool AfterHour,
                                         bool TwelveHour, int Level)
{
    const int padded = Count >= 2 ? 2 : 1;
    switch (Letter) {
    case u'Y':
        // A single Y also gives two digits, 2005 as "05"; three or more give four.
        if (Count <= 2)
            AppendNumber(FYear % 100, 2);
        else
            AppendNumber(FYear, 4);
        break;
    case u'M':
        // Right after an hour, M and MM mean minutes, so "hh:mm" works as a time. MMM and longer
        // remain month names.
        if (AfterHour && Count <= 2)
            AppendNumber(FMin, padded);
        else if (Count <= 2)
            AppendNumber(FMonth, padded);
        else
            Add(Count == 3 ? FSettings.ShortMonthNames[FMonth - 1]
                           : FSettings.LongMonthNames[FMonth - 1]);
        break;
    case u'D':
        if (Count <= 2)
            AppendNumber(FDay, padded);
        else if (Count == 3)
            Add(FSettings.ShortDayNames[FDayOfWeek - 1]);
        else if (Count == 4)
            Add(FSettings.LongDayNames[FDayOfWeek - 1]);
        else
            Append(Count == 5 ? FSettings.ShortDateFormat : FSettings.LongDateFormat, Level + 1);
        break;
    case u'H':
        // Hours 0 and 12 both show as 12, and 13 as 1.
        AppendNumber(TwelveHour ? (FHour % 12 == 0 ? 12 : FHour % 12) : FHour, padded);
        break;
    case u'N':
        AppendNumber(FMin, padded);
        break;
    case u'S':
        AppendNumber(FSec, padded);
        break;
    case u'Z':
        // One or two letters leave the number unpadded: 45 milliseconds are "45" with Z and "045"
        // with ZZZ.
        AppendNumber(FMSec, Count >= 3 ? 3 : 1);
        break;
    case u'T':
        Append(Count == 1 ? FSettings.ShortTimeFormat : FSettings.LongTimeFormat, Level + 1);
        break;
    case u'C':
        Append(FSettings.ShortDateFormat, Level + 1);
        // Midnight leaves the time out. Milliseconds are not looked at, so half a second past
        // midnight also shows the date alone.
        if (FHour != 0 || FMin != 0 || FSec != 0) {
            Add(QChar(u' '));
            Append(FSettings.LongTimeFormat, Level + 1);
        }
        break;
    }
}

void TDateTimeFormatter::Append(QStringView Format, int Level)
{
    // Levels 0 to 2 write and level 3 adds nothing, which ends the recursion of a ShortDateFormat
    // that contains "c".
    if (Level >= MaxNesting)
        return;
    // Separators and quoted text leave this unchanged, so the M in "hh:mm" still sees the hour.
    // Being local, it starts afresh in a nested picture.
    char16_t lastSpecifier = 0;
    qsizetype i = 0;
    while (i < Format.size()) {
        const QChar c = Format[i];
        const char16_t letter = AsciiUpper(c.unicode());
        if (IsPictureQuote(c)) {
            const qsizetype close = Format.indexOf(c, i + 1);
            // An unclosed quote takes the rest of the picture as literal text, and i then ends the
            // loop.
            const qsizetype end = close < 0 ? Format.size() : close;
            Add(Format.mid(i + 1, end - i - 1));
            i = end + 1;
        } else if (c == u'/') {
            Add(FSettings.DateSeparator);
            ++i;
        } else if (c == u':') {
            Add(FSettings.TimeSeparator);
            ++i;
        } else if (letter == u'A') {
            const qsizetype length = AppendAmPm(Format, i);
            if (length == 0)
                Add(c);
            // An "a" that starts no am/pm form is copied as it is. The step is at least 1, or the
            // loop would stay on it forever.
            i += qMax<qsizetype>(length, 1);
        } else if (QStringView(u"YMDHNSZTC").contains(QChar(letter))) {
            qsizetype count = 1;
            while (i + count < Format.size() && AsciiUpper(Format[i + count].unicode()) == letter)
                ++count;
            // i moves behind the run first; otherwise TwelveHourClock would meet these same hour
            // letters and stop at once.
            i += count;
            AppendSpecifier(letter, count, lastSpecifier == u'H',
                            letter == u'H' && TwelveHourClock(Format, i), Level);
            lastSpecifier = letter;
        } else {
            Add(c);
            ++i;
        }
    }
}

} // namespace

QString FormatDateTime(const QString &Format, TDateTime DateTime, const TFormatSettings &Settings)
{
    TDateTimeFormatter formatter(DateTime, Settings);
    // An empty picture stands for "c", the date followed by the time unless that is midnight.
    // DateTimeToStr relies on this.
    formatter.Append(Format.isEmpty() ? QStringView(u"c") : QStringView(Format), 0);
    return formatter.Result();
}

QString DateToStr(TDateTime DateTime, const TFormatSettings &Settings)
{
    return FormatDateTime(Settings.ShortDateFormat, DateTime, Settings);
}

QString TimeToStr(TDateTime DateTime, const TFormatSettings &Settings)
{
    return FormatDateTime(Settings.LongTimeFormat, DateTime, Settings);
}

QString DateTimeToStr(TDateTime DateTime, const TFormatSettings &Settings)
{
    return FormatDateTime(QString(), DateTime, Settings);
}
