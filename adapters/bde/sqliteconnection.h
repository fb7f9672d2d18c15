// A SQLite database reached through SQLite's own library instead of its
// ODBC driver: the same statements, datasets (field types and values as the
// ODBC link gives them), catalog and error messages, without the driver's
// round trip of every value through text.
#pragma once

#include "adapters/bde/export.h"

#include "adapters/bde/bdelink.h"

struct sqlite3;

// The driver's words for a database file that cannot be opened.
inline const QString SSQLiteConnectFailed = QStringLiteral("[HY000] [SQLite]connect failed");

// Whether opening may make the database file.
enum TSQLiteOpenMode { smExisting, smCreate };

// The settings a database is opened with, by default the SQLite ODBC
// driver's.
struct ORVANE_ADAPTERS_BDE_EXPORT TSQLiteSettings
{
    // How long (milliseconds) a statement waits for a database that another
    // connection locks.
    int BusyTimeout = 100000;
    // Whether foreign keys are checked.
    bool ForeignKeys = false;
    // How the writes wait for the disk: OFF, NORMAL, FULL or EXTRA.
    QString Synchronous = QStringLiteral("NORMAL");
};

// Refuses with its name a database file that does not exist; a database in
// memory (":memory:") has none.
ORVANE_ADAPTERS_BDE_EXPORT void CheckSQLiteFileExists(const QString &File);

// Whether Value is one of the values of TSQLiteSettings::Synchronous.
ORVANE_ADAPTERS_BDE_EXPORT bool IsSQLiteSynchronous(const QString &Value);

class ORVANE_ADAPTERS_BDE_EXPORT TSQLiteConnection : public TBDELink
{
public:
    TSQLiteConnection();
    ~TSQLiteConnection() override;

    // Opens the database file File (":memory:" for one in memory), closing
    // an open one first; a missing file is an error naming it unless Mode
    // is smCreate.
    void Open(const QString &File, TSQLiteOpenMode Mode = smExisting,
              const TSQLiteSettings &Settings = {});
    void Close() override;
    bool Connected() const override { return FDatabase != nullptr; }

    void StartTransaction() override;
    void Commit() override;
    void Rollback() override;
    bool InTransaction() const override { return FInTransaction; }

    qint64 Execute(const QString &SQL, const TDovBoundValues &Params = {}) override;
    std::unique_ptr<TDataSet> ExecSQL(const QString &SQL,
                                      const TDovBoundValues &Params = {}) override;
    std::unique_ptr<TDataSet> OpenCursor(const QString &SQL) override;
    QString DBMSName() const override { return QStringLiteral("SQLite"); }
    QStringList Tables() override;
    QList<TODBCIndexColumn> IndexColumns(const QString &Table) override;

private:
    sqlite3 *Database() const;
    void EndTransaction(const QString &SQL);

    sqlite3 *FDatabase = nullptr;
    bool FInTransaction = false;
    // The busy handler's limit (the driver waits in a handler of its own,
    // so that PRAGMA busy_timeout tells 0).
    int FBusyTimeout = 0;
};
