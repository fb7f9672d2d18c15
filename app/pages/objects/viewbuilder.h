// What the view page's query builder command makes of a built query: the
// head kept in front of the query's SQL, and the view's columns taken from
// the query's columns.
#pragma once

#include "app/pages/export.h"

#include <QString>

class TDovQuery;
class TTableDefinition;

// The head of a view definition built around a query: the text before the
// first "SELECT" (letter case ignored), upper-cased outside its quoted names
// and strings, when there is one; otherwise "CREATE VIEW <QuotedName> AS ("
// and a line break. QuotedName is the view's name as the engine's scripts
// write it.
ORVANE_APP_PAGES_EXPORT QString ViewStatementHead(const QString &Definition,
                                                  const QString &QuotedName);
// The whole definition: the head, the query's SQL and a ")" closing the
// parenthesis the head leaves open.
ORVANE_APP_PAGES_EXPORT QString BuildViewStatement(const QString &Head, const QString &QuerySQL);
// Replaces the view's fields by one per visible query column whose alias
// holds no "*", named by the alias; a column of a schema table's field takes
// that field's type, size, precision, description, enumeration, display
// settings, required flag and a non-empty "Scale".
ORVANE_APP_PAGES_EXPORT void SetViewColumnsFromQuery(TTableDefinition *View, TDovQuery *Query);
