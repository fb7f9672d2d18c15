// The text of a view as the server keeps it: the query of a view's text is
// made into a temporary view and read back as the catalog reads views, so
// that a schema's text and the catalog's compare by what the server makes
// of them (its qualified columns, parentheses, casts and layout), as far as
// the engine profile says how ([Engine] ServerViewCreate and ServerViewRead,
// after ServerViewLimits when the profile bounds how long the server may
// take or wait for a lock).
//
// The server only reads a view's text: each view is one statement of
// ServerViewCreate, the column names quoted, AS and the view's query, which
// the connection sends whole so that the server's own parser refuses it when
// it holds more than one statement. Making a view analyses its query but
// neither plans nor runs it, so no function the text names is evaluated.
// Each view is made and read in a transaction of its own that is rolled
// back, on a session of their own; a text longer than ServerViewTextLimit
// is not sent.
#pragma once

#include "schema/catalog/export.h"

#include <QString>
#include <QStringList>

#include <functional>

class TDBEngineProfile;
class TDatabaseSchema;

// Runs each of Runs, its statements in order and each sent whole, in a
// transaction of its own that is rolled back, on a session of their own: one
// text per run, the first value of its last statement, null where that gave
// none or a statement failed. Raises when it cannot send them so (nothing
// is sent then).
using TServerRuns = std::function<QStringList(const QList<QStringList> &Runs)>;

// The longest view text, in bytes of UTF-8, that the server is asked to read.
inline constexpr qsizetype ServerViewTextLimit = 1024 * 1024;

struct ORVANE_SCHEMA_CATALOG_EXPORT TServerViewTexts
{
    // How many views of the catalog took the schema's text.
    int Taken = 0;
    // The views whose texts differ but that the server did not read: their
    // text is not CREATE [OR REPLACE] VIEW name [(columns)] AS query or is
    // longer than ServerViewTextLimit, the server refused the query (not one
    // query, a table it reads is missing) or could not be asked. Their texts
    // compare as written.
    QStringList NotRead;
};

// Gives each view of Catalog (read from the database that Run reaches) the
// text of the view of Schema of its name where the two texts differ but the
// server makes the same view of Schema's as the catalog holds: the two then
// compare as the same. Nothing is sent when the profile says no way.
ORVANE_SCHEMA_CATALOG_EXPORT TServerViewTexts TakeServerViewTexts(const TDBEngineProfile &Profile,
                                                                  TDatabaseSchema *Schema,
                                                                  TDatabaseSchema *Catalog,
                                                                  const TServerRuns &Run);
