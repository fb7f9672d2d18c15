// A connection object of an adapter library: one open database of the
// library's client layer, with the schema the commands work on, the name of
// the system table that holds the schema version record, and the record
// itself.
#pragma once

#include "adapters/common/export.h"

#include "adapters/common/boundvalues.h"

#include "rtl/data/variant.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class TDataSet;
class TDatabaseSchema;
class TDBRangeCursor;
class TDovDataSetCommand;
class TDovParameters;
class TDovQueryDataSet;
class TDovTableDataSet;
class TRelation;
class TStringList;

inline const QString SDovDatabaseClosed =
    QStringLiteral("Cannot perform this operation on a closed database");
inline const QString SDovSchemaNotAssigned = QStringLiteral("Database Schema is not assigned");
inline const QString SDovInvalidSystemTable =
    QStringLiteral("\"%1\" is not a valid name for the system table");
inline const QString SDovDefaultSystemTable = QStringLiteral("SysTable");
inline const QString SDovCapabilityNotSupported = QStringLiteral("Capability not supported");
inline const QString SDovInvalidTableName = QStringLiteral("\"%1\" is not a valid table name");
inline const QString SDovNotAQuery =
    QStringLiteral("The dataset is not a query of this connection");
inline const QString SDovNotATable =
    QStringLiteral("The dataset is not a table of this connection");

// What a data command needs of the connection it runs on: the connected
// state, the names, and the transaction of the connection.
class ORVANE_ADAPTERS_COMMON_EXPORT IDovDataProvider
{
public:
    virtual ~IDovDataProvider();
    virtual void SetConnected(bool Value) = 0;
    virtual bool GetConnected() const = 0;
    virtual QString GetDatabaseName() const = 0;
    virtual void SetDatabaseName(const QString &Value) = 0;
    virtual QString GetProviderType() const = 0;
    virtual QString GetDatabaseURL() const = 0;
    virtual void SetDatabaseURL(const QString &Value) = 0;
    virtual void StartTransaction() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    virtual bool InTransaction() const = 0;
    // A new data command on this provider; the caller owns it.
    virtual std::unique_ptr<TDovDataSetCommand> CreateCommand() = 0;
};

// The definition of one index of a table: its fields in order.
struct ORVANE_ADAPTERS_COMMON_EXPORT TDovIndexDef
{
    QString Name;
    QStringList Fields;
    bool Unique = false;
    // Whether the engine compares its text fields without regard to case.
    bool CaseInsensitive = false;
};

// The arguments of CreateRangeCursor: the table, its key fields separated
// by ";", their values (one value, or an array of one per key field), an
// extra filter condition, whether text compares without regard to case and
// further index fields (used only where the connection ranges on indexes).
struct ORVANE_ADAPTERS_COMMON_EXPORT TDovRangeArgs
{
    QString TableName;
    QString KeyFields;
    TVariant KeyValues;
    QString Condition;
    bool CaseInsensitive = false;
    QString IndexFields;
};

class ORVANE_ADAPTERS_COMMON_EXPORT TDovConnection : public IDovDataProvider
{
public:
    TDovConnection();
    ~TDovConnection() override;
    TDovConnection(const TDovConnection &) = delete;
    TDovConnection &operator=(const TDovConnection &) = delete;

    // The connection parameters (Name=Value lines) and the database.
    TStringList *Params() const { return FParams.get(); }
    QString GetDatabaseName() const override { return FDatabaseName; }
    // Also enters the connection in the data provider list, or takes it
    // out when Value is empty.
    void SetDatabaseName(const QString &Value) override;
    QString GetDatabaseURL() const override { return FDatabaseURL; }
    void SetDatabaseURL(const QString &Value) override { FDatabaseURL = Value; }

    // Connects (reading the version record afresh afterwards) or disconnects.
    void SetConnected(bool Value) override;
    std::unique_ptr<TDovDataSetCommand> CreateCommand() override;
    // The statements below take Params for their "?" markers in order; the
    // values are bound, never written into the text.
    // Runs one statement: its rows in an open dataset when it returned any.
    virtual std::unique_ptr<TDataSet> ExecSQL(const QString &SQL,
                                              const TDovBoundValues &Params = {}) = 0;
    // ExecSQL, except that the rows may be fetched only as the dataset moves
    // on to them (forward only): such a dataset must be freed before the
    // connection closes. ExecSQL unless a connection can do better.
    virtual std::unique_ptr<TDataSet> OpenCursor(const QString &SQL) { return ExecSQL(SQL); }
    // Runs one statement that returns at most one row (an insert with a
    // RETURNING clause, a procedure call): that row in an open dataset, or
    // none when the statement returned no columns.
    virtual std::unique_ptr<TDataSet> ExecRow(const QString &SQL,
                                              const TDovBoundValues &Params = {}) = 0;
    // Runs one statement that returns no rows: the rows it inserted, changed
    // or deleted.
    virtual qint64 ExecChange(const QString &SQL, const TDovBoundValues &Params = {}) = 0;
    // The names of the user tables.
    virtual QStringList GetTableNames() = 0;
    // The indexes of a table.
    virtual QList<TDovIndexDef> GetIndexDefs(const QString &TableName) = 0;

    // New unopened datasets of this connection, owned by the caller: a
    // table by name, and a query of SQL text with ":name" parameters.
    std::unique_ptr<TDovTableDataSet> CreateTable(const QString &TableName);
    std::unique_ptr<TDovQueryDataSet> CreateQuery(const QString &SQL);
    // The SQL text and parameters of a query made by CreateQuery (any other
    // dataset is refused).
    QString GetSQLText(TDataSet *DataSet) const;
    void SetSQLText(TDataSet *DataSet, const QString &SQL) const;
    void GetParams(TDataSet *DataSet, TDovParameters *Params) const;
    void SetParams(TDataSet *DataSet, const TDovParameters *Params) const;
    // Runs a query that returns no rows.
    void ExecDataSet(TDataSet *DataSet) const;
    // Moves a table made by CreateTable to the first record whose first
    // Count index fields have KeyValues; false when there is none.
    virtual bool FindKey(TDataSet *Table, const TVariant &KeyValues, int Count);
    // A key-range cursor over a table; the caller owns it.
    virtual std::unique_ptr<TDBRangeCursor> CreateRangeCursor(const TDovRangeArgs &Args) = 0;
    // A cursor over the foreign table of Relation, at the foreign key
    // fields' KeyValues, with the relation's condition.
    std::unique_ptr<TDBRangeCursor> CreateRelationCursor(TRelation *Relation,
                                                         const TVariant &KeyValues);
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

// Enters Provider in the data provider list (once) while its database name
// is not empty, else takes it out.
ORVANE_ADAPTERS_COMMON_EXPORT void UpdateDataProviderList(IDovDataProvider *Provider);
ORVANE_ADAPTERS_COMMON_EXPORT void RemoveDataProvider(IDovDataProvider *Provider);

// The system table name the version record uses: the schema's when it is
// set, else the connection's. A name that is not an identifier (dotted
// names allowed) is refused, so that it never changes what the SQL does.
ORVANE_ADAPTERS_COMMON_EXPORT QString VersionTableName(TDovConnection &Connection);
// The stored version; 0 when the database has no system table. A failure to
// read an existing table is an error, never a version.
ORVANE_ADAPTERS_COMMON_EXPORT int ReadVersionInfo(TDovConnection &Connection);
// Updates the record; inserts it when the table holds no row, and creates the
// table with the record when the table is missing.
ORVANE_ADAPTERS_COMMON_EXPORT void WriteVersionInfo(TDovConnection &Connection, int Version);
