// Exact numbers held as their decimal text, so that no digit is lost to a
// double: the text of a value, and the numeric order of such texts.
#pragma once

#include "data/types/export.h"

#include <QString>

class TVariant;

// The exact text of an integer scaled by 10 to the power of Decimals, with
// all its decimals: "-12.30" of -1230 and 2, "0.05" of 5 and 2.
ORVANE_DATA_TYPES_EXPORT QString ScaledDecimalText(qint64 Scaled, int Decimals);

// The exact text of a number: currency with its four decimals, text as
// written (when it is a number, else the variant's conversion error); other
// numbers as their shortest exact text.
ORVANE_DATA_TYPES_EXPORT QString DecimalText(const TVariant &Value);

// The sign of A - B for two texts of DecimalText, compared as numbers with
// every digit ("1.50" equals "1.5", "1E2" equals "100"); a text that is no
// number orders before every number.
ORVANE_DATA_TYPES_EXPORT int CompareDecimalTexts(QStringView A, QStringView B);
