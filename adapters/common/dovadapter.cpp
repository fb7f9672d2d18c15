/*
 * Opens connections, keeps them under integer handles and runs numbered commands on them.
 * OpenConnection stores a connection only once it is connected, and the other methods find it
 * again by its handle. ExecuteCommand gives every command but adcExecuteApart to
 * DispatchAdapterCommand, which provides a schema and an open link before it acts and uses the
 * same Data for argument and result. Failures travel as exceptions.
 */
#include "adapters/common/dovadapter.h"

#include "adapters/common/dovconnection.h"
#include "adapters/common/loginfailed.h"

#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaroutines.h"

#include "rtl/data/dataset.h"
#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>

TDovAdapter::TDovAdapter()
{
    // A dialog needs a QApplication. With another application object, or none yet when the adapter
    // is built, OnLogin stays empty and the second connect goes ahead without asking.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        OnLogin = AskPassword;
}

TDovAdapter::~TDovAdapter() = default;

int TDovAdapter::OpenConnection(const QString &DatabaseName, const QString &,
                                const QString &ConnectionString, const QString &Params)
{
    std::unique_ptr<TDovConnection> connection = CreateConnection();
    connection->Params()->SetCommaText(Params);
    // A name also enters the connection in the list of data providers. If connecting fails for
    // good, the connection's destructor takes it off again.
    connection->SetDatabaseName(DatabaseName);
    connection->SetDatabaseURL(ConnectionString);
    try {
        connection->SetConnected(true);
    } catch (const EDovLoginFailed &) {
        // SetConnected(true) returns at once on a connection that reports itself open, so a retry
        // would hide this failure.
        if (connection->GetConnected())
            throw;
        if (OnLogin) {
            QString password = connection->Params()->Values(QStringLiteral("Password"));
            const QString user = LoginUser(*connection);
            if (!OnLogin(DatabaseName, user, password))
                throw EDatabaseError(SDovLoginCancelled.arg(DatabaseName));
            connection->Params()->SetValue(QStringLiteral("Password"), password);
        }
        // The one retry. A second refusal leaves as an exception, and the connection is destroyed
        // without having had a handle.
        connection->SetConnected(true);
    }
    // Handles start at 1 and are not given out again, so a handle that was closed finds nothing
    // rather than a later connection. A failed open uses up no number.
    const int handle = ++FLastHandle;
    FConnections.emplace(handle, std::move(connection));
    return handle;
}

// An unknown handle is ignored, so closing twice does nothing. The entry leaves the map before the
// disconnect: if that raises, the handle is gone all the same and the local pointer still frees
// the connection.
void TDovAdapter::CloseConnection(int Handle)
{
    const auto found = FConnections.find(Handle);
    if (found == FConnections.end())
        return;
    std::unique_ptr<TDovConnection> connection = std::move(found->second);
    FConnections.erase(found);
    connection->SetConnected(false);
}

QString TDovAdapter::LoginUser(const TDovConnection &Connection) const
{
    return Connection.Params()->Values(UserParam());
}

TDovConnection *TDovAdapter::FindConnection(int Handle) const
{
    const auto found = FConnections.find(Handle);
    return found == FConnections.end() ? nullptr : found->second.get();
}

int TDovAdapter::ExecuteCommand(int Handle, int Command, TDovCommandData &Data)
{
    // DispatchAdapterCommand refuses a null connection itself; ExecuteApart takes a reference, so
    // null has to be caught here.
    if (Command != adcExecuteApart)
        DispatchAdapterCommand(FindConnection(Handle), GetAdapterName(), Command, Data);
    else if (TDovConnection *connection = FindConnection(Handle))
        ExecuteApart(*connection, Data);
    else
        throw EDatabaseError(SDovDatabaseNotFound);
    return 0;
}

void TDovAdapter::ExecuteApart(TDovConnection &, TDovCommandData &)
{
    throw EDatabaseError(SDovUnsupportedOperation.arg(GetAdapterName()));
}

int TDovAdapter::GetDefaultParams(QString &Params)
{
    Params = DefaultParams();
    return 0;
}

void DispatchAdapterCommand(TDovConnection *Connection, const QString &AdapterName, int Command,
                            TDovCommandData &Data)
{
    if (!Connection)
        throw EDatabaseError(SDovDatabaseNotFound);
    // The commands below use the schema without testing for it, so a connection that has none gets
    // an empty one and owns it from then on.
    if (!Connection->GetSchema())
        Connection->SetSchema(std::make_unique<TDatabaseSchema>());
    Connection->SetConnected(true);
    TDatabaseSchema *schema = Connection->GetSchema();
    switch (Command) {
    case adcReverseEngineer: {
        // The name is carried across the clearing because ReverseEngineer uses it to take the
        // version table out of the result.
        const QString systemTable = schema->GetSystemTableName();
        schema->Clear();
        schema->SetSystemTableName(systemTable);
        Connection->ReverseEngineer();
        Data.Value = StrToVarArray(schema->SaveToString());
        break;
    }
    case adcGetVersion:
        Data.Value = TVariant(VersionToStr(Connection->GetSchemaVersion()));
        break;
    case adcSetVersion:
        Connection->SetSchemaVersion(StrToVersion(VarToStr(Data.Value)));
        break;
    case adcExecuteSQL:
        Data.DataSet = Connection->ExecSQL(VarToStr(Data.Value));
        // The result goes out in DataSet. Value held the SQL text and is overwritten, so a caller
        // that uses Data again must set the text anew.
        Data.Value = TVariant(0);
        break;
    case adcOpenCursor:
        Data.DataSet = Connection->OpenCursor(VarToStr(Data.Value));
        Data.Value = TVariant(0);
        break;
    case adcGetSystemTable:
        Data.Value = TVariant(schema->GetSystemTableName());
        break;
    case adcSetSystemTable:
        schema->SetSystemTableName(VarToStr(Data.Value));
        break;
    default:
        throw EDatabaseError(SDovUnsupportedOperation.arg(AdapterName));
    }
}

// Blocks until the dialog is closed. Password serves as the initial entry and is replaced only on
// acceptance, so a cancel leaves it as it was; an empty entry that is accepted counts as a
// password.
bool AskPassword(const QString &DatabaseName, const QString &User, QString &Password)
{
    bool accepted = false;
    const QString entered =
        QInputDialog::getText(nullptr, QStringLiteral("Database Login"),
                              QStringLiteral("Password of %1 for %2:").arg(User, DatabaseName),
                              QLineEdit::Password, Password, &accepted);
    if (accepted)
        Password = entered;
    return accepted;
}
