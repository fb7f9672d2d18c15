// Reading the values of an enumerated type's SQL text (CREATE TYPE name AS
// ENUM ('a', 'b')), which tell whether a new text only adds values to the
// type, as an engine can do in place while columns hold the type.
#pragma once

#include "schema/model/export.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The values of the enumerated type the text makes, as written between the
// quotes; nothing when the text makes no enumerated type or cannot be read.
ORVANE_SCHEMA_MODEL_EXPORT std::optional<QStringList> EnumTypeValues(const QString &Text);

// A value a new text adds to an enumerated type, with the value of the old
// type it goes before, or else the one it goes after.
struct TEnumAddition
{
    QString Value;
    QString Neighbour;
    bool Before = true;
};

// The values that the type of the text New adds to that of the text Old,
// in New's order; nothing when New is not Old with values added (a value
// gone, renamed or moved, or either text no enumerated type).
ORVANE_SCHEMA_MODEL_EXPORT std::optional<QList<TEnumAddition>>
EnumAdditions(const QString &Old, const QString &New);
