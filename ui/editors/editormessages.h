// Message texts of the editor framework.
#pragma once

#include <QString>

// Fixed texts and templates: %1 marks where QString::arg puts its value; inline gives all
// including files one shared object.
inline const QString SSaveChanges = QStringLiteral("Save changes to %1 ?");
inline const QString SInvalidEditedObject =
    QStringLiteral("Error editing object. Object is not valid and probably has been deleted.");
inline const QString SUnknownClassEditor = QStringLiteral("Unknown class editor for class %1");
