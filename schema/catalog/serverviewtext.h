// The text of a view as the server keeps it: the query of a view's text is
// made into a temporary view and read back as the catalog reads views, so
// that a schema's text and the catalog's compare by what the server makes
// of them (its qualified columns, parentheses, casts and layout), as far as
// the engine profile says how ([Engine] ServerViewMake and ServerViewText,
// after ServerViewLimits when the profile bounds how long the server may
// take or wait for a lock).
//
// Nothing of a schema's text is ever part of a statement's text: the views'
// queries and column names reach the server as one value that the program
// writes in hexadecimal digits. The profile's routine takes each query as a
// value and has the server itself read it as exactly one query before
// anything runs, makes the view of it and reads the view's text back; it
// all runs on a session of its own inside a transaction that is rolled back.
#pragma once

#include "schema/catalog/export.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TDBEngineProfile;
class TDataSet;
class TDatabaseSchema;

// Runs Statements in order on a session of their own, inside one transaction
// that is rolled back at the end, and returns the rows of the last (or none);
// raises on failure.
using TServerStatements = std::function<std::unique_ptr<TDataSet>(const QStringList &Statements)>;

struct ORVANE_SCHEMA_CATALOG_EXPORT TServerViewTexts
{
    // How many views of the catalog took the schema's text.
    int Taken = 0;
    // The views whose texts differ but that the server did not read: their
    // text is not CREATE [OR REPLACE] VIEW name [(columns)] AS query, the
    // server refused the query (not one query, a table it reads is missing)
    // or could not be asked. Their texts compare as written.
    QStringList NotRead;
};

// Gives each view of Catalog (read from the database that Run reaches) the
// text of the view of Schema of its name where the two texts differ but the
// server makes the same view of Schema's as the catalog holds: the two then
// compare as the same. Nothing is sent when the profile says no way.
ORVANE_SCHEMA_CATALOG_EXPORT TServerViewTexts TakeServerViewTexts(const TDBEngineProfile &Profile,
                                                                  TDatabaseSchema *Schema,
                                                                  TDatabaseSchema *Catalog,
                                                                  const TServerStatements &Run);
