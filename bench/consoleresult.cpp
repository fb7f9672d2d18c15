// The SQL console over a result of 1,000,000 rows of a SQLite file (through
// the adapter library loaded as the program loads it): the time from the
// query to the first screen of rows drawn; the time from the query to the
// last row drawn after Ctrl+End in the result (which fetches every row left);
// and the time to scroll a result read whole from its top to its end. The
// counters give the memory the whole result takes against its raw size (the
// bytes of its values).
#include "tools/console/sqlconsole.h"

#include "data/connections/adapterregistry.h"
#include "data/connections/databasedescription.h"
#include "data/connections/databases.h"
#include "rtl/data/dataset.h"
#include "rtl/objects/stringlist.h"
#include "schema/engine/engineprofileregistry.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sqlite3.h>
#include <unistd.h>

namespace {

constexpr int RowCount = 1000000;
// Each row: an 8-byte integer, a text of 24 characters, an 8-byte float.
constexpr double RawRowBytes = 8 + 24 + 8;

QApplication &App()
{
    static int argc = 1;
    static char name[] = "bench_consoleresult";
    static char *argv[] = {name, nullptr};
    static QApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

QTemporaryDir &Folder()
{
    static QTemporaryDir folder;
    return folder;
}

// The database file with its rows, made once.
QString DatabaseFile()
{
    static const QString file = [] {
        const QString name = Folder().filePath(QStringLiteral("rows.db"));
        sqlite3 *db = nullptr;
        sqlite3_open(name.toUtf8().constData(), &db);
        sqlite3_exec(db,
                     "CREATE TABLE ROWS3 (ID INTEGER, NAME VARCHAR(24), PRICE DOUBLE PRECISION);"
                     "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < "
                     "1000000) INSERT INTO ROWS3 SELECT I, printf('name of row %012d', I), "
                     "I / 7.0 FROM N;",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return name;
    }();
    return file;
}

double ResidentBytes()
{
    QFile status(QStringLiteral("/proc/self/statm"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = status.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) : 0;
}

// Bytes the process holds from the allocator (in use, mapped blocks
// included): unlike the resident size, blocks freed by an earlier result and
// used again do not hide any of it.
double AllocatedBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks) + double(info.hblkhd);
}

// A console on the file, shown at 1600 x 1000.
std::unique_ptr<TfrmSQLConsole> OpenConsole()
{
    App();
    LoadEngineProfiles(nullptr, QStringLiteral(ORVANE_DBDEFS));
    DBAdapterMap()->SetText(QStringLiteral("BDE\\ODBC=%1").arg(QStringLiteral(DOVBDE_LIBRARY)));
    DatabaseDescriptions().Clear();
    TDovDatabaseDescription *entry =
        DatabaseDescriptions().Add(std::make_unique<TDovDatabaseDescription>());
    entry->DatabaseName = QStringLiteral("Rows");
    entry->TargetDB = QStringLiteral("SQLite");
    entry->AdapterName = QStringLiteral("BDE\\ODBC");
    entry->ConnectionString = QStringLiteral("DRIVER=SQLite3;Database=%1").arg(DatabaseFile());
    auto console = std::make_unique<TfrmSQLConsole>(entry);
    console->resize(1600, 1000);
    console->show();
    console->SetCommandLines(QStringLiteral("SELECT ID, NAME, PRICE FROM ROWS3"));
    QApplication::processEvents();
    return console;
}

// Frees the console and closes its connection while the adapter library is
// still there: the registry's own release at exit comes after the library's.
void CloseConsole(std::unique_ptr<TfrmSQLConsole> &Console)
{
    Console.reset();
    DatabaseDescriptions().Clear();
}

bool ShowsRows(const TfrmSQLConsole &Console, int Rows)
{
    return Console.ResultView()->model()->rowCount() == Rows;
}

// Frees the last result, then the query that follows is the big one.
void ClearResult(TfrmSQLConsole &Console)
{
    Console.SetCommandLines(QStringLiteral("SELECT 1"));
    Console.ExecuteCommand();
    Console.SetCommandLines(QStringLiteral("SELECT ID, NAME, PRICE FROM ROWS3"));
}

// Ctrl+End in the result view, as a user presses it.
void PressCtrlEnd(QTableView *View)
{
    View->setCurrentIndex(View->model()->index(0, 0));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QApplication::sendEvent(View, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_End, Qt::ControlModifier);
    QApplication::sendEvent(View, &release);
}

bool AtLastRow(QTableView *View)
{
    const QModelIndex current = View->currentIndex();
    return current.row() == RowCount - 1 &&
           View->verticalScrollBar()->value() == View->verticalScrollBar()->maximum();
}

void BM_ConsoleFirstScreen(benchmark::State &State)
{
    auto console = OpenConsole();
    for (auto _ : State) {
        State.PauseTiming();
        ClearResult(*console);
        State.ResumeTiming();
        console->ExecuteCommand();
        console->ResultView()->viewport()->repaint();
    }
    const QTableView *view = console->ResultView();
    // The rows of the first screen are there, whatever the rest does.
    const int shown = view->rowAt(view->viewport()->height() - 1);
    if (shown < 10)
        State.SkipWithError(console->LogView()->toPlainText().toStdString().c_str());
    State.counters["rows_drawn"] = shown + 1;
    State.counters["rows_fetched"] = view->model()->rowCount();
    CloseConsole(console);
}
BENCHMARK(BM_ConsoleFirstScreen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ConsoleFetchToEnd(benchmark::State &State)
{
    auto console = OpenConsole();
    QTableView *view = console->ResultView();
    double resident = 0, allocated = 0;
    for (auto _ : State) {
        State.PauseTiming();
        ClearResult(*console);
        const double residentBefore = ResidentBytes();
        const double allocatedBefore = AllocatedBytes();
        State.ResumeTiming();
        console->ExecuteCommand();
        view->viewport()->repaint();
        PressCtrlEnd(view);
        view->viewport()->repaint();
        State.PauseTiming();
        resident = ResidentBytes() - residentBefore;
        allocated = AllocatedBytes() - allocatedBefore;
        State.ResumeTiming();
    }
    if (!ShowsRows(*console, RowCount) || !AtLastRow(view))
        State.SkipWithError("the view did not reach the last row");
    const double raw = RowCount * RawRowBytes;
    State.counters["raw_MB"] = raw / 1e6;
    State.counters["resident_MB"] = resident / 1e6;
    State.counters["heap_MB"] = allocated / 1e6;
    State.counters["heap_to_raw"] = allocated / raw;
    CloseConsole(console);
}
BENCHMARK(BM_ConsoleFetchToEnd)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ConsoleScrollToEnd(benchmark::State &State)
{
    auto console = OpenConsole();
    console->ExecuteCommand();
    QTableView *view = console->ResultView();
    console->FetchAllRows();
    QApplication::processEvents();
    for (auto _ : State) {
        State.PauseTiming();
        view->scrollToTop();
        view->viewport()->repaint();
        State.ResumeTiming();
        view->scrollToBottom();
        view->viewport()->repaint();
    }
    if (!ShowsRows(*console, RowCount) ||
        view->verticalScrollBar()->value() != view->verticalScrollBar()->maximum())
        State.SkipWithError("the view did not reach the last row");
    CloseConsole(console);
}
BENCHMARK(BM_ConsoleScrollToEnd)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

} // namespace
