// Bringing a live database up to the open schema's version: the version
// stored in the database, the schema's version updates above it, and runs of
// one or all of them with the schema's scripts of the update phases, a
// question on each failing statement (kept for the whole run, so that Yes to
// All stays in force) and the version written after each script. Every run
// is logged. The "Update Database" window shows and drives it.
#pragma once

#include "tools/versions/export.h"

#include "schema/model/core/schemaroutines.h"

#include <QList>
#include <QString>

#include <functional>

class TDatabaseSchema;
class TDatabaseUpdate;
class TDovDatabaseDescription;
class TDovLog;

inline const QString SUpdateFromTo =
    QStringLiteral("Update database from version %1 to version %2");
inline const QString SUpdateFromToErrors =
    QStringLiteral("Update database from version %1 to version %2. %3 errors");
inline const QString SMarkAsUpdated =
    QStringLiteral("There were errors while executing update script. \r\nWould you still like to "
                   "mark database as being updated to the new version?");
inline const QString SUpdateNotRun = QStringLiteral(
    "The update script of version %1 was not run: the database is at version %2 already.");
inline const QString SNoDatabaseSelected = QStringLiteral("No database selected.");
inline const QString SOtherEngineScripts =
    QStringLiteral("The update scripts to run are written for %1, but the database \"%2\" is a "
                   "%3 database. Run them on %3 all the same?");
inline const QString SOtherEngineNotRun =
    QStringLiteral("Nothing was run: the update scripts are written for %1, the database is %2.");
inline const QString SUpdateRolledBack = QStringLiteral(
    "The update to version %1 was rolled back: the database is as it was before it.");

class ORVANE_TOOLS_VERSIONS_EXPORT TVersionUpdater
{
public:
    // The answers to the question on a failing statement.
    enum TErrorAnswer { eaNone, eaYes, eaNo, eaYesToAll };

    TVersionUpdater(TDatabaseSchema *Schema, TDovLog *Log);

    // Asks whether to go on after a failing statement (Yes, No, Yes to All).
    std::function<TErrorAnswer(const QString &Message)> OnStatementError;
    // Asks whether to mark the database as updated after errors; true for OK.
    std::function<bool(const QString &Text)> OnMarkQuestion;
    // Asks whether to run scripts written for another engine than the
    // database's; true for Yes. Without it such scripts are not run.
    std::function<bool(const QString &Text)> OnOtherEngine;

    TDovDatabaseDescription *Database() const { return FDatabase; }
    // Takes the connection and reads its version (0 without one); the list
    // is refreshed in every case, a failing read then raised again.
    void SetDatabase(TDovDatabaseDescription *Database);
    // The schema's version, the database's version read again, and the
    // schema's updates above it in collection order. A read that fails
    // leaves the list empty and raises.
    void Refresh();

    const QList<TDatabaseUpdate *> &Updates() const { return FUpdates; }
    TSchemaVersion CurrentVersion() const { return FCurrentVersion; }
    TSchemaVersion TargetVersion() const { return FTargetVersion; }
    int TotalErrors() const { return FTotalErrors; }
    TErrorAnswer LastAnswer() const { return FLastAnswer; }

    // Runs the first listed update with the update phases around it.
    void ExecuteFirst();
    // Runs every listed update in order, with the phases of a whole run
    // around them and, for more than one, a begin and an end line.
    void ExecuteAll();

private:
    // Whether the scripts of Updates may run on the database: those written
    // for another engine only when the user says so (logged when not).
    bool EnginesAgree(const QList<TDatabaseUpdate *> &Updates);
    // Runs one update: the phases around its script, the summary line and
    // the version mark. Cancel at the mark question stops the whole run. On
    // an engine whose DDL is transactional, the update and its mark are one
    // transaction, which a failure rolls back.
    void RunScript(TDatabaseUpdate *Update);
    // The answer to a failing statement; true stops the script.
    bool StatementFailed(const QString &Message);

    TDatabaseSchema *FSchema;
    TDovLog *FLog;
    TDovDatabaseDescription *FDatabase = nullptr;
    QList<TDatabaseUpdate *> FUpdates;
    TSchemaVersion FCurrentVersion = 0;
    TSchemaVersion FTargetVersion = 0;
    TSchemaVersion FStepVersion = 0;
    int FUpdateErrors = 0;
    int FTotalErrors = 0;
    TErrorAnswer FLastAnswer = eaNone;
};
