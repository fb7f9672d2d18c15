// The in-memory data store against SQLite's in-memory database, on one table
// of 1,000,000 rows (integer key, text, float): filling it, ordering it by
// the text and filtering it with NAME LIKE 'A*' AND AMOUNT > 500. The
// counters give the rows a step yields and, for the fill, the memory the
// rows take and the bytes of their raw data. The table keeps its own copy of
// every text (nothing is shared with the source list), so the memory counts
// the texts too.
#include "data/memory/datacontainer.h"
#include "data/memory/datarow.h"
#include "data/memory/dovdataset.h"
#include "data/memory/rowset.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QRandomGenerator>
#include <malloc.h>
#include <memory>
#include <stdexcept>

namespace {

constexpr int RowCount = 1000000;

struct TSourceRow
{
    int Id;
    QString Name;
    double Amount;
};

// The same rows for both engines: names of 6 to 12 capital letters.
const QList<TSourceRow> &SourceRows()
{
    static const QList<TSourceRow> rows = [] {
        QList<TSourceRow> result;
        result.reserve(RowCount);
        QRandomGenerator random(20261214);
        for (int i = 0; i < RowCount; ++i) {
            QString name(int(random.bounded(6, 13)), Qt::Uninitialized);
            for (QChar &c : name)
                c = QChar(u'A' + random.bounded(26));
            result.append({i + 1, name, random.bounded(1000.0)});
        }
        return result;
    }();
    return rows;
}

double RawBytes()
{
    double bytes = 0;
    for (const TSourceRow &row : SourceRows())
        bytes += sizeof(qint32) + sizeof(double) + row.Name.size();
    return bytes;
}

// Bytes the process holds from the allocator (in use, mapped blocks included).
double AllocatedBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks) + double(info.hblkhd);
}

// --- the in-memory store ---

std::unique_ptr<TDovDataContainer> FilledContainer()
{
    auto container = std::make_unique<TDovDataContainer>();
    TDovDataTable *table = container->Tables()->Add(QStringLiteral("T"));
    TDovDataColumn *id = table->Columns()->Add(QStringLiteral("ID"), ddtInteger);
    id->SetPrimaryKey(true);
    TDovDataColumn *name = table->Columns()->Add(QStringLiteral("NAME"), ddtString);
    TDovDataColumn *amount = table->Columns()->Add(QStringLiteral("AMOUNT"), ddtFloat);
    table->BeginUpdate();
    for (const TSourceRow &source : SourceRows()) {
        TDovDataRow *row = table->CreateRow();
        row->SetValueRaw(id, &source.Id);
        row->SetValueRaw(name, &source.Name);
        row->SetValueRaw(amount, &source.Amount);
        table->AddRow(row);
    }
    table->EndUpdate();
    return container;
}

void BM_Memory_Fill(benchmark::State &state)
{
    SourceRows();
    double memory = 0;
    for (auto _ : state) {
        const double before = AllocatedBytes();
        auto container = FilledContainer();
        memory = AllocatedBytes() - before;
        state.PauseTiming();
        container.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = RowCount;
    state.counters["memory_MB"] = memory / 1e6;
    state.counters["raw_MB"] = RawBytes() / 1e6;
    state.counters["of_raw"] = memory / RawBytes();
}

TDovDataContainer &SharedContainer()
{
    static const std::unique_ptr<TDovDataContainer> container = FilledContainer();
    return *container;
}

void BM_Memory_SortByText(benchmark::State &state)
{
    TDovDataTable *table = SharedContainer().Tables()->TableByName(QStringLiteral("T"));
    int rows = 0;
    for (auto _ : state) {
        TDovRowSet rowSet(table);
        rowSet.SetOrderBy(table->Columns()->ParseOrderBy(QStringLiteral("NAME")));
        rowSet.SetActive(true);
        rows = rowSet.GetRowCount();
        benchmark::DoNotOptimize(rowSet.GetRow(0));
    }
    state.counters["rows"] = rows;
}

void BM_Memory_Filter(benchmark::State &state)
{
    TDovDataSet dataSet;
    dataSet.SetDataContainer(&SharedContainer());
    dataSet.SetDataTableName(QStringLiteral("T"));
    dataSet.SetFilter(QStringLiteral("NAME LIKE 'A*' AND AMOUNT > 500"));
    dataSet.Open();
    int rows = 0;
    for (auto _ : state) {
        dataSet.SetFiltered(true);
        rows = dataSet.RecordCount();
        state.PauseTiming();
        dataSet.SetFiltered(false);
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}

// --- SQLite ---

struct TSqlite
{
    sqlite3 *Db = nullptr;
    TSqlite()
    {
        if (sqlite3_open(":memory:", &Db) != SQLITE_OK)
            throw std::runtime_error("sqlite3_open");
        Exec("CREATE TABLE T (ID INTEGER PRIMARY KEY, NAME TEXT, AMOUNT REAL)");
    }
    ~TSqlite() { sqlite3_close(Db); }
    void Exec(const char *Sql)
    {
        if (sqlite3_exec(Db, Sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(Db));
    }
    void Fill()
    {
        Exec("BEGIN");
        sqlite3_stmt *insert = nullptr;
        sqlite3_prepare_v2(Db, "INSERT INTO T VALUES (?, ?, ?)", -1, &insert, nullptr);
        for (const TSourceRow &row : SourceRows()) {
            const QByteArray name = row.Name.toUtf8();
            sqlite3_bind_int(insert, 1, row.Id);
            sqlite3_bind_text(insert, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_double(insert, 3, row.Amount);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        Exec("COMMIT");
    }
    // Steps through a query, reading the key of every row; the rows read.
    int Query(const char *Sql)
    {
        sqlite3_stmt *query = nullptr;
        sqlite3_prepare_v2(Db, Sql, -1, &query, nullptr);
        int rows = 0;
        while (sqlite3_step(query) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_int(query, 0));
            ++rows;
        }
        sqlite3_finalize(query);
        return rows;
    }
};

void BM_Sqlite_Fill(benchmark::State &state)
{
    SourceRows();
    double memory = 0;
    for (auto _ : state) {
        const double before = AllocatedBytes();
        auto sqlite = std::make_unique<TSqlite>();
        sqlite->Fill();
        memory = AllocatedBytes() - before;
        state.PauseTiming();
        sqlite.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = RowCount;
    state.counters["memory_MB"] = memory / 1e6;
}

TSqlite &SharedSqlite()
{
    static const std::unique_ptr<TSqlite> sqlite = [] {
        auto result = std::make_unique<TSqlite>();
        result->Fill();
        return result;
    }();
    return *sqlite;
}

// The shared database is filled before the timing starts, as the shared
// container is for the store's steps.
void BM_Sqlite_SortByText(benchmark::State &state)
{
    TSqlite &sqlite = SharedSqlite();
    int rows = 0;
    for (auto _ : state)
        rows = sqlite.Query("SELECT ID FROM T ORDER BY NAME");
    state.counters["rows"] = rows;
}

void BM_Sqlite_Filter(benchmark::State &state)
{
    TSqlite &sqlite = SharedSqlite();
    int rows = 0;
    for (auto _ : state)
        rows = sqlite.Query("SELECT ID FROM T WHERE NAME GLOB 'A*' AND AMOUNT > 500");
    state.counters["rows"] = rows;
}

} // namespace

BENCHMARK(BM_Memory_Fill)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Sqlite_Fill)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Memory_SortByText)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Sqlite_SortByText)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Memory_Filter)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Sqlite_Filter)->Unit(benchmark::kMillisecond)->Iterations(3);
