// The update run that every engine profile is checked with: a database made
// from the old schema and filled with rows, the update script to the changed
// schema run on it, and the rows and catalog compared afterwards. The engine
// tests implement TEngineDatabase and TUpdateEngine; the run is the same for
// all of them.
#pragma once

#include <QFlags>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

class TDatabaseSchema;
class TDBEngineProfile;

// One database of the engine, open.
class TEngineDatabase
{
public:
    virtual ~TEngineDatabase() = default;
    // Runs a script as the program saves it (the profile's header line, then
    // Body); a statement that fails is a test failure.
    virtual void Run(const QString &Body) = 0;
    // The values of Columns of Table, a row each, in the order of the rows'
    // keys.
    virtual QList<QVariantList> Rows(const QString &Table, const QStringList &Columns) = 0;
    // What the engine's catalog tells about the objects the user made, one
    // line per fact.
    virtual QStringList Catalog() = 0;
    // Called after the update script ran, before anything is read back.
    virtual void AfterUpdate() {}
};

// The checks of the run's end that an engine takes part in.
enum class TUpdateCheck {
    // The catalog equals that of a database made by the changed schema's
    // create script.
    SameAsCreated = 1,
    // The update from the changed schema to a copy of it is empty.
    NothingLeft = 2,
    // The changed schema's drop script leaves an empty catalog.
    DropEmpties = 4,
};
Q_DECLARE_FLAGS(TUpdateChecks, TUpdateCheck)
Q_DECLARE_OPERATORS_FOR_FLAGS(TUpdateChecks)

// What is particular to an engine.
class TUpdateEngine
{
public:
    virtual ~TUpdateEngine() = default;
    virtual const TDBEngineProfile &Profile() const = 0;
    // Whether the scripts quote identifiers.
    virtual bool Quoted() const { return true; }
    // The schema the run starts from.
    virtual void BuildReference(TDatabaseSchema &Schema) const = 0;
    // What the changed schema needs after its new fields got their SQL types.
    virtual void Complete(TDatabaseSchema &) const {}
    // A new, empty database; Name is unique in the test program.
    virtual std::unique_ptr<TEngineDatabase> NewDatabase(const QString &Name) = 0;
    // Fills a database made from the reference schema with rows.
    virtual void InsertRows(TEngineDatabase &Database) = 0;
    // The tables of the old schema whose rows the update keeps.
    virtual QStringList RowTables(TDatabaseSchema &Old) const = 0;
    virtual TUpdateChecks Checks() const = 0;
};

using TSchemaChange = std::function<void(TDatabaseSchema &)>;

// One change of the reference schema and the engine's own checks of it.
struct TUpdateCase
{
    QString Name;
    // Applied to the old schema, before its database is made.
    TSchemaChange Before;
    TSchemaChange Change;
    // Checks of the update script's text.
    std::function<void(const QString &Update)> CheckScript;
    // Checks of the updated database; CatalogBefore is its catalog before
    // the update.
    std::function<void(TEngineDatabase &Database, const QStringList &CatalogBefore)> CheckDatabase;
};

void PrintTo(const TUpdateCase &Case, std::ostream *Out);
// The name of a parameterised test of a case: the case's name.
std::string UpdateCaseName(const testing::TestParamInfo<TUpdateCase> &Info);

// The run: the reference schema (with Case.Before) made on a new database
// and filled; a copy changed by Case.Change, its new fields given SQL types
// and completed by the engine; the update script checked and run; every
// value of every column that the changed schema keeps (matched by ItemID)
// read back the same under its new names; the case's database checks; then
// the engine's Checks.
void RunUpdateCase(TUpdateEngine &Engine, const TUpdateCase &Case);
