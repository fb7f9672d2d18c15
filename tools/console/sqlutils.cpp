#include "tools/console/sqlutils.h"

#include "data/connections/databasedescription.h"
#include "rtl/data/dataset.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/schemaroutines.h"
#include "sql/sqllexer.h"
#include "ui/log/log.h"

#include <QRegularExpression>

namespace {

// Sends SQL and keeps the program's own copy of what it returned, which
// fetches the rest of its records from the connection after the first ones.
void SendSQL(TDovDatabaseDescription *Database, const QString &SQL,
             std::unique_ptr<TDataSet> &ResultSet)
{
    Database->OpenResult(SQL, ResultSet);
}

// The word of a console command from Position: the blanks and tabs before
// it are passed over, and it runs to the next blank or tab or to the end;
// Position moves past it.
QString NextCommandWord(const QString &Command, qsizetype &Position)
{
    const auto separator = [&](qsizetype Index) {
        return Command.at(Index) == u' ' || Command.at(Index) == u'\t';
    };
    while (Position < Command.size() && separator(Position))
        ++Position;
    const qsizetype start = Position;
    while (Position < Command.size() && !separator(Position))
        ++Position;
    return Command.mid(start, Position - start);
}

// The end of a run that went through: the log's time, or "Executed".
void EndExecuted(QString &Status, TDovLog *Log)
{
    if (Log) {
        Log->EndOperation(SStatementExecutedIn, TDovLog::tmDuration, true);
        Status = SConsoleExecutedIn + Log->DurationText();
    } else
        Status = SConsoleExecuted;
}

void EndFailed(QString &Status, TDovLog *Log)
{
    Status = SConsoleError;
    if (Log)
        Log->EndOperation(SStatementExecutionFailed, TDovLog::tmNone, true);
}

// Whether the script holds a statement to send (one of more than one
// character, as the statement loop sends them). A script the lexer cannot
// read is left to the engine to report.
bool HasStatement(const QString &TargetDB, const QString &Script)
{
    std::unique_ptr<TSQLLexer> lexer;
    PrepareSQLLexer(lexer, TargetDB, Script);
    QString statement;
    try {
        while (lexer->NextStatement(statement))
            if (statement.length() > 1)
                return true;
    } catch (const Exception &) {
        return true;
    }
    return false;
}

// What a statement does to a transaction of the script's own: BEGIN and
// START TRANSACTION open one, COMMIT and END end it, ABORT and ROLLBACK
// (other than to a savepoint) undo it.
enum class TTransactionStep { None, Begin, Commit, RollBack };

TTransactionStep TransactionStep(const QString &Statement)
{
    static const QRegularExpression begins(QStringLiteral("^(BEGIN|START\\s+TRANSACTION)\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression ends(
        QStringLiteral("^(COMMIT|END|ABORT|ROLLBACK)\\b(?!\\s+(TRANSACTION\\s+|WORK\\s+)?TO\\b)"),
        QRegularExpression::CaseInsensitiveOption);
    if (begins.match(Statement).hasMatch())
        return TTransactionStep::Begin;
    if (const QRegularExpressionMatch end = ends.match(Statement); end.hasMatch())
        return end.captured(1).compare(u"COMMIT", Qt::CaseInsensitive) == 0 ||
                       end.captured(1).compare(u"END", Qt::CaseInsensitive) == 0
                   ? TTransactionStep::Commit
                   : TTransactionStep::RollBack;
    return TTransactionStep::None;
}

// How a statement that went through leaves the transaction a script opened.
void FollowTransaction(const QString &Statement, bool &Open)
{
    if (const TTransactionStep step = TransactionStep(Statement); step != TTransactionStep::None)
        Open = step == TTransactionStep::Begin;
}

// Inside the caller's transaction, a transaction of the script's own is a
// savepoint of it: the script's COMMIT keeps its work for the caller's end.
QString EnclosedStatement(const QString &Statement)
{
    switch (TransactionStep(Statement)) {
    case TTransactionStep::Begin:
        return QStringLiteral("SAVEPOINT dov_script");
    case TTransactionStep::Commit:
        return QStringLiteral("RELEASE SAVEPOINT dov_script");
    case TTransactionStep::RollBack:
        return QStringLiteral("ROLLBACK TO SAVEPOINT dov_script");
    case TTransactionStep::None:
        break;
    }
    return Statement;
}

// A run that stops leaves no transaction of its own behind, which would hold
// the database's locks until the connection closes.
void RollBackOpenTransaction(TDovDatabaseDescription *Database, TDovLog *Log)
{
    try {
        Database->ExecuteSQL(QStringLiteral("ROLLBACK"));
        if (Log)
            Log->AddMessage(SScriptRolledBack, TDovLog::lkResult, false);
    } catch (const Exception &e) {
        if (Log)
            Log->AddMessage(Format(SScriptRollbackFailed, {e.Message()}), TDovLog::lkError, false);
    }
}

// The statement with ">" in front of each of its lines.
QString QuotedStatement(const QString &Statement)
{
    QString text = Statement;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n>"));
    return SExecuteStatement + QStringLiteral("\r\n>") + text;
}

// A place in a text: 1-based line and column.
struct TTextPlace
{
    int Line = 1;
    int Column = 1;
};

// The place of the character at Index of Text; a CR LF pair, a CR or an LF
// ends a line.
TTextPlace PlaceOf(const QString &Text, qsizetype Index)
{
    TTextPlace place;
    for (qsizetype i = 0; i < Index && i < Text.size(); ++i) {
        const QChar c = Text.at(i);
        if (c == u'\r' && i + 1 < Index && Text.at(i + 1) == u'\n')
            continue;
        if (c == u'\r' || c == u'\n') {
            ++place.Line;
            place.Column = 1;
        } else {
            ++place.Column;
        }
    }
    return place;
}

// The place in Statement that the engine's error Message names, when it
// names one: Firebird's "line L, column C", SQLite's near "token" (its first
// place in the statement); else the statement's start.
TTextPlace ErrorPlaceInStatement(const QString &Message, const QString &Statement)
{
    static const QRegularExpression lineColumn(QStringLiteral("line (\\d+), column (\\d+)"));
    static const QRegularExpression near(
        QStringLiteral("near \"((?:[^\"]|\"\")+)\": syntax error"));
    if (const QRegularExpressionMatch match = lineColumn.match(Message); match.hasMatch())
        return {match.captured(1).toInt(), match.captured(2).toInt()};
    if (const QRegularExpressionMatch match = near.match(Message); match.hasMatch()) {
        const qsizetype index = Statement.indexOf(
            match.captured(1).replace(QStringLiteral("\"\""), QStringLiteral("\"")));
        if (index >= 0)
            return PlaceOf(Statement, index);
    }
    return {};
}

// The place in the script of the error of the statement that Lexer read
// last: the place in the statement that the message names, from where the
// statement begins in the script.
TTextPlace ErrorPlace(TSQLLexer &Lexer, const QString &Statement, const QString &Message)
{
    const QString before = Lexer.GetText(0, Lexer.StatementStart());
    const TTextPlace start = PlaceOf(before, before.size());
    const TTextPlace inStatement = ErrorPlaceInStatement(Message, Statement);
    if (inStatement.Line > 1)
        return {start.Line + inStatement.Line - 1, inStatement.Column};
    return {start.Line, start.Column + inStatement.Column - 1};
}

} // namespace

void PrepareSQLLexer(std::unique_ptr<TSQLLexer> &Lexer, const QString &TargetDB,
                     const QString &Script)
{
    const TEngineProfilePtr profile = FindEngineProfile(TargetDB);
    const QString delimiter = profile ? profile->DefaultTerm() : QString();
    const QString comments = profile ? profile->CommentChars() : QString();
    // A script saved for the engine's own tool changes its delimiter as the
    // tool reads it (SET TERM).
    const QString setTerm = profile ? profile->SetTermPhrase() : QString();
    if (!Lexer) {
        Lexer = TSQLLexer::CreateFromString(Script, comments, delimiter);
    } else {
        Lexer->SetDelimiter(delimiter);
        Lexer->SetCommentChars(comments);
    }
    Lexer->SetSetTermPhrase(setTerm);
    if (profile)
        profile->SetLexerReading(*Lexer, true);
}

void ExecuteSQLCommand(TDovDatabaseDescription *Database, const QString &Command,
                       std::unique_ptr<TDataSet> &ResultSet, QString &Status, TDovLog *Log)
{
    const QString command = Trim(Command);
    qsizetype position = 0;
    const QString word = NextCommandWord(command, position);
    Status = SConsoleExecuting;
    if (Log) {
        Log->BeginOperation(SExecuteScript, TDovLog::tmDuration, false);
        Log->AddMessage(command, TDovLog::lkInformation, false);
    }
    try {
        if (SameText(word, QStringLiteral("getversion"))) {
            if (Log)
                Log->AddMessage(
                    Format(SConsoleVersion, {VersionToStr(Database->ReadSchemaVersion())}),
                    TDovLog::lkResult, false);
        } else if (SameText(word, QStringLiteral("setversion"))) {
            const QString text = NextCommandWord(command, position);
            const TSchemaVersion version = StrToVersion(text);
            // Only the form a user means a version by: StrToVersion would read
            // "2.x" as 2.00 and "1.5.7" as 1.00. A version that reads back as
            // "N/A" would lose the database's record.
            if (!IsVersionText(text) || VersionToStr(version) == QStringLiteral("N/A"))
                throw Exception(Format(SInvalidVersion, {text}));
            Database->WriteSchemaVersion(version);
            if (Log)
                Log->AddMessage(SConsoleSuccess, TDovLog::lkResult, false);
        } else if (SameText(word, QStringLiteral("help"))) {
            if (Log)
                Log->AddMessage(SConsoleHelp, TDovLog::lkResult, true);
        } else
            SendSQL(Database, command, ResultSet);
    } catch (Exception &e) {
        ResultSet.reset();
        if (Log)
            Log->AddMessage(Format(SConsoleErrorLine, {e.Message()}), TDovLog::lkError, false);
        EndFailed(Status, Log);
        throw;
    }
    EndExecuted(Status, Log);
}

void ExecuteSQLStatements(TDovDatabaseDescription *Database, const QString &Script,
                          std::unique_ptr<TDataSet> &ResultSet, QString &Status,
                          const TSQLErrorEvent &OnError, TDovLog *Log, bool Enclosed)
{
    // An engine that runs scripts itself gets the whole text, unless there is
    // nothing to send: a script without statements sends nothing at all.
    const TEngineProfilePtr profile = FindEngineProfile(Database->TargetDB);
    if (profile && profile->SupportsScripts() && HasStatement(Database->TargetDB, Script)) {
        ExecuteSQLCommand(Database, Script, ResultSet, Status, Log);
        return;
    }
    Status = SConsoleExecuting;
    std::unique_ptr<TSQLLexer> lexer;
    PrepareSQLLexer(lexer, Database->TargetDB, Script);
    lexer->OnDirective = [Database](TSQLLexer *, const QString &Text) {
        Database->HandlePragma(nullptr, Text);
    };
    if (Log)
        Log->BeginOperation(SExecuteScript, TDovLog::tmDuration, false);
    int errors = 0;
    bool transactionOpen = false;
    try {
        QString statement;
        for (;;) {
            const qint64 start = lexer->GetPosition();
            // Whether the statement read went to the engine; else the lexer
            // failed where it stands.
            bool sent = false;
            try {
                if (!lexer->NextStatement(statement))
                    break;
                if (statement.length() <= 1)
                    continue;
                ResultSet.reset();
                sent = true;
                SendSQL(Database, Enclosed ? EnclosedStatement(statement) : statement, ResultSet);
                FollowTransaction(statement, transactionOpen);
            } catch (EAbort &) {
                throw;
            } catch (Exception &e) {
                ResultSet.reset();
                ++errors;
                if (Log) {
                    // The statement sent enclosed stands elsewhere in what the
                    // engine read: its start is the place.
                    const TTextPlace place =
                        sent ? ErrorPlace(*lexer, statement, Enclosed ? QString() : e.Message())
                             : TTextPlace{lexer->Line(), lexer->Column()};
                    Log->AddMessage(QuotedStatement(statement), TDovLog::lkError, true);
                    Log->AddMessage(Format(SErrorAtRow, {place.Line, place.Column}),
                                    TDovLog::lkError, false);
                    Log->AddMessage(e.Message(), TDovLog::lkError, false);
                }
                if (OnError &&
                    OnError(Database, Format(SContinueAfterError, {e.Message()}), lexer->Line())) {
                    if (Log)
                        Log->AddMessage(STerminatedByUser, TDovLog::lkResult, false);
                    if (transactionOpen && !Enclosed)
                        RollBackOpenTransaction(Database, Log);
                    Abort();
                }
                // A lexer that could not move on has nothing more to give.
                if (lexer->GetPosition() == start)
                    break;
            }
        }
    } catch (Exception &) {
        EndFailed(Status, Log);
        throw;
    }
    if (errors == 0 || OnError) {
        EndExecuted(Status, Log);
        return;
    }
    // Without a callback nobody saw the errors go by: the end says how many.
    const QString count = errors == 1 ? SScriptOneError : Format(SScriptErrorCount, {errors});
    if (Log)
        Log->AddMessage(count, TDovLog::lkError, false);
    EndExecuted(Status, Log);
    Status += QStringLiteral(", ") + count;
}

void ExecuteSQLScript(TDovDatabaseDescription *Database, const QString &Script, TDovLog *Log,
                      QString &Status, const TSQLErrorEvent &OnError, bool Enclosed)
{
    std::unique_ptr<TDataSet> resultSet;
    ExecuteSQLStatements(Database, Script, resultSet, Status, OnError, Log, Enclosed);
}
