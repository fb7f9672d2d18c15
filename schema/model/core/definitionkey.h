// The key of a whole CREATE statement of a view, routine or trigger, for telling
// whether two such texts make the same object: what SQLTextKey gives, with
// the words the engine takes when a script leaves them out written in.
#pragma once

#include "schema/model/export.h"

#include <QString>

// RoutineKey of a routine's text where it reads it (of a routine followed by
// another statement, a trigger that makes its own function, that key, ";"
// and the DefinitionKey of the rest); else SQLTextKey of Text, and then:
// - a view's column list that gives each column the name its select list
//   gives it already is left out ("CREATE VIEW V (A, S) AS SELECT A, A + B
//   AS S" is "CREATE VIEW V AS SELECT A, A + B AS S");
// - a trigger of the form CREATE TRIGGER name FOR table has ACTIVE and
//   POSITION 0 when it leaves them out;
// - a trigger's events (timing event OR event ... ON table) are in one order,
//   the engine's: INSERT, DELETE, UPDATE [OF columns], TRUNCATE;
// - the terminator that ends the statement and the OR REPLACE of a view are
//   left out;
// - a view that reads one table and holds no other query has its columns
//   without the name or alias of that table, which the engine writes before
//   each ("SELECT t.a FROM t" is "SELECT a FROM t").
ORVANE_SCHEMA_MODEL_EXPORT QString DefinitionKey(const QString &Text);
