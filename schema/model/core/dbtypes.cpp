/*
 * Translates field data types to names, SQL names and platform field types, and back from names
 * and platform types. The lookups by value index a table with the enumerator's ordinal, and the
 * search by name turns a position back into a value. Table order must therefore follow
 * TFieldDataType exactly.
 */
#include "schema/model/core/dbtypes.h"

#include <algorithm>

// A missing entry would still compile, shifting the later names and leaving a null pointer at the
// end.
const std::array<const char *, FieldDataTypeCount> FieldDataTypeNames = {
    "ftUnknown",    "ftString",     "ftSmallint", "ftInteger",     "ftWord",      "ftBoolean",
    "ftFloat",      "ftCurrency",   "ftBCD",      "ftDate",        "ftTime",      "ftDateTime",
    "ftBytes",      "ftVarBytes",   "ftAutoInc",  "ftBlob",        "ftMemo",      "ftGraphic",
    "ftFmtMemo",    "ftParadoxOle", "ftDBaseOle", "ftTypedBinary", "ftCursor",    "ftFixedChar",
    "ftWideString", "ftLargeint",   "ftADT",      "ftArray",       "ftReference", "ftDataSet",
    "ftOraBlob",    "ftOraClob",    "ftVariant",  "ftInterface",   "ftIDispatch", "ftGuid",
    "ftTimeStamp",  "ftFMTBcd",     "ftNChar",    "ftNClob",       "ftRecRev"};

// FindFieldDataType does not search these names, so "VARCHAR" finds nothing while "ftString" does.
const std::array<const char *, FieldDataTypeCount> FieldDataTypeSQLNames = {
    "UNKNOWN",     "VARCHAR",   "SMALLINT", "INTEGER",  "WORD",     "BOOLEAN",    "FLOAT",
    "CURRENCY",    "BCD",       "DATE",     "TIME",     "DATETIME", "BYTES",      "VARBYTES",
    "AUTOINC",     "BLOB",      "MEMO",     "GRAPHIC",  "FMTMEMO",  "PARADOXOLE", "DBASEOLE",
    "TYPEDBINARY", "CURSOR",    "CHAR",     "NVARCHAR", "LARGEINT", "ADT",        "ARRAY",
    "REFERENCE",   "DATASET",   "ORABLOB",  "ORACLOB",  "VARIANT",  "INTERFACE",  "IDISPATCH",
    "GUID",        "TIMESTAMP", "FMTBCD",   "NCHAR",    "NCLOB",    "RECREV"};

namespace {

// The first 38 values of both types share their names and ordinals.
constexpr std::array<TFieldDataType, FieldTypeCount> MakeFieldTypeToDataType()
{
    std::array<TFieldDataType, FieldTypeCount> result{};
    for (int i = 0; i < FieldTypeCount; ++i)
        result[i] = static_cast<TFieldDataType>(i);
    return result;
}

constexpr std::array<TFieldType, FieldDataTypeCount> MakeDataTypeToFieldType()
{
    std::array<TFieldType, FieldDataTypeCount> result{};
    // Fills ordinals 0 to 37; the last three, 38 to 40, have no counterpart and are set by hand
    // below.
    for (int i = 0; i < FieldTypeCount; ++i)
        result[i] = static_cast<TFieldType>(i);
    // These mappings lose information: ftNChar becomes ftWideString, which converts back to
    // ftWideString.
    result[ftNChar] = TFieldType::ftWideString;
    result[ftNClob] = TFieldType::ftMemo;
    result[ftRecRev] = TFieldType::ftInteger;
    return result;
}

} // namespace

const std::array<TFieldDataType, FieldTypeCount> FieldTypeToDataType = MakeFieldTypeToDataType();

const std::array<TFieldType, FieldDataTypeCount> DataTypeToFieldType = MakeDataTypeToFieldType();

QString FieldDataTypeName(TFieldDataType Value)
{
    return QString::fromLatin1(FieldDataTypeNames.at(Value));
}

QString FieldDataTypeSQLName(TFieldDataType Value)
{
    return QString::fromLatin1(FieldDataTypeSQLNames.at(Value));
}

std::optional<TFieldDataType> FindFieldDataType(const QString &Name)
{
    const QString name = Name.trimmed();
    const auto found = std::find_if(
        FieldDataTypeNames.begin(), FieldDataTypeNames.end(), [&name](const char *Known) {
            const QLatin1StringView known(Known);
            // Comparing sizes first skips most names cheaply. A blank Name trims to empty and
            // matches none.
            return known.size() == name.size() && name.compare(known, Qt::CaseInsensitive) == 0;
        });
    if (found == FieldDataTypeNames.end())
        return std::nullopt;
    // The position is the ordinal: " FTSTRING " matches entry 1, which is ftString.
    return TFieldDataType(found - FieldDataTypeNames.begin());
}

bool IsFieldDataTypeName(const QString &Name)
{
    return FindFieldDataType(Name).has_value();
}

TFieldDataType ToFieldDataType(TFieldType Value)
{
    return FieldTypeToDataType.at(static_cast<std::size_t>(Value));
}

TFieldType ToFieldType(TFieldDataType Value)
{
    // An ordinal outside the table makes at() throw std::out_of_range, as in the other lookups by
    // value.
    return DataTypeToFieldType.at(Value);
}
