// An ODBC handle that frees itself, and the diagnostics that calls leave on it.
// The header keeps the ODBC headers out of its includers: a handle is a
// pointer, a handle type and a call result are short integers.
#pragma once

#include "adapters/bde/export.h"

#include <QByteArray>
#include <QString>

inline const QString SODBCAllocFailed = QStringLiteral("Cannot allocate an ODBC handle");
inline const QString SODBCCallFailed = QStringLiteral("The ODBC call failed without diagnostics");

class ORVANE_ADAPTERS_BDE_EXPORT TODBCHandle
{
public:
    // Allocates a handle of Type (an SQL_HANDLE_ constant) under Parent, which
    // is null for an environment; raises EDatabaseError when that fails.
    TODBCHandle(short Type, const TODBCHandle *Parent);
    // Disconnects a connection handle before freeing it.
    ~TODBCHandle();
    TODBCHandle(const TODBCHandle &) = delete;
    TODBCHandle &operator=(const TODBCHandle &) = delete;

    void *Get() const { return FHandle; }
    // Connects a connection handle without prompting; raises EDatabaseError
    // with the driver's diagnostics when that fails, EDovLoginFailed when the
    // server refused the login.
    void Connect(const QString &ConnectionString);
    // The handle this one was allocated under; null for an environment.
    const TODBCHandle *Parent() const { return FParent; }

    // The diagnostic records of the last call on the handle, one line each:
    // "[SQLSTATE] message".
    QString Diagnostics() const;
    // Raises EDatabaseError when Result is an error (success with information
    // and no-data are not): the diagnostics, then Statement on a line of its
    // own when it is not empty. When the diagnostics tell that the link of a
    // connection made by Connect is gone, the connection handle (this one or
    // its parent) counts as lost from then on and EDovConnectionLost is
    // raised.
    void Check(short Result, const QString &Statement = {}) const;
    // Whether a call on this connection handle, or on a statement of it,
    // found the link to the server gone.
    bool Lost() const { return FLost; }

private:
    short FType;
    const TODBCHandle *FParent;
    void *FHandle = nullptr;
    bool FConnected = false;
    // Set through the const handles that found the link gone.
    mutable bool FLost = false;
};

// Text goes to and comes from drivers as UTF-8 through the narrow calls: the
// driver manager's conversion of wide text for drivers without wide calls
// (such as the SQLite one) depends on the process locale and cannot carry
// characters outside the basic plane, while drivers with wide calls (such as
// the PostgreSQL one) take UTF-8 through their narrow calls as well.
inline unsigned char *SQLText(QByteArray &Utf8)
{
    return reinterpret_cast<unsigned char *>(Utf8.data());
}
