#include "tools/versions/versionupdater.h"

#include "tools/console/sqlutils.h"
#include "tools/versions/schemascripts.h"

#include "data/connections/databasedescription.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/databaseupdate.h"
#include "sql/sqllexer.h"
#include "ui/log/log.h"

#include <QRegularExpression>

#include <exception>

namespace {

// An update script on an engine whose DDL is transactional: the statements
// that open and close it and that the engine takes only outside a
// transaction ([Engine] OutsideTransaction, such as SQLite's PRAGMA
// foreign_keys), and the body between them, which runs in the transaction.
struct TScriptParts
{
    QString Lead;
    QString Body;
    QString Tail;
};

TScriptParts SplitScript(const TDBEngineProfile &Profile, const QString &TargetDB,
                         const QString &Script)
{
    const QString outside = Profile.EngineValue(QStringLiteral("OutsideTransaction"));
    if (outside.isEmpty())
        return {QString(), Script, QString()};
    const QRegularExpression pattern(outside, QRegularExpression::CaseInsensitiveOption);
    std::unique_ptr<TSQLLexer> lexer;
    PrepareSQLLexer(lexer, TargetDB, Script);
    // The lexer counts in the bytes of the script's UTF-8 text. A statement
    // ends where the token after it begins (the lexer has read past that).
    qint64 leadEnd = 0;
    qint64 bodyEnd = -1;
    QString statement;
    try {
        while (lexer->NextStatement(statement)) {
            if (statement.length() <= 1)
                continue;
            if (!pattern.match(statement.trimmed()).hasMatch())
                bodyEnd = lexer->SaveState().TokenStart;
            else if (bodyEnd < 0)
                leadEnd = lexer->SaveState().TokenStart;
        }
    } catch (const Exception &) {
        return {QString(), Script, QString()};
    }
    if (bodyEnd < 0)
        return {QString(), Script, QString()};
    const QByteArray text = Script.toUtf8();
    return {QString::fromUtf8(text.left(leadEnd)),
            QString::fromUtf8(text.mid(leadEnd, bodyEnd - leadEnd)),
            QString::fromUtf8(text.mid(bodyEnd))};
}

// The engine an update's script is written for: its own, else the schema's.
QString ScriptEngine(const TDatabaseUpdate *Update, const TDatabaseSchema *Schema)
{
    return Update->GetTargetDB().isEmpty() ? Schema->GetTargetDB() : Update->GetTargetDB();
}

} // namespace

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

bool TVersionUpdater::EnginesAgree(const QList<TDatabaseUpdate *> &Updates)
{
    QStringList engines;
    for (const TDatabaseUpdate *update : Updates) {
        const QString engine = ScriptEngine(update, FSchema);
        if (!engine.isEmpty() && !SameText(engine, FDatabase->TargetDB) &&
            !engines.contains(engine, Qt::CaseInsensitive))
            engines.append(engine);
    }
    if (engines.isEmpty() || FDatabase->TargetDB.isEmpty())
        return true;
    const QString written = engines.join(QStringLiteral(", "));
    if (OnOtherEngine && OnOtherEngine(SOtherEngineScripts.arg(written, FDatabase->DatabaseName,
                                                               FDatabase->TargetDB)))
        return true;
    FLog->AddMessage(SOtherEngineNotRun.arg(written, FDatabase->TargetDB), TDovLog::lkError, false);
    return false;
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
    // On an engine whose DDL is transactional the update runs in one
    // transaction, which ends with the version mark or is rolled back.
    const TEngineProfilePtr profile = FindEngineProfile(FDatabase->TargetDB);
    const QString start = profile && profile->EngineFlag(QStringLiteral("TransactionalDDL"))
                              ? profile->EngineValue(QStringLiteral("StartTransaction"))
                              : QString();
    const TScriptParts parts =
        start.isEmpty() ? TScriptParts{QString(), Update->GetSQLScript(), QString()}
                        : SplitScript(*profile, FDatabase->TargetDB, Update->GetSQLScript());
    // Runs a step unless an earlier one failed (or Always); the first
    // failure is kept.
    std::exception_ptr failure;
    const auto attempt = [this, &failure](const std::function<void()> &Step, bool Always = false) {
        if (failure && !Always)
            return;
        try {
            Step();
        } catch (const EAbort &) {
            // A stop at a failing statement, which counted it already.
            if (!failure)
                failure = std::current_exception();
        } catch (...) {
            // A failure outside the statements' own question (a script that
            // the engine runs whole, a phase script, the connection) is an
            // error too.
            if (!failure)
                failure = std::current_exception();
            ++FUpdateErrors;
            ++FTotalErrors;
        }
    };
    const auto run = [this, &start](const QString &Script, bool Enclosed) {
        // The parts around the transaction are often nothing at all.
        if (Script.trimmed().isEmpty())
            return;
        QString status;
        ExecuteSQLScript(
            FDatabase, Script, FLog, status,
            [this, &start, Enclosed](TDovDatabaseDescription *, const QString &Message, int) {
                const bool stop = StatementFailed(Message);
                // A failure that ended the transaction (SQLite's INSERT OR
                // ROLLBACK) leaves the rest of the script in a new one; in
                // the open one the engine refuses to begin another.
                if (Enclosed && !stop) {
                    try {
                        FDatabase->ExecuteSQL(start);
                    } catch (const Exception &) {
                    }
                }
                return stop;
            },
            Enclosed);
    };
    bool marked = false;
    attempt([&] {
        if (!start.isEmpty()) {
            run(parts.Lead, false);
            FDatabase->ExecuteSQL(start);
        }
    });
    const bool enclosed = !start.isEmpty() && !failure;
    attempt([&] { ExecuteSchemaScripts(FSchema, FDatabase, spBeforeUpdate); });
    attempt([&] { run(parts.Body, enclosed); });
    attempt([&] { ExecuteSchemaScripts(FSchema, FDatabase, spAfterUpdate); });
    if (enclosed) {
        if (FUpdateErrors == 0 && !failure) {
            attempt([&] {
                FDatabase->WriteSchemaVersion(FStepVersion);
                FDatabase->ExecuteSQL(QStringLiteral("COMMIT"));
                marked = true;
            });
        }
        if (!marked) {
            try {
                FDatabase->ExecuteSQL(QStringLiteral("ROLLBACK"));
                FLog->AddMessage(SUpdateRolledBack.arg(to), TDovLog::lkError, false);
            } catch (const Exception &e) {
                FLog->AddMessage(e.Message(), TDovLog::lkError, false);
            }
        }
    }
    // The statements after the transaction run whatever became of it (they
    // turn foreign key enforcement on again).
    attempt([&] { run(parts.Tail, false); }, true);
    FLog->AddMessage(SUpdateFromToErrors.arg(from, to).arg(FUpdateErrors), TDovLog::lkInformation,
                     false);
    // An update that was rolled back left the database at its version: no
    // question whether to mark it as updated.
    const bool rolledBack = enclosed && !marked;
    const bool mark = marked || (!rolledBack && ((FUpdateErrors == 0 && !failure) ||
                                                 (OnMarkQuestion && OnMarkQuestion(SMarkAsUpdated))));
    if (!mark) {
        // Cancel ends the run; the database stays at its version, and so
        // does the version the next run starts from.
        if (failure)
            std::rethrow_exception(failure);
        Abort();
    }
    if (!marked)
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
    if (!EnginesAgree({FUpdates.first()}))
        return;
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
    if (!EnginesAgree(FUpdates))
        return;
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
