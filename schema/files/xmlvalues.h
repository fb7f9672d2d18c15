// Texts of the number and date values in the XML form of component streams.
//
// Each value is written in its usual form (extended floats in fixed notation
// with 16 significant digits and 18 decimals; single floats and currency in
// general notation with up to 15 significant digits; dates as mm/dd/yyyy and,
// with a time of day, hh:mm:ss:z). When that text would not read back to the
// very same bits, an exact form is written instead: the shortest decimal that
// does, a currency amount with all its four decimals, a date as its number of
// days, and an extended value that no double holds as a hexadecimal float
// ("0x" mantissa "p" binary exponent). So a stream converted to XML and back
// keeps its bytes. The readers accept every form, and INF, -INF and NAN.
#pragma once

#include "schema/files/export.h"

#include <QString>
#include <array>

using TExtendedBytes = std::array<unsigned char, 10>;

ORVANE_SCHEMA_FILES_EXPORT QString ExtendedToXml(const TExtendedBytes &Value);
ORVANE_SCHEMA_FILES_EXPORT QString SingleToXml(float Value);
// Scaled is the amount times 10000, as the stream holds it.
ORVANE_SCHEMA_FILES_EXPORT QString CurrencyToXml(qint64 Scaled);
ORVANE_SCHEMA_FILES_EXPORT QString DateToXml(double Value);

// Readers; a text that is no number (or date) raises EConvertError.
ORVANE_SCHEMA_FILES_EXPORT TExtendedBytes XmlToExtended(const QString &Text);
ORVANE_SCHEMA_FILES_EXPORT float XmlToSingle(const QString &Text);
ORVANE_SCHEMA_FILES_EXPORT qint64 XmlToCurrency(const QString &Text);
ORVANE_SCHEMA_FILES_EXPORT double XmlToDate(const QString &Text);
