/*
 * Owns one ODBC handle and turns failed ODBC calls into exceptions that carry the driver's
 * diagnostics. Callers pass each return code to Check, which reads the records left on the same
 * handle and decides between a lost connection and a plain database error. A loss seen on a
 * statement is marked on its parent connection handle, which is how TODBCConnection::Connected
 * comes to return false. The parent is held as a bare pointer, so it must outlive its children.
 */
#include "adapters/bde/odbchandle.h"

#include "adapters/bde/odbclength.h"
#include "adapters/common/connectionlost.h"
#include "adapters/common/loginfailed.h"

#include "rtl/text/exceptions.h"

#include <QStringList>

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <vector>

TODBCHandle::TODBCHandle(short Type, const TODBCHandle *Parent) : FType(Type), FParent(Parent)
{
    SQLHANDLE parentHandle = Parent ? Parent->FHandle : SQL_NULL_HANDLE;
    // ODBC leaves the diagnostics of a failed allocation on the parent handle; an environment has
    // no parent, so it gets the general message.
    if (!SQL_SUCCEEDED(SQLAllocHandle(Type, parentHandle, &FHandle))) {
        FHandle = nullptr;
        const QString details = Parent ? Parent->Diagnostics() : QString();
        throw EDatabaseError(details.isEmpty() ? SODBCAllocFailed : details);
    }
}

TODBCHandle::~TODBCHandle()
{
    // A connection handle cannot be freed while connected, so the disconnect comes first; its
    // result is ignored, as it also runs when Connect never succeeded.
    if (FType == SQL_HANDLE_DBC)
        SQLDisconnect(FHandle);
    SQLFreeHandle(FType, FHandle);
}

namespace {

// Whether a diagnostic line ("[SQLSTATE] message") tells that the link to
// the server is gone: the connection exception class 08, PostgreSQL's
// shutdown states (57P01-57P03), or the client library's report of a
// server that closed the connection.
bool TellsLostLink(const QString &Line)
{
    static const QStringList shutdownStates = {QStringLiteral("[57P01]"), QStringLiteral("[57P02]"),
                                               QStringLiteral("[57P03]")};
    // The first seven characters are the bracketed state, as in "[57P01]".
    return Line.startsWith(QStringLiteral("[08")) || shutdownStates.contains(Line.left(7)) ||
           Line.contains(QStringLiteral("server closed the connection"));
}

// Whether a diagnostic line tells that the server refused the login: the
// invalid authorization class 28, or the PostgreSQL client's reports of a
// failed authentication or a missing password, which its driver gives as a
// failure to connect (08001).
bool TellsLoginRefused(const QString &Line)
{
    return Line.startsWith(QStringLiteral("[28")) ||
           Line.contains(QStringLiteral("authentication failed for user")) ||
           Line.contains(QStringLiteral("no password supplied"));
}

} // namespace

QString TODBCHandle::Diagnostics() const
{
    QStringList records;
    std::vector<SQLCHAR> message(512);
    for (SQLSMALLINT record = 1;; ++record) {
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        SQLRETURN result = SQLGetDiagRec(FType, FHandle, record, state, &native, message.data(),
                                         SQLSMALLINT(message.size()), &length);
        // The length leaves out the terminating null: 511 bytes fit the first buffer of 512, while
        // 512 bytes grow it to 513 and the same record is read again.
        if (SQL_SUCCEEDED(result) && length >= 0 && size_t(length) >= message.size()) {
            message.resize(size_t(length) + 1);
            result = SQLGetDiagRec(FType, FHandle, record, state, &native, message.data(),
                                   SQLSMALLINT(message.size()), &length);
        }
        if (!SQL_SUCCEEDED(result))
            break;
        records.append(QStringLiteral("[%1] %2").arg(
            QString::fromLatin1(reinterpret_cast<const char *>(state), 5),
            ODBCText(message.data(), qsizetype(message.size()), length)));
    }
    return records.join(u'\n');
}

void TODBCHandle::Connect(const QString &ConnectionString)
{
    QByteArray text = ConnectionString.toUtf8();
    const SQLRETURN result =
        SQLDriverConnect(FHandle, nullptr, SQLText(text), SQLSMALLINT(text.size()), nullptr, 0,
                         nullptr, SQL_DRIVER_NOPROMPT);
    // Login refusals are sorted out before Check, which would raise them as plain database errors.
    if (!SQL_SUCCEEDED(result)) {
        const QString message = Diagnostics();
        const QStringList lines = message.split(u'\n');
        if (std::any_of(lines.begin(), lines.end(), TellsLoginRefused))
            throw EDovLoginFailed(message);
    }
    Check(result);
    // Set only after success, so that a class 08 state while connecting counts as a failed
    // connect, not as a lost link.
    FConnected = true;
}

void TODBCHandle::Check(short Result, const QString &Statement) const
{
    // SQL_NO_DATA is no failure: an UPDATE or DELETE that matches no row returns it.
    if (SQL_SUCCEEDED(Result) || Result == SQL_NO_DATA)
        return;
    QString message = Diagnostics();
    const QStringList lines = message.split(u'\n');
    // For a statement the parent is the connection; an environment yields null here and so never
    // reports a loss.
    const TODBCHandle *connection = FType == SQL_HANDLE_DBC ? this : FParent;
    const bool lost = connection && connection->FConnected &&
                      std::any_of(lines.begin(), lines.end(), TellsLostLink);
    if (lost) {
        connection->FLost = true;
        message += u'\n' + SDovConnectionLost;
    }
    if (message.isEmpty())
        message = SODBCCallFailed;
    // The statement goes last, after the lost link text if there is one.
    if (!Statement.isEmpty())
        message += u'\n' + Statement;
    if (lost)
        throw EDovConnectionLost(message);
    throw EDatabaseError(message);
}
