// The adapter of the library DovIB: Firebird and InterBase databases through
// the client library (a file path opens an embedded database).
#pragma once

#include "adapters/ib/export.h"

#include "adapters/common/dovadapter.h"
#include "adapters/common/dovconnection.h"

#include <memory>

class TIBDatabase;

inline const QString SIBAdapterName = QStringLiteral("IB\\FB");

// A connection: DatabaseName and DatabaseURL both name the database path.
class ORVANE_ADAPTERS_IB_EXPORT TIBDatabaseExt : public TDovConnection
{
public:
    TIBDatabaseExt();
    ~TIBDatabaseExt() override;

    bool GetConnected() const override;
    QString GetProviderType() const override { return SIBAdapterName; }
    std::unique_ptr<TDataSet> ExecSQL(const QString &SQL) override;
    QStringList GetTableNames() override;
    QString CatalogEngine() override { return QStringLiteral("Firebird"); }

protected:
    void DoConnect() override;
    void DoDisconnect() override;

private:
    std::unique_ptr<TIBDatabase> FDatabase;
};

class ORVANE_ADAPTERS_IB_EXPORT TDovIBAdapter : public TDovAdapter
{
public:
    QString GetAdapterName() override { return SIBAdapterName; }
    bool BuildConnectionString(QString &ConnectionString) override;

protected:
    std::unique_ptr<TDovConnection> CreateConnection() override;
    QString DefaultParams() const override
    {
        return QStringLiteral("\"User_Name=\",\"Password=\"");
    }
    QString UserParam() const override { return QStringLiteral("User_Name"); }
};
