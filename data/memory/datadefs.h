// The vocabulary of the in-memory data store: compare options, row states,
// relation actions, change notification codes, and the column lists that
// tables, row sets and datasets pass around.
#pragma once

#include "data/memory/export.h"

#include "data/types/datatypes.h"

#include <QFlags>
#include <QList>
#include <QString>

class TDovDataColumn;

enum TDovCompareOption {
    coDescending = 0x1,
    coCaseInsensitive = 0x2,
    coPartialKey = 0x4,
    coNullsLast = 0x8
};
Q_DECLARE_FLAGS(TDovCompareOptions, TDovCompareOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TDovCompareOptions)

enum TDovDataRowState {
    drsInserted = 0x1,
    drsModified = 0x2,
    drsDeleted = 0x4,
    drsAttached = 0x8,
    drsEditing = 0x10,
    drsUnfetched = 0x20
};
Q_DECLARE_FLAGS(TDovDataRowStates, TDovDataRowState)
Q_DECLARE_OPERATORS_FOR_FLAGS(TDovDataRowStates)

// What a table checks a row for (ValidateRow).
enum class TDovRowAction { Insert = 0, Update = 1, Delete = 2 };

// Change notifications; the sender is named beside each code.
enum TDovDataNotification {
    dnActivated = 0,        // container
    dnDeactivated = 1,      // container
    dnStructureChanged = 2, // container
    dnUpdateEnded = 3,      // container
    dnTablesChanged = 4,    // container
    dnRelationsChanged = 5, // container
    dnTableReloaded = 6,    // table
    dnTableRenamed = 7,     // table
    dnColumnChanged = 8,    // column or table
    dnRowSetClosed = 9,     // row set
    dnRowSetOpening = 10,   // row set
    dnRowAdded = 11,        // row
    dnRowChanged = 12,      // row
    dnRowDeleted = 13       // row
};

using TDovColumnArray = QList<TDovDataColumn *>;
using TDovCompareOptionsArray = QList<TDovCompareOptions>;

struct TDovOrderByColumn
{
    TDovDataColumn *Column = nullptr;
    TDovCompareOptions Options;
};
using TDovOrderByColumns = QList<TDovOrderByColumn>;

// Storage of one value in a row record and its name ("SmallInt").
ORVANE_DATA_MEMORY_EXPORT QString DataTypeName(TDovDataType Value);
// The type of that name (case-insensitive), ddtUnknown for none.
ORVANE_DATA_MEMORY_EXPORT TDovDataType DataTypeFromName(const QString &Name);
// Bytes one value of the type takes in a row record.
ORVANE_DATA_MEMORY_EXPORT int DataTypeStorageSize(TDovDataType Value);
// Compares two stored values (null pointers are absent values): -1, 0 or 1.
ORVANE_DATA_MEMORY_EXPORT int CompareValues(const void *A, const void *B, TDovDataType DataType,
                                            TDovCompareOptions Options);
