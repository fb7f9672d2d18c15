// The platform's field types, shared by the datasets of the runtime, the
// database client layers and the schema model. Published so that streams and
// property access by name use their identifiers.
#pragma once

#include "rtl/export.h"

#include <QObject>

namespace DB {
Q_NAMESPACE_EXPORT(ORVANE_RTL_EXPORT)

enum class TFieldType {
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftWord,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftDate,
    ftTime,
    ftDateTime,
    ftBytes,
    ftVarBytes,
    ftAutoInc,
    ftBlob,
    ftMemo,
    ftGraphic,
    ftFmtMemo,
    ftParadoxOle,
    ftDBaseOle,
    ftTypedBinary,
    ftCursor,
    ftFixedChar,
    ftWideString,
    ftLargeint,
    ftADT,
    ftArray,
    ftReference,
    ftDataSet,
    ftOraBlob,
    ftOraClob,
    ftVariant,
    ftInterface,
    ftIDispatch,
    ftGuid,
    ftTimeStamp,
    ftFMTBcd
};
Q_ENUM_NS(TFieldType)

} // namespace DB
