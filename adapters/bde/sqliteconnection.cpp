/*
 * Keeps one SQLite database handle with its busy wait and transaction state, and runs statements
 * on it. Open must come first: the methods that run SQL get the handle through Database(), which
 * raises when there is none. FInTransaction records a transaction begun through StartTransaction;
 * Commit, Rollback and Close go by it. Statements that give columns come back as a data set read
 * at once (ExecSQL) or as a cursor (OpenCursor), others are run on the spot and give null.
 */
#include "adapters/bde/sqliteconnection.h"

#include "adapters/bde/sqlitedataset.h"
#include "adapters/bde/sqlitestatement.h"

#include "rtl/text/exceptions.h"

#include <QFileInfo>
#include <QThread>

#include <sqlite3.h>

namespace {

// How long a busy wait sleeps before it tries again (milliseconds).
constexpr int BusySleep = 10;

// Waits while the database is locked, until the limit (milliseconds) that
// Timeout points to; Count is the number of waits so far.
int WaitWhileBusy(void *Timeout, int Count)
{
    // With a limit of 100 the counts 0 to 9 sleep and count 10 gives up, after about 100 ms; a
    // limit of 0 never waits. Returning 0 makes SQLite report the database as busy to the caller.
    if (Count * BusySleep >= *static_cast<const int *>(Timeout))
        return 0;
    QThread::msleep(BusySleep);
    return 1;
}

// The text of column Column of the current row of Statement.
QString TextAt(const TSQLiteStatement &Statement, int Column)
{
    // For a NULL value SQLite gives a null pointer, which becomes an empty string.
    return QString::fromUtf8(
        reinterpret_cast<const char *>(sqlite3_column_text(Statement.Handle(), Column)));
}

} // namespace

TSQLiteConnection::TSQLiteConnection() = default;

TSQLiteConnection::~TSQLiteConnection()
{
    Close();
}

void CheckSQLiteFileExists(const QString &File)
{
    // The name ":memory:" stands for a database without a file, so there is nothing to look for.
    if (File != QLatin1String(":memory:") && !QFileInfo::exists(File))
        throw EDatabaseError(SODBCDatabaseFileMissing.arg(File));
}

bool IsSQLiteSynchronous(const QString &Value)
{
    // SQLite also takes numbers for this setting, but they are refused here.
    static const QStringList values = {QStringLiteral("OFF"), QStringLiteral("NORMAL"),
                                       QStringLiteral("FULL"), QStringLiteral("EXTRA")};
    return values.contains(Value, Qt::CaseInsensitive);
}

void TSQLiteConnection::Open(const QString &File, TSQLiteOpenMode Mode,
                             const TSQLiteSettings &Settings)
{
    if (!IsSQLiteSynchronous(Settings.Synchronous))
        throw EDatabaseError(SSQLiteConnectFailed);
    Close();
    if (Mode == smExisting)
        CheckSQLiteFileExists(File);
    sqlite3 *database = nullptr;
    // A connection serves one thread at a time, as the ODBC driver assumes:
    // its calls need no locks of their own.
    const int flags =
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (Mode == smCreate ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(File.toUtf8().constData(), &database, flags, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it must be closed;
        // closing null does nothing.
        sqlite3_close_v2(database);
        throw EDatabaseError(SSQLiteConnectFailed);
    }
    FDatabase = database;
    FBusyTimeout = Settings.BusyTimeout;
    sqlite3_busy_handler(database, WaitWhileBusy, &FBusyTimeout);
    Execute(QStringLiteral("PRAGMA synchronous = ") + Settings.Synchronous);
    if (Settings.ForeignKeys)
        Execute(QStringLiteral("PRAGMA foreign_keys = on"));
}

void TSQLiteConnection::Close()
{
    // sqlite3_close_v2 puts off the real close while statements, such as a cursor's, still exist,
    // so the transaction is ended first. The result is ignored and nothing is raised, as the
    // destructor comes through here.
    if (FInTransaction && FDatabase)
        sqlite3_exec(FDatabase, "ROLLBACK", nullptr, nullptr, nullptr);
    FInTransaction = false;
    sqlite3_close_v2(FDatabase);
    FDatabase = nullptr;
}

sqlite3 *TSQLiteConnection::Database() const
{
    if (!FDatabase)
        throw EDatabaseError(SODBCNotConnected);
    return FDatabase;
}

void TSQLiteConnection::StartTransaction()
{
    Database();
    if (FInTransaction)
        throw EDatabaseError(SODBCInTransaction);
    Execute(QStringLiteral("BEGIN"));
    // Set only after BEGIN has worked, so a failed start leaves no transaction to end.
    FInTransaction = true;
}

// sqlite3_get_autocommit is nonzero when SQLite has no transaction open, where COMMIT or ROLLBACK
// would itself be an error; nothing is sent then.
void TSQLiteConnection::EndTransaction(const QString &SQL)
{
    if (!FInTransaction)
        throw EDatabaseError(SODBCNotInTransaction);
    FInTransaction = false;
    // A failed statement may have ended the transaction already.
    if (!sqlite3_get_autocommit(Database()))
        Execute(SQL);
}

void TSQLiteConnection::Commit()
{
    EndTransaction(QStringLiteral("COMMIT"));
}

void TSQLiteConnection::Rollback()
{
    EndTransaction(QStringLiteral("ROLLBACK"));
}

qint64 TSQLiteConnection::Execute(const QString &SQL, const TDovBoundValues &Params)
{
    return TSQLiteStatement(Database(), SQL, Params).Execute();
}

std::unique_ptr<TDataSet> TSQLiteConnection::ExecSQL(const QString &SQL,
                                                     const TDovBoundValues &Params)
{
    TSQLiteStatement statement(Database(), SQL, Params);
    // A statement without result columns, such as an INSERT, has no rows to read and is run for
    // its effect.
    if (statement.Columns().isEmpty()) {
        statement.Execute();
        return nullptr;
    }
    return ReadSQLiteDataSet(statement);
}

std::unique_ptr<TDataSet> TSQLiteConnection::OpenCursor(const QString &SQL)
{
    // Held on the heap because the cursor takes it over and reads from it after this method has
    // returned.
    auto statement = std::make_unique<TSQLiteStatement>(Database(), SQL);
    if (statement->Columns().isEmpty()) {
        statement->Execute();
        return nullptr;
    }
    return OpenSQLiteCursor(std::move(statement));
}

QStringList TSQLiteConnection::Tables()
{
    // Views are left out, and so are temporary tables, which SQLite lists in a schema table of
    // their own.
    TSQLiteStatement statement(
        Database(), QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    QStringList tables;
    while (statement.Next())
        tables.append(TextAt(statement, 0));
    return tables;
}

QList<TODBCIndexColumn> TSQLiteConnection::IndexColumns(const QString &Table)
{
    // A column declared INTEGER PRIMARY KEY is the row id, which has no
    // index of its own: it comes first, as the driver lists it.
    TSQLiteStatement key(
        Database(),
        QStringLiteral("SELECT name, type, (SELECT count(*) FROM "
                       "pragma_table_info(?) WHERE pk > 0) FROM "
                       "pragma_table_info(?) WHERE pk = 1"),
        {{TVariant(Table), DB::TFieldType::ftString}, {TVariant(Table), DB::TFieldType::ftString}});
    TSQLiteStatement indexes(Database(),
                             QStringLiteral("SELECT name, \"unique\" FROM pragma_index_list(?)"),
                             {{TVariant(Table), DB::TFieldType::ftString}});
    QList<TODBCIndexColumn> columns;
    // The third column counts the key's columns: "id INTEGER PRIMARY KEY" gives 1 and adds an
    // entry for id, while a key of two columns gives 2 and is found among the indexes below.
    if (key.Next() && sqlite3_column_int(key.Handle(), 2) == 1 &&
        qstricmp(reinterpret_cast<const char *>(sqlite3_column_text(key.Handle(), 1)), "integer") ==
            0)
        columns.append({QStringLiteral("sqlite_autoindex_0"), TextAt(key, 0), true});
    while (indexes.Next()) {
        const QString index = TextAt(indexes, 0);
        const bool unique = sqlite3_column_int(indexes.Handle(), 1) != 0;
        // An index of several columns adds one entry for each, under the same index name and in
        // key order, which seqno keeps.
        TSQLiteStatement info(
            Database(), QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"),
            {{TVariant(index), DB::TFieldType::ftString}});
        while (info.Next())
            columns.append({index, TextAt(info, 0), unique});
    }
    return columns;
}
