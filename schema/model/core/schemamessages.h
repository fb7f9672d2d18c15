// Message texts of the schema model. Some are raised by the editors that
// check the model's objects before they are stored in it.
#pragma once

#include <QString>

inline const QString SNameMustNotBeEmpty = QStringLiteral("Name of a %1 must not be empty");
inline const QString SDuplicateName = QStringLiteral("Duplicate name for %1 object: %2");
inline const QString SNoSchemaInformation =
    QStringLiteral("%1: the file does not contain schema information");
// Raised by the index editor for an index without fields; the model itself
// keeps such an index, and the schema checks report it with a coded message.
inline const QString SIndexNeedsFields =
    QStringLiteral("Index must have at least one field defined");
