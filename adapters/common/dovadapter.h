// The adapter object of an adapter library: it opens connections of its
// library's kind, hands out an id for each (never an address) and runs the
// numbered commands on them.
#pragma once

#include "adapters/common/export.h"

#include "data/adapter/adapterinterface.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>

class TDovConnection;

inline const QString SDovDatabaseNotFound = QStringLiteral("The database is not found or inactive");
inline const QString SDovUnsupportedOperation =
    QStringLiteral("Selected operation is not supported by %1 adapter");
inline const QString SDovLoginCancelled = QStringLiteral("Login to %1 was cancelled");
inline const QString SDovNoStatements = QStringLiteral("The statements to run are not a list");

class ORVANE_ADAPTERS_COMMON_EXPORT TDovAdapter : public IDovOrvaneAdapter
{
public:
    TDovAdapter();
    ~TDovAdapter() override;

    int OpenConnection(const QString &DatabaseName, const QString &AdapterName,
                       const QString &ConnectionString, const QString &Params) override;
    void CloseConnection(int Handle) override;
    // Runs DispatchAdapterCommand on the connection of Handle, or
    // ExecuteApart; failures are raised, so the result is always 0.
    int ExecuteCommand(int Handle, int Command, TDovCommandData &Data) override;
    int GetDefaultParams(QString &Params) override;
    bool OpensCursors() override { return true; }

    // The connection of a handle, or null.
    TDovConnection *FindConnection(int Handle) const;
    int ConnectionCount() const { return int(FConnections.size()); }

    // Asked for a password when the engine refuses the first connect's
    // login (EDovLoginFailed): true with the password entered, false when the
    // user cancels. Without it (no screen) the connect is tried once more as
    // it is. Any other failure to connect is raised as it is.
    std::function<bool(const QString &DatabaseName, const QString &User, QString &Password)>
        OnLogin;

protected:
    virtual std::unique_ptr<TDovConnection> CreateConnection() = 0;
    // The default parameter names, each with an empty value, as comma text.
    virtual QString DefaultParams() const = 0;
    // The parameter names of the user and the password.
    virtual QString UserParam() const = 0;
    // The user Connection logs in as, which the password prompt names: its
    // user parameter.
    virtual QString LoginUser(const TDovConnection &Connection) const;
    // adcExecuteApart on a session like Connection's: only an adapter that
    // can send each statement whole runs it; this one raises
    // SDovUnsupportedOperation.
    virtual void ExecuteApart(TDovConnection &Connection, TDovCommandData &Data);

private:
    std::map<int, std::unique_ptr<TDovConnection>> FConnections;
    int FLastHandle = 0;
};

// Runs one command on a connection of the adapter named AdapterName
// (Connection null: "The database is not found or inactive").
ORVANE_ADAPTERS_COMMON_EXPORT void DispatchAdapterCommand(TDovConnection *Connection,
                                                          const QString &AdapterName, int Command,
                                                          TDovCommandData &Data);
// The password dialog of the platform, when the program has a screen.
ORVANE_ADAPTERS_COMMON_EXPORT bool AskPassword(const QString &DatabaseName, const QString &User,
                                               QString &Password);
