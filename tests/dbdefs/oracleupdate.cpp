/*
 * Runs schema updates against real databases and reports what they leave undone. A
 * TUpdatedDatabase creates a database from a script and reads its catalog into Before and After;
 * once After is changed, the profile writes the update between the two and its statements are
 * executed one by one. Reading the catalog again and asking for a further update to the target
 * shows what is still missing.
 */
#include "oracleupdate.h"

#include "enginereference.h"
#include "oracleengines.h"

#include "rtl/text/exceptions.h"
#include "schema/engine/engineprofile.h"

#include <gtest/gtest.h>

TOracleEngine *OracleEngine(const QString &Name, QString &Problem)
{
    if (Name == QLatin1String("Firebird")) {
        static const std::unique_ptr<TOracleEngine> firebird = NewFirebirdOracle();
        return firebird.get();
    }
    if (Name == QLatin1String("SQLite")) {
        static const std::unique_ptr<TOracleEngine> sqlite = NewSQLiteOracle();
        return sqlite.get();
    }
    // Static like the engine, because the start is tried only once: later calls must still get the
    // reason. It is declared first, as the engine's initializer writes to it.
    static QString postgresProblem;
    static const std::unique_ptr<TOracleEngine> postgres = NewPostgreSQLOracle(postgresProblem);
    Problem = postgresProblem;
    return postgres.get();
}

// Two separate reads give two schemas with the same content, so changing After leaves Before as
// the database stands.
void ReadBeforeAndAfter(TOracleDatabase &Database, const TEngineProfilePtr &Profile,
                        TDatabaseSchema &Before, TDatabaseSchema &After, QStringList &Errors)
{
    ReadCatalog(Database, Profile, Before, Errors);
    ReadCatalog(Database, Profile, After, Errors);
}

namespace {

// The statements of an update from Before to After as a script runner sees
// them.
QStringList UpdateStatements(TOracleEngine &Engine, const TEngineProfilePtr &Profile,
                             const QString &Update)
{
    return ShellStatements(Engine, Profile->GetScriptHeader() + QStringLiteral("\r\n") + Update);
}

} // namespace

QString RunUpdate(TOracleEngine &Engine, TOracleDatabase &Database,
                  const TEngineProfilePtr &Profile, TDatabaseSchema &Before, TDatabaseSchema &After)
{
    const QString update = Profile->GetUpdateSchemaSQL(&Before, &After);
    // A refused statement is recorded as a test failure and the remaining ones still run.
    for (const QString &statement : UpdateStatements(Engine, Profile, update))
        EXPECT_NO_THROW(Database.Execute(statement)) << statement.toStdString();
    return update;
}

QStringList UpdateLeft(TOracleEngine &Engine, TOracleDatabase &Database,
                       const TEngineProfilePtr &Profile, TDatabaseSchema &After)
{
    QStringList left;
    TDatabaseSchema updated;
    ReadCatalog(Database, Profile, updated, left);
    // The script header is not put in front here, so its statements don't count as differences.
    // Read errors come first in the list.
    return left + ShellStatements(Engine, Profile->GetUpdateSchemaSQL(&updated, &After));
}

TUpdatedDatabase::TUpdatedDatabase(const char *EngineName, const QString &DatabaseName,
                                   const QString &Script)
{
    QString problem;
    FEngine = OracleEngine(QString::fromUtf8(EngineName), problem);
    // Without an engine, Profile and Database stay unset and the other methods must not be called,
    // as they dereference FEngine.
    if (!FEngine) {
        ADD_FAILURE() << problem.toStdString();
        return;
    }
    Profile = DbdefsProfile(FEngine->Name());
    Database = FEngine->NewDatabase(DatabaseName);
    for (const QString &statement : ShellStatements(*FEngine, Script))
        Database->Execute(statement);
    ReadBeforeAndAfter(*Database, Profile, Before, After, Errors);
}

QString TUpdatedDatabase::Update()
{
    return RunUpdate(*FEngine, *Database, Profile, Before, After);
}

// Starts from the catalog as it is now instead of Before, so only what still differs from After is
// run.
QString TUpdatedDatabase::UpdateAgain()
{
    TDatabaseSchema updated;
    ReadCatalog(*Database, Profile, updated, Errors);
    return RunUpdate(*FEngine, *Database, Profile, updated, After);
}

// The update is written from Before, so it fits a database that has not been updated yet.
// Execution goes on after a refusal, so a later statement may be refused because an earlier one
// was.
QStringList TUpdatedDatabase::Refused()
{
    QStringList refused;
    for (const QString &statement :
         UpdateStatements(*FEngine, Profile, Profile->GetUpdateSchemaSQL(&Before, &After))) {
        try {
            Database->Execute(statement);
        } catch (const Exception &) {
            refused.append(statement);
        }
    }
    return refused;
}

QStringList TUpdatedDatabase::Left(TDatabaseSchema &Target)
{
    return UpdateLeft(*FEngine, *Database, Profile, Target);
}
