// Importing the create script of schemas of 500, 5,000 and 20,000 tables as
// the import window does it, in a fresh process: the script file is read
// into the import's own schema (the load), then every object is copied into
// an open document's empty schema (the copy). The figures are each step's
// time and page faults, both times together, and the peak memory of the
// process. The program runs itself as the child;
//   bench_ddlimport --save <tables> <file>   writes a script to import (for profiling).
#include "freshprocess.h"
#include "largeschema.h"

#include "diagram/document/diagram.h"
#include "rtl/objects/component.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemakinds.h"
#include "schema/model/core/schemaitem.h"
#include "schema/model/objects/tabledefinition.h"
#include "tools/import/importengine.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr int ChildRuns = 5;
const QString Engine = QStringLiteral("PostgreSQL");

// The child imports the script file it is given.
QList<double> ImportInChild(const QStringList &Arguments)
{
    TComponent owner;
    LoadEngineProfiles(&owner, QStringLiteral(ORVANE_DBDEFS));
    const double startFaults = MinorFaults();
    QElapsedTimer timer;
    timer.start();
    TDatabaseSchema source;
    source.SetTargetDB(Engine);
    auto diagram = std::make_unique<TDiagram>();
    LoadImportFile(Arguments.value(0), &source, diagram, Engine, {}, {});
    const double loadMs = double(timer.nsecsElapsed()) / 1e6;
    const double loadPeak = PeakResidentMB();
    const double loadFaults = MinorFaults();

    timer.restart();
    TDatabaseSchema target;
    target.SetTargetDB(Engine);
    TImportRun run;
    run.Target = &target;
    for (const TSchemaObjectKind &kind : SchemaObjectKinds()) {
        TSchemaItemsCollection *items = kind.Collection(&source);
        for (int i = 0; i < items->Count(); ++i)
            run.Objects.append(items->GetItem(i));
    }
    ImportObjects(run);
    const double copyMs = double(timer.nsecsElapsed()) / 1e6;
    return {loadMs,
            copyMs,
            PeakResidentMB(),
            double(target.GetTableDefs()->Count()),
            loadPeak,
            loadFaults - startFaults,
            MinorFaults() - loadFaults};
}

// Writes the PostgreSQL create script of the large schema of Tables tables.
bool WriteCreateScript(const QString &FileName, int Tables)
{
    TComponent owner;
    LoadEngineProfiles(&owner, QStringLiteral(ORVANE_DBDEFS));
    const TEngineProfilePtr profile = FindEngineProfile(Engine);
    TDatabaseSchema schema;
    schema.SetTargetDB(Engine);
    BuildLargeSchema(schema, Tables);
    profile->UpdateSQLFieldTypes(&schema);
    QFile file(FileName);
    return file.open(QIODevice::WriteOnly) &&
           file.write(profile->GetCreateSchemaSQL(&schema).toUtf8()) >= 0;
}

void BM_ImportCreateScript(benchmark::State &state)
{
    const int tables = int(state.range(0));
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("large.sql"));
    if (!WriteCreateScript(fileName, tables)) {
        state.SkipWithError("cannot write the script file");
        return;
    }
    TFreshFigures figures;
    if (!RunFreshProcesses(state, {fileName}, ChildRuns, figures))
        return;
    if (figures.Figures.value(3) != tables) {
        state.SkipWithError("the script did not import whole");
        return;
    }
    for (auto _ : state)
        state.SetIterationTime((figures.Figures[0] + figures.Figures[1]) / 1e3);
    state.counters["load_ms"] = figures.Figures[0];
    state.counters["copy_ms"] = figures.Figures[1];
    state.counters["import_ms"] = figures.Figures[0] + figures.Figures[1];
    state.counters["peak_MB"] = figures.Figures[2];
    state.counters["load_peak_MB"] = figures.Figures[4];
    state.counters["load_faults"] = figures.Figures[5];
    state.counters["copy_faults"] = figures.Figures[6];
}

} // namespace

BENCHMARK(BM_ImportCreateScript)->Apply(FreshProcessSizes);

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--save") == 0)
        return WriteCreateScript(QString::fromLocal8Bit(argv[3]), std::atoi(argv[2])) ? 0 : 1;
    return FreshProcessMain(argc, argv, ImportInChild);
}
