/*
 * Opens one libpq session for a target and runs each list of statements on it between a BEGIN and
 * a ROLLBACK, collecting one value per list. A statement that fails only ends its own run with
 * Null, while a failure of the surrounding BEGIN or ROLLBACK raises and drops the values gathered
 * so far. The session and its results are held by owning pointers, so they are released on a raise
 * as well.
 */
#include "adapters/bde/postgresqlapart.h"

#include "adapters/bde/postgresqltarget.h"

#include "rtl/text/exceptions.h"

#include <libpq-fe.h>

#include <memory>
#include <vector>

namespace {

using TSession = std::unique_ptr<PGconn, decltype(&PQfinish)>;
using TResult = std::unique_ptr<PGresult, decltype(&PQclear)>;

QString SessionError(PGconn *Session)
{
    return QString::fromUtf8(PQerrorMessage(Session)).trimmed();
}

// The server's notices are no concern of the caller's.
void IgnoreNotice(void *, const char *) {}

TSession OpenSession(const TPostgreSQLTarget &Target)
{
    if (!Target.Problem.isEmpty())
        throw EDatabaseError(Target.Problem);
    // Both arrays borrow the bytes held in Target.Params, which must stay unchanged until
    // PQconnectdbParams returns. They run in step and end in a null, by which libpq finds their
    // end.
    std::vector<const char *> keywords{"connect_timeout", "client_encoding"};
    std::vector<const char *> values{"10", "UTF8"};
    for (const auto &[keyword, value] : Target.Params) {
        keywords.push_back(keyword.constData());
        values.push_back(value.constData());
    }
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    TSession session(PQconnectdbParams(keywords.data(), values.data(), 0), PQfinish);
    // Null means that libpq could not even allocate a session. A refused login still gives a
    // session object, which holds the error text and is freed by the raise.
    if (!session)
        throw EDatabaseError(SPostgreSQLSessionLost.arg(QStringLiteral("out of memory")));
    if (PQstatus(session.get()) != CONNECTION_OK)
        throw EDatabaseError(SessionError(session.get()));
    PQsetNoticeProcessor(session.get(), IgnoreNotice, nullptr);
    return session;
}

// SQL sent as one Parse of the unnamed statement, with no parameters; null
// when it could not be sent.
TResult Send(PGconn *Session, const QString &SQL)
{
    return TResult(
        PQexecParams(Session, SQL.toUtf8().constData(), 0, nullptr, nullptr, nullptr, nullptr, 0),
        PQclear);
}

bool Succeeded(const TResult &Result)
{
    // No result at all counts as a fatal error. An empty statement has a status of its own in
    // libpq and so counts as failed too.
    const ExecStatusType status = Result ? PQresultStatus(Result.get()) : PGRES_FATAL_ERROR;
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

// Our own statement, which the session must run.
void Require(PGconn *Session, const QString &SQL)
{
    if (!Succeeded(Send(Session, SQL)) || PQstatus(Session) != CONNECTION_OK)
        throw EDatabaseError(SPostgreSQLSessionLost.arg(SessionError(Session)));
}

// The value of Run, which the session has begun a transaction for.
TVariant RunValue(PGconn *Session, const QStringList &Run)
{
    TResult last(nullptr, PQclear);
    for (const QString &statement : Run) {
        // libpq takes the text as a C string, so it would end at the null character and the server
        // would run only the part before it.
        if (statement.contains(QChar(0)))
            return Null();
        last = Send(Session, statement);
        if (!Succeeded(last))
            return Null();
    }
    // An empty run leaves no result, and a last statement such as an UPDATE without RETURNING
    // gives no rows; both end as Null.
    if (!last || PQntuples(last.get()) < 1 || PQnfields(last.get()) < 1 ||
        PQgetisnull(last.get(), 0, 0))
        return Null();
    return TVariant(QString::fromUtf8(PQgetvalue(last.get(), 0, 0)));
}

} // namespace

QList<TVariant> RunPostgreSQLApart(const TPostgreSQLTarget &Target, const QList<QStringList> &Runs)
{
    const TSession session = OpenSession(Target);
    QList<TVariant> values;
    for (const QStringList &run : Runs) {
        Require(session.get(), QStringLiteral("BEGIN"));
        values.append(RunValue(session.get(), run));
        // This also ends a transaction that a failed statement left aborted, so the next BEGIN
        // starts afresh. If the session broke during the run, RunValue gave just Null, and it is
        // here that the loss is raised.
        Require(session.get(), QStringLiteral("ROLLBACK"));
    }
    return values;
}
