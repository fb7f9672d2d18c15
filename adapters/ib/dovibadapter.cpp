#include "adapters/ib/dovibadapter.h"

#include "adapters/ib/ibconnectiondialog.h"
#include "adapters/ib/ibdatabase.h"

#include "rtl/dataset.h"
#include "rtl/stringlist.h"

TIBDatabaseExt::TIBDatabaseExt() : FDatabase(std::make_unique<TIBDatabase>()) {}

TIBDatabaseExt::~TIBDatabaseExt() = default;

bool TIBDatabaseExt::GetConnected() const
{
    return FDatabase->Connected();
}

void TIBDatabaseExt::DoConnect()
{
    const QString user = Params()->Values(QStringLiteral("User_Name"));
    const QString charSet = Params()->Values(QStringLiteral("lc_ctype"));
    FDatabase->Open(DatabaseURL(), user.isEmpty() ? QStringLiteral("SYSDBA") : user,
                    Params()->Values(QStringLiteral("Password")),
                    charSet.isEmpty() ? QStringLiteral("UTF8") : charSet);
}

void TIBDatabaseExt::DoDisconnect()
{
    FDatabase->Close();
}

std::unique_ptr<TDataSet> TIBDatabaseExt::ExecSQL(const QString &SQL)
{
    return FDatabase->ExecSQL(SQL);
}

QStringList TIBDatabaseExt::GetTableNames()
{
    const TQueryRows rows = FDatabase->Query(
        QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE RDB$VIEW_BLR "
                       "IS NULL AND COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"));
    QStringList names;
    for (const QVariantList &row : rows.Rows)
        names.append(row.value(0).toString());
    return names;
}

bool TDovIBAdapter::BuildConnectionString(QString &ConnectionString)
{
    return EditIBConnectionString(ConnectionString);
}

std::unique_ptr<TDovConnection> TDovIBAdapter::CreateConnection()
{
    return std::make_unique<TIBDatabaseExt>();
}
