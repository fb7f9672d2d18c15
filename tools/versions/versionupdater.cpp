#include "tools/versions/versionupdater.h"

#include "tools/console/sqlutils.h"
#include "tools/versions/schemascripts.h"

#include "data/connections/databasedescription.h"
#include "rtl/text/exceptions.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/databaseupdate.h"
#include "ui/log/log.h"

#include <exception>

TVersionUpdater::TVersionUpdater(TDatabaseSchema *Schema, TDovLog *Log) : FSchema(Schema), FLog(Log)
{}

void TVersionUpdater::SetDatabase(TDovDatabaseDescription *Database)
{
    FDatabase = Database;
    FCurrentVersion = 0;
    Refresh();
}

void TVersionUpdater::Refresh()
{
    FTargetVersion = FSchema->SchemaVersion();
    FUpdates.clear();
    if (!FDatabase) {
        FCurrentVersion = 0;
        return;
    }
    FCurrentVersion = FDatabase->ReadSchemaVersion();
    TDatabaseUpdates *updates = FSchema->GetUpdates();
    for (int i = 0; i < updates->Count(); ++i) {
        if (CompareVersions(updates->GetItem(i)->GetVersion(), FCurrentVersion) > 0)
            FUpdates.append(updates->GetItem(i));
    }
}

bool TVersionUpdater::StatementFailed(const QString &Message)
{
    ++FUpdateErrors;
    ++FTotalErrors;
    if (FLastAnswer != eaYesToAll)
        FLastAnswer = OnStatementError ? OnStatementError(Message) : eaYes;
    return FLastAnswer == eaNo;
}

void TVersionUpdater::RunScript(TDatabaseUpdate *Update)
{
    if (!FDatabase || !Update)
        return;
    if (CompareVersions(Update->GetVersion(), FCurrentVersion) <= 0) {
        // A second update of a version already reached is named, not passed over.
        FLog->AddMessage(
            SUpdateNotRun.arg(Update->GetVersionLabel(), VersionToStr(FCurrentVersion)),
            TDovLog::lkError, false);
        return;
    }
    FStepVersion = Update->GetVersion();
    const QString from = VersionToStr(FCurrentVersion);
    const QString to = VersionToStr(FStepVersion);
    FLog->AddMessage(SUpdateFromTo.arg(from, to), TDovLog::lkInformation, false);
    std::exception_ptr failure;
    try {
        ExecuteSchemaScripts(FSchema, FDatabase, spBeforeUpdate);
        QString status;
        ExecuteSQLScript(FDatabase, Update->GetSQLScript(), FLog, status,
                         [this](TDovDatabaseDescription *, const QString &Message, int) {
                             return StatementFailed(Message);
                         });
        ExecuteSchemaScripts(FSchema, FDatabase, spAfterUpdate);
    } catch (const EAbort &) {
        // A stop at a failing statement, which counted it already.
        failure = std::current_exception();
    } catch (...) {
        // A failure outside the statements' own question (a script that the
        // engine runs whole, a phase script, the connection) is an error too.
        failure = std::current_exception();
        ++FUpdateErrors;
        ++FTotalErrors;
    }
    FLog->AddMessage(SUpdateFromToErrors.arg(from, to).arg(FUpdateErrors), TDovLog::lkInformation,
                     false);
    const bool mark =
        (FUpdateErrors == 0 && !failure) || (OnMarkQuestion && OnMarkQuestion(SMarkAsUpdated));
    if (!mark) {
        // Cancel ends the run; the database stays at its version, and so
        // does the version the next run starts from.
        if (failure)
            std::rethrow_exception(failure);
        Abort();
    }
    FDatabase->WriteSchemaVersion(FStepVersion);
    FCurrentVersion = FStepVersion;
    if (failure)
        std::rethrow_exception(failure);
}

void TVersionUpdater::ExecuteFirst()
{
    if (FUpdates.isEmpty())
        return;
    FLog->Clear();
    FUpdateErrors = 0;
    FTotalErrors = 0;
    FLastAnswer = eaNone;
    try {
        RunScript(FUpdates.first());
    } catch (...) {
        Refresh();
        throw;
    }
    Refresh();
}

void TVersionUpdater::ExecuteAll()
{
    if (!FDatabase || FUpdates.isEmpty())
        return;
    FLog->Clear();
    FTotalErrors = 0;
    FLastAnswer = eaNone;
    const TSchemaVersion start = FCurrentVersion;
    const bool several = FUpdates.size() > 1;
    if (several)
        FLog->BeginOperation(SUpdateFromTo.arg(VersionToStr(start), VersionToStr(FTargetVersion)),
                             TDovLog::tmDuration, false);
    std::exception_ptr failure;
    try {
        ExecuteSchemaScripts(FSchema, FDatabase, spBeforeUpdates);
        const QList<TDatabaseUpdate *> updates = FUpdates;
        for (TDatabaseUpdate *update : updates) {
            FUpdateErrors = 0;
            RunScript(update);
            if (FLastAnswer == eaNo)
                break;
        }
        ExecuteSchemaScripts(FSchema, FDatabase, spAfterUpdates);
    } catch (...) {
        failure = std::current_exception();
    }
    if (several)
        FLog->EndOperation(
            SUpdateFromToErrors.arg(VersionToStr(start), VersionToStr(FTargetVersion))
                .arg(FTotalErrors),
            TDovLog::tmNone, true);
    Refresh();
    if (failure)
        std::rethrow_exception(failure);
}
