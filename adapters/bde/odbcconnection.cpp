#include "adapters/bde/odbcconnection.h"

#include "adapters/bde/odbcdataset.h"
#include "adapters/bde/odbchandle.h"
#include "adapters/bde/odbcrows.h"
#include "rtl/exceptions.h"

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
    const TQueryRows Rows = ReadODBCRows(Statement, {});
    QStringList Values;
    for (const QVariantList &Row : Rows.Rows) {
        if (Table.isEmpty() || Row.value(CatalogTableName).toString() == Table)
            Values.append(Row.value(Column).toString());
    }
    return Values;
}

} // namespace

TODBCConnection::TODBCConnection() = default;

TODBCConnection::~TODBCConnection()
{
    Close();
}

void TODBCConnection::Open(const QString &ConnectionString)
{
    Close();
    auto Environment = std::make_unique<TODBCHandle>(SQL_HANDLE_ENV, nullptr);
    Environment->Check(SQLSetEnvAttr(Environment->Get(), SQL_ATTR_ODBC_VERSION,
                                     reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0));
    auto Connection = std::make_unique<TODBCHandle>(SQL_HANDLE_DBC, Environment.get());
    QByteArray Text = ConnectionString.toUtf8();
    Connection->Check(SQLDriverConnect(Connection->Get(), nullptr, SQLText(Text),
                                       SQLSMALLINT(Text.size()), nullptr, 0, nullptr,
                                       SQL_DRIVER_NOPROMPT));
    Connection->Check(SQLSetConnectAttr(Connection->Get(), SQL_ATTR_AUTOCOMMIT,
                                        reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON),
                                        SQL_IS_UINTEGER));
    FEnvironment = std::move(Environment);
    FConnection = std::move(Connection);
}

void TODBCConnection::Close()
{
    FConnection.reset();
    FEnvironment.reset();
}

std::unique_ptr<TODBCHandle> TODBCConnection::NewStatement() const
{
    if (!FConnection)
        throw EDatabaseError(SODBCNotConnected);
    return std::make_unique<TODBCHandle>(SQL_HANDLE_STMT, FConnection.get());
}

std::unique_ptr<TODBCHandle> TODBCConnection::Run(const QString &SQL) const
{
    auto Statement = NewStatement();
    QByteArray Text = SQL.toUtf8();
    Statement->Check(SQLExecDirect(Statement->Get(), SQLText(Text), SQLINTEGER(Text.size())), SQL);
    return Statement;
}

void TODBCConnection::Execute(const QString &SQL)
{
    Run(SQL);
}

TQueryRows TODBCConnection::Query(const QString &SQL)
{
    return ReadODBCRows(*Run(SQL), SQL);
}

std::unique_ptr<TDataSet> TODBCConnection::OpenQuery(const QString &SQL)
{
    return ReadODBCDataSet(*Run(SQL), SQL);
}

void TODBCConnection::ExecuteScript(const QString &Script)
{
    for (const QString &SQL : SplitSQLScript(Script))
        Execute(SQL);
}

QStringList TODBCConnection::Tables()
{
    const auto Statement = NewStatement();
    QByteArray Types("TABLE");
    Statement->Check(SQLTables(Statement->Get(), nullptr, 0, nullptr, 0, nullptr, 0, SQLText(Types),
                               SQLSMALLINT(Types.size())));
    return CatalogColumn(*Statement, CatalogTableName);
}

QStringList TODBCConnection::Columns(const QString &Table)
{
    const auto Statement = NewStatement();
    QByteArray Name = Table.toUtf8();
    Statement->Check(SQLColumns(Statement->Get(), nullptr, 0, nullptr, 0, SQLText(Name),
                                SQLSMALLINT(Name.size()), nullptr, 0));
    return CatalogColumn(*Statement, CatalogColumnName, Table);
}
