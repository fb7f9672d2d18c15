// A connection object of an adapter library: one open database of the
// library's client layer, with the schema the commands work on, the name of
// the system table that holds the schema version record, and the record
// itself.
#pragma once

#include "adapters/common/export.h"

#include <QString>
#include <QStringList>
#include <memory>

class TDataSet;
class TDatabaseSchema;
class TStringList;

inline const QString SDovDatabaseClosed =
    QStringLiteral("Cannot perform this operation on a closed database");
inline const QString SDovSchemaNotAssigned = QStringLiteral("Database Schema is not assigned");
inline const QString SDovInvalidSystemTable =
    QStringLiteral("\"%1\" is not a valid name for the system table");
inline const QString SDovDefaultSystemTable = QStringLiteral("SysTable");

class ORVANE_ADAPTERS_COMMON_EXPORT TDovConnection
{
public:
    TDovConnection();
    virtual ~TDovConnection();
    TDovConnection(const TDovConnection &) = delete;
    TDovConnection &operator=(const TDovConnection &) = delete;

    // The connection parameters (Name=Value lines) and the database.
    TStringList *Params() const { return FParams.get(); }
    const QString &DatabaseName() const { return FDatabaseName; }
    void SetDatabaseName(const QString &Value) { FDatabaseName = Value; }
    const QString &DatabaseURL() const { return FDatabaseURL; }
    void SetDatabaseURL(const QString &Value) { FDatabaseURL = Value; }

    // Connects (reading the version record afresh afterwards) or disconnects.
    void SetConnected(bool Value);
    virtual bool GetConnected() const = 0;
    // "IB\FB", "BDE".
    virtual QString GetProviderType() const = 0;
    // Runs one statement: its rows in an open dataset when it returned any.
    virtual std::unique_ptr<TDataSet> ExecSQL(const QString &SQL) = 0;
    // The names of the user tables.
    virtual QStringList GetTableNames() = 0;
    // The engine profile whose catalog queries read this database.
    virtual QString CatalogEngine() = 0;

    // The schema the commands work on (owned; null until attached).
    TDatabaseSchema *GetSchema() const { return FSchema.get(); }
    void SetSchema(std::unique_ptr<TDatabaseSchema> Schema);
    // The stored name, or "SysTable" when it is blank.
    QString GetSystemTableName() const;
    void SetSystemTableName(const QString &Value) { FSystemTableName = Value; }
    // The stored version as text, read once per connection; "N/A" when closed.
    QString VersionLabel();

    int GetSchemaVersion();
    void SetSchemaVersion(int Version);
    // Replaces the attached schema's objects by the database's.
    void ReverseEngineer();

protected:
    virtual void DoConnect() = 0;
    virtual void DoDisconnect() = 0;

private:
    void CheckConnected() const;

    std::unique_ptr<TStringList> FParams;
    QString FDatabaseName;
    QString FDatabaseURL;
    std::unique_ptr<TDatabaseSchema> FSchema;
    QString FSystemTableName = SDovDefaultSystemTable;
    QString FVersionLabel;
};

// The system table name the version record uses: the schema's when it is
// set, else the connection's. A name that is not an identifier (dotted
// names allowed) is refused, so that it never changes what the SQL does.
ORVANE_ADAPTERS_COMMON_EXPORT QString VersionTableName(TDovConnection &Connection);
// The stored version; 0 when the database has no system table. A failure to
// read an existing table is an error, never a version.
ORVANE_ADAPTERS_COMMON_EXPORT int ReadVersionInfo(TDovConnection &Connection);
// Updates the record, or creates the table with the record when it is missing.
ORVANE_ADAPTERS_COMMON_EXPORT void WriteVersionInfo(TDovConnection &Connection, int Version);
