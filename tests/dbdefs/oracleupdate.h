// Update scripts run on the real engines of the schema round trip: a
// database a script made, its catalog read before a change and once more to
// be changed, the update between the two run on the database and what is
// left of it afterwards.
#pragma once

#include "schemaoracle.h"

#include "schema/model/core/databaseschema.h"

#include <QString>
#include <QStringList>

#include <memory>

// The engines, each made once for the test program when a case first needs
// it: PostgreSQL starts a server, which the other engines' cases do without.
// Null, with Problem saying why, when the engine cannot start.
TOracleEngine *OracleEngine(const QString &Name, QString &Problem);

// The database's catalog read twice: the schema before a change and the one
// a test changes.
void ReadBeforeAndAfter(TOracleDatabase &Database, const TEngineProfilePtr &Profile,
                        TDatabaseSchema &Before, TDatabaseSchema &After, QStringList &Errors);

// Runs the update from Before to After on the database, each statement that
// fails a test failure; returns its text.
QString RunUpdate(TOracleEngine &Engine, TOracleDatabase &Database,
                  const TEngineProfilePtr &Profile, TDatabaseSchema &Before, TDatabaseSchema &After);

// The errors of reading the database's catalog, then the statements an
// update from that to After still has.
QStringList UpdateLeft(TOracleEngine &Engine, TOracleDatabase &Database,
                       const TEngineProfilePtr &Profile, TDatabaseSchema &After);

// A database that a script made on a real engine, its catalog read as it
// is (Before) and once more to be changed into what an update is to make of
// it (After).
class TUpdatedDatabase
{
public:
    TUpdatedDatabase(const char *EngineName, const QString &DatabaseName, const QString &Script);
    bool Ready() const { return FEngine != nullptr; }
    // Runs the update from Before to After; returns its text.
    QString Update();
    // Runs the update from Before to After as a script runner that goes on
    // past a failing statement does; returns the statements that failed.
    QStringList Refused();
    // What an update from the catalog to Target still has, after the errors
    // of reading the catalog.
    QStringList Left(TDatabaseSchema &Target);
    QStringList Left() { return Left(After); }
    // The update from the catalog, read again, to After, run on the
    // database as a user runs the next update; returns its text, which is
    // empty when the first left nothing to do.
    QString UpdateAgain();

    TEngineProfilePtr Profile;
    std::unique_ptr<TOracleDatabase> Database;
    TDatabaseSchema Before;
    TDatabaseSchema After;
    QStringList Errors;

private:
    TOracleEngine *FEngine = nullptr;
};
