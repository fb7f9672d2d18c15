// The adapter of the library DovBDE: databases reached through ODBC drivers
// and data sources.
#pragma once

#include "adapters/bde/export.h"

#include "adapters/common/dovadapter.h"
#include "adapters/common/dovconnection.h"

#include <memory>

class TODBCConnection;

inline const QString SBDEAdapterName = QStringLiteral("BDE\\ODBC");

class ORVANE_ADAPTERS_BDE_EXPORT TDatabaseExt : public TDovConnection
{
public:
    TDatabaseExt();
    ~TDatabaseExt() override;

    bool GetConnected() const override;
    QString GetProviderType() const override { return QStringLiteral("BDE"); }
    std::unique_ptr<TDataSet> ExecSQL(const QString &SQL) override;
    QStringList GetTableNames() override;
    // The engine profile named after the driver's database product.
    QString CatalogEngine() override;

protected:
    void DoConnect() override;
    void DoDisconnect() override;

private:
    std::unique_ptr<TODBCConnection> FConnection;
};

class ORVANE_ADAPTERS_BDE_EXPORT TDovBDEAdapter : public TDovAdapter
{
public:
    QString GetAdapterName() override { return SBDEAdapterName; }
    bool BuildConnectionString(QString &ConnectionString) override;

protected:
    std::unique_ptr<TDovConnection> CreateConnection() override;
    QString DefaultParams() const override
    {
        return QStringLiteral("\"User Name=\",\"Password=\"");
    }
    QString UserParam() const override { return QStringLiteral("User Name"); }
};
