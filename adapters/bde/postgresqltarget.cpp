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
    settings += own;
    const QString driver = ODBCLastValue(settings, {QStringLiteral("DRIVER")});
    const TODBCServerKeys keys = driver.isEmpty() ? TODBCServerKeys() : ODBCServerKeys(driver);
    if (keys.Server.isEmpty()) {
        target.Problem = SPostgreSQLNoDriver;
        return target;
    }
    const QString options = QStringLiteral("pqopt");
    if (!ODBCLastValue(settings, {options}).isEmpty()) {
        target.Problem = SPostgreSQLOwnOptions.arg(options);
        return target;
    }
    const std::pair<const char *, QStringList> names[] = {
        {"host", keys.Server},       {"port", keys.Port},
        {"dbname", keys.Database},   {"user", keys.User},
        {"password", keys.Password}, {"sslmode", {QStringLiteral("SSLmode")}},
    };
    for (const auto &[keyword, driverNames] : names)
        if (const QString value = ODBCLastValue(settings, driverNames); !value.isEmpty())
            target.Params.append({QByteArray(keyword), value.toUtf8()});
    return target;
}
