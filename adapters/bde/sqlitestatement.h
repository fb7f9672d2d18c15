// One statement of a SQLite database prepared with its bound values, stepped
// through its rows, which it reads as the ODBC link reads them; errors are
// raised as the SQLite ODBC driver words them.
#pragma once

#include "adapters/bde/export.h"
#include "adapters/bde/odbcrows.h"

#include "adapters/common/boundvalues.h"

#include <vector>

struct sqlite3;
struct sqlite3_stmt;
enum class TValueKind;

// Raises EDatabaseError with the engine's message of the last call on
// Database: "[HY000] [SQLite]message (code)", then SQL on a line of its own
// when it is not empty.
[[noreturn]] ORVANE_ADAPTERS_BDE_EXPORT void RaiseSQLiteError(sqlite3 *Database,
                                                              const QString &SQL);

class ORVANE_ADAPTERS_BDE_EXPORT TSQLiteStatement
{
public:
    // Prepares the one statement of SQL (a text of several statements only
    // when they define the schema, which Execute runs in turn) and binds
    // Params to its "?" markers in order (fewer values than markers are
    // refused).
    TSQLiteStatement(sqlite3 *Database, const QString &SQL, const TDovBoundValues &Params = {});
    ~TSQLiteStatement();
    TSQLiteStatement(const TSQLiteStatement &) = delete;
    TSQLiteStatement &operator=(const TSQLiteStatement &) = delete;

    // The columns of its result as the ODBC link describes them: none for a
    // statement without a result and, as with the driver, for one that is
    // not a query (SELECT, WITH, PRAGMA, EXPLAIN) even if it returns rows.
    // A column without a declared type is text, except in a statement with
    // "?" markers, where the driver types it by its value in the first row.
    const QList<TODBCColumn> &Columns() const { return FColumns; }
    sqlite3_stmt *Handle() const { return FStatement; }
    // Steps to the next row; false after the last.
    bool Next();
    // The values of the current row, one per column.
    void ReadRow(QList<TVariant> &Values) const;
    // Runs the statement (and the statements after it) to its end: the rows
    // the last one inserted, changed or deleted; 0 when none changed rows.
    qint64 Execute();

private:
    void Prepare();
    // Binds Params; false when the statement has no "?" markers.
    bool Bind(const TDovBoundValues &Params);
    // Steps to the first row and types the columns without a declared type
    // by their values in it.
    void TypeByFirstRow();
    // Steps to the next row; false at the end, from when on it stays there.
    bool Step();

    sqlite3 *FDatabase;
    QString FSQL;
    QByteArray FText;
    // Where the statements after the prepared one begin in FText.
    qsizetype FRest = 0;
    sqlite3_stmt *FStatement = nullptr;
    QList<TODBCColumn> FColumns;
    std::vector<TValueKind> FKinds;
    // A row stepped to ahead, which Next gives first.
    bool FAhead = false;
    bool FFinished = false;
};
