// The database vocabulary of fields and indexes: the schema's field data
// types (the runtime's field types of rtl/fieldtype.h and three of the
// schema's own) with their name and conversion tables, aggregate kinds, field
// attributes and index options. The enumerations are published (Q_ENUM_NS /
// Q_FLAG_NS) so that streams and property access by name use their
// identifiers; their identifiers are brought into the global namespace, so
// that code writes ftString, faRequired and ixPrimary without qualification.
#pragma once

#include "schema/model/export.h"

#include "rtl/data/fieldtype.h"

#include <QFlags>
#include <QObject>
#include <QString>
#include <array>
#include <optional>

namespace DbTypes {
Q_NAMESPACE_EXPORT(ORVANE_SCHEMA_MODEL_EXPORT)

// The data type of a field, domain or view column: the platform's field
// types in the same order, then three of the schema's own.
enum TFieldDataType {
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
    ftFMTBcd,
    ftNChar,
    ftNClob,
    ftRecRev
};
Q_ENUM_NS(TFieldDataType)

enum TAggregateType { aNone, aSum, aCount };
Q_ENUM_NS(TAggregateType)

// The platform's field attribute set.
enum TFieldAttribute {
    faHiddenCol = 0x01,
    faReadonly = 0x02,
    faRequired = 0x04,
    faLink = 0x08,
    faUnNamed = 0x10,
    faFixed = 0x20
};
Q_DECLARE_FLAGS(TFieldAttributes, TFieldAttribute)
Q_FLAG_NS(TFieldAttributes)

// The platform's index option set.
enum TIndexOption {
    ixPrimary = 0x01,
    ixUnique = 0x02,
    ixDescending = 0x04,
    ixCaseInsensitive = 0x08,
    ixExpression = 0x10,
    ixNonMaintained = 0x20
};
Q_DECLARE_FLAGS(TIndexOptions, TIndexOption)
Q_FLAG_NS(TIndexOptions)

} // namespace DbTypes

Q_DECLARE_OPERATORS_FOR_FLAGS(DbTypes::TFieldAttributes)
Q_DECLARE_OPERATORS_FOR_FLAGS(DbTypes::TIndexOptions)

using DB::TFieldType;
using DbTypes::TAggregateType;
using DbTypes::TFieldAttribute;
using DbTypes::TFieldAttributes;
using DbTypes::TFieldDataType;
using DbTypes::TIndexOption;
using DbTypes::TIndexOptions;
using enum DbTypes::TFieldDataType;
using enum DbTypes::TAggregateType;
using enum DbTypes::TFieldAttribute;
using enum DbTypes::TIndexOption;

inline constexpr int FieldTypeCount = 38;
inline constexpr int FieldDataTypeCount = 41;

// The four global tables over the field data type.
// Names of the values: "ftUnknown" .. "ftRecRev".
extern ORVANE_SCHEMA_MODEL_EXPORT const std::array<const char *, FieldDataTypeCount>
    FieldDataTypeNames;
// Generic SQL names: "UNKNOWN" .. "RECREV".
extern ORVANE_SCHEMA_MODEL_EXPORT const std::array<const char *, FieldDataTypeCount>
    FieldDataTypeSQLNames;
// Each platform field type to the data type of the same name.
extern ORVANE_SCHEMA_MODEL_EXPORT const std::array<TFieldDataType, FieldTypeCount>
    FieldTypeToDataType;
// Each data type to the platform field type it is kept as.
extern ORVANE_SCHEMA_MODEL_EXPORT const std::array<TFieldType, FieldDataTypeCount>
    DataTypeToFieldType;

// Table lookups by value.
ORVANE_SCHEMA_MODEL_EXPORT QString FieldDataTypeName(TFieldDataType Value);
ORVANE_SCHEMA_MODEL_EXPORT QString FieldDataTypeSQLName(TFieldDataType Value);
// The data type Name (blanks aside, in any case) names; none for another name.
ORVANE_SCHEMA_MODEL_EXPORT std::optional<TFieldDataType> FindFieldDataType(const QString &Name);
// True when Name (blanks aside, in any case) is the name of a data type.
ORVANE_SCHEMA_MODEL_EXPORT bool IsFieldDataTypeName(const QString &Name);
ORVANE_SCHEMA_MODEL_EXPORT TFieldDataType ToFieldDataType(TFieldType Value);
ORVANE_SCHEMA_MODEL_EXPORT TFieldType ToFieldType(TFieldDataType Value);
