// What the view page's query builder command makes of a built query: the
// head kept in front of the query's SQL (the view's columns are taken from
// the query by SetViewColumnsFromQuery, tools/querybuilder/viewcolumns.h).
#pragma once

#include "app/pages/export.h"

#include <QString>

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
