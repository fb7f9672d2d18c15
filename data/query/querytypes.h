// The enumerations of visual queries, the errors the query model raises and
// the small free routines for identifiers, value types and lookup lists.
#pragma once

#include "data/query/export.h"

#include "rtl/text/exceptions.h"

#include <QObject>
#include <QString>

class TStrings;

namespace QueryTypes {
Q_NAMESPACE_EXPORT(ORVANE_DATA_QUERY_EXPORT)

// The type of the values of a column or operand.
enum TDovValueType {
    vtUndefined,
    vtInteger,
    vtFloat,
    vtCurrency,
    vtString,
    vtDate,
    vtTime,
    vtDateTime,
    vtBoolean
};
Q_ENUM_NS(TDovValueType)

enum TDovQueryType { qtAllRecords, qtDistinct, qtGrouped, qtCustomSQL };
Q_ENUM_NS(TDovQueryType)

enum TDovTableJoinType { jtInnerJoin, jtLeftOuterJoin, jtRightOuterJoin, jtFullOuterJoin };
Q_ENUM_NS(TDovTableJoinType)

// How an operand's Value is read.
enum TDovOperandType { otValue, otField, otResultField, otParameter, otExpression };
Q_ENUM_NS(TDovOperandType)

// A simple value, a sub-select or a list of values.
enum TDovOperandKind { okSimple, okStatement, okSet };
Q_ENUM_NS(TDovOperandKind)

enum TDovGroupOperator { goAND, goOR, goANDNOT, goORNOT };
Q_ENUM_NS(TDovGroupOperator)

enum TDovFilterScope { fsWhereFilter, fsHavingFilter, fsParameters };
Q_ENUM_NS(TDovFilterScope)

// Kinds of identifiers that a query builder may quote.
enum TDovIdentType {
    ditTableName = 0x1,
    ditColumnName = 0x2,
    ditColumnAlias = 0x4,
    ditOther = 0x8
};
Q_DECLARE_FLAGS(TDovIdentTypes, TDovIdentType)
Q_FLAG_NS(TDovIdentTypes)

} // namespace QueryTypes

Q_DECLARE_OPERATORS_FOR_FLAGS(QueryTypes::TDovIdentTypes)

using enum QueryTypes::TDovValueType;
using enum QueryTypes::TDovQueryType;
using enum QueryTypes::TDovTableJoinType;
using enum QueryTypes::TDovOperandType;
using enum QueryTypes::TDovOperandKind;
using enum QueryTypes::TDovGroupOperator;
using enum QueryTypes::TDovFilterScope;
using enum QueryTypes::TDovIdentType;
using QueryTypes::TDovFilterScope;
using QueryTypes::TDovGroupOperator;
using QueryTypes::TDovIdentType;
using QueryTypes::TDovIdentTypes;
using QueryTypes::TDovOperandKind;
using QueryTypes::TDovOperandType;
using QueryTypes::TDovQueryType;
using QueryTypes::TDovTableJoinType;
using QueryTypes::TDovValueType;

// Errors of the query model (duplicate aliases, unknown conditions, bad files).
ORVANE_EXCEPTION(ORVANE_DATA_QUERY_EXPORT, EDovQueryError, Exception)

inline const QString SDuplicateTableAlias = QStringLiteral("Duplicate table alias: %s");
inline const QString SInvalidColumnAlias = QStringLiteral("Invalid column alias");
inline const QString SDuplicateColumnAlias = QStringLiteral("Duplicate column alias: %s");
inline const QString SFilterConditionNotFound = QStringLiteral("Filter condition not found: %s");
inline const QString SConditionNotFound = QStringLiteral("Condition not found: %s");
inline const QString SInvalidStreamFormat = QStringLiteral("Invalid stream format");
inline const QString SAssertionFailure = QStringLiteral("Assertion failure");
inline const QString SFilterNestedTooDeeply = QStringLiteral("Filter groups nested too deeply");
inline const QString SQueryStatementCaption = QStringLiteral("Query statement");

// Display name of a value type ("Undefined", "Integer", ...).
ORVANE_DATA_QUERY_EXPORT QString ValueTypeName(TDovValueType Type);
// True for vtInteger, vtFloat and vtCurrency.
ORVANE_DATA_QUERY_EXPORT bool IsNumericValueType(TDovValueType Type);
// True for vtDate, vtTime and vtDateTime.
ORVANE_DATA_QUERY_EXPORT bool IsDateTimeValueType(TDovValueType Type);

// Text without every character outside 0-9, A-Z, a-z and "_"; a result that
// begins with a digit gets a leading "_".
ORVANE_DATA_QUERY_EXPORT QString MakeIdentifier(const QString &Text);
// True when either type is undefined or both are of one family (numbers,
// dates and times, strings, Booleans).
ORVANE_DATA_QUERY_EXPORT bool ValueTypesCompatible(TDovValueType A, TDovValueType B);
// Lookup lists are lines "name=value". Index of the first line whose value
// part equals Value (case-insensitive); -1 when none.
ORVANE_DATA_QUERY_EXPORT int IndexOfLookupValue(const TStrings *Strings, const QString &Value);
// The text after the first "=", or the whole line.
ORVANE_DATA_QUERY_EXPORT QString ExtractLookupValue(const QString &Line);
// The text before the first "=", or the whole line.
ORVANE_DATA_QUERY_EXPORT QString ExtractLookupName(const QString &Line);
