// The client link of a DovBDE database: the ODBC driver manager, or SQLite's
// own library for SQLite databases. Both run statements, read rows into
// datasets with the same field types and values, and read the catalog;
// every failure raises EDatabaseError.
#pragma once

#include "adapters/bde/export.h"

#include "adapters/common/boundvalues.h"

#include <QList>
#include <QStringList>
#include <memory>

class TDataSet;

inline const QString SODBCNotConnected = QStringLiteral("The database connection is not open");
inline const QString SODBCInTransaction = QStringLiteral("Transaction is already active");
inline const QString SODBCNotInTransaction = QStringLiteral("Transaction is not active");
inline const QString SODBCDatabaseFileMissing =
    QStringLiteral("The database file %1 does not exist");

// One column of an index as the catalog lists it.
struct ORVANE_ADAPTERS_BDE_EXPORT TODBCIndexColumn
{
    QString Index;
    QString Column;
    bool Unique = false;
};

class ORVANE_ADAPTERS_BDE_EXPORT TBDELink
{
public:
    TBDELink() = default;
    virtual ~TBDELink() = default;
    TBDELink(const TBDELink &) = delete;
    TBDELink &operator=(const TBDELink &) = delete;

    // Disconnects, rolling back a transaction still open.
    virtual void Close() = 0;
    virtual bool Connected() const = 0;

    // Statements commit on their own, except between StartTransaction and
    // Commit or Rollback.
    virtual void StartTransaction() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    virtual bool InTransaction() const = 0;

    // Runs one statement; its rows, if any, are dropped. The error message
    // holds the engine's diagnostics and, on its last line, the statement.
    // Params are bound to the "?" markers of SQL in order. Returns the rows
    // it inserted, changed or deleted (-1 when that is not told).
    virtual qint64 Execute(const QString &SQL, const TDovBoundValues &Params = {}) = 0;
    // Runs one statement: its rows in an open dataset when it returned a
    // result set, else none. Params as with Execute.
    virtual std::unique_ptr<TDataSet> ExecSQL(const QString &SQL,
                                              const TDovBoundValues &Params = {}) = 0;
    // ExecSQL with the rows fetched as the dataset moves on (forward only):
    // the dataset must be freed before the connection closes.
    virtual std::unique_ptr<TDataSet> OpenCursor(const QString &SQL) = 0;
    // The database product ("SQLite", "PostgreSQL").
    virtual QString DBMSName() const = 0;
    // The names of the user tables.
    virtual QStringList Tables() = 0;
    // The columns of the indexes of Table, index by index in column order.
    virtual QList<TODBCIndexColumn> IndexColumns(const QString &Table) = 0;
};

// The open link of an ODBC connection string (missing database files are
// refused, as TODBCConnection::Open does): SQLite's own library when the
// driver of the string (or of its data source) is the SQLite 3 ODBC driver,
// it names the database file and neither it nor the data source has other
// settings than those that library follows (Timeout, FKSupport, NoCreat,
// SyncPragma, StepAPI; a user and password are ignored, as the driver
// ignores them; the driver's other settings only at their defaults);
// else the ODBC driver manager.
ORVANE_ADAPTERS_BDE_EXPORT std::unique_ptr<TBDELink> OpenBDELink(const QString &ConnectionString);
