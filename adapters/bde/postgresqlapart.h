// Statements run apart on a PostgreSQL server through PostgreSQL's own
// client library (libpq), so that each reaches the server whole: it goes as
// the text of one Parse message of the extended query protocol, which the
// server's parser refuses when the text holds more than one statement
// ("cannot insert multiple commands into a prepared statement") before
// anything of it runs. No client lexer reads or splits it, as an ODBC driver
// would.
#pragma once

#include "adapters/bde/export.h"

#include "rtl/data/variant.h"

#include <QList>
#include <QStringList>

struct TPostgreSQLTarget;

inline const QString SPostgreSQLSessionLost =
    QStringLiteral("The session apart on the PostgreSQL server was lost: %1");

// Runs each of Runs, its statements in order, in a transaction of its own
// that is rolled back at its end, on a new session of Target's server that is
// closed after: one value per run, the first value of the first row of its
// last statement as text, Null when that gave none or a statement of the run
// failed (the run stops there). A statement holding a null character fails
// unsent. Raises EDatabaseError, having sent nothing, when Target has a
// problem or the session cannot be opened, and when the session is lost.
ORVANE_ADAPTERS_BDE_EXPORT QList<TVariant> RunPostgreSQLApart(const TPostgreSQLTarget &Target,
                                                              const QList<QStringList> &Runs);
