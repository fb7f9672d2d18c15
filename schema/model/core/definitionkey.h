// The key of a whole CREATE statement of a view or trigger, for telling
// whether two such texts make the same object: what SQLTextKey gives, with
// the words the engine takes when a script leaves them out written in.
#pragma once

#include "schema/model/export.h"

#include <QString>

// SQLTextKey of Text, and then:
// - a view's column list that gives each column the name its select list
//   gives it already is left out ("CREATE VIEW V (A, S) AS SELECT A, A + B
//   AS S" is "CREATE VIEW V AS SELECT A, A + B AS S");
// - a trigger of the form CREATE TRIGGER name FOR table has ACTIVE and
//   POSITION 0 when it leaves them out.
ORVANE_SCHEMA_MODEL_EXPORT QString DefinitionKey(const QString &Text);
