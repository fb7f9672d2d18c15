// The values of the automation interface on the bus. A variant travels as a
// D-Bus variant holding:
//   text "s", Boolean "b", Byte "y", Smallint and ShortInt "n", Word "q",
//   Integer "i", LongWord "u", Int64 "x" (also read from "t"), Single and
//   Double "d";
//   a one-dimensional byte array from index 0 "ay" (a schema's bytes);
//   any other array "(aiav)": the low and high bound of each dimension, then
//   the elements with the first index varying fastest (a result packet is a
//   two-dimensional one); a plain "av" is read as an array from index 0;
//   what D-Bus has no type for "(qv)": the variant type code with a value:
//   Empty (0, ""), Null (1, ""), Currency (6, the value times 10000 as "x"),
//   Date (7, days since 1899-12-30 as "d").
#pragma once

#include "app/automation/export.h"

#include "rtl/data/variant.h"

#include <QDBusVariant>

inline const QString SUnsupportedBusValue =
    QStringLiteral("A value of D-Bus type \"%1\" cannot be taken as a variant");
inline const QString SUnsupportedVariant =
    QStringLiteral("A variant of type %1 cannot be sent over D-Bus");

ORVANE_APP_AUTOMATION_EXPORT QDBusVariant VariantToBus(const TVariant &Value);
// Raises for a value of a D-Bus type the list above does not name.
ORVANE_APP_AUTOMATION_EXPORT TVariant VariantFromBus(const QDBusVariant &Value);
