// Reading the header of a routine's SQL text (CREATE [OR REPLACE] FUNCTION
// or PROCEDURE name(parameters) [RETURNS type]), which tells whether a new
// text can replace the routine in place or makes a routine of its own, and the
// columns of a view's text, which tell the same of a view.
#pragma once

#include "schema/model/export.h"

#include <QString>
#include <QStringList>

// Whether the text holds a CREATE FUNCTION or CREATE PROCEDURE statement,
// with or without OR REPLACE.
ORVANE_SCHEMA_MODEL_EXPORT bool CreatesRoutine(const QString &Text);

// What the engine keeps of a routine whose body is a string (AS $$ ... $$ or
// AS '...'), for telling whether two texts make the same routine: its kind,
// name, parameters and result with each type under the engine's own name and
// without its size, the options that are not the engine's defaults
// (LANGUAGE, IMMUTABLE, STRICT, SECURITY DEFINER, COST, SET ...) in one
// order, and the body as SQLTextKey writes it, whatever quotes it stands in:
// "CREATE FUNCTION f(a int) RETURNS int LANGUAGE sql AS $$ SELECT a $$" is
// the catalog's "CREATE OR REPLACE FUNCTION f(a integer)\n RETURNS integer\n
// LANGUAGE sql\nAS $function$ SELECT a $function$". Empty for a text of
// another form (a body the engine keeps as a parsed tree, Firebird's BEGIN
// ... END, a clause not read here, a statement after the routine's).
ORVANE_SCHEMA_MODEL_EXPORT QString RoutineKey(const QString &Text);

// RoutineKey of the routine statement that begins Text, also where another
// statement follows it after its ";" (a trigger's text that makes its
// trigger function first); Rest takes where that statement begins, -1 when
// none follows.
ORVANE_SCHEMA_MODEL_EXPORT QString LeadingRoutineKey(const QString &Text, qsizetype &Rest);

// What of the text the engine keeps fixed when a routine is replaced: the
// routine's kind, name (without the schema that qualifies it), parameters
// and result after "CREATE FUNCTION " or "CREATE PROCEDURE ": as RoutineKey
// reads them where it reads the text, else as SQLTextKey writes them. Two
// texts of the same signature differ in the body and the routine's
// attributes only. A text whose header cannot be read is its own signature,
// so that any change of it counts.
ORVANE_SCHEMA_MODEL_EXPORT QString RoutineSignature(const QString &Text);

// The parameter list of the routine statement in Text, in parentheses, as a
// statement that names the existing routine writes it (DROP ROUTINE
// name(list), ALTER ROUTINE, COMMENT ON ROUTINE): each parameter with its
// mode, name and type as written, without its default, the OUT parameters of
// a function left out, as the engine's catalog names a routine's arguments.
// A text that begins at its parameter list (a script's text after the
// routine's name) is read too, Function telling its kind. Empty when the
// text gives no parameter list that can be read.
ORVANE_SCHEMA_MODEL_EXPORT QString RoutineArguments(const QString &Text, bool Function);

// The types of a parameter list as RoutineArguments gives it (ParameterTypeKey
// of each parameter, joined by commas): in upper case, without the modes and
// names of the parameters, the types' modifiers and array bounds, each type
// under the engine's own name of it. What tells two routines of one name
// apart. Empty for an empty text.
ORVANE_SCHEMA_MODEL_EXPORT QString ArgumentTypesKey(const QString &Arguments);

// The text with OR REPLACE (or Words, in upper case: "OR ALTER") after the
// CREATE of its routine statement, in the letter case of that CREATE; a text
// that has them already, or makes no routine, stays as it is.
ORVANE_SCHEMA_MODEL_EXPORT QString
ReplacingRoutineText(const QString &Text, const QString &Words = QStringLiteral("OR REPLACE"));

// The text with OR ALTER after the CREATE of its first statement, whatever
// it makes (CREATE OR ALTER EXCEPTION), in the letter case of that CREATE; a
// text that has OR ALTER or OR REPLACE already, or makes nothing, stays as it
// is.
ORVANE_SCHEMA_MODEL_EXPORT QString AlteringObjectText(const QString &Text);

// The view's text with OR REPLACE after the CREATE of its CREATE VIEW, in the
// letter case of that CREATE; a text that has it already, or makes no view,
// stays as it is.
ORVANE_SCHEMA_MODEL_EXPORT QString ReplacingViewText(const QString &Text);

// Whether the view text New gives the columns of the view text Old, with the
// same names and types, as its leading columns: its select list begins with
// Old's (the same expressions) and it reads from the same tables. Neither
// names its columns in a list of their own. A text that cannot be read keeps
// nothing.
ORVANE_SCHEMA_MODEL_EXPORT bool KeepsViewColumns(const QString &Old, const QString &New);

// The columns of the select list of a view's text, as SQLTextKey writes
// them; none when the text cannot be read or names its columns in a list of
// its own.
ORVANE_SCHEMA_MODEL_EXPORT QStringList SelectColumnKeys(const QString &Text);
