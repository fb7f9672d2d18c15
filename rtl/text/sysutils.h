// String, number, date and file-name routines of the runtime foundation, on
// QString. Character positions are 1-based (0 means "not found"), messages of
// failed conversions are raised as EConvertError, and numbers and dates follow
// a TFormatSettings record (DefaultFormatSettings() unless one is given).
#pragma once

#include "rtl/export.h"

#include <QFlags>
#include <QList>
#include <QString>

#include <concepts>
#include <cstddef>
#include <type_traits>

class QDateTime;
class QLocale;

// Line break of the program's text files.
inline const QString sLineBreak = QStringLiteral("\r\n");
// Folder separator of file names.
inline constexpr QChar PathDelim = u'/';

// ---------------------------------------------------------------------------
// Format settings

struct ORVANE_RTL_EXPORT TFormatSettings
{
    QChar DecimalSeparator = u'.';
    QChar ThousandSeparator = u',';
    QChar DateSeparator = u'/';
    QChar TimeSeparator = u':';
    QChar ListSeparator = u',';
    QString CurrencyString = QStringLiteral("$");
    // Position of the currency string: 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $".
    int CurrencyFormat = 0;
    // Pattern of negative amounts, 0 "($1)" to 15 "(1 $)" (see FloatToStrF).
    int NegCurrFormat = 0;
    int CurrencyDecimals = 2;
    // Date and time pictures as FormatDateTime reads them; "/" and ":" stand
    // for DateSeparator and TimeSeparator.
    QString ShortDateFormat = QStringLiteral("m/d/yyyy");
    QString LongDateFormat = QStringLiteral("dddd, mmmm d, yyyy");
    QString ShortTimeFormat = QStringLiteral("h:nn AMPM");
    QString LongTimeFormat = QStringLiteral("h:nn:ss AMPM");
    QString TimeAMString = QStringLiteral("AM");
    QString TimePMString = QStringLiteral("PM");
    // Month names from January, day names from Sunday.
    QString ShortMonthNames[12] = {
        QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"), QStringLiteral("Apr"),
        QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Aug"),
        QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
    QString LongMonthNames[12] = {
        QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
        QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
        QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
        QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};
    QString ShortDayNames[7] = {QStringLiteral("Sun"), QStringLiteral("Mon"), QStringLiteral("Tue"),
                                QStringLiteral("Wed"), QStringLiteral("Thu"), QStringLiteral("Fri"),
                                QStringLiteral("Sat")};
    QString LongDayNames[7] = {QStringLiteral("Sunday"),   QStringLiteral("Monday"),
                               QStringLiteral("Tuesday"),  QStringLiteral("Wednesday"),
                               QStringLiteral("Thursday"), QStringLiteral("Friday"),
                               QStringLiteral("Saturday")};
    // A two-digit year is read as lying within this many years before the
    // current year and 99 - this many after it; 0 reads it in the current century.
    int TwoDigitYearCenturyWindow = 50;
};

// The settings used when no record is passed: the fixed values above (US
// English conventions), so that stored texts do not depend on where the
// program runs. They never change; a caller that wants others passes its own.
ORVANE_RTL_EXPORT const TFormatSettings &DefaultFormatSettings();

// Settings of a Qt locale: separators, currency, date and time pictures, names.
ORVANE_RTL_EXPORT TFormatSettings LocaleFormatSettings(const QLocale &Locale);

// ---------------------------------------------------------------------------
// Format

// One argument of Format: an integer, a float, a text (a character counts as
// a text) or a pointer. Booleans are refused at compile time, as the directives
// have none.
class ORVANE_RTL_EXPORT TFormatArg
{
public:
    enum class TKind { Integer, Float, String, Pointer };

    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) TFormatArg(T Value)
        : FKind(TKind::Integer), FInteger(static_cast<qint64>(Value)),
          FUnsigned(std::is_unsigned_v<T>), FWide(sizeof(T) > 4)
    {}
    template <typename T>
    requires std::is_enum_v<T> TFormatArg(T Value)
        : TFormatArg(static_cast<std::underlying_type_t<T>>(Value))
    {}
    TFormatArg(bool) = delete;
    TFormatArg(double Value) : FKind(TKind::Float), FFloat(Value) {}
    TFormatArg(const QString &Value) : FKind(TKind::String), FString(Value) {}
    // UTF-8 text.
    TFormatArg(const char *Value) : FKind(TKind::String), FString(QString::fromUtf8(Value)) {}
    TFormatArg(QChar Value) : FKind(TKind::String), FString(Value) {}
    TFormatArg(char Value) : FKind(TKind::String), FString(QChar::fromLatin1(Value)) {}
    TFormatArg(const void *Value) : FKind(TKind::Pointer), FPointer(Value) {}
    TFormatArg(std::nullptr_t) : FKind(TKind::Pointer) {}

    TKind Kind() const { return FKind; }
    qint64 Integer() const { return FInteger; }
    // The integer as the unsigned number of its own width (32 or 64 bits).
    quint64 UnsignedInteger() const;
    bool IsUnsigned() const { return FUnsigned; }
    double Float() const { return FFloat; }
    const QString &String() const { return FString; }
    const void *Pointer() const { return FPointer; }

private:
    TKind FKind;
    qint64 FInteger = 0;
    bool FUnsigned = false;
    bool FWide = false;
    double FFloat = 0;
    QString FString;
    const void *FPointer = nullptr;
};

// Formats Args by the directives of Fmt:
//   "%" [index ":"] ["-"] [width] ["." precision] type
// with the types d (integer; precision = minimum digits), u (unsigned),
// x (upper-case hexadecimal), e, f, g, n, m (float: scientific, fixed, general,
// with thousand separators, currency), p (pointer), s (text; precision = maximum
// length); index, width and precision may be "*" (taken from the arguments);
// "-" justifies left in the width; "%%" is a percent sign. An argument of the
// wrong kind raises EConvertError "Format '%s' invalid or incompatible with
// argument", a missing one "No argument for format '%s'".
ORVANE_RTL_EXPORT QString Format(const QString &Fmt, const QList<TFormatArg> &Args,
                                 const TFormatSettings &Settings = DefaultFormatSettings());

// ---------------------------------------------------------------------------
// Texts

// Ordinal comparison: negative, zero or positive.
ORVANE_RTL_EXPORT int CompareStr(const QString &S1, const QString &S2);
// Comparison without regard to the case of ASCII letters.
ORVANE_RTL_EXPORT int CompareText(const QString &S1, const QString &S2);
ORVANE_RTL_EXPORT bool SameStr(const QString &S1, const QString &S2);
ORVANE_RTL_EXPORT bool SameText(const QString &S1, const QString &S2);
// Comparisons of natural-language texts: letters compared without regard to
// case (Unicode case folding, one character at a time); the case-sensitive
// form then puts a lower-case letter before its upper-case one
// ("a" < "A" < "b").
ORVANE_RTL_EXPORT int AnsiCompareStr(const QString &S1, const QString &S2);
ORVANE_RTL_EXPORT int AnsiCompareText(const QString &S1, const QString &S2);
ORVANE_RTL_EXPORT bool AnsiSameStr(const QString &S1, const QString &S2);
// Whether two texts are the same without regard to case: the names of the
// schema's objects and of template variables are compared this way. Each
// character is folded on its own, so texts of different lengths always
// differ ("ß" is not "ss") and two texts are the same exactly when their
// QString::toCaseFolded forms are equal (the key of a collection's name
// index). ASCII letters are compared here, other characters by Qt.
ORVANE_RTL_EXPORT bool AnsiSameText(QStringView S1, QStringView S2);
// The QString::toCaseFolded form of a text (the key AnsiSameText compares
// by). ASCII texts, most names, are folded here without Qt's tables; one
// without upper-case letters comes back shared, without a copy.
ORVANE_RTL_EXPORT QString AnsiCaseFolded(const QString &S);

// Case conversion of the ASCII letters only.
ORVANE_RTL_EXPORT QString UpperCase(const QString &S);
ORVANE_RTL_EXPORT QString LowerCase(const QString &S);
// Case conversion of all letters.
ORVANE_RTL_EXPORT QString AnsiUpperCase(const QString &S);
ORVANE_RTL_EXPORT QString AnsiLowerCase(const QString &S);

// Removal of blanks and control characters (every character up to ' ').
ORVANE_RTL_EXPORT QString Trim(const QString &S);
ORVANE_RTL_EXPORT QString TrimLeft(const QString &S);
ORVANE_RTL_EXPORT QString TrimRight(const QString &S);

// S in single quotes, inner quotes doubled.
ORVANE_RTL_EXPORT QString QuotedStr(const QString &S);
// S in Quote characters, inner Quote characters doubled.
ORVANE_RTL_EXPORT QString AnsiQuotedStr(const QString &S, QChar Quote);
// Reads the quoted text at the start of S: returns it without the quotes and
// with doubled quotes made single, and leaves in S what follows the closing
// quote. An S that does not start with Quote gives an empty result and stays;
// without a closing quote the rest of S is the result and S becomes empty.
ORVANE_RTL_EXPORT QString AnsiExtractQuotedStr(QString &S, QChar Quote);
// The same reading from the 0-based index Pos of S, which must hold Quote;
// Pos moves past the quoted text, and Closed (when given) tells whether the
// closing quote was found.
ORVANE_RTL_EXPORT QString AnsiExtractQuotedStr(const QString &S, qsizetype &Pos, QChar Quote,
                                               bool *Closed = nullptr);
// S without its enclosing quotes; S itself when it does not start with Quote
// or its quoted part is not closed. Text after the closing quote is dropped.
ORVANE_RTL_EXPORT QString AnsiDequotedStr(const QString &S, QChar Quote);

enum TReplaceFlag { rfReplaceAll = 0x1, rfIgnoreCase = 0x2 };
Q_DECLARE_FLAGS(TReplaceFlags, TReplaceFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TReplaceFlags)
// S with the first (or every) occurrence of OldPattern replaced; an empty
// OldPattern replaces nothing.
ORVANE_RTL_EXPORT QString StringReplace(const QString &S, const QString &OldPattern,
                                        const QString &NewPattern, TReplaceFlags Flags);

// Position of SubStr in S, 0 when absent (or when SubStr is empty).
ORVANE_RTL_EXPORT int Pos(const QString &SubStr, const QString &S);
// As Pos, searching from Offset; 0 when Offset lies outside S.
ORVANE_RTL_EXPORT int PosEx(const QString &SubStr, const QString &S, int Offset = 1);
ORVANE_RTL_EXPORT int AnsiPos(const QString &SubStr, const QString &S);
// Count characters from Index; Index below 1 counts as 1, the result is
// clamped to S.
ORVANE_RTL_EXPORT QString Copy(const QString &S, int Index, int Count);
// Position of the last character of S that is one of Delimiters, 0 when none.
ORVANE_RTL_EXPORT int LastDelimiter(const QString &Delimiters, const QString &S);
// The character of S at Index is one of Delimiters.
ORVANE_RTL_EXPORT bool IsDelimiter(const QString &Delimiters, const QString &S, int Index);
ORVANE_RTL_EXPORT QString StringOfChar(QChar Ch, int Count);
// An identifier: a letter or "_", then letters, digits and "_" (ASCII); with
// AllowDots, dot-separated identifiers.
ORVANE_RTL_EXPORT bool IsValidIdent(const QString &Ident, bool AllowDots = false);

enum TTextLineBreakStyle { tlbsLF, tlbsCRLF };
// Every line break (CR LF, LF CR, a single CR or LF) made one break of Style.
ORVANE_RTL_EXPORT QString AdjustLineBreaks(const QString &S, TTextLineBreakStyle Style = tlbsCRLF);
// Line broken into lines of at most MaxCol characters where possible: a break
// goes after the last of BreakChars before the column is exceeded, never inside
// a text in single or double quotes; BreakChars at the start of a new line are
// dropped; breaks already in Line start a new count.
ORVANE_RTL_EXPORT QString WrapText(const QString &Line, const QString &BreakStr,
                                   const QString &BreakChars, int MaxCol);
// Breaks with CR LF after a blank, "-" or tab.
ORVANE_RTL_EXPORT QString WrapText(const QString &Line, int MaxCol = 45);

// A new GUID in the braced upper-case form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
ORVANE_RTL_EXPORT QString CreateGUIDString();

// ---------------------------------------------------------------------------
// File names ("/" and "\" both separate folders)

ORVANE_RTL_EXPORT QString ExtractFilePath(const QString &FileName); // with the trailing separator
ORVANE_RTL_EXPORT QString ExtractFileDir(const QString &FileName);  // without it
ORVANE_RTL_EXPORT QString ExtractFileName(const QString &FileName);
ORVANE_RTL_EXPORT QString ExtractFileExt(const QString &FileName); // with the dot
ORVANE_RTL_EXPORT QString ChangeFileExt(const QString &FileName, const QString &Extension);
ORVANE_RTL_EXPORT QString IncludeTrailingPathDelimiter(const QString &S);
ORVANE_RTL_EXPORT QString ExcludeTrailingPathDelimiter(const QString &S);
ORVANE_RTL_EXPORT bool IsPathDelimiter(const QString &S, int Index);
// Absolute, cleaned form of FileName relative to the current folder.
ORVANE_RTL_EXPORT QString ExpandFileName(const QString &FileName);

// ---------------------------------------------------------------------------
// Integers

ORVANE_RTL_EXPORT QString IntToStr(qint64 Value);
// Upper-case hexadecimal of at least Digits digits; a negative value is shown
// as the two's complement of its type's width.
ORVANE_RTL_EXPORT QString IntToHexBits(quint64 Value, int Digits);
template <std::integral T> QString IntToHex(T Value, int Digits)
{
    return IntToHexBits(static_cast<quint64>(static_cast<std::make_unsigned_t<T>>(Value)), Digits);
}
// Decimal or hexadecimal ("$FF", "0xFF") text with optional leading blanks and
// sign; anything else raises EConvertError "'%s' is not a valid integer value".
ORVANE_RTL_EXPORT int StrToInt(const QString &S);
ORVANE_RTL_EXPORT qint64 StrToInt64(const QString &S);
ORVANE_RTL_EXPORT int StrToIntDef(const QString &S, int Default);
ORVANE_RTL_EXPORT qint64 StrToInt64Def(const QString &S, qint64 Default);
ORVANE_RTL_EXPORT bool TryStrToInt(const QString &S, int &Value);
ORVANE_RTL_EXPORT bool TryStrToInt64(const QString &S, qint64 &Value);

// ---------------------------------------------------------------------------
// Floats

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// Decimal form of a float: Value = 0.Digits * 10^Exponent. Digits holds no
// trailing zeros and is empty for zero; infinities and NaN have Exponent
// 0x7FFF and 0x8000.
struct ORVANE_RTL_EXPORT TFloatRec
{
    int Exponent = 0;
    bool Negative = false;
    QByteArray Digits;
};
// Value rounded (half away from zero) to at most Precision (1 to 18)
// significant digits and Decimals digits after the decimal point.
ORVANE_RTL_EXPORT TFloatRec FloatToDecimal(double Value, int Precision, int Decimals);

// Float text by format: ffGeneral (shortest of fixed and scientific with at
// most Precision significant digits; exponent of at least Digits digits),
// ffExponent (Precision digits, exponent of at least Digits digits and always
// signed), ffFixed (Digits decimals), ffNumber (ffFixed with thousand
// separators), ffCurrency (ffNumber placed by CurrencyFormat/NegCurrFormat).
ORVANE_RTL_EXPORT QString FloatToStrF(double Value, TFloatFormat Format, int Precision, int Digits,
                                      const TFormatSettings &Settings = DefaultFormatSettings());
// General format with 15 significant digits ("0.1", "1E20", "1.5E-10").
ORVANE_RTL_EXPORT QString FloatToStr(double Value,
                                     const TFormatSettings &Settings = DefaultFormatSettings());
// Float text by a picture: "0" digit, "#" optional digit, "." decimal point,
// "," thousand separators, "E+"/"E-" scientific form, '...' and "..." literal
// text, and up to three sections (positive; negative; zero) separated by ";".
ORVANE_RTL_EXPORT QString FormatFloat(const QString &Format, double Value,
                                      const TFormatSettings &Settings = DefaultFormatSettings());
// Decimal text with optional sign, decimal separator and exponent, blanks
// around it allowed; anything else raises EConvertError
// "'%s' is not a valid floating point value".
ORVANE_RTL_EXPORT double StrToFloat(const QString &S,
                                    const TFormatSettings &Settings = DefaultFormatSettings());
ORVANE_RTL_EXPORT double StrToFloatDef(const QString &S, double Default,
                                       const TFormatSettings &Settings = DefaultFormatSettings());
ORVANE_RTL_EXPORT bool TryStrToFloat(const QString &S, double &Value,
                                     const TFormatSettings &Settings = DefaultFormatSettings());

// ---------------------------------------------------------------------------
// Booleans

// "-1" and "0", or "True" and "False" with UseBoolStrs.
ORVANE_RTL_EXPORT QString BoolToStr(bool B, bool UseBoolStrs = false);
// "True", "False" (any case) or a number (true when not zero); anything else
// raises EConvertError "'%s' is not a valid boolean value".
ORVANE_RTL_EXPORT bool StrToBool(const QString &S);
ORVANE_RTL_EXPORT bool StrToBoolDef(const QString &S, bool Default);
ORVANE_RTL_EXPORT bool TryStrToBool(const QString &S, bool &Value);

// ---------------------------------------------------------------------------
// Dates and times: days since 1899-12-30, the fraction being the time of day.
// A negative value counts its whole days backwards and its fraction forwards
// (-1.25 is 1899-12-29 06:00).

using TDateTime = double;

// Raise EConvertError "Invalid argument to date encode" / "... time encode".
ORVANE_RTL_EXPORT TDateTime EncodeDate(int Year, int Month, int Day);
ORVANE_RTL_EXPORT TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec);
ORVANE_RTL_EXPORT bool TryEncodeDate(int Year, int Month, int Day, TDateTime &Date);
ORVANE_RTL_EXPORT bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime &Time);
// Date + Time with the sign convention above.
ORVANE_RTL_EXPORT TDateTime ComposeDateTime(TDateTime Date, TDateTime Time);
ORVANE_RTL_EXPORT void DecodeDate(TDateTime DateTime, int &Year, int &Month, int &Day);
ORVANE_RTL_EXPORT void DecodeTime(TDateTime DateTime, int &Hour, int &Min, int &Sec, int &MSec);
// 1 (Sunday) to 7 (Saturday).
ORVANE_RTL_EXPORT int DayOfWeek(TDateTime DateTime);
ORVANE_RTL_EXPORT bool IsLeapYear(int Year);
// DateTime moved by NumberOfMonths months; the day is kept within the month.
ORVANE_RTL_EXPORT TDateTime IncMonth(TDateTime DateTime, int NumberOfMonths = 1);
ORVANE_RTL_EXPORT TDateTime Now();
ORVANE_RTL_EXPORT TDateTime Date();
ORVANE_RTL_EXPORT TDateTime Time();

// Local wall-clock conversions; an invalid QDateTime gives 0.
ORVANE_RTL_EXPORT QDateTime DateTimeToQDateTime(TDateTime DateTime);
ORVANE_RTL_EXPORT TDateTime QDateTimeToDateTime(const QDateTime &DateTime);

// Date and time text by a picture (letters in any case):
//   c            short date, then long time unless the time is 00:00:00
//   d dd         day; ddd dddd short and long day name; ddddd short date,
//                dddddd long date
//   m mm         month; mmm mmmm short and long month name (m and mm right
//                after an h or hh are minutes)
//   yy yyyy      year in two or four digits
//   h hh n nn s ss  hour, minute, second; z zzz milliseconds
//   t tt         short and long time
//   am/pm a/p    12-hour clock for the h before it, with the letters' case;
//   ampm         the same with TimeAMString/TimePMString
//   / :          date and time separator
//   '...' "..."  literal text
// An empty picture counts as "c".
ORVANE_RTL_EXPORT QString FormatDateTime(const QString &Format, TDateTime DateTime,
                                         const TFormatSettings &Settings = DefaultFormatSettings());
ORVANE_RTL_EXPORT QString DateToStr(TDateTime DateTime,
                                    const TFormatSettings &Settings = DefaultFormatSettings());
ORVANE_RTL_EXPORT QString TimeToStr(TDateTime DateTime,
                                    const TFormatSettings &Settings = DefaultFormatSettings());
ORVANE_RTL_EXPORT QString DateTimeToStr(TDateTime DateTime,
                                        const TFormatSettings &Settings = DefaultFormatSettings());

// Reading dates and times: numbers separated by DateSeparator in the order of
// ShortDateFormat (a missing year is the current one), a time as
// h[:n[:s[.z]]] (milliseconds after the decimal or the time separator) with
// an optional AM/PM. Failures raise EConvertError "'%s' is not a valid date",
// "... time" or "... date and time".
ORVANE_RTL_EXPORT TDateTime StrToDate(const QString &S,
                                      const TFormatSettings &Settings = DefaultFormatSettings());
ORVANE_RTL_EXPORT TDateTime StrToTime(const QString &S,
                                      const TFormatSettings &Settings = DefaultFormatSettings());
ORVANE_RTL_EXPORT TDateTime
StrToDateTime(const QString &S, const TFormatSettings &Settings = DefaultFormatSettings());
ORVANE_RTL_EXPORT bool TryStrToDate(const QString &S, TDateTime &Value,
                                    const TFormatSettings &Settings = DefaultFormatSettings());
ORVANE_RTL_EXPORT bool TryStrToTime(const QString &S, TDateTime &Value,
                                    const TFormatSettings &Settings = DefaultFormatSettings());
ORVANE_RTL_EXPORT bool TryStrToDateTime(const QString &S, TDateTime &Value,
                                        const TFormatSettings &Settings = DefaultFormatSettings());
