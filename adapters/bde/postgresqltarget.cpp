/*
 * Turns an ODBC connection string into libpq keywords and values. The settings of the data source
 * and of the string are joined into one list, the driver found in it decides which names are
 * looked up, and each libpq keyword then takes the last value given under its names. What rules a
 * target out is returned in Problem, before any parameter is added.
 */
#include "adapters/bde/postgresqltarget.h"

#include "adapters/bde/databaseurl.h"
#include "adapters/bde/odbcsources.h"

TPostgreSQLTarget PostgreSQLTarget(const QString &ConnectionString)
{
    const QList<TODBCAttribute> own = ODBCAttributes(ConnectionString);
    QList<TODBCAttribute> settings;
    TPostgreSQLTarget target;
    if (const QString source = ODBCLastValue(own, {QStringLiteral("DSN")}); !source.isEmpty()) {
        const auto sourceSettings = ODBCDataSourceSettings(source);
        if (sourceSettings.isEmpty()) {
            target.Problem = SPostgreSQLNoDataSource.arg(source);
            return target;
        }
        for (const auto &[name, value] : sourceSettings)
            settings.append({name, value});
    }
    // The string's own settings go last because ODBCLastValue prefers later ones: a port of 5433
    // in the data source and 5434 in the string gives 5434.
    settings += own;
    const QString driver = ODBCLastValue(settings, {QStringLiteral("DRIVER")});
    const TODBCServerKeys keys = driver.isEmpty() ? TODBCServerKeys() : ODBCServerKeys(driver);
    // No server keys means that no driver is named, that it is not installed, or that it opens a
    // file.
    if (keys.Server.isEmpty()) {
        target.Problem = SPostgreSQLNoDriver;
        return target;
    }
    const QString options = QStringLiteral("pqopt");
    if (!ODBCLastValue(settings, {options}).isEmpty()) {
        target.Problem = SPostgreSQLOwnOptions.arg(options);
        return target;
    }
    // Each keyword with the names the driver reads it by, and the value the
    // driver gives it when the string gives none (the driver's port).
    const struct
    {
        const char *Keyword;
        QStringList Names;
        const char *Default;
    } names[] = {
        {"host", keys.Server, nullptr},       {"port", keys.Port, "5432"},
        {"dbname", keys.Database, nullptr},   {"user", keys.User, nullptr},
        {"password", keys.Password, nullptr}, {"sslmode", {QStringLiteral("SSLmode")}, nullptr},
    };
    // A keyword with neither a value nor a default is left out rather than passed empty.
    for (const auto &name : names) {
        const QString value = ODBCLastValue(settings, name.Names);
        if (!value.isEmpty())
            target.Params.append({QByteArray(name.Keyword), value.toUtf8()});
        else if (name.Default)
            target.Params.append({QByteArray(name.Keyword), QByteArray(name.Default)});
    }
    return target;
}
