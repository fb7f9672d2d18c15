// Reading a hand-written script of 500, 5,000 and 20,000 tables whose keys
// and checks have no names (CREATE TABLE t (id integer PRIMARY KEY, code
// varchar(10) UNIQUE, CHECK (id > 0))) with the DDL parser and the SQLite
// profile, which names every such key and check after its table. The figure
// is the best run's time.
#include "parseruns.h"

#include "rtl/objects/component.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

QString UnnamedKeysScript(int Tables)
{
    QString script;
    for (int t = 1; t <= Tables; ++t)
        script += QStringLiteral("CREATE TABLE T%1 (id integer PRIMARY KEY, code varchar(10) "
                                 "UNIQUE, CHECK (id > 0));\n")
                      .arg(t);
    return script;
}

void BM_ParseUnnamedKeys(benchmark::State &state)
{
    const int tables = int(state.range(0));
    TComponent owner;
    const TEngineProfilePtr profile = LoadSQLiteProfile(state, owner);
    if (!profile)
        return;
    const TParseRuns runs = RunParses(state, UnnamedKeysScript(tables), profile.get());
    if (runs.Tables != tables || runs.Errors != 0) {
        const std::string message = "the script did not parse whole: " +
                                    std::to_string(runs.Tables) + " tables, " +
                                    std::to_string(runs.Errors) + " errors";
        state.SkipWithError(message.c_str());
        return;
    }
    state.counters["parse_ms"] = double(runs.BestNs) / 1e6;
}

BENCHMARK(BM_ParseUnnamedKeys)
    ->Arg(500)
    ->Arg(5000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseUnnamedKeys)
    ->Arg(20000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
