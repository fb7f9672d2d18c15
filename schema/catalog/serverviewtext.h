// The text of a view as the server keeps it: a view's text is made into a
// temporary view inside a transaction that is rolled back and read back as
// the catalog reads views, so that a schema's text and the catalog's compare
// by what the server makes of them (its qualified columns, parentheses,
// casts and layout), as far as the engine profile says how ([Engine]
// ServerViewMake and ServerViewText).
#pragma once

#include "schema/catalog/export.h"

#include <QString>

#include <functional>
#include <memory>

class TDBEngineProfile;
class TDataSet;
class TDatabaseSchema;

// Runs one statement on the database and returns the rows it gives, or none
// for a statement without rows; raises on failure.
using TServerStatement = std::function<std::unique_ptr<TDataSet>(const QString &SQL)>;

// The text the catalog reads for the view that Definition (CREATE [OR
// REPLACE] VIEW name [(columns)] AS query, one statement) makes on the
// server: "CREATE VIEW name AS", a line break and the server's text of the
// query. Empty when the profile says no way, the text is not one such
// statement, or the server refuses it (a table it reads is missing); the
// server keeps nothing of it either way.
ORVANE_SCHEMA_CATALOG_EXPORT QString ServerViewText(const TDBEngineProfile &Profile,
                                                    const QString &Definition,
                                                    const TServerStatement &Run);

// Gives each view of Catalog (read from the database that Run reaches) the
// text of the view of Schema of its name where the two texts differ but the
// server makes the same view of Schema's as the catalog holds: the two then
// compare as the same. Returns how many views took the schema's text.
ORVANE_SCHEMA_CATALOG_EXPORT int TakeServerViewTexts(const TDBEngineProfile &Profile,
                                                     TDatabaseSchema *Schema,
                                                     TDatabaseSchema *Catalog,
                                                     const TServerStatement &Run);
