/*
 * Looks up the ODBC data sources and drivers set up on the machine, and works out whether a
 * connection string leads to an SQLite file. The lists come from the driver manager, through an
 * environment handle that lives for one listing; a source's settings come from odbc.ini.
 * SQLiteODBCTarget joins the two: it merges the settings of the source with those of the string,
 * finds the driver's name, then its library, and judges by the library. No results are kept here
 * between calls.
 */
#include "adapters/bde/odbcsources.h"

#include "adapters/bde/databaseurl.h"
#include "adapters/bde/odbchandle.h"
#include "adapters/bde/odbclength.h"
#include "adapters/bde/sqlitevalues.h"
#include "rtl/text/sysutils.h"

#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>

#include <QFileInfo>
#include <QList>

#include <memory>
#include <utility>
#include <vector>

// unixODBC's own choice of its files, which its public header does not
// declare.
extern "C" BOOL _odbcinst_UserINI(char *pszFileName, BOOL bVerify);
extern "C" BOOL _odbcinst_SystemINI(char *pszFileName, BOOL bVerify);

namespace {

QString DataSourceFile(BOOL (*Choose)(char *, BOOL))
{
    // The buffer starts zeroed and the result of Choose is not looked at, so a call that writes
    // nothing gives an empty string.
    std::vector<char> name(4096, '\0');
    Choose(name.data(), 0);
    return QString::fromLocal8Bit(name.data());
}

std::unique_ptr<TODBCHandle> Environment()
{
    auto environment = std::make_unique<TODBCHandle>(SQL_HANDLE_ENV, nullptr);
    // The version has to be set before the environment is used: the driver manager answers the
    // listing calls with a sequence error otherwise.
    environment->Check(SQLSetEnvAttr(environment->Get(), SQL_ATTR_ODBC_VERSION,
                                     reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0));
    return environment;
}

// The name and driver of each data source from First on.
void AddDataSources(const TODBCHandle &Environment, SQLUSMALLINT First,
                    QList<std::pair<QString, QString>> &Sources)
{
    SQLCHAR name[SQL_MAX_DSN_LENGTH + 1];
    SQLCHAR driver[512];
    SQLSMALLINT nameLength = 0, driverLength = 0;
    SQLUSMALLINT direction = First;
    // First selects the user or the system list, and SQL_FETCH_NEXT goes on within that list. An
    // error ends the loop just as the end of the list does, so the caller keeps the sources found
    // so far and sees no exception.
    while (SQL_SUCCEEDED(SQLDataSources(Environment.Get(), direction, name, sizeof name,
                                        &nameLength, driver, sizeof driver, &driverLength))) {
        Sources.append({ODBCText(name, sizeof name, nameLength),
                        ODBCText(driver, sizeof driver, driverLength)});
        direction = SQL_FETCH_NEXT;
    }
}

QList<std::pair<QString, QString>> DataSources()
{
    const auto environment = Environment();
    QList<std::pair<QString, QString>> sources;
    // User sources come before system ones. A name found in both is listed twice, and
    // ODBCDataSourceDriver, which stops at the first match, answers with the user's.
    AddDataSources(*environment, SQL_FETCH_FIRST_USER, sources);
    AddDataSources(*environment, SQL_FETCH_FIRST_SYSTEM, sources);
    return sources;
}

// The name and attributes ("Name=value" each) of every installed driver.
QList<std::pair<QString, QStringList>> Drivers()
{
    const auto environment = Environment();
    QList<std::pair<QString, QStringList>> drivers;
    SQLCHAR name[256];
    SQLCHAR attributes[1024];
    SQLSMALLINT nameLength = 0, attributesLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    while (SQL_SUCCEEDED(SQLDrivers(environment->Get(), direction, name, sizeof name, &nameLength,
                                    attributes, sizeof attributes, &attributesLength))) {
        // The attributes end with a null character each.
        const auto *text = reinterpret_cast<const char *>(attributes);
        // The explicit length keeps the null characters inside the list, where a plain C string
        // would stop at the first. "Driver=a.so", null, "Setup=b.so", null splits into the two
        // pairs and an empty rest, which is skipped.
        const QByteArray list(text, ODBCTextBytes(text, sizeof attributes, attributesLength));
        QStringList pairs;
        for (const QByteArray &pair : list.split('\0'))
            if (!pair.isEmpty())
                pairs.append(QString::fromUtf8(pair));
        drivers.append({ODBCText(name, sizeof name, nameLength), pairs});
        direction = SQL_FETCH_NEXT;
    }
    return drivers;
}

} // namespace

QStringList ODBCDataSources()
{
    QStringList names;
    for (const auto &source : DataSources())
        names.append(source.first);
    return names;
}

QString ODBCUserDataSourceFile()
{
    return DataSourceFile(_odbcinst_UserINI);
}

QString ODBCSystemDataSourceFile()
{
    return DataSourceFile(_odbcinst_SystemINI);
}

QStringList ODBCDrivers()
{
    QStringList names;
    for (const auto &driver : Drivers())
        names.append(driver.first);
    return names;
}

QString ODBCDriverLibrary(const QString &Driver)
{
    for (const auto &driver : Drivers()) {
        if (driver.first.compare(Driver, Qt::CaseInsensitive) != 0)
            continue;
        // The equals sign is part of the match, so a longer key such as "Driver64" is not taken
        // for it.
        for (const QString &pair : driver.second)
            if (pair.startsWith(QStringLiteral("Driver="), Qt::CaseInsensitive))
                return pair.mid(pair.indexOf(u'=') + 1);
    }
    // A driver that is not installed, or has no such attribute, comes back as given, which also
    // suits a setting that holds the library's path instead of a name.
    return Driver;
}

TODBCServerKeys ODBCServerKeys(const QString &Driver)
{
    // PostgreSQL's drivers (psqlodbca.so, psqlodbcw.so).
    const QString library = QFileInfo(ODBCDriverLibrary(Driver)).fileName();
    // The test goes by the library's file name, so neither the name the driver is registered under
    // nor its directory matters.
    if (library.startsWith(QStringLiteral("psqlodbc"), Qt::CaseInsensitive))
        return {{QStringLiteral("Servername"), QStringLiteral("Server")},
                {QStringLiteral("Port")},
                {QStringLiteral("Database")},
                {QStringLiteral("UID"), QStringLiteral("Username")},
                {QStringLiteral("PWD"), QStringLiteral("Password")}};
    return {};
}

QString ODBCDataSourceDriver(const QString &DataSource)
{
    for (const auto &source : DataSources())
        if (source.first.compare(DataSource, Qt::CaseInsensitive) == 0)
            return source.second;
    return {};
}

QList<std::pair<QString, QString>> ODBCDataSourceSettings(const QString &DataSource)
{
    const QByteArray section = DataSource.toUtf8();
    const char *const file = "odbc.ini";
    // The names come one after the other, each ended by a null character.
    std::vector<char> names(8192);
    // A null key asks for the names of all keys in the section instead of one value.
    const int length = SQLGetPrivateProfileString(section.constData(), nullptr, "", names.data(),
                                                  int(names.size()), file);
    QList<std::pair<QString, QString>> settings;
    // A negative length must become 0 here, because QByteArray takes a negative size as a request
    // to measure the text itself.
    for (const QByteArray &name : QByteArray(names.data(), qMax(length, 0)).split('\0')) {
        if (name.isEmpty())
            continue;
        std::vector<char> value(4096);
        SQLGetPrivateProfileString(section.constData(), name.constData(), "", value.data(),
                                   int(value.size()), file);
        settings.append({QString::fromUtf8(name), QString::fromUtf8(value.data())});
    }
    return settings;
}

TSQLiteODBCTarget SQLiteODBCTarget(const QString &ConnectionString)
{
    TSQLiteODBCTarget target;
    for (const TODBCAttribute &attribute : ODBCAttributes(ConnectionString))
        target.Settings.append({attribute.Name, attribute.Value});
    const QString source = ODBCAttribute(ConnectionString, QStringLiteral("DSN"));
    // The source's settings go first because the last match wins in the loop below. With
    // "DSN=a;Database=b.db" File becomes b.db, even when source a names another database.
    if (!source.isEmpty())
        target.Settings = ODBCDataSourceSettings(source) + target.Settings;
    QString driver, noCreate;
    for (const auto &[name, value] : std::as_const(target.Settings)) {
        if (SameText(name, QStringLiteral("DRIVER")))
            driver = value;
        else if (SameText(name, QStringLiteral("Database")))
            target.File = value;
        else if (SameText(name, QStringLiteral("NoCreat")))
            noCreate = value;
    }
    // The merged settings may name no driver; the driver manager's list then supplies the one that
    // belongs to the source.
    if (driver.isEmpty() && !source.isEmpty())
        driver = ODBCDataSourceDriver(source);
    const QString library = ODBCDriverLibrary(driver);
    target.SQLite =
        !driver.isEmpty() && library.contains(QStringLiteral("sqlite"), Qt::CaseInsensitive);
    // A library named libsqlite3odbc.so sets both flags, libsqliteodbc.so only SQLite.
    target.SQLite3 =
        target.SQLite && library.contains(QStringLiteral("sqlite3odbc"), Qt::CaseInsensitive);
    // Null tells a missing NoCreat from one that was given: without the setting MakesFile is
    // false, and with it MakesFile is the opposite of what SQLiteTruth makes of the value.
    target.MakesFile = !noCreate.isNull() && !SQLiteTruth(noCreate.toUtf8());
    return target;
}
