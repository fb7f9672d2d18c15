// Running SQL text against one connection for the console and the update
// window: a single console command ("help", "getversion", "setversion" or
// SQL), or a script statement by statement with an error callback. Progress
// goes to an operation log when one is given, and a short status text to the
// caller's variable. Result sets are handed over as the program's own
// in-memory copies, so that they outlive the connection and its adapter: a
// big one holds its first records and fetches the others as it is asked to,
// or all of them before its connection closes (TDovFetchDataSet).
#pragma once

#include "tools/console/export.h"

#include <QString>

#include <functional>
#include <memory>

class TDataSet;
class TDovDatabaseDescription;
class TDovLog;
class TSQLLexer;

inline const QString SConsoleExecuting = QStringLiteral("Executing...");
inline const QString SConsoleExecutedIn = QStringLiteral("Executed in ");
inline const QString SConsoleExecuted = QStringLiteral("Executed");
inline const QString SConsoleError = QStringLiteral("Error");
inline const QString SExecuteScript = QStringLiteral("Execute script");
inline const QString SStatementExecutedIn = QStringLiteral("Statement executed in");
inline const QString SStatementExecutionFailed = QStringLiteral("Statement execution failed");
inline const QString SConsoleVersion = QStringLiteral("Version = %s");
inline const QString SConsoleSuccess = QStringLiteral("Success.");
inline const QString SConsoleErrorLine = QStringLiteral("Error: %s");
inline const QString SInvalidVersion = QStringLiteral(
    "Invalid version \"%s\": nothing was written. Use setversion <major>.<minor>, for example "
    "setversion 1.3");
inline const QString SExecuteStatement = QStringLiteral("Execute: ");
inline const QString SErrorAtRow = QStringLiteral("Error at row:%d, col:%d:");
inline const QString SContinueAfterError =
    QStringLiteral("Error occured while performing command: %s. Continue?");
inline const QString STerminatedByUser = QStringLiteral("Statment execution terminated by user");
inline const QString SScriptRolledBack =
    QStringLiteral("The transaction that the script began was rolled back");
inline const QString SScriptRollbackFailed =
    QStringLiteral("The transaction that the script began is still open: %s");
inline const QString SScriptErrorCount = QStringLiteral("%d errors");
inline const QString SScriptOneError = QStringLiteral("1 error");
inline const QString SConsoleHelp =
    QStringLiteral("The following commands are now supported by SQL Console:\r\n"
                   "  help - displays this text;\r\n"
                   "  getversion - returns current version of the database;\r\n"
                   "  setversion <major>.<minor> - set the version of the database;\r\n"
                   "    example: setversion 1.3\r\n"
                   "  any DDL sql commands supported by the engine;\r\n"
                   "  insert/delete/update sql commands;\r\n");

// The error callback of a script run: the connection, the message and the
// 1-based line the failing statement ends on; true stops the run.
using TSQLErrorEvent =
    std::function<bool(TDovDatabaseDescription *Database, const QString &Message, int Row)>;

// Sets the lexer's delimiter and comment markers, and how it reads strings
// and comments (TDBEngineProfile::SetLexerReading), from the engine profile
// of TargetDB (none without a profile); a null Lexer is made over Script first.
ORVANE_TOOLS_CONSOLE_EXPORT void PrepareSQLLexer(std::unique_ptr<TSQLLexer> &Lexer,
                                                 const QString &TargetDB, const QString &Script);

// Runs one console command. Every error is logged and raised again, the
// result set emptied.
ORVANE_TOOLS_CONSOLE_EXPORT void ExecuteSQLCommand(TDovDatabaseDescription *Database,
                                                   const QString &Command,
                                                   std::unique_ptr<TDataSet> &ResultSet,
                                                   QString &Status, TDovLog *Log);

// Runs a script: as one command when the engine runs scripts itself and the
// script holds a statement, else statement by statement (a script without
// statements sends nothing). A failing statement is logged and OnError asked
// whether to stop (a silent abort then, after rolling back a transaction
// that the script began and left open); without OnError the run goes on and
// ends with the number of errors in the status and the log. The result set
// of the last statement sent stays in ResultSet. Enclosed says that the
// caller holds a transaction open around the run, which the caller ends: a
// transaction the script begins, commits or rolls back statement by
// statement is then a savepoint of it.
ORVANE_TOOLS_CONSOLE_EXPORT void
ExecuteSQLStatements(TDovDatabaseDescription *Database, const QString &Script,
                     std::unique_ptr<TDataSet> &ResultSet, QString &Status,
                     const TSQLErrorEvent &OnError, TDovLog *Log, bool Enclosed = false);

// ExecuteSQLStatements discarding the result sets.
ORVANE_TOOLS_CONSOLE_EXPORT void ExecuteSQLScript(TDovDatabaseDescription *Database,
                                                  const QString &Script, TDovLog *Log,
                                                  QString &Status, const TSQLErrorEvent &OnError,
                                                  bool Enclosed = false);
