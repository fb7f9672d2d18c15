// Fetching 100,000 rows of five columns through the adapter boundary (the
// library loaded as the program loads it) into a dataset, against the
// engine's own shell printing the same select to /dev/null: SQLite through
// its own library (and through its ODBC driver) against sqlite3, PostgreSQL (a server of the
// benchmark's own) through ODBC against psql, embedded Firebird against isql-fb.
#include "data/connections/adapterregistry.h"
#include "data/connections/databasedescription.h"
#include "data/connections/databases.h"

#include "rtl/data/dataset.h"
#include "rtl/objects/stringlist.h"

#include "tests/support/pgcluster.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr int RowCount = 100000;
const QString Select = QStringLiteral("SELECT A, B, C, D, E FROM ROWS5");
const QString CreateTable = QStringLiteral("CREATE TABLE ROWS5 (A INTEGER, B DOUBLE PRECISION, "
                                           "C VARCHAR(30), D INTEGER, E VARCHAR(10))");

QTemporaryDir &Folder()
{
    static QTemporaryDir folder;
    return folder;
}

// Runs a shell command line; false when it fails.
bool Shell(const QString &Command)
{
    return std::system(Command.toLocal8Bit().constData()) == 0;
}

QString Quoted(const QString &Text)
{
    return u'\'' + QString(Text).replace(u'\'', QStringLiteral("'\\''")) + u'\'';
}

// One engine: the adapter and connection string of its database, made once
// with the rows, and the shell command that prints the select.
struct TFetchEngine
{
    QString AdapterName;
    QString ConnectionString;
    QString ShellCommand;
};

const TFetchEngine &SQLite()
{
    static const TFetchEngine engine = [] {
        const QString file = Folder().filePath(QStringLiteral("fetch.db"));
        Shell(QStringLiteral("sqlite3 %1 %2")
                  .arg(file, Quoted(CreateTable +
                                    QStringLiteral("; WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL "
                                                   "SELECT I + 1 FROM N WHERE I < %1) INSERT INTO "
                                                   "ROWS5 SELECT I, I * 0.5, 'row number ' || I, "
                                                   "I % 97, 'x' FROM N;")
                                        .arg(RowCount))));
        return TFetchEngine{QStringLiteral("BDE\\ODBC"),
                            QStringLiteral("DRIVER=SQLite3;Database=") + file,
                            QStringLiteral("sqlite3 %1 %2 > /dev/null").arg(file, Quoted(Select))};
    }();
    return engine;
}

// The same database through the SQLite ODBC driver: a setting that only the
// driver follows (here one for transactions, which a read does not start)
// keeps SQLite's own library out.
const TFetchEngine &SQLiteODBC()
{
    static const TFetchEngine engine = [] {
        TFetchEngine odbc = SQLite();
        odbc.ConnectionString += QStringLiteral(";NoTXN=1");
        return odbc;
    }();
    return engine;
}

const TFetchEngine &PostgreSQL()
{
    static TPostgresCluster cluster;
    static const TFetchEngine engine = [] {
        QString error;
        if (!cluster.Start(&error))
            return TFetchEngine{};
        cluster.CreateDatabase(QStringLiteral("fetch"));
        const QString psql =
            QStringLiteral("psql -q -h 127.0.0.1 -p %1 -U postgres -d fetch").arg(cluster.Port());
        Shell(psql + QStringLiteral(" -c %1 -c %2 > /dev/null")
                         .arg(Quoted(CreateTable),
                              Quoted(QStringLiteral("INSERT INTO ROWS5 SELECT I, I * 0.5, 'row "
                                                    "number ' || I, I % 97, 'x' FROM "
                                                    "generate_series(1, %1) I")
                                         .arg(RowCount))));
        return TFetchEngine{QStringLiteral("BDE\\ODBC"),
                            cluster.ConnectionString(QStringLiteral("fetch")),
                            psql + QStringLiteral(" -c %1 > /dev/null").arg(Quoted(Select))};
    }();
    return engine;
}

const TFetchEngine &Firebird()
{
    static const TFetchEngine engine = [] {
        const QString file = Folder().filePath(QStringLiteral("fetch.fdb"));
        const QString create = Folder().filePath(QStringLiteral("create.sql"));
        const QString select = Folder().filePath(QStringLiteral("select.sql"));
        QFile script(create);
        script.open(QIODevice::WriteOnly);
        script.write(QStringLiteral("CREATE DATABASE '%1' DEFAULT CHARACTER SET UTF8;\n%2;\n"
                                    "COMMIT;\nSET TERM ^;\nEXECUTE BLOCK AS DECLARE I INTEGER = "
                                    "1; BEGIN WHILE (I <= %3) DO BEGIN INSERT INTO ROWS5 VALUES "
                                    "(:I, :I * 0.5, 'row number ' || :I, MOD(:I, 97), 'x'); I = "
                                    "I + 1; END END^\nSET TERM ;^\nCOMMIT;\n")
                         .arg(file, CreateTable)
                         .arg(RowCount)
                         .toUtf8());
        script.close();
        QFile query(select);
        query.open(QIODevice::WriteOnly);
        query.write((Select + QStringLiteral(";\n")).toUtf8());
        query.close();
        Shell(QStringLiteral("isql-fb -q -user SYSDBA -i %1 > /dev/null").arg(create));
        return TFetchEngine{
            QStringLiteral("IB\\FB"), file,
            QStringLiteral("isql-fb -q -user SYSDBA %1 -i %2 > /dev/null").arg(file, select)};
    }();
    return engine;
}

// The seconds one run of the engine's shell takes: the least of three, timed
// once for each command (each database).
double ShellSeconds(const TFetchEngine &Engine)
{
    static QHash<QString, double> timed;
    if (const auto found = timed.constFind(Engine.ShellCommand); found != timed.cend())
        return *found;
    double least = 0;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        Shell(Engine.ShellCommand);
        const double seconds = timer.nsecsElapsed() / 1e9;
        least = run == 0 ? seconds : qMin(least, seconds);
    }
    timed.insert(Engine.ShellCommand, least);
    return least;
}

// Reports the fetch through the adapter with to_shell, the ratio of its
// time (the least of its runs) to the shell's.
void AdapterFetch(benchmark::State &State, const TFetchEngine &Engine)
{
    if (Engine.ConnectionString.isEmpty()) {
        State.SkipWithError("the engine did not start");
        return;
    }
    DBAdapterMap()->SetText(
        QStringLiteral("IB\\FB=%1\r\nBDE\\ODBC=%2").arg(DOVIB_LIBRARY, DOVBDE_LIBRARY));
    TDovDatabaseDescription entry;
    entry.DatabaseName = QStringLiteral("Bench");
    entry.AdapterName = Engine.AdapterName;
    entry.ConnectionString = Engine.ConnectionString;
    entry.Params()->SetText(QStringLiteral("User_Name=SYSDBA"));
    entry.SetConnected(true);
    double least = 0;
    for (auto _ : State) {
        QElapsedTimer timer;
        timer.start();
        std::unique_ptr<TDataSet> rows;
        entry.ExecuteSQL(Select, &rows);
        if (!rows || rows->RecordCount() != RowCount)
            State.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(rows.get());
        rows.reset();
        const double seconds = timer.nsecsElapsed() / 1e9;
        least = least == 0 ? seconds : qMin(least, seconds);
    }
    entry.SetConnected(false);
    State.counters["to_shell"] = least / ShellSeconds(Engine);
}

void ShellFetch(benchmark::State &State, const TFetchEngine &Engine)
{
    if (Engine.ConnectionString.isEmpty()) {
        State.SkipWithError("the engine did not start");
        return;
    }
    for (auto _ : State)
        if (!Shell(Engine.ShellCommand))
            State.SkipWithError("the shell failed");
}

void BM_AdapterFetchSQLite(benchmark::State &State)
{
    AdapterFetch(State, SQLite());
}
void BM_ShellFetchSQLite(benchmark::State &State)
{
    ShellFetch(State, SQLite());
}
void BM_AdapterFetchSQLiteODBC(benchmark::State &State)
{
    AdapterFetch(State, SQLiteODBC());
}
void BM_AdapterFetchPostgreSQL(benchmark::State &State)
{
    AdapterFetch(State, PostgreSQL());
}
void BM_ShellFetchPostgreSQL(benchmark::State &State)
{
    ShellFetch(State, PostgreSQL());
}
void BM_AdapterFetchFirebird(benchmark::State &State)
{
    AdapterFetch(State, Firebird());
}
void BM_ShellFetchFirebird(benchmark::State &State)
{
    ShellFetch(State, Firebird());
}
BENCHMARK(BM_AdapterFetchSQLite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShellFetchSQLite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AdapterFetchSQLiteODBC)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AdapterFetchPostgreSQL)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShellFetchPostgreSQL)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AdapterFetchFirebird)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShellFetchFirebird)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
