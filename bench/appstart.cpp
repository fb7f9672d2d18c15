// Starting the program with a schema named on the command line, as its body
// starts it: from the SQL history and the document module to the first
// painted main window, again and
// again in one process with 5,000 tables; and in a fresh process with 500,
// 5,000 and 20,000 tables, from starting the process to the first painted
// window, with the memory it holds then.
#include "benchapplication.h"
#include "freshprocess.h"
#include "largeschema.h"

#include "app/document/document.h"
#include "app/shell/application.h"
#include "app/shell/mainwindow.h"
#include "app/shell/programstart.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/tabledefinition.h"
#include "ui/settings/appprofile.h"

#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int Tables = 5000;
constexpr int ChildRuns = 5;

// Tells when a widget of the window has painted.
class TPaintWatch : public QObject
{
public:
    bool Painted = false;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::Paint)
            Painted = true;
        return QObject::eventFilter(Watched, Event);
    }
};

// The large schema of that many tables saved in the folder, for the SQLite
// engine.
QString LargeSchemaFile(const QTemporaryDir &Folder, int TableCount)
{
    const QString file = Folder.filePath(QStringLiteral("Large.dbs"));
    SaveLargeSchema(file, TableCount, QStringLiteral("SQLite"));
    return file;
}

// The font configuration read beside the start, from the program's first
// moment, as its body reads it.
TFontConfigWarmup &ProgramFonts()
{
    static TFontConfigWarmup fonts;
    return fonts;
}

// The program's application object, as its body makes it, with the
// program's name, icon and editors' routines.
void ProgramApplication()
{
    static const bool initialized = [] {
        ProgramFonts();
        BenchApplication([](int &Argc, char **Argv) -> QApplication * {
            return new TDovApplication(Argc, Argv);
        });
        InitializeProgram();
        return true;
    }();
    Q_UNUSED(initialized);
}

// The program started as its body starts it, over the file, with the
// settings in the folder and the macro file beside the built program, shown
// until it has painted.
struct TStartedProgram
{
    TDovAppProfile Profile;
    std::unique_ptr<TDovProgram> Program;

    TStartedProgram(const QString &Folder, const QString &File)
    {
        SetEngineProfileFolder(QStringLiteral(ORVANE_DBDEFS));
        Profile.SetRegIniPath(QStringLiteral("Orvane3"));
        Profile.SetUserFolder(Folder);
        Profile.SetMachineFolders({});
        Program = std::make_unique<TDovProgram>(
            &Profile, QStringLiteral(ORVANE_PROGRAM_FOLDER),
            QStringList{QStringLiteral("DovOrvane"), File}, &ProgramFonts(), [](TdmSchema *Module) {
                // The saved schema has no diagram positions: the layout
                // question is answered No.
                Module->OnAsk = [](QMessageBox::Icon, const QString &,
                                   QMessageBox::StandardButtons) { return QMessageBox::No; };
            });
        TPaintWatch watch;
        QApplication::instance()->installEventFilter(&watch);
        Program->Window()->show();
        while (!watch.Painted)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QApplication::instance()->removeEventFilter(&watch);
    }

    int TableCount() const { return Program->Module()->DatabaseSchema()->GetTableDefs()->Count(); }
};

void BM_StartWithLargeSchema(benchmark::State &state)
{
    ProgramApplication();
    QTemporaryDir folder;
    const QString file = LargeSchemaFile(folder, Tables);
    for (auto _ : state) {
        auto program = std::make_unique<TStartedProgram>(folder.path(), file);
        state.PauseTiming();
        if (program->TableCount() != Tables)
            state.SkipWithError("the schema did not open");
        program.reset();
        state.ResumeTiming();
    }
}

// The child starts the program on the file (settings folder and file as
// arguments): its figures are the time from its start to the first paint,
// the memory it holds then, its peak, the tables read and the processor time
// of the thread that started it, in the program and in the system, and its
// page faults.
QList<double> StartInChild(const QStringList &Arguments)
{
    ProgramApplication();
    TStartedProgram program(Arguments.value(0), Arguments.value(1));
    const double startMs = MsSinceStart();
    return {startMs,        ResidentMB(),     PeakResidentMB(),   double(program.TableCount()),
            ThreadUserMs(), ThreadSystemMs(), ThreadMinorFaults()};
}

void BM_StartProcessWithSchema(benchmark::State &state)
{
    const int tables = int(state.range(0));
    QTemporaryDir folder;
    const QString file = LargeSchemaFile(folder, tables);
    TFreshFigures figures;
    if (!RunFreshProcesses(state, {folder.path(), file}, ChildRuns, figures))
        return;
    if (figures.Figures.value(3) != tables) {
        state.SkipWithError("the schema did not open");
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(figures.Figures[0] / 1e3);
    state.counters["first_paint_ms"] = figures.Figures[0];
    state.counters["first_paint_median_ms"] = figures.Medians[0];
    state.counters["resident_MB"] = figures.Figures[1];
    state.counters["peak_MB"] = figures.Figures[2];
    state.counters["main_user_median_ms"] = figures.Medians[4];
    state.counters["main_system_median_ms"] = figures.Medians[5];
    state.counters["main_faults"] = figures.Figures[6];
}

} // namespace

BENCHMARK(BM_StartWithLargeSchema)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StartProcessWithSchema)->Apply(FreshProcessSizes);

int main(int argc, char **argv)
{
    return FreshProcessMain(argc, argv, StartInChild);
}
