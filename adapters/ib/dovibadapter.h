// The adapter of the library DovIB: Firebird and InterBase databases through
// the client library (a file path opens an embedded database).
#pragma once

#include "adapters/ib/export.h"

#include "adapters/common/dovadapter.h"
#include "adapters/common/dovconnection.h"
#include "adapters/common/rangecursor.h"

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
    std::unique_ptr<TDataSet> ExecSQL(const QString &SQL,
                                      const TDovBoundValues &Params = {}) override;
    std::unique_ptr<TDataSet> ExecRow(const QString &SQL,
                                      const TDovBoundValues &Params = {}) override;
    qint64 ExecChange(const QString &SQL, const TDovBoundValues &Params = {}) override;
    QStringList GetTableNames() override;
    QList<TDovIndexDef> GetIndexDefs(const QString &TableName) override;
    QString CatalogEngine() override { return QStringLiteral("Firebird"); }
    void StartTransaction() override;
    void Commit() override;
    void Rollback() override;
    bool InTransaction() const override;
    // Raises "Capability not supported".
    bool FindKey(TDataSet *Table, const TVariant &KeyValues, int Count) override;
    std::unique_ptr<TDBRangeCursor> CreateRangeCursor(const TDovRangeArgs &Args) override;

protected:
    void DoConnect() override;
    void DoDisconnect() override;

private:
    std::unique_ptr<TIBDatabase> FDatabase;
};

// A range cursor of DovIB: the table filtered by the key condition.
class ORVANE_ADAPTERS_IB_EXPORT TIBRangeCursor : public TDBRangeCursor
{
public:
    TIBRangeCursor(TIBDatabaseExt *Database, const TDovRangeArgs &Args);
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
