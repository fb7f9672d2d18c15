// The adapter of the library DovBDE: databases reached through ODBC drivers
// and data sources.
#pragma once

#include "adapters/bde/export.h"

#include "adapters/common/dovadapter.h"
#include "adapters/common/dovconnection.h"
#include "adapters/common/rangecursor.h"

#include <memory>

class TBDELink;

inline const QString SBDEAdapterName = QStringLiteral("BDE\\ODBC");

class ORVANE_ADAPTERS_BDE_EXPORT TDatabaseExt : public TDovConnection
{
public:
    TDatabaseExt();
    ~TDatabaseExt() override;

    bool GetConnected() const override;
    QString GetProviderType() const override { return QStringLiteral("BDE"); }
    std::unique_ptr<TDataSet> ExecSQL(const QString &SQL,
                                      const TDovBoundValues &Params = {}) override;
    std::unique_ptr<TDataSet> ExecRow(const QString &SQL,
                                      const TDovBoundValues &Params = {}) override
    {
        return ExecSQL(SQL, Params);
    }
    qint64 ExecChange(const QString &SQL, const TDovBoundValues &Params = {}) override;
    std::unique_ptr<TDataSet> OpenCursor(const QString &SQL) override;
    QStringList GetTableNames() override;
    QList<TDovIndexDef> GetIndexDefs(const QString &TableName) override;
    void StartTransaction() override;
    void Commit() override;
    void Rollback() override;
    bool InTransaction() const override;
    std::unique_ptr<TDBRangeCursor> CreateRangeCursor(const TDovRangeArgs &Args) override;
    // The engine profile named after the driver's database product.
    QString CatalogEngine() override;

protected:
    void DoConnect() override;
    void DoDisconnect() override;

private:
    // The open link; raises SODBCNotConnected while closed.
    TBDELink &Link() const;

    // The open link; null while closed.
    std::unique_ptr<TBDELink> FConnection;
};

// A range cursor of DovBDE: a range on an index of the table over the key
// fields (and the further index fields) when there is one, else the table
// filtered by the key condition.
class ORVANE_ADAPTERS_BDE_EXPORT TBDERangeCursor : public TDBRangeCursor
{
public:
    TBDERangeCursor(TDatabaseExt *Database, const TDovRangeArgs &Args);

private:
    // The fields of an index that starts with the key fields and Further,
    // in index order; empty when none does.
    QStringList FindIndex(TDatabaseExt *Database, const TDovRangeArgs &Args) const;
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
    // The user parameter, else the user the connection string names.
    QString LoginUser(const TDovConnection &Connection) const override;
    // The runs on the PostgreSQL server that the connection reaches through
    // PostgreSQL's driver, through PostgreSQL's own client library
    // (RunPostgreSQLApart); any other connection, or one whose string the
    // client library cannot follow, raises and nothing is sent.
    void ExecuteApart(TDovConnection &Connection, TDovCommandData &Data) override;
};
