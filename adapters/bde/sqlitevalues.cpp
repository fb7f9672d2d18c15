/*
 * Converts one column of the current row to a TVariant of the wanted kind, giving what the
 * driver's passage through text would give. SQLiteValue asks for the stored type first, takes a
 * direct path where that leads to the same value, and otherwise parses the text from TextOf.
 * Numbers are read from the front of the text, and a text without one becomes Null. Dates and
 * timestamps go through tolerant scanners that search for numbers and judge them by the character
 * that follows; what they refuse becomes Null as well.
 */
#include "adapters/bde/sqlitevalues.h"

#include <QByteArray>

#include <sqlite3.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <locale.h>

namespace {

bool IsDigit(char C)
{
    return C >= '0' && C <= '9';
}

// Stops at the terminator when there is no digit. Signs are skipped too, so a number found this
// way is read without its minus.
const char *SkipNonDigits(const char *Text)
{
    while (*Text && !IsDigit(*Text))
        ++Text;
    return Text;
}

int MonthDays(int Year, int Month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (Month < 1)
        return 0;
    // Months past 12 wrap around, which keeps the index inside the table: 13 gives 31, as January
    // does.
    const int result = days[(Month - 1) % 12];
    const bool leap = Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0);
    // Only February has 28 in the table, so that number stands for the month. 2000 and 2024 give
    // 29, 1900 gives 28.
    return result == 28 && leap ? 29 : result;
}

bool IsValidDay(int Year, int Month, int Day)
{
    return Month >= 1 && Month <= 12 && Day >= 1 && Day <= MonthDays(Year, Month);
}

// The number at Text as C strtol reads it, with where it ends.
int NumberAt(const char *Text, const char *&End)
{
    char *end = nullptr;
    const int number = int(std::strtol(Text, &end, 10));
    End = end;
    return number;
}

// The C locale, whatever the program's: the driver reads numbers with a
// decimal point.
locale_t ClassicLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

// A double as the driver gives it: SQLite prints it with 15 significant
// digits and the driver reads that text back. A value of at most 15
// significant decimal digits comes back as it is.
double AsPrinted(double Value)
{
    // The powers of 5 that turn binary places into decimal ones: a whole number n divided by 2^k
    // equals n * 5^k / 10^k, so n * 5^k holds its decimal digits.
    static const double fivePowers[] = {1, 5, 25, 125, 625, 3125, 15625, 78125, 390625};
    const double magnitude = std::fabs(Value);
    if (magnitude < 1e15) {
        for (int bits = 0; bits < int(std::size(fivePowers)); ++bits) {
            // Looks for the fewest binary places that make the value whole. 0.375 is 3 at three
            // places, and 3 * 125 = 375 has three digits, so it is returned without printing. 0.1
            // + 0.2 is not whole within eight places; it is printed as 0.3 and read back as that.
            const double scaled = std::ldexp(magnitude, bits);
            if (scaled == std::floor(scaled)) {
                if (scaled * fivePowers[bits] < 1e15)
                    return Value;
                break;
            }
        }
    }
    char text[40];
    sqlite3_snprintf(sizeof text, text, "%!.15g", Value);
    return strtod_l(text, nullptr, ClassicLocale());
}

// The text the driver sees of a value: blobs as X'hex' (upper-case digits),
// anything else as SQLite's text of it up to a null character.
QByteArray TextOf(sqlite3_stmt *Statement, int Column)
{
    // The type has to be asked before sqlite3_column_text, which may convert the value and leave
    // its type undefined. The bytes 0A FF become X'0AFF'.
    if (sqlite3_column_type(Statement, Column) == SQLITE_BLOB) {
        const QByteArray bytes(static_cast<const char *>(sqlite3_column_blob(Statement, Column)),
                               sqlite3_column_bytes(Statement, Column));
        return "X'" + bytes.toHex().toUpper() + '\'';
    }
    // The text is fetched before its length, since sqlite3_column_bytes then counts the bytes of
    // that UTF-8 form.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(Statement, Column));
    return QByteArray(text, qstrnlen(text, size_t(sqlite3_column_bytes(Statement, Column))));
}

// Base 0 lets the prefix choose the base: "0x1F" is 31 and "010" is 8. Reading stops at the first
// character that does not fit, so "12abc" is 12, while "abc" is Null. A number out of range
// becomes the nearest 64-bit limit.
TVariant IntegerOf(const QByteArray &Text)
{
    char *end = nullptr;
    const long long value = std::strtoll(Text.constData(), &end, 0);
    return end == Text.constData() ? Null() : TVariant(qint64(value));
}

// As with integers, the front of the text is enough: "1.5kg" is 1.5.
TVariant FloatOf(const QByteArray &Text)
{
    char *end = nullptr;
    const double value = strtod_l(Text.constData(), &end, ClassicLocale());
    return end == Text.constData() ? Null() : TVariant(value);
}

// "YYYY-MM-DD" as it is usually stored; false for any other text.
bool PlainDate(const char *Text, int Length, SQL_DATE_STRUCT &Date)
{
    // The length is tested first, so the fixed positions below all lie within the text.
    if (Length != 10 || Text[4] != '-' || Text[7] != '-')
        return false;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!IsDigit(Text[i]))
            return false;
    const auto digits = [Text](int At, int Count) {
        int value = 0;
        for (int i = At; i < At + Count; ++i)
            value = value * 10 + (Text[i] - '0');
        return value;
    };
    Date = {SQLSMALLINT(digits(0, 4)), SQLUSMALLINT(digits(5, 2)), SQLUSMALLINT(digits(8, 2))};
    return IsValidDay(Date.year, Date.month, Date.day);
}

TVariant DateOf(sqlite3_stmt *Statement, int Column)
{
    SQL_DATE_STRUCT date{};
    // The usual form is read straight from SQLite's buffer, without a copy. Anything else,
    // including a plain form with an impossible day, goes on to the tolerant scanner, which clears
    // the date first.
    if (sqlite3_column_type(Statement, Column) == SQLITE_TEXT) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(Statement, Column));
        if (PlainDate(text, sqlite3_column_bytes(Statement, Column), date))
            return TMakeValue<TVariant>::Date(date);
    }
    if (!SQLiteDate(TextOf(Statement, Column).constData(), date))
        return Null();
    return TMakeValue<TVariant>::Date(date);
}

TVariant TimestampOf(sqlite3_stmt *Statement, int Column)
{
    SQL_TIMESTAMP_STRUCT stamp{};
    if (!SQLiteTimestamp(TextOf(Statement, Column).constData(), stamp))
        return Null();
    return TMakeValue<TVariant>::Timestamp(stamp);
}

// The timestamp's minutes and hours moved by an ISO 8601 zone offset
// ("+hh:mm" or "-hh:mm" at Text, which follows the seconds), made UTC.
void ApplyZone(const char *Start, const char *Text, SQL_TIMESTAMP_STRUCT &Stamp)
{
    // Text must stand on the first digit after the sign; the comparison with Start guards the look
    // at the character before it.
    if (Text <= Start || !IsDigit(*Text) || (Text[-1] != '+' && Text[-1] != '-'))
        return;
    // A zone ahead of UTC is subtracted: 2024-03-01 00:30:00.000+01:00 becomes hour -1, so hour 23
    // of day 0, which the month step below makes 2024-02-29 23:30.
    const int sign = Text[-1] == '+' ? -1 : 1;
    const char *end = nullptr;
    const int hours = NumberAt(Text, end);
    if (*end != ':' || !IsDigit(end[1]))
        return;
    const int minutes = NumberAt(end + 1, end);
    Stamp.minute = SQLUSMALLINT(Stamp.minute + minutes * sign);
    // The fields are unsigned, so a value below zero wraps to a large one; the signed cast shows
    // it as negative again. This test must come before the one for too large a value.
    if (SQLSMALLINT(Stamp.minute) < 0) {
        Stamp.hour -= 1;
        Stamp.minute += 60;
    } else if (Stamp.minute >= 60) {
        Stamp.hour += 1;
        Stamp.minute -= 60;
    }
    Stamp.hour = SQLUSMALLINT(Stamp.hour + hours * sign);
    if (SQLSMALLINT(Stamp.hour) < 0) {
        Stamp.day -= 1;
        Stamp.hour += 24;
    } else if (Stamp.hour >= 24) {
        Stamp.day += 1;
        Stamp.hour -= 24;
    }
    // Days 1 to 27 exist in each month, so the month cannot have changed.
    if (SQLSMALLINT(Stamp.day) >= 1 && Stamp.day < 28)
        return;
    const int monthDays = MonthDays(Stamp.year, Stamp.month);
    // Taken before the month is moved; January looks back to December.
    const int previous = MonthDays(Stamp.year, Stamp.month - 1 < 1 ? 12 : Stamp.month - 1);
    if (SQLSMALLINT(Stamp.day) < 1) {
        Stamp.month -= 1;
        Stamp.day = SQLUSMALLINT(previous);
    } else if (Stamp.day > monthDays) {
        Stamp.month += 1;
        Stamp.day = 1;
    }
    if (SQLSMALLINT(Stamp.month) < 1) {
        Stamp.year -= 1;
        Stamp.month = 12;
    } else if (Stamp.month > 12) {
        Stamp.year += 1;
        Stamp.month = 1;
    }
}

// The digits of a compact "YYYYMMDDhhmmss[fraction]" timestamp.
void CompactTimestamp(const char *Text, int Digits, SQL_TIMESTAMP_STRUCT &Stamp)
{
    // The digits are copied out because strtol would otherwise run on through the fields that
    // follow.
    const auto field = [Text](int At, int Count) {
        return int(std::strtol(QByteArray(Text + At, Count).constData(), nullptr, 10));
    };
    Stamp.year = SQLSMALLINT(field(0, 4));
    Stamp.month = SQLUSMALLINT(field(4, 2));
    Stamp.day = SQLUSMALLINT(field(6, 2));
    Stamp.hour = SQLUSMALLINT(field(8, 2));
    Stamp.minute = SQLUSMALLINT(field(10, 2));
    Stamp.second = SQLUSMALLINT(field(12, 2));
    // The digits after the seconds are scaled to billionths: 123 is multiplied by 10^6 and gives
    // 123000000.
    if (Digits > 14)
        Stamp.fraction =
            SQLUINTEGER(field(14, Digits - 14) * std::pow(10, qMax(0, 9 - (Digits - 14))));
}

} // namespace

bool SQLiteTruth(QByteArrayView Text)
{
    // The first character alone decides: "10", "yes" and "True" are true; "0", "no" and an empty
    // text are false.
    return !Text.isEmpty() && QByteArrayView("Yy123456789Tt").contains(Text[0]);
}

bool SQLiteDate(const char *Text, SQL_DATE_STRUCT &Date)
{
    Date = {};
    const char *at = SkipNonDigits(Text);
    char separator = 0;
    bool failed = false;
    // Each pass reads one number and moves on. A number is kept when "-", "/" or the end of the
    // text follows it; the third is kept whatever follows, so a time behind the date does no harm.
    for (int field = 0; field < 3;) {
        const char *end = nullptr;
        const int number = NumberAt(at, end);
        // At the end of the text, fields not reached stay 0. "2024-03" therefore has day 0 and is
        // refused by the check below.
        if (end == at && *end == '\0') {
            failed = field == 0;
            break;
        }
        if (!separator)
            separator = *end;
        if (*end == '-' || *end == '/' || *end == '\0' || field == 2) {
            if (field == 0)
                Date.year = SQLSMALLINT(number);
            else if (field == 1)
                Date.month = SQLUSMALLINT(number);
            else
                Date.day = SQLUSMALLINT(number);
            ++field;
            if (*end)
                ++end;
        } else {
            // Another character means that the numbers so far were no date, so the search starts
            // over: "12 2024-03-05" gives 2024-03-05.
            field = 0;
            end = SkipNonDigits(end);
        }
        at = end;
    }
    if (!failed && IsValidDay(Date.year, Date.month, Date.day))
        return true;
    if (separator != '/')
        return false;
    // Month first, year last.
    const SQL_DATE_STRUCT read = Date;
    // "3/5/2024" was read as year 3, month 5, day 2024; the fields change places to give
    // 2024-03-05.
    Date = {SQLSMALLINT(read.day), SQLUSMALLINT(read.year), read.month};
    return Date.month >= 1 && Date.month <= 12;
}

bool SQLiteTimestamp(const char *Text, SQL_TIMESTAMP_STRUCT &Stamp)
{
    Stamp = {};
    const char *at = SkipNonDigits(Text);
    int digits = 0;
    while (IsDigit(at[digits]))
        ++digits;
    // Which parts were read: 1 the date, 2 the time, 4 the fraction; 8 the
    // date came before the time.
    int parts = 0;
    int ampm = -1;
    bool failed = false;
    char separator = 0;
    // Fourteen digits in a row hold a full date and time. With all three parts marked as read the
    // loop below is skipped, and without the 8 no zone is looked for.
    if (digits >= 14) {
        CompactTimestamp(at, digits, Stamp);
        parts = 7;
    }
    // The part being read: 0 not yet known, "-" or "/" a date, ":" a time, "." a fraction. Within
    // a date or time, field counts its numbers from 0.
    char in = 0;
    int field = 0;
    while ((parts & 7) != 7) {
        const char *end = nullptr;
        int number = NumberAt(at, end);
        // Running out of text is a failure only when no part was completed. A date alone is enough
        // and has the time 00:00:00.
        if (end == at && *end == '\0') {
            failed = parts < 1;
            break;
        }
        bool skip = false;
        bool keep = false;
        // The character after a number tells which part it begins. A part already read is not
        // begun again, so what follows it is passed over.
        if (in == 0) {
            if ((*end == '-' || *end == '/') && (parts & 1) == 0) {
                in = *end;
                field = 0;
            } else if (*end == ':' && (parts & 2) == 0) {
                in = *end;
                field = 0;
            } else if (*end != ' ' && *end != '.' && *end != '-' && *end != '/' && *end != ':') {
                field = 0;
            }
        }
        if (in == '-' || in == '/') {
            if (!separator)
                separator = in;
            if (field == 0)
                Stamp.year = SQLSMALLINT(number);
            else if (field == 1)
                Stamp.month = SQLUSMALLINT(number);
            else if (field == 2)
                Stamp.day = SQLUSMALLINT(number);
            if (++field >= 3) {
                field = 0;
                parts |= 1;
                // Notes the order, because a zone is looked for only when the date came first.
                if (!(parts & 2))
                    parts |= 8;
                skip = true;
            } else if (*end) {
                ++end;
            }
        } else if (in == ':') {
            if (field == 0)
                Stamp.hour = SQLUSMALLINT(number);
            else if (field == 1)
                Stamp.minute = SQLUSMALLINT(number);
            else if (field == 2)
                Stamp.second = SQLUSMALLINT(number);
            if (++field >= 3) {
                field = 0;
                parts |= 2;
                skip = true;
                if (*end == '.') {
                    in = '.';
                    // Keeps the switch to the fraction from being undone by the clean-up at the
                    // end of the pass.
                    keep = true;
                } else if (*end == ' ') {
                    // Looks past the blank without moving: in "10:20:30 2024-03-05" the number
                    // there is followed by "-", so a date is read next.
                    const char *after = nullptr;
                    NumberAt(end + 1, after);
                    // A date follows the time: it is read next.
                    if ((parts & 1) != 0 || *after != '-') {
                        in = '.';
                        keep = true;
                    }
                }
            } else if (*end) {
                ++end;
            }
        } else {
            if (in == '.') {
                int count = int(end - at);
                if (at[0] == '+' || at[0] == '-')
                    --count;
                // Fills up to nine digits, as the fraction counts billionths: ".5" becomes
                // 500000000 and ".123" becomes 123000000.
                for (; count < 9; ++count)
                    number *= 10;
                Stamp.fraction = SQLUINTEGER(number);
                parts |= 4;
                field = 0;
            }
            skip = true;
        }
        if (skip) {
            if (!keep)
                in = 0;
            // Moves to the next digit and notes an am or pm on the way; setting bit 0x20 makes a
            // letter lower case.
            while (*end && !IsDigit(*end)) {
                const char lower = char(end[0] | 0x20);
                if ((lower == 'a' || lower == 'p') && (end[1] | 0x20) == 'm') {
                    ampm = lower == 'p' ? 1 : 0;
                    ++end;
                }
                ++end;
            }
        }
        at = end;
    }
    // After a fraction the loop stops on the next digits, which are those of the zone when a sign
    // precedes them.
    if ((parts & 7) > 1 && (parts & 8))
        ApplyZone(Text, at, Stamp);
    // The same exchange as in SQLiteDate, with the time left alone: "3/5/2024 10:20:30" becomes
    // 2024-03-05 10:20:30.
    if ((parts & 1) && !IsValidDay(Stamp.year, Stamp.month, Stamp.day) && separator == '/') {
        const SQL_TIMESTAMP_STRUCT read = Stamp;
        Stamp.year = SQLSMALLINT(read.day);
        Stamp.day = read.month;
        Stamp.month = SQLUSMALLINT(read.year);
    }
    // A time alone is of today.
    if (!failed && (parts & 1) == 0) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        Stamp.year = SQLSMALLINT(local.tm_year + 1900);
        Stamp.month = SQLUSMALLINT(local.tm_mon + 1);
        Stamp.day = SQLUSMALLINT(local.tm_mday);
    }
    if (failed || !IsValidDay(Stamp.year, Stamp.month, Stamp.day) || Stamp.hour > 23 ||
        Stamp.minute > 59 || Stamp.second > 59)
        return false;
    // Done after the range check, on an hour from 0 to 23: 10 pm is 22, 12 am is 0, and 12 pm
    // stays 12.
    if ((parts & 7) > 1) {
        if (ampm > 0 && Stamp.hour < 12)
            Stamp.hour += 12;
        else if (ampm == 0 && Stamp.hour == 12)
            Stamp.hour = 0;
    }
    return (parts & 7) >= 1;
}

TVariant SQLiteValue(sqlite3_stmt *Statement, int Column, TValueKind Kind)
{
    // Asked before any text is fetched, as a conversion could change the answer. NULL gives Null
    // for whatever kind.
    const int type = sqlite3_column_type(Statement, Column);
    if (type == SQLITE_NULL)
        return Null();
    switch (Kind) {
    case TValueKind::Integer:
        if (type == SQLITE_INTEGER)
            return TVariant(qint64(sqlite3_column_int64(Statement, Column)));
        return IntegerOf(TextOf(Statement, Column));
    case TValueKind::Float:
        if (type == SQLITE_FLOAT)
            return TVariant(AsPrinted(sqlite3_column_double(Statement, Column)));
        // An integer's text has all its digits, so the direct conversion gives what reading them
        // back would.
        if (type == SQLITE_INTEGER)
            return TVariant(double(sqlite3_column_int64(Statement, Column)));
        return FloatOf(TextOf(Statement, Column));
    case TValueKind::Bit:
        return TVariant(SQLiteTruth(TextOf(Statement, Column)));
    case TValueKind::Binary:
        // A blob keeps its raw bytes here; TextOf would spell it out as X'hex'.
        if (type == SQLITE_BLOB)
            return TVariant::FromBytes(
                QByteArray(static_cast<const char *>(sqlite3_column_blob(Statement, Column)),
                           sqlite3_column_bytes(Statement, Column)));
        return TVariant::FromBytes(TextOf(Statement, Column));
    case TValueKind::Date:
        return DateOf(Statement, Column);
    case TValueKind::Timestamp:
        return TimestampOf(Statement, Column);
    case TValueKind::Decimal: {
        const QByteArray text = TextOf(Statement, Column);
        return TMakeValue<TVariant>::Decimal(text.constData(), text.size());
    }
    case TValueKind::Time: {
        const QByteArray text = TextOf(Statement, Column);
        return TMakeValue<TVariant>::Time(text.constData(), text.size());
    }
    case TValueKind::Text:
        break;
    }
    // The driver's text ends at a null character.
    if (type == SQLITE_TEXT) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(Statement, Column));
        return TVariant(QString::fromUtf8(
            text, qsizetype(qstrnlen(text, size_t(sqlite3_column_bytes(Statement, Column))))));
    }
    // Numbers and blobs have only ASCII characters in their text, so Latin-1 decodes them exactly.
    return TVariant(QString::fromLatin1(TextOf(Statement, Column)));
}
