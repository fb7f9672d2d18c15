// Measurement units and paper sizes of diagram pages. The unit table counts
// 25.44 millimetres to the inch.
#pragma once

#include "diagram/document/export.h"

#include <QPoint>
#include <array>

struct TMeasureUnit
{
    const char *ShortName;
    const char *LongName;
    double HundredthsOfMm; // 1/100 mm per unit
    double PerInch;        // units per inch; 0 for pixels
};

enum TMeasureUnitIndex { muUnits, muMillimeters, muCentimeters, muInches, muPoints, muPixels };

ORVANE_DIAGRAM_DOCUMENT_EXPORT extern const std::array<TMeasureUnit, 6> MeasureUnits;

// Round(Value * DPI / units per inch of Unit); pixels are taken as they are.
ORVANE_DIAGRAM_DOCUMENT_EXPORT int ScaleByUnit(int Unit, double Value, int DPI);
ORVANE_DIAGRAM_DOCUMENT_EXPORT QPoint ScaleByUnit(int Unit, QPoint Value, int DPI);

// Paper sizes in hundredths of an inch, by paper format (Letter, Legal,
// Executive, A3, A4, A5, Envelope 9, 10, 12, 14, Custom).
ORVANE_DIAGRAM_DOCUMENT_EXPORT extern const std::array<QPoint, 11> PaperSizes;
