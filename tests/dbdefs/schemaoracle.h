// The round trip that schemas written by others must survive, on the real
// engines: a script in the engine's everyday style is run on a fresh
// database (a), read back by the catalog (B) and by parsing the script (A);
// B's create script is run on another fresh database (d). The engine's own
// structural dump of a and d must be the same, A and B may differ only in what
// script text cannot carry, the update scripts from A to B and from B to the
// catalog of d must be empty, and B's drop script must empty a.
#pragma once

#include "schema/engine/engineprofileregistry.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TDataSet;
class TDatabaseSchema;

// One database of an engine, open.
class TOracleDatabase
{
public:
    virtual ~TOracleDatabase() = default;
    // Runs one statement.
    virtual void Execute(const QString &SQL) = 0;
    // The rows of a catalog query, for the catalog import.
    virtual std::unique_ptr<TDataSet> OpenQuery(const QString &SQL) = 0;
    // The engine's structural dump, one line per fact, normalised only for
    // what the engine itself names or numbers.
    virtual QStringList Dump() = 0;
};

// What is particular to an engine.
class TOracleEngine
{
public:
    virtual ~TOracleEngine() = default;
    virtual QString Name() const = 0;
    // The delimiter phrase of the engine's shell ("SET TERM"), if any.
    virtual QString SetTermPhrase() const { return QString(); }
    // A new, empty database; Name is unique in the test program.
    virtual std::unique_ptr<TOracleDatabase> NewDatabase(const QString &Name) = 0;
    // Whether a difference line of the comparison of A with B is one that
    // script text cannot carry (such as the server's own rewriting of a view).
    virtual bool ScriptCannotCarry(const QString &Line) const = 0;
};

// What one round trip found; every list empty when the script survived.
struct TOracleReport
{
    QStringList ScriptFailures;  // statements of the script that failed on a
    QStringList ParseErrors;     // errors of reading the script (A)
    QStringList CatalogErrors;   // errors of reading the catalog of a (B)
    QStringList CreateFailures;  // statements of B's create script that failed on d
    QStringList DumpOnlyInA;     // dump lines of a that d lacks
    QStringList DumpOnlyInD;     // dump lines of d that a lacks
    QStringList ParsedVsCatalog; // differences of A and B that script text can carry
    QStringList ParsedUpdate;    // statements of the update script from A to B
    QStringList RebuiltUpdate;   // statements of the update script from B to the catalog of d
    QStringList DropFailures;    // statements of B's drop script that failed on a
    QStringList LeftAfterDrop;   // dump lines of a after B's drop script

    // Every finding, one titled section per list that is not empty.
    QString Text() const;
    bool Clean() const { return Text().isEmpty(); }
};

// Whether a difference line of SchemaDifferences ("[Name: before | after]"
// for each property) names properties and Alike holds for each of them.
using TPropertyAlike =
    std::function<bool(const QString &Name, const QString &Before, const QString &After)>;
bool EveryPropertyAlike(const QString &Line, const TPropertyAlike &Alike);

// Reads the catalog of Database with Profile into Schema, whose SQL types get
// the profile's data types; the errors are appended to Errors.
void ReadCatalog(TOracleDatabase &Database, const TEngineProfilePtr &Profile,
                 TDatabaseSchema &Schema, QStringList &Errors);

// Runs the round trip of Script with the engine's profile from dbdefs/.
TOracleReport RunSchemaOracle(TOracleEngine &Engine, const QString &Script);

// The statements of a script as the engine's shell runs them; the shell's
// own commands (COMMIT, SET SQL DIALECT, SET NAMES, SET AUTODDL) are left out.
QStringList ShellStatements(const TOracleEngine &Engine, const QString &Script);

// What an update script from the schema read from Script to the catalog of a
// fresh database that Script made holds, statement by statement, after the
// statements of Script that failed and the errors of reading the script and
// the catalog: nothing when a user's script and the database it made agree.
QStringList UpdateToCatalog(TOracleEngine &Engine, const QString &Script);
