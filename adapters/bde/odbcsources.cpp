#include "adapters/bde/odbcsources.h"

#include "adapters/bde/odbchandle.h"

#include <sql.h>
#include <sqlext.h>

#include <memory>

namespace {

std::unique_ptr<TODBCHandle> Environment()
{
    auto environment = std::make_unique<TODBCHandle>(SQL_HANDLE_ENV, nullptr);
    environment->Check(SQLSetEnvAttr(environment->Get(), SQL_ATTR_ODBC_VERSION,
                                     reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0));
    return environment;
}

void AddDataSources(const TODBCHandle &Environment, SQLUSMALLINT First, QStringList &Names)
{
    SQLCHAR name[SQL_MAX_DSN_LENGTH + 1];
    SQLCHAR description[512];
    SQLSMALLINT nameLength = 0, descriptionLength = 0;
    SQLUSMALLINT direction = First;
    while (
        SQL_SUCCEEDED(SQLDataSources(Environment.Get(), direction, name, sizeof name, &nameLength,
                                     description, sizeof description, &descriptionLength))) {
        Names.append(QString::fromUtf8(reinterpret_cast<const char *>(name)));
        direction = SQL_FETCH_NEXT;
    }
}

} // namespace

QStringList ODBCDataSources()
{
    const auto environment = Environment();
    QStringList names;
    AddDataSources(*environment, SQL_FETCH_FIRST_USER, names);
    AddDataSources(*environment, SQL_FETCH_FIRST_SYSTEM, names);
    return names;
}

QStringList ODBCDrivers()
{
    const auto environment = Environment();
    QStringList names;
    SQLCHAR name[256];
    SQLCHAR attributes[1024];
    SQLSMALLINT nameLength = 0, attributesLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    while (SQL_SUCCEEDED(SQLDrivers(environment->Get(), direction, name, sizeof name, &nameLength,
                                    attributes, sizeof attributes, &attributesLength))) {
        names.append(QString::fromUtf8(reinterpret_cast<const char *>(name)));
        direction = SQL_FETCH_NEXT;
    }
    return names;
}
