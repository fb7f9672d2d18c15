// Comparing two versions of the 5,000-table schema that differ in 50 objects
// (25 tables with a changed description, 25 with a new field) and filling the
// compare window's rows: the comparison, the property rows of the altered
// tables, every row expanded and the text of every cell read. And the same as
// the compare window does it against a PostgreSQL database, at 5,000 and
// 20,000 tables with a view to every ten, in its three steps (the comparison,
// the rows, the update script): the designed side's fields, keys,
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

#include <QRegularExpression>

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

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
    static const QRegularExpression definition(
        QStringLiteral(R"(^(\w+)\.(\w+)=\w+\((?:.*;)?Default:([^;)]*))"));
    int given = 0;
    QList<std::array<QString, 3>> defaults; // kind, property, value
    const TStrings *lines = Profile.GetPropDefs();
    for (int i = 0; i < lines->Count(); ++i)
        if (const QRegularExpressionMatch match = definition.match(lines->Get(i)); match.hasMatch())
            defaults.append({match.captured(1), match.captured(2), match.captured(3)});
    Schema.ForEachItem(&TSchemaCollectionItem::staticMetaObject, false, nullptr,
                       [&](TDatabaseSchema *, TSchemaCollectionItem *Item, void *, bool &) {
                           const QString kind = qobject_cast<TIndexDefinition *>(Item)
                                                    ? QStringLiteral("Index")
                                                    : Item->GetSchemaClassName();
                           for (const auto &[defined, name, value] : defaults) {
                               if (defined.compare(kind, Qt::CaseInsensitive) == 0) {
                                   Item->SetPropValue(name, value);
                                   ++given;
                               }
                           }
                       });
    return given;
}

// The two versions above with a view over every tenth table, the designed
// one (New) with the engine's defaults given or not, and PostgreSQL's
// profile: Old stands for the database's catalog, as the compare window
// reads it.
struct TDesignedAndCatalog : TTwoVersions
{
    TComponent Owner;
    TEngineProfilePtr Profile;
    int EngineValues = 0;

    TDesignedAndCatalog(int TableCount, bool EngineDefaults) : TTwoVersions(TableCount)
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
        if (EngineDefaults)
            EngineValues = GiveEngineDefaults(New, *Profile);
    }

    // The comparison of the catalog against the design, as the compare
    // window makes it for the engine.
    std::unique_ptr<TCompareSchema> Compare()
    {
        return std::make_unique<TCompareSchema>(&Old, TCompareFilter(), 0, &New,
                                                Profile->ValuesAlike());
    }
};

// The compare window's rows of a comparison: the nodes that differ in no
// more than values the engine reads alike are pruned, every row is
// expanded and the text of every cell read. The answer is the row count.
int FillRows(TCompareSchema &Root, const TDBEngineProfile &Profile)
{
    PruneCompareNode(
        &Root, [](const QString &A, const QString &B) { return A == B; }, &Profile);
    TCompareRows grid;
    grid.Reset(&Root);
    grid.FullExpand();
    for (int r = 1; r <= grid.RowCount(); ++r) {
        benchmark::DoNotOptimize(CompareCellText(grid.Entry(r).Node->Source()));
        benchmark::DoNotOptimize(CompareCellText(grid.Entry(r).Node->Dest()));
    }
    return grid.RowCount();
}

// 5,000 and 20,000 tables, the design without and with the engine's
// defaults.
void CatalogSizes(benchmark::internal::Benchmark *Bench)
{
    Bench->ArgNames({"tables", "defaults"})->Unit(benchmark::kMillisecond);
    for (const int defaults : {0, 1})
        for (const int tables : {5000, 20000})
            Bench->Args({tables, defaults});
}

// The comparison against the catalog alone.
void BM_CompareWithCatalog(benchmark::State &state)
{
    TDesignedAndCatalog versions(int(state.range(0)), state.range(1) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(versions.Compare()->ItemCount());
    state.counters["engine_values"] = double(versions.EngineValues);
}
BENCHMARK(BM_CompareWithCatalog)->Apply(CatalogSizes);

// The comparison and the compare window's rows of it, as the window shows
// them after a Full Comparison.
void BM_CompareRowsWithCatalog(benchmark::State &state)
{
    TDesignedAndCatalog versions(int(state.range(0)), state.range(1) != 0);
    int rows = 0;
    for (auto _ : state)
        rows = FillRows(*versions.Compare(), *versions.Profile);
    // The 50 changed tables, their rows and nothing else.
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_CompareRowsWithCatalog)->Apply(CatalogSizes);

// The update script of the SQL Difference page: what turns the catalog into
// the design.
void BM_UpdateScriptWithCatalog(benchmark::State &state)
{
    TDesignedAndCatalog versions(int(state.range(0)), state.range(1) != 0);
    qsizetype length = 0;
    for (auto _ : state) {
        length = versions.Profile->GetUpdateSchemaSQL(&versions.Old, &versions.New).size();
        benchmark::DoNotOptimize(length);
    }
    state.counters["chars"] = double(length);
}
BENCHMARK(BM_UpdateScriptWithCatalog)->Apply(CatalogSizes);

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
