// The messages of the in-memory data store's errors.
#pragma once

#include <QString>

// The callers fill %1 and %2 with one call of arg, which replaces both in a single pass, so a name
// that itself contains "%2" is left as it is. The arguments must follow the numbers of the marks,
// and their meaning differs between messages: here and in most others the column comes before the
// table.
inline const QString SDovTableNotFound = QStringLiteral("Table not found: %1");
inline const QString SDovColumnNotFound = QStringLiteral("Column %1 not found in table %2");
inline const QString SDovRelationNotFound = QStringLiteral("Data relation not found: %1");
inline const QString SDovTableNameEmpty = QStringLiteral("Table name should not be empty");
inline const QString SDovDuplicateTableName = QStringLiteral("Duplicate table name: %1");
inline const QString SDovColumnNameEmpty = QStringLiteral("Column name should not be empty");
inline const QString SDovDuplicateColumnName = QStringLiteral("Duplicate column name: %1");
inline const QString SDovRelationNameEmpty = QStringLiteral("Relation name should not be empty");
// Raised with the trimmed name, the form in which SetName tests it for being unique.
inline const QString SDovDuplicateRelationName = QStringLiteral("Duplicate relation name: %1");
inline const QString SDovTableActive =
    QStringLiteral("Unable to perform this operation on an active data table");
inline const QString SDovTableInactive =
    QStringLiteral("Unable to perform this operation on inactive data table");
inline const QString SDovRelationNameMissing =
    QStringLiteral("Relation name is not assigned to column %1 in table %2");
inline const QString SDovInvalidReference =
    QStringLiteral("Invalid reference definition for column %1 in table %2");
// Raised by the relation's Prepare when the column lists differ in length, for example two parent
// columns against one child column.
inline const QString SDovInvalidRelation = QStringLiteral("Invalid relation definition: %1");
inline const QString SDovPrimaryKeyViolation =
    QStringLiteral("Primary key violation in table \"%1\"");
inline const QString SDovColumnRequired =
    QStringLiteral("Column %1 is required and must be assigned a value");
inline const QString SDovParentRowNotFound =
    QStringLiteral("Related row not found in table \"%1\" (relation: \"%2\")");
inline const QString SDovUpdateRestricted =
    QStringLiteral("Unable to update row. It has related rows in table \"%1\" (relation \"%2\")");
inline const QString SDovDeleteRestricted =
    QStringLiteral("Unable to delete row. It has related rows in table \"%1\" (relation \"%2\")");
inline const QString SDovInvalidRowIndex = QStringLiteral("Invalid row index: %1");
// Raised only for a row that belongs to a table; for any other row BeginEdit returns without doing
// anything.
inline const QString SDovRowEditing = QStringLiteral("Row is already being edited");
inline const QString SDovRowNotEditing = QStringLiteral("Row is not in editing state");
// Takes the table first and the column second, as does the cast message below.
inline const QString SDovCannotAssignValue =
    QStringLiteral("Unable to assign column value as variant. Table: %1; Column: %2");
inline const QString SDovCannotCastValue =
    QStringLiteral("Unable to cast column value to variant. Table: %1; Column: %2");
// Raised by SetValues before anything is changed. GetValues answers an empty list with an empty
// variant instead.
inline const QString SDovEmptyColumnArray =
    QStringLiteral("Empty column array cannot be used to assign values to");
inline const QString SDovNoDataAdapter =
    QStringLiteral("Unable to preform this operation. Data adapter is not assigned");
inline const QString SDovTableNotAssigned = QStringLiteral("Data table not assigned");
inline const QString SDovErrorOpeningTable = QStringLiteral("Error opening data table");
inline const QString SDovInvalidRelationAssigned = QStringLiteral("Invalid relation assigned");
inline const QString SDovSavedDataUnreadable =
    QStringLiteral("The saved rows could not be read back: %1");
inline const QString SDovTooManyTables =
    QStringLiteral("Too many in-memory tables are open at once");
// Raised when a row in a retired storage is about to be written.
inline const QString SDovRowLayoutChanged =
    QStringLiteral("The row was made before the columns of table %1 changed and holds no values");
// Raised only on writing; reading such a column gives Null.
inline const QString SDovColumnNotInRecord = QStringLiteral(
    "Column %1 was added to table %2 after it was opened and takes values once it is reopened");
inline const QString SDovDamagedData = QStringLiteral("Damaged data: %1");
