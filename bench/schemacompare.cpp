// Comparing two versions of the 5,000-table schema that differ in 50 objects
// (25 tables with a changed description, 25 with a new field) and filling the
// compare window's rows: the comparison, the property rows of the altered
// tables, every row expanded and the text of every cell read. And the same as
// the compare window does it against a PostgreSQL database, at 5,000 and
// 20,000 tables with a view to every ten: the designed side's fields, keys,
// relationships and views carry the engine's own properties at the defaults
// the designer gives new objects, which the catalog's side leaves out.
#include "largeschema.h"

#include "tools/compare/comparerows.h"

#include "rtl/objects/component.h"
#include "rtl/objects/stringlist.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/fielddefinition.h"
#include "schema/model/objects/indexdefinition.h"
#include "schema/model/objects/tabledefinition.h"
#include "tests/support/schemabuilder.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int Tables = 5000;
constexpr int Changed = 50;

struct TTwoVersions
{
    TDatabaseSchema Old;
    TDatabaseSchema New;

    explicit TTwoVersions(int TableCount = Tables)
    {
        SetEngineProfileFolder(QStringLiteral(ORVANE_DBDEFS));
        BuildLargeSchema(Old, TableCount);
        BuildLargeSchema(New, TableCount);
        for (int i = 0; i < Changed; ++i) {
            auto *table = static_cast<TTableDefinition *>(
                New.GetTableDefs()->Items(i * (TableCount / Changed)));
            if (i % 2 == 0) {
                table->SetDescription(QStringLiteral("Changed %1").arg(i));
            } else {
                auto *field = static_cast<TFieldDefinition *>(table->GetFieldDefs()->Add());
                field->SetName(QStringLiteral("added_%1").arg(i));
            }
        }
    }
};

// Every object gets the Default that the engine's definition of each of its
// own properties declares for the object's kind, as the designer sets them
// on the objects it makes (an index is of kind Index, other objects of their
// schema class); the answer is how many values it gave.
int GiveEngineDefaults(TDatabaseSchema &Schema, const TDBEngineProfile &Profile)
{
    int given = 0;
    QList<std::pair<QString, QString>> definitions; // kind, property
    const TStrings *lines = Profile.GetPropDefs();
    for (int i = 0; i < lines->Count(); ++i) {
        const QString line = lines->Get(i);
        const qsizetype dot = line.indexOf(u'.');
        const qsizetype equals = line.indexOf(u'=');
        if (dot > 0 && equals > dot)
            definitions.append({line.left(dot), line.mid(dot + 1, equals - dot - 1)});
    }
    Schema.ForEachItem(&TSchemaCollectionItem::staticMetaObject, false, nullptr,
                       [&](TDatabaseSchema *, TSchemaCollectionItem *Item, void *, bool &) {
                           const QString kind = qobject_cast<TIndexDefinition *>(Item)
                                                    ? QStringLiteral("Index")
                                                    : Item->GetSchemaClassName();
                           for (const auto &[defined, name] : definitions) {
                               if (defined.compare(kind, Qt::CaseInsensitive) != 0)
                                   continue;
                               const QString value = Profile.PropValueAsRead(Item, name, {});
                               if (!value.isEmpty()) {
                                   Item->SetPropValue(name, value);
                                   ++given;
                               }
                           }
                       });
    return given;
}

// The two versions above with a view over every tenth table, the designed
// one (New) with the engine's defaults given, and PostgreSQL's profile.
struct TDesignedAndCatalog : TTwoVersions
{
    TComponent Owner;
    TEngineProfilePtr Profile;
    int EngineValues = 0;

    explicit TDesignedAndCatalog(int TableCount) : TTwoVersions(TableCount)
    {
        LoadEngineProfiles(&Owner);
        Profile = GetEngineProfile(QStringLiteral("PostgreSQL"));
        for (TDatabaseSchema *schema : {&Old, &New}) {
            schema->SetTargetDB(Profile->GetEngineName());
            for (int t = 0; t < TableCount; t += 10)
                AddView(*schema, QStringLiteral("VIEW_%1").arg(t),
                        QStringLiteral("CREATE VIEW VIEW_%1 AS SELECT ID, FIELD_1 FROM TABLE_%1")
                            .arg(t));
        }
        EngineValues = GiveEngineDefaults(New, *Profile);
    }
};

void BM_CompareEnginePropertiesWithCatalog(benchmark::State &state)
{
    TDesignedAndCatalog versions(int(state.range(0)));
    const TDBEngineProfile *profile = versions.Profile.get();
    qint64 rows = 0;
    for (auto _ : state) {
        TCompareSchema root(&versions.Old, TCompareFilter(), 0, &versions.New,
                            profile->ValuesAlike());
        PruneCompareNode(
            &root, [](const QString &A, const QString &B) { return A == B; }, profile);
        TCompareRows grid;
        grid.Reset(&root);
        grid.FullExpand();
        rows = grid.RowCount();
    }
    // The 50 changed tables, their rows and nothing else.
    state.counters["rows"] = double(rows);
    state.counters["engine_values"] = double(versions.EngineValues);
}
BENCHMARK(BM_CompareEnginePropertiesWithCatalog)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);

void BM_CompareAndFillGrid(benchmark::State &state)
{
    TTwoVersions versions;
    qint64 rows = 0;
    for (auto _ : state) {
        TCompareSchema root(&versions.Old, &versions.New);
        PruneCompareNode(&root, [](const QString &A, const QString &B) { return A == B; });
        TCompareRows grid;
        grid.Reset(&root);
        grid.FullExpand();
        rows = grid.RowCount();
        for (int r = 1; r <= grid.RowCount(); ++r) {
            benchmark::DoNotOptimize(CompareCellText(grid.Entry(r).Node->Source()));
            benchmark::DoNotOptimize(CompareCellText(grid.Entry(r).Node->Dest()));
        }
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_CompareAndFillGrid)->Unit(benchmark::kMillisecond);

// The comparison alone, for the share of the model's comparison in the above.
void BM_CompareOnly(benchmark::State &state)
{
    TTwoVersions versions;
    for (auto _ : state) {
        TCompareSchema root(&versions.Old, &versions.New);
        benchmark::DoNotOptimize(root.ItemCount());
    }
}
BENCHMARK(BM_CompareOnly)->Unit(benchmark::kMillisecond);

} // namespace
