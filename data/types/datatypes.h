// The value types shared by the in-memory data store, the query model and the
// adapter libraries, the direction of a parameter and the row copy it reads.
// The ordinals of TDovDataType are written into stored data: keep them.
// The enumerations are published (Q_ENUM_NS) so that streams and property
// access by name use their identifiers.
#pragma once

#include "data/types/export.h"

#include <QObject>

namespace DovDataTypes {
Q_NAMESPACE_EXPORT(ORVANE_DATA_TYPES_EXPORT)

enum TDovDataType {
    ddtUnknown = 0,
    ddtSmallInt = 1,
    ddtLargeInt = 2,
    ddtBoolean = 3,
    ddtInteger = 4,
    ddtFloat = 5,
    ddtDateTime = 6,
    ddtDate = 7,
    ddtTime = 8,
    ddtString = 9,
    ddtWideString = 10,
    ddtGuid = 11,
    ddtMemo = 12,
    ddtBlob = 13,
    ddtReference = 14,
    // An exact number (BCD, currency) held as its decimal text.
    ddtBCD = 15
};
Q_ENUM_NS(TDovDataType)

enum TDovParamType { dptUnknown, dptInput, dptOutput, dptInputOutput, dptResult };
Q_ENUM_NS(TDovParamType)

enum TDovDataRowVersion { drvCurrent, drvOriginal };
Q_ENUM_NS(TDovDataRowVersion)
} // namespace DovDataTypes

using DovDataTypes::TDovDataRowVersion;
using DovDataTypes::TDovDataType;
using DovDataTypes::TDovParamType;
using enum DovDataTypes::TDovDataType;
using enum DovDataTypes::TDovParamType;
using enum DovDataTypes::TDovDataRowVersion;

inline constexpr int DovDataTypeCount = 16;

// The identifier of a data type ("ddtInteger").
ORVANE_DATA_TYPES_EXPORT QString DovDataTypeName(TDovDataType Value);
