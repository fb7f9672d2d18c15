// Reading the create script of schemas of 200, 500, 5,000 and 20,000 tables
// back with the DDL parser and the SQLite profile, against the time the
// sqlite3 shell takes to read and run the same script into an in-memory
// database. Both figures are the best of their runs. The shell's time
// includes starting its process, which the parser does not pay: the best
// run of the shell over an empty script is reported beside it
// (sqlite3_start_ms), and parse_per_sqlite3_work compares the parser with
// the shell's time less that start.
#include "largeschema.h"
#include "parseruns.h"

#include "rtl/objects/component.h"
#include "schema/ddl/ddlparser.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryFile>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

namespace {

constexpr int ShellRuns = 5;

// Beyond this, one run of the shell is enough (the shell slows down on big
// scripts: 20,000 tables take minutes).
constexpr double LongShellRunMs = 10000;

// The best of a few runs of the sqlite3 shell over the script file, in
// milliseconds; negative when the shell is missing or fails.
double RunSQLiteShell(const QString &ScriptFile, QString &Error)
{
    double best = -1;
    for (int run = 0; run < ShellRuns && best < LongShellRunMs; ++run) {
        QProcess shell;
        shell.setStandardInputFile(ScriptFile);
        QElapsedTimer timer;
        timer.start();
        shell.start(QStringLiteral("sqlite3"),
                    {QStringLiteral("-bail"), QStringLiteral(":memory:")});
        if (!shell.waitForFinished(1800000) || shell.exitStatus() != QProcess::NormalExit ||
            shell.exitCode() != 0) {
            Error = QString::fromLocal8Bit(shell.readAllStandardError()).left(300);
            if (Error.isEmpty())
                Error = shell.errorString();
            return -1;
        }
        const double elapsed = double(timer.nsecsElapsed()) / 1e6;
        best = best < 0 ? elapsed : std::min(best, elapsed);
    }
    return best;
}

// The best time of the shell over an empty script: starting and ending its
// process.
double SQLiteShellStart(QString &Error)
{
    QTemporaryFile empty;
    if (!empty.open()) {
        Error = QStringLiteral("cannot write the empty script file");
        return -1;
    }
    return RunSQLiteShell(empty.fileName(), Error);
}

void BM_ParseCreateScript(benchmark::State &state)
{
    const int tables = int(state.range(0));
    TComponent owner;
    const TEngineProfilePtr profile = LoadSQLiteProfile(state, owner);
    if (!profile)
        return;
    TDatabaseSchema schema;
    schema.SetTargetDB(profile->GetEngineName());
    BuildLargeSchema(schema, tables);
    profile->UpdateSQLFieldTypes(&schema);
    const QString script = profile->GetCreateSchemaSQL(&schema);

    QTemporaryFile file;
    if (!file.open() || file.write(script.toUtf8()) < 0 || !file.flush()) {
        state.SkipWithError("cannot write the script file");
        return;
    }
    QString error;
    const double startMs = SQLiteShellStart(error);
    const double shellMs = startMs < 0 ? -1 : RunSQLiteShell(file.fileName(), error);
    if (shellMs < 0) {
        state.SkipWithError(("sqlite3 failed: " + error.toStdString()).c_str());
        return;
    }

    const TParseRuns runs = RunParses(state, script, profile.get());
    if (runs.Tables != tables || runs.Errors != 0) {
        const std::string message =
            "the script did not parse back whole: " + std::to_string(runs.Tables) + " tables, " +
            std::to_string(runs.Errors) + " errors";
        state.SkipWithError(message.c_str());
        return;
    }
    const double parseMs = double(runs.BestNs) / 1e6;
    state.counters["chars"] = double(script.size());
    state.counters["parse_ms"] = parseMs;
    state.counters["sqlite3_ms"] = shellMs;
    state.counters["parse_per_sqlite3"] = parseMs / shellMs;
    state.counters["sqlite3_start_ms"] = startMs;
    state.counters["parse_per_sqlite3_work"] = parseMs / std::max(shellMs - startMs, 0.001);
}

// Small scripts take a few milliseconds: more runs steady their best.
BENCHMARK(BM_ParseCreateScript)
    ->Arg(200)
    ->Arg(500)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseCreateScript)
    ->Arg(5000)
    ->Arg(20000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
