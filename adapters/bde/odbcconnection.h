// A connection to a database through the ODBC driver manager: opened with a
// driver connection string, it runs statements and scripts and reads rows and
// the catalog. Every failure raises EDatabaseError with the driver's messages.
#pragma once

#include "adapters/bde/export.h"

#include "adapters/bde/bdelink.h"

#include "adapters/common/boundvalues.h"
#include "adapters/common/scriptstatements.h"

#include <memory>

class TDataSet;
class TODBCHandle;

// Whether opening may make the database: the SQLite driver makes a missing
// database file when asked to (omCreate), and refuses it otherwise.
enum TODBCOpenMode { omExisting, omCreate };

class ORVANE_ADAPTERS_BDE_EXPORT TODBCConnection : public TBDELink
{
public:
    TODBCConnection();
    ~TODBCConnection() override;

    // Connects without prompting (such as "DRIVER=SQLite3;Database=/tmp/x.db"),
    // closing an open connection first. Statements commit on their own.
    // A SQLite database file that does not exist is an error naming it,
    // unless Mode is omCreate.
    void Open(const QString &ConnectionString, TODBCOpenMode Mode = omExisting);
    // Disconnects, rolling back a transaction still open; a connection
    // whose server went away is only let go.
    void Close() override;
    // False also when a call found the link to the server gone.
    bool Connected() const override;

    // Statements commit on their own again at Commit or Rollback.
    void StartTransaction() override;
    void Commit() override;
    void Rollback() override;
    bool InTransaction() const override { return FInTransaction; }

    // Runs one statement; its rows, if any, are dropped. The error message
    // holds the driver's diagnostics and, on its last line, the statement.
    // Params are bound to the "?" markers of SQL in order.
    // Returns the rows it inserted, changed or deleted (-1 when the driver
    // does not tell).
    qint64 Execute(const QString &SQL, const TDovBoundValues &Params = {}) override;
    // Runs one statement and returns its column names and rows, values typed
    // as ReadODBCRows (odbcrows.h) gives them.
    TQueryRows Query(const QString &SQL);
    // Runs one statement and returns its rows in an open dataset whose field
    // types and sizes are those the driver describes (odbcdataset.h).
    std::unique_ptr<TDataSet> OpenQuery(const QString &SQL);
    // Runs one statement: its rows in an open dataset when it returned a
    // result set, else none. Params as with Execute.
    std::unique_ptr<TDataSet> ExecSQL(const QString &SQL,
                                      const TDovBoundValues &Params = {}) override;
    // ExecSQL with the rows fetched as the dataset moves on (OpenODBCCursor):
    // the dataset must be freed before the connection closes.
    std::unique_ptr<TDataSet> OpenCursor(const QString &SQL) override;
    // The database product the driver reaches ("SQLite", "PostgreSQL").
    QString DBMSName() const override;
    // Runs the statements of a script in order (SplitSQLScript, so a leading
    // "-- ## Delimiter: ...;" line is honoured) and stops at the first error.
    void ExecuteScript(const QString &Script);

    // The names of the user tables, as the driver lists them.
    QStringList Tables() override;
    // The column names of Table in their order.
    QStringList Columns(const QString &Table);
    // The columns of the indexes of Table, index by index in column order.
    QList<TODBCIndexColumn> IndexColumns(const QString &Table) override;

private:
    // A statement handle on the open connection.
    std::unique_ptr<TODBCHandle> NewStatement() const;
    // A statement handle that has run SQL with Params.
    std::unique_ptr<TODBCHandle> Run(const QString &SQL, const TDovBoundValues &Params = {}) const;
    void SetAutoCommit(bool Value);
    void EndTransaction(short Completion);

    std::unique_ptr<TODBCHandle> FEnvironment;
    std::unique_ptr<TODBCHandle> FConnection;
    bool FInTransaction = false;
};
