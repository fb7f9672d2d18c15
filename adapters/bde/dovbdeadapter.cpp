#include "adapters/bde/dovbdeadapter.h"

#include "adapters/bde/bdeconnectiondialog.h"
#include "adapters/bde/databaseurl.h"
#include "adapters/bde/odbcconnection.h"

#include "rtl/dataset.h"
#include "rtl/stringlist.h"

TDatabaseExt::TDatabaseExt() : FConnection(std::make_unique<TODBCConnection>()) {}

TDatabaseExt::~TDatabaseExt() = default;

bool TDatabaseExt::GetConnected() const
{
    return FConnection->Connected();
}

void TDatabaseExt::DoConnect()
{
    FConnection->Open(ODBCConnectionString(DatabaseURL(), Params()));
}

void TDatabaseExt::DoDisconnect()
{
    FConnection->Close();
}

std::unique_ptr<TDataSet> TDatabaseExt::ExecSQL(const QString &SQL)
{
    return FConnection->ExecSQL(SQL);
}

QStringList TDatabaseExt::GetTableNames()
{
    return FConnection->Tables();
}

QString TDatabaseExt::CatalogEngine()
{
    const QString product = FConnection->DBMSName();
    for (const QString &engine : {QStringLiteral("SQLite"), QStringLiteral("PostgreSQL")})
        if (product.contains(engine, Qt::CaseInsensitive))
            return engine;
    return product;
}

bool TDovBDEAdapter::BuildConnectionString(QString &ConnectionString)
{
    return EditBDEConnectionString(ConnectionString);
}

std::unique_ptr<TDovConnection> TDovBDEAdapter::CreateConnection()
{
    return std::make_unique<TDatabaseExt>();
}
