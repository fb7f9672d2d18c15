#include "adapters/bde/odbcconnection.h"

#include "adapters/bde/databaseurl.h"
#include "adapters/bde/odbcdataset.h"
#include "adapters/bde/odbchandle.h"
#include "adapters/bde/odbclength.h"
#include "adapters/bde/odbcparams.h"
#include "adapters/bde/odbcrows.h"
#include "adapters/bde/odbcsources.h"
#include "adapters/bde/odbcstatistics.h"
#include "adapters/bde/sqliteconnection.h"
#include "rtl/text/exceptions.h"

#include <sql.h>
#include <sqlext.h>

namespace {

// The catalog result columns (from 0) that name the table and the column.
constexpr int CatalogTableName = 2;
constexpr int CatalogColumnName = 3;

// Values of column Column of the catalog rows of Statement, in the driver's
// order; only the rows of Table when it is given, because catalog calls take
// patterns in which "_" and "%" are wildcards.
QStringList CatalogColumn(const TODBCHandle &Statement, int Column, const QString &Table = {})
{
    const TQueryRows rows = ReadODBCRows(Statement, {});
    QStringList values;
    for (const QVariantList &row : rows.Rows) {
        if (Table.isEmpty() || row.value(CatalogTableName).toString() == Table)
            values.append(row.value(Column).toString());
    }
    return values;
}

// A text that the driver of Connection tells about itself (an SQL_ info type).
QString DriverInfo(const TODBCHandle &Connection, SQLUSMALLINT Type)
{
    char text[256] = {};
    SQLSMALLINT length = 0;
    Connection.Check(SQLGetInfo(Connection.Get(), Type, text, sizeof text, &length));
    return ODBCText(text, sizeof text, length);
}

std::unique_ptr<TODBCHandle> Connect(const TODBCHandle &Environment,
                                     const QString &ConnectionString)
{
    auto connection = std::make_unique<TODBCHandle>(SQL_HANDLE_DBC, &Environment);
    connection->Connect(ConnectionString);
    return connection;
}

// The SQLite driver reads a whole result into memory, as text, before it
// hands out the first row, unless it is told to step through the rows.
const QString SQLiteStepping = QStringLiteral("StepAPI");

bool IsSQLiteDriver(const TODBCHandle &Connection)
{
    return DriverInfo(Connection, SQL_DRIVER_NAME).contains(QStringLiteral("sqlite3odbc"));
}

// The SQLite driver makes a database file that does not exist, unless told
// not to.
const QString SQLiteNoCreate = QStringLiteral("NoCreat");

// ConnectionString with the attribute Name=1 added.
QString WithAttribute(QString ConnectionString, const QString &Name)
{
    while (ConnectionString.endsWith(u';'))
        ConnectionString.chop(1);
    return ConnectionString + u';' + Name + QStringLiteral("=1");
}

// The connection string to connect with: for the SQLite drivers, a missing
// database file is refused (with its name when the string or its data source
// gives it), and unless the string says itself whether a missing file is
// made, the driver is told not to make one, except with omCreate.
QString SQLiteKeepsItsFile(const QString &ConnectionString, TODBCOpenMode Mode)
{
    if (Mode == omCreate)
        return ConnectionString;
    const TSQLiteODBCTarget target = SQLiteODBCTarget(ConnectionString);
    if (target.SQLite && !target.MakesFile && !target.File.isEmpty())
        CheckSQLiteFileExists(target.File);
    if (!target.SQLite || target.MakesFile ||
        !ODBCAttribute(ConnectionString, SQLiteNoCreate).isNull())
        return ConnectionString;
    return WithAttribute(ConnectionString, SQLiteNoCreate);
}

} // namespace

TODBCConnection::TODBCConnection() = default;

TODBCConnection::~TODBCConnection()
{
    Close();
}

void TODBCConnection::Open(const QString &ConnectionString, TODBCOpenMode Mode)
{
    Close();
    const QString connectionString = SQLiteKeepsItsFile(ConnectionString, Mode);
    auto environment = std::make_unique<TODBCHandle>(SQL_HANDLE_ENV, nullptr);
    environment->Check(SQLSetEnvAttr(environment->Get(), SQL_ATTR_ODBC_VERSION,
                                     reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0));
    auto connection = Connect(*environment, connectionString);
    if (IsSQLiteDriver(*connection) &&
        !connectionString.contains(SQLiteStepping, Qt::CaseInsensitive)) {
        connection.reset();
        connection = Connect(*environment, WithAttribute(connectionString, SQLiteStepping));
    }
    connection->Check(SQLSetConnectAttr(connection->Get(), SQL_ATTR_AUTOCOMMIT,
                                        reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON),
                                        SQL_IS_UINTEGER));
    FEnvironment = std::move(environment);
    FConnection = std::move(connection);
}

void TODBCConnection::Close()
{
    if (FInTransaction && Connected())
        Rollback();
    FInTransaction = false;
    FConnection.reset();
    FEnvironment.reset();
}

bool TODBCConnection::Connected() const
{
    return FConnection && !FConnection->Lost();
}

void TODBCConnection::SetAutoCommit(bool Value)
{
    FConnection->Check(SQLSetConnectAttr(
        FConnection->Get(), SQL_ATTR_AUTOCOMMIT,
        reinterpret_cast<SQLPOINTER>(Value ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF),
        SQL_IS_UINTEGER));
}

void TODBCConnection::StartTransaction()
{
    if (!Connected())
        throw EDatabaseError(SODBCNotConnected);
    if (FInTransaction)
        throw EDatabaseError(SODBCInTransaction);
    SetAutoCommit(false);
    FInTransaction = true;
}

void TODBCConnection::EndTransaction(short Completion)
{
    if (!FInTransaction)
        throw EDatabaseError(SODBCNotInTransaction);
    FInTransaction = false;
    FConnection->Check(SQLEndTran(SQL_HANDLE_DBC, FConnection->Get(), Completion));
    SetAutoCommit(true);
}

void TODBCConnection::Commit()
{
    EndTransaction(SQL_COMMIT);
}

void TODBCConnection::Rollback()
{
    EndTransaction(SQL_ROLLBACK);
}

std::unique_ptr<TODBCHandle> TODBCConnection::NewStatement() const
{
    if (!Connected())
        throw EDatabaseError(SODBCNotConnected);
    return std::make_unique<TODBCHandle>(SQL_HANDLE_STMT, FConnection.get());
}

std::unique_ptr<TODBCHandle> TODBCConnection::Run(const QString &SQL,
                                                  const TDovBoundValues &Params) const
{
    auto statement = NewStatement();
    TODBCParams params;
    params.Bind(*statement, Params, SQL);
    QByteArray text = SQL.toUtf8();
    statement->Check(SQLExecDirect(statement->Get(), SQLText(text), SQLINTEGER(text.size())), SQL);
    return statement;
}

qint64 TODBCConnection::Execute(const QString &SQL, const TDovBoundValues &Params)
{
    const auto statement = Run(SQL, Params);
    SQLLEN rows = -1;
    statement->Check(SQLRowCount(statement->Get(), &rows), SQL);
    return rows < 0 ? -1 : rows;
}

TQueryRows TODBCConnection::Query(const QString &SQL)
{
    return ReadODBCRows(*Run(SQL), SQL);
}

std::unique_ptr<TDataSet> TODBCConnection::OpenQuery(const QString &SQL)
{
    return ReadODBCDataSet(*Run(SQL), SQL);
}

std::unique_ptr<TDataSet> TODBCConnection::ExecSQL(const QString &SQL,
                                                   const TDovBoundValues &Params)
{
    const auto statement = Run(SQL, Params);
    SQLSMALLINT columns = 0;
    statement->Check(SQLNumResultCols(statement->Get(), &columns), SQL);
    if (columns <= 0)
        return nullptr;
    return ReadODBCDataSet(*statement, SQL);
}

std::unique_ptr<TDataSet> TODBCConnection::OpenCursor(const QString &SQL)
{
    auto statement = Run(SQL);
    SQLSMALLINT columns = 0;
    statement->Check(SQLNumResultCols(statement->Get(), &columns), SQL);
    if (columns <= 0)
        return nullptr;
    return OpenODBCCursor(std::move(statement), SQL);
}

QString TODBCConnection::DBMSName() const
{
    if (!Connected())
        throw EDatabaseError(SODBCNotConnected);
    return DriverInfo(*FConnection, SQL_DBMS_NAME);
}

void TODBCConnection::ExecuteScript(const QString &Script)
{
    for (const QString &sql : SplitSQLScript(Script))
        Execute(sql);
}

QStringList TODBCConnection::Tables()
{
    const auto statement = NewStatement();
    QByteArray types("TABLE");
    statement->Check(SQLTables(statement->Get(), nullptr, 0, nullptr, 0, nullptr, 0, SQLText(types),
                               SQLSMALLINT(types.size())));
    return CatalogColumn(*statement, CatalogTableName);
}

QStringList TODBCConnection::Columns(const QString &Table)
{
    const auto statement = NewStatement();
    QByteArray name = Table.toUtf8();
    statement->Check(SQLColumns(statement->Get(), nullptr, 0, nullptr, 0, SQLText(name),
                                SQLSMALLINT(name.size()), nullptr, 0));
    return CatalogColumn(*statement, CatalogColumnName, Table);
}

QList<TODBCIndexColumn> TODBCConnection::IndexColumns(const QString &Table)
{
    const auto statement = NewStatement();
    QByteArray name = Table.toUtf8();
    statement->Check(SQLStatistics(statement->Get(), nullptr, 0, nullptr, 0, SQLText(name),
                                   SQLSMALLINT(name.size()), SQL_INDEX_ALL, SQL_QUICK));
    return StatisticsIndexColumns(ReadODBCRows(*statement, {}).Rows, Table);
}
