// Message texts raised by the schema model.
#pragma once

#include <QString>

inline const QString SNameMustNotBeEmpty = QStringLiteral("Name of a %1 must not be empty");
inline const QString SDuplicateName = QStringLiteral("Duplicate name for %1 object: %2");
inline const QString SNoSchemaInformation =
    QStringLiteral("%1: the file does not contain schema information");
