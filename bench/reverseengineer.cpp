// Reverse engineering a PostgreSQL database of 500 tables (a server of the
// benchmark's own) through a saved connection into an import schema, as the
// import window runs it: connecting, reading the catalog and building the
// schema's tables, fields, keys, indexes and relationships.
#include "data/connections/adapterregistry.h"
#include "data/connections/databasedescription.h"
#include "rtl/objects/component.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"
#include "tools/import/importengine.h"

#include "tests/support/pgcluster.h"

#include <QProcess>

#include <benchmark/benchmark.h>

namespace {

constexpr int Tables = 500;

// Each table: a key, four columns of everyday types, a foreign key to the
// table before it and an index on its name column.
QString CreateTables()
{
    return QStringLiteral(
               "DO $$ BEGIN FOR i IN 1..%1 LOOP "
               "EXECUTE format('CREATE TABLE t%2s (id integer PRIMARY KEY, name varchar(80) NOT "
               "NULL, amount numeric(12,2) DEFAULT 0, created date, note text, parent_id integer "
               "%3s)', i, CASE WHEN i > 1 THEN format('REFERENCES t%2s (id)', i - 1) ELSE '' "
               "END); "
               "EXECUTE format('CREATE INDEX t%2s_name ON t%2s (name)', i, i); "
               "END LOOP; END $$;")
        .arg(Tables)
        .arg(QStringLiteral("%"), QStringLiteral("%"));
}

// The server with its database, made once; empty when it did not start.
QString ConnectionString()
{
    static TPostgresCluster cluster;
    static const QString connection = [] {
        QString error;
        if (!cluster.Start(&error))
            return QString();
        cluster.CreateDatabase(QStringLiteral("wide"));
        QProcess psql;
        psql.start(QStringLiteral("psql"),
                   {QStringLiteral("-q"), QStringLiteral("-h"), QStringLiteral("127.0.0.1"),
                    QStringLiteral("-p"), QString::number(cluster.Port()), QStringLiteral("-U"),
                    QStringLiteral("postgres"), QStringLiteral("-d"), QStringLiteral("wide"),
                    QStringLiteral("-c"), CreateTables()});
        if (!psql.waitForFinished(120000) || psql.exitCode() != 0)
            return QString();
        return cluster.ConnectionString(QStringLiteral("wide"));
    }();
    return connection;
}

void BM_ReverseEngineer500Tables(benchmark::State &State)
{
    const QString connection = ConnectionString();
    if (connection.isEmpty()) {
        State.SkipWithError("the server did not start");
        return;
    }
    static TComponent profiles;
    LoadEngineProfiles(&profiles, QStringLiteral(ORVANE_DBDEFS));
    DBAdapterMap()->SetText(QStringLiteral("BDE\\ODBC=%1").arg(DOVBDE_LIBRARY));
    TDovDatabaseDescription entry;
    entry.DatabaseName = QStringLiteral("Wide");
    entry.AdapterName = QStringLiteral("BDE\\ODBC");
    entry.TargetDB = QStringLiteral("PostgreSQL");
    entry.ConnectionString = connection;
    int tables = 0, relationships = 0;
    for (auto _ : State) {
        TDatabaseSchema schema;
        const int notRead = ReverseEngineerIntoSchema(&entry, &schema, QString(), {});
        entry.SetConnected(false);
        tables = schema.GetTableDefs()->Count();
        relationships = schema.GetRelationships()->Count();
        if (notRead != 0 || tables != Tables)
            State.SkipWithError("the catalog was not read whole");
    }
    State.counters["tables"] = tables;
    State.counters["relationships"] = relationships;
}
BENCHMARK(BM_ReverseEngineer500Tables)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
