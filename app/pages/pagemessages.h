// Message texts and captions of the object editor host and its pages.
#pragma once

#include <QString>

inline const QString SObjectProperties = QStringLiteral("Object Properties");
inline const QString SCancelEditing = QStringLiteral("Cancel editing ?");
inline const QString SUnaccessableObject = QStringLiteral("Unaccesable object");
inline const QString SCopyTableItemsMissing =
    QStringLiteral("Copying table items is not available in this version.");
inline const QString SHelpFileName = QStringLiteral("DovOrvane.chm");
inline const QString SHelpFileMissing = QStringLiteral("Help file %1 not found.");

// The table part tabs of the host.
inline const QString STabGeneral = QStringLiteral("[&1] General");
inline const QString STabFields = QStringLiteral("[&2] Fields");
inline const QString STabIndices = QStringLiteral("[&3] Indices");
inline const QString STabConstraints = QStringLiteral("[&4] Constraints");
inline const QString STabRelations = QStringLiteral("[&5] Relations");
inline const QString STabTriggers = QStringLiteral("[&6] Triggers");
inline const QString STabPreviewSQL = QStringLiteral("[&7] Preview SQL");

// The table and fields pages.
inline const QString STableNotExists = QStringLiteral("Table does not exist in the schema");
inline const QString SEnterTableName = QStringLiteral("Please enter a valid table name");
inline const QString SDeleteSelectedField = QStringLiteral("Delete selected field?");
inline const QString STableCaption = QStringLiteral("Table: %1");
inline const QString SFieldsCaption = QStringLiteral("Fields");
