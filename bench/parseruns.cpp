/*
 * Loads the SQLite engine profile and times the parse of a script with a given profile. A caller
 * must check the loaded profile before passing it on, as the parse loop dereferences it unchecked.
 */
#include "parseruns.h"

#include "schema/ddl/ddlparser.h"
#include "schema/engine/engineprofile.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"

#include <QElapsedTimer>

#include <algorithm>

TEngineProfilePtr LoadSQLiteProfile(benchmark::State &State, TComponent &Owner)
{
    LoadEngineProfiles(&Owner, QStringLiteral(ORVANE_DBDEFS));
    TEngineProfilePtr profile = FindEngineProfile(QStringLiteral("SQLite"));
    if (!profile)
        State.SkipWithError("SQLite profile not found");
    return profile;
}

TParseRuns RunParses(benchmark::State &State, const QString &Script, TDBEngineProfile *Profile)
{
    TParseRuns runs;
    QElapsedTimer timer;
    for (auto _ : State) {
        TDatabaseSchema parsed;
        parsed.SetTargetDB(Profile->GetEngineName());
        // Reset for each run, so the count is the last run's and not a sum.
        runs.Errors = 0;
        timer.start();
        ParseSQLText(Script, &parsed, Profile, QString(),
                     [&runs](TDatabaseSchema *, int Kind, const QString &, int) {
                         if (Kind == pkError)
                             ++runs.Errors;
                     });
        const qint64 elapsed = timer.nsecsElapsed();
        // A negative BestNs means no run yet; times of 5, 3 and 4 ms leave 3 ms.
        runs.BestNs = runs.BestNs < 0 ? elapsed : std::min(runs.BestNs, elapsed);
        // In seconds, and used only by benchmarks registered with UseManualTime.
        State.SetIterationTime(double(elapsed) / 1e9);
        runs.Tables = parsed.GetTableDefs()->Count();
    }
    return runs;
}
