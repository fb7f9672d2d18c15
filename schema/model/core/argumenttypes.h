// The type of one parameter of a routine, as ArgumentTypesKey gives it.
#pragma once

#include <QString>

// The type of a parameter written [mode] [name] type (without its default),
// in upper case, without modifiers, with "[]" for an array and under the
// engine's own name of the type: "x IN numeric(10, 2)" gives NUMERIC,
// "double double precision" DOUBLE PRECISION.
QString ParameterTypeKey(const QString &Parameter);
// The name of a parameter written [mode] [name] type (without its default),
// in upper case unless quoted: the first word after the mode where the words
// after it still make a whole type; empty for a parameter without a name.
QString ParameterNameKey(const QString &Parameter);
