// Message texts and captions of the object editor host and its pages.
#pragma once

#include <QString>

inline const QString SObjectProperties = QStringLiteral("Object Properties");
inline const QString SCancelEditing = QStringLiteral("Cancel editing ?");
// The kind or other first value stands in %1 and the quoted name in %2. Give both in one arg(a, b)
// call: chained arg calls would also replace a "%2" that happens to occur inside the first value.
inline const QString SCancelNewObject =
    QStringLiteral("Cancel editing ?\r\n%1 \"%2\" has never been applied and will be removed.");
inline const QString SUnaccessableObject = QStringLiteral("Unaccesable object");

// The table part tabs of the host.
inline const QString STabGeneral = QStringLiteral("[&1] General");
// In a Qt tab or button text the ampersand makes the next character the mnemonic, here the digit
// in the brackets, so the digits of this group have to stay distinct.
inline const QString STabFields = QStringLiteral("[&2] Fields");
inline const QString STabIndices = QStringLiteral("[&3] Indices");
inline const QString STabConstraints = QStringLiteral("[&4] Constraints");
inline const QString STabRelations = QStringLiteral("[&5] Relations");
inline const QString STabTriggers = QStringLiteral("[&6] Triggers");
// The preview page keeps its own caption without the bracketed digit for its window title, so a
// new wording has to be entered in both places.
inline const QString STabPreviewSQL = QStringLiteral("[&7] Preview SQL");

// The table and fields pages.
inline const QString STableNotExists = QStringLiteral("Table does not exist in the schema");
inline const QString SEnterTableName = QStringLiteral("Please enter a valid table name");
inline const QString SDeleteSelectedField = QStringLiteral("Delete selected field?");
// The preview page appends its caption to this one: a display name of Orders gives "Table: Orders
// - Preview SQL".
inline const QString STableCaption = QStringLiteral("Table: %1");
inline const QString SFieldsCaption = QStringLiteral("Fields");
inline const QString SIdentityCleared =
    QStringLiteral("Field \"%1\" of type %2 cannot be an identity column: Identity is cleared.");
// Takes three values in the order of their numbers: the field, what refuses the identity column,
// and the detail shown in the parentheses.
inline const QString SIdentityOfDomain =
    QStringLiteral("Field \"%1\" cannot be an identity column: %2 makes no identity column of a "
                   "domain (%3).");
inline const QString SIdentityInCompoundKey =
    QStringLiteral("Field \"%1\" cannot be an identity column: %2 makes no identity column in a "
                   "primary key of several fields.");
// The example in the text reads as precision 12 and scale 2, separated by a comma.
inline const QString SInvalidPrecisionSize =
    QStringLiteral("\"%1\" is not a size of type %2: type its precision and scale, as in 12,2.");

// The pages of objects defined by an SQL statement.
inline const QString SSelectValidConnection =
    QStringLiteral("Please select a valid Database Connection");
inline const QString SViewNotExists = QStringLiteral("View does not exist in the schema");
inline const QString SProcNotExists =
    QStringLiteral("Stored procedure does not exist in the schema");
inline const QString SViewCaption = QStringLiteral("View: %1");
inline const QString SProcCaption = QStringLiteral("Procedure: %1");
inline const QString SSQLTextChanged = QStringLiteral("SQL text has been changed. Override it ?");
inline const QString SOverwriteViewColumns = QStringLiteral("Overwrite view column definitions?");
// The text ends inside an open parenthesis, so the code that uses it has to add the view's
// statement and close it.
inline const QString SCreateViewHead = QStringLiteral("CREATE VIEW %1 AS (");

// The enumeration, domain, sequence and custom object pages.
inline const QString SEnumNotExists = QStringLiteral("Enum does not exist in the schema");
inline const QString SEnterEnumName = QStringLiteral("Please enter a valid enumeration name");
inline const QString SEnumCaption = QStringLiteral("Enumeration: %1");
inline const QString SDeleteSelectedValue = QStringLiteral("Delete selected value?");
inline const QString SDeleteSelectedDomain = QStringLiteral("Delete selected domain?");
inline const QString SDeleteSelectedSequence = QStringLiteral("Delete selected sequence?");
inline const QString SCustomObjectCaption = QStringLiteral("Custom Object: %1");
