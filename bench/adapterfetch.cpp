// Fetching 100,000 rows of five columns through the adapter boundary (the
// library loaded as the program loads it) into a dataset, against the
// engine's own shell printing the same select to /dev/null.
#include "data/connections/adapterregistry.h"
#include "data/connections/databasedescription.h"
#include "data/connections/databases.h"

#include "rtl/dataset.h"
#include "rtl/stringlist.h"

#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

const QString Select = QStringLiteral("SELECT A, B, C, D, E FROM ROWS5");

// A SQLite database of 100,000 rows, made once by the shell.
const QString &SQLiteFile()
{
    static QTemporaryDir folder;
    static const QString file = [] {
        const QString name = folder.filePath(QStringLiteral("fetch.db"));
        QProcess shell;
        shell.start(QStringLiteral("sqlite3"),
                    {name, QStringLiteral(
                               "CREATE TABLE ROWS5 (A INTEGER, B DOUBLE PRECISION, C VARCHAR(30), "
                               "D INTEGER, E VARCHAR(10)); WITH RECURSIVE N(I) AS (SELECT 1 UNION "
                               "ALL SELECT I + 1 FROM N WHERE I < 100000) INSERT INTO ROWS5 "
                               "SELECT I, I * 0.5, 'row number ' || I, I % 97, 'x' FROM N;")});
        shell.waitForFinished(-1);
        return name;
    }();
    return file;
}

void BM_AdapterFetchSQLite(benchmark::State &State)
{
    DBAdapterMap()->SetText(QStringLiteral("BDE\\ODBC=") + DOVBDE_LIBRARY);
    TDovDatabaseDescription entry;
    entry.DatabaseName = QStringLiteral("Bench");
    entry.ConnectionString = QStringLiteral("DRIVER=SQLite3;Database=") + SQLiteFile();
    entry.SetConnected(true);
    for (auto _ : State) {
        std::unique_ptr<TDataSet> rows;
        entry.ExecuteSQL(Select, &rows);
        if (!rows || rows->RecordCount() != 100000)
            State.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(rows.get());
    }
    entry.SetConnected(false);
}
BENCHMARK(BM_AdapterFetchSQLite)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ShellFetchSQLite(benchmark::State &State)
{
    const QByteArray command = (QStringLiteral("sqlite3 '") + SQLiteFile() + QStringLiteral("' '") +
                                Select + QStringLiteral("' > /dev/null"))
                                   .toLocal8Bit();
    for (auto _ : State)
        if (std::system(command.constData()) != 0)
            State.SkipWithError("sqlite3 failed");
}
BENCHMARK(BM_ShellFetchSQLite)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
