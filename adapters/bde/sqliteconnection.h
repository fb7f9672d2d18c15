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

class ORVANE_ADAPTERS_BDE_EXPORT TSQLiteConnection : public TBDELink
{
public:
    TSQLiteConnection();
    ~TSQLiteConnection() override;

    // Opens the database file File (":memory:" for one in memory), closing
    // an open one first; a missing file is an error naming it unless Mode
    // is smCreate. BusyTimeout is how long (milliseconds) a statement waits
    // for a database that another connection locks; ForeignKeys turns the
    // checking of foreign keys on.
    void Open(const QString &File, TSQLiteOpenMode Mode = smExisting, int BusyTimeout = 100000,
              bool ForeignKeys = false);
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
};
