// Opening a schema of 100 tables from its file and writing its PostgreSQL
// create script to a file, as a whole fresh process, against pgModeler's
// command line writing the create script of the same tables from its model
// file. Each runs as fresh processes again and again; the figures are the
// least and the median time of the whole process of each, and the ratios of
// pgModeler's to ours. Without pgmodeler-cli on the path the peer is left
// out with a message and only our figures are given.
#include "freshprocess.h"
#include "pgmodelermodel.h"

#include "rtl/objects/component.h"
#include "rtl/streams/fileio.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "tests/support/largeschema.h"

#include <QElapsedTimer>
#include <QFile>
#include <QIODevice>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace {

const QString Engine = QStringLiteral("PostgreSQL");
constexpr int OurRuns = 20;
constexpr int PeerRuns = 5;

// The statements that create a table in the script file; -1 when it cannot be read.
int CreateTableCount(const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return int(file.readAll().count("CREATE TABLE"));
}

// The child opens the schema file and writes its create script for the
// engine (engine, schema file and script file as arguments); its figure is
// the length of the script.
QList<double> ScriptFileInChild(const QStringList &Arguments)
{
    TComponent owner;
    LoadEngineProfiles(&owner, QStringLiteral(ORVANE_DBDEFS));
    const TEngineProfilePtr profile = FindEngineProfile(Arguments.value(0));
    if (!profile)
        return {};
    TDatabaseSchema schema;
    schema.LoadFromFile(Arguments.value(1));
    profile->UpdateSQLFieldTypes(&schema);
    const QByteArray script =
        profile->GetCreateSchemaSQL(&schema, schema.GetEncloseIdentifiersInQuotes()).toUtf8();
    SaveFileWhole(Arguments.value(2), [&script](QIODevice *Stream) { Stream->write(script); });
    return {double(script.size())};
}

// The large schema for the engine, its types those of the engine, saved as
// our file and as pgModeler's model.
bool SaveBothFiles(int Tables, const QString &SchemaFile, const QString &ModelFile)
{
    TComponent owner;
    LoadEngineProfiles(&owner, QStringLiteral(ORVANE_DBDEFS));
    const TEngineProfilePtr profile = FindEngineProfile(Engine);
    if (!profile)
        return false;
    TDatabaseSchema schema;
    schema.SetTargetDB(profile->GetEngineName());
    BuildLargeSchema(schema, Tables);
    profile->UpdateSQLFieldTypes(&schema);
    schema.SaveToFile(SchemaFile);
    return SavePgModelerModel(schema, ModelFile);
}

// pgModeler's command line exporting the model to the script file, once;
// its time in milliseconds, or the reason it failed.
bool RunPeer(const QString &Program, const QString &ModelFile, const QString &ScriptFile,
             double &Ms, QString &Error)
{
    QProcess peer;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    peer.setProcessEnvironment(environment);
    QFile::remove(ScriptFile);
    QElapsedTimer timer;
    timer.start();
    peer.start(Program,
               {QStringLiteral("--export-to-file"), QStringLiteral("--silent"),
                QStringLiteral("--input"), ModelFile, QStringLiteral("--output"), ScriptFile});
    const bool finished = peer.waitForFinished(600000);
    Ms = double(timer.nsecsElapsed()) / 1e6;
    if (finished && peer.exitStatus() == QProcess::NormalExit && peer.exitCode() == 0)
        return true;
    Error = QStringLiteral("pgmodeler-cli failed: ") +
            QString::fromLocal8Bit(peer.readAllStandardOutput() + peer.readAllStandardError())
                .right(300);
    return false;
}

// The peer's least and median time over the runs after a first run that
// also checks its script creates all the tables.
bool TimePeer(benchmark::State &State, const QString &Program, const QString &ModelFile,
              const QString &ScriptFile, int Tables, double &Least, double &Middle)
{
    double ms = 0;
    QString error;
    if (!RunPeer(Program, ModelFile, ScriptFile, ms, error)) {
        State.SkipWithError(error.toStdString().c_str());
        return false;
    }
    if (const int created = CreateTableCount(ScriptFile); created != Tables) {
        State.SkipWithError(QStringLiteral("pgModeler's script creates %1 tables")
                                .arg(created)
                                .toStdString()
                                .c_str());
        return false;
    }
    QList<double> times;
    for (int run = 0; run < PeerRuns; ++run) {
        if (!RunPeer(Program, ModelFile, ScriptFile, ms, error)) {
            State.SkipWithError(error.toStdString().c_str());
            return false;
        }
        times.append(ms);
    }
    Least = *std::min_element(times.begin(), times.end());
    Middle = Median(times);
    return true;
}

void BM_PostgreSQLScriptAgainstPgModeler(benchmark::State &state)
{
    const int tables = int(state.range(0));
    QTemporaryDir dir;
    const QString schemaFile = dir.filePath(QStringLiteral("large.dbs"));
    const QString modelFile = dir.filePath(QStringLiteral("large.dbm"));
    const QString ourScript = dir.filePath(QStringLiteral("ours.sql"));
    const QString peerScript = dir.filePath(QStringLiteral("peer.sql"));
    if (!SaveBothFiles(tables, schemaFile, modelFile)) {
        state.SkipWithError("the files to compare could not be written");
        return;
    }
    TFreshFigures ours;
    if (!RunFreshProcesses(state, {Engine, schemaFile, ourScript}, OurRuns, ours))
        return;
    if (const int created = CreateTableCount(ourScript); created != tables) {
        state.SkipWithError(
            QStringLiteral("our script creates %1 tables").arg(created).toStdString().c_str());
        return;
    }
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pgmodeler-cli"));
    double peerMs = 0;
    double peerMedianMs = 0;
    if (program.isEmpty())
        std::fprintf(stderr, "pgmodeler-cli is not installed: the peer is left out\n");
    else if (!TimePeer(state, program, modelFile, peerScript, tables, peerMs, peerMedianMs))
        return;
    for (auto _ : state)
        state.SetIterationTime(ours.ProcessMs / 1e3);
    state.counters["process_ms"] = ours.ProcessMs;
    state.counters["process_median_ms"] = ours.ProcessMedianMs;
    state.counters["chars"] = ours.Figures.value(0);
    if (program.isEmpty()) {
        state.SetLabel("no pgmodeler-cli, peer left out");
        return;
    }
    state.counters["peer_ms"] = peerMs;
    state.counters["peer_median_ms"] = peerMedianMs;
    state.counters["ratio"] = peerMs / ours.ProcessMs;
    state.counters["median_ratio"] = peerMedianMs / ours.ProcessMedianMs;
}

} // namespace

BENCHMARK(BM_PostgreSQLScriptAgainstPgModeler)
    ->Arg(100)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return FreshProcessMain(argc, argv, ScriptFileInChild);
}
