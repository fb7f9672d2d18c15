// Reading the values of an enumerated type's SQL text (CREATE TYPE name AS
// ENUM ('a', 'b')), which tell whether a new text only adds values to the
// type or renames some, as an engine can do in place while columns hold the
// type, or whether the type is to be made anew.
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

// A value of an enumerated type that a new text names otherwise.
struct TEnumRename
{
    QString Old;
    QString New;
};

// The values that the type of the text New renames in that of the text Old:
// both have as many values, and each value of New is either the one of Old
// in its place or a new name for it (neither text holds the other's name).
// Nothing when New is not Old with values renamed, an empty list when the
// values are the same.
ORVANE_SCHEMA_MODEL_EXPORT std::optional<QList<TEnumRename>>
EnumRenames(const QString &Old, const QString &New);

// Both texts make enumerated types whose values differ in a way that
// neither additions nor renames bring about: a value gone or moved. The type
// is then made anew and the values of its columns cast to the new one.
ORVANE_SCHEMA_MODEL_EXPORT bool EnumRemade(const QString &Old, const QString &New);
