/*
 * Holds the unit and paper tables and turns lengths into pixels; a unit's row number must equal
 * its index constant, because the conversion looks the row up by position and at() throws for an
 * index outside the table.
 */
#include "diagram/document/units.h"

#include <cmath>

const std::array<TMeasureUnit, 6> MeasureUnits = {{
    {"units", "units", 1, 2544},
    {"mm", "millimeters", 100, 25.44},
    {"cm", "centimeters", 1000, 2.544},
    {"inch", "inches", 2544, 1},
    {"pt", "points", 2544.0 / 72, 72},
    {"px", "pixels", 0, 0},
}};

const std::array<QPoint, 11> PaperSizes = {{
    {850, 1100},
    {850, 1400},
    {725, 1050},
    {1169, 1654},
    {827, 1169},
    {583, 827},
    {388, 888},
    {413, 950},
    {475, 1100},
    {500, 1150},
    {850, 1100},
}};

int ScaleByUnit(int Unit, double Value, int DPI)
{
    const double perInch = MeasureUnits.at(Unit).PerInch;
    if (perInch == 0)
        return int(std::lrint(Value));
    // Ten millimetres at 96 DPI give 960 / 25.44 = 37.7, so 38.
    return int(std::lrint(Value * DPI / perInch));
}

QPoint ScaleByUnit(int Unit, QPoint Value, int DPI)
{
    return {ScaleByUnit(Unit, Value.x(), DPI), ScaleByUnit(Unit, Value.y(), DPI)};
}
