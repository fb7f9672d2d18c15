// Text forms of numbers and dates, and exact rounding, behind TVariant's
// conversions (see rtl/variant.h for the rules). Not meant for other callers.
#pragma once

#include "rtl/export.h"

#include <QString>

namespace VarConvert {

// Currency values are held as integers scaled by this factor.
inline constexpr qint64 CurrencyScale = 10000;

// Rounds half to even; false when the result lies outside Min .. Max (or is NaN).
ORVANE_RTL_EXPORT bool RoundToInt64(double Value, qint64 Min, qint64 Max, qint64 &Result);
// Numerator / Denominator (> 0) rounded half to even.
ORVANE_RTL_EXPORT __int128 DivideRounded(__int128 Numerator, qint64 Denominator);
ORVANE_RTL_EXPORT bool FitsInt64(__int128 Value);

// Decimal integer, or hexadecimal as "$1F" or "0x1F", with an optional sign;
// surrounding blanks are ignored.
ORVANE_RTL_EXPORT bool ParseInteger(const QString &Text, qint64 &Result);
// Decimal number: digits with an optional '.' fraction and exponent.
ORVANE_RTL_EXPORT bool ParseFloat(const QString &Text, double &Result);
// Exact currency value (scaled) of a plain decimal text without exponent,
// rounded half to even to four decimals; false for other texts and for
// values out of range.
ORVANE_RTL_EXPORT bool ParseCurrency(const QString &Text, qint64 &Scaled);
// "yyyy-mm-dd", "yyyy-mm-dd hh:nn[:ss[.zzz]]" (or with "T") and "hh:nn[:ss[.zzz]]".
ORVANE_RTL_EXPORT bool ParseDate(const QString &Text, double &Value);

// Shortest text with Precision significant digits: fixed notation from
// 0.00001 up to Precision digits before the point, otherwise "1E20", "1.5E-10".
ORVANE_RTL_EXPORT QString FloatText(double Value, int Precision);
// Up to four decimals, trailing zeros removed.
ORVANE_RTL_EXPORT QString CurrencyText(qint64 Scaled);
// "yyyy-mm-dd hh:nn:ss" as described in rtl/variant.h; false for a value
// outside the years 1 .. 9999.
ORVANE_RTL_EXPORT bool DateText(double Value, QString &Text);

} // namespace VarConvert
