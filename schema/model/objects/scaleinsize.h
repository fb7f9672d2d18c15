// Where a field or a domain keeps its scale.
#pragma once

#include "schema/model/core/dbtypes.h"

#include <QString>

// True when PropName is "Scale" (in any case) and Type is an exact number
// (NUMERIC, DECIMAL). Such a type keeps its scale in Size, as the platform's
// field definitions, the engines' type templates and the catalog and script
// readers do, so its "Scale" by name reads and writes Size; other types keep
// a "Scale" among their Props.
inline bool IsScaleInSize(const QString &PropName, TFieldDataType Type)
{
    return (Type == ftBCD || Type == ftFMTBcd) &&
           PropName.compare(QLatin1StringView("Scale"), Qt::CaseInsensitive) == 0;
}

// The Size text for a scale written by name: no scale is a scale of 0.
inline QString ScaleSizeText(const QString &Value)
{
    return Value.trimmed().isEmpty() ? QStringLiteral("0") : Value;
}
