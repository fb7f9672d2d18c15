// One round trip of a schema on a live database of its engine: created as
// Tools > Create/Update Database creates it (a checkpoint and its update run),
// compared as the compare window compares the database with the schema, then
// changed, updated the same way and compared again. Each step that leaves a
// difference, or a statement that fails, is a failure.
#pragma once

#include "../tools/enginedatabases.h"

#include <QString>
#include <QStringList>

#include <functional>

class TdmSchema;
class TDatabaseSchema;

struct TRoundTripFailure
{
    // "create", "compare after create", "update" or "compare after update";
    // empty when the round trip agreed throughout.
    QString Stage;
    // The failing statements, or the differing rows of the comparison as
    // "path | source | database".
    QStringList Rows;
    bool Failed() const { return !Stage.isEmpty(); }
};

class TRoundTrip
{
public:
    explicit TRoundTrip(const QString &Engine);
    // Starts the engine's server where it has one; false with the reason.
    bool Start(QString *Problem);
    // The document of Module made on a new database and compared; then
    // Change applied (when given), the database updated and compared again.
    TRoundTripFailure Run(TdmSchema &Module, const std::function<void()> &Change);

private:
    // The rows that differ between Schema and the database, and the update
    // scripts between the two, as the compare window shows them.
    QStringList Differences(TDovDatabaseDescription *Database, TDatabaseSchema *Schema);
    // A checkpoint of the document, and every update the database lacks run
    // on it; the failing statements.
    QStringList Update(TdmSchema &Module, TDovDatabaseDescription *Database);

    TEngineDatabases FDatabases;
    int FRuns = 0;
};
