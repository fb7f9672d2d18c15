#include "adapters/bde/bdelink.h"

#include "adapters/bde/odbcconnection.h"
#include "adapters/bde/odbcsources.h"
#include "adapters/bde/sqliteconnection.h"
#include "adapters/bde/sqlitevalues.h"

#include "rtl/text/sysutils.h"

namespace {

// Whether a setting of the driver that SQLite's own library does not follow
// has the driver's default value (off, or empty), as data sources often
// list them.
bool IsDriverDefault(const QString &Name, const QString &Value)
{
    static const QStringList switches = {QStringLiteral("LongNames"), QStringLiteral("ShortNames"),
                                         QStringLiteral("NoTXN"),     QStringLiteral("BigInt"),
                                         QStringLiteral("JDConv"),    QStringLiteral("NoWCHAR"),
                                         QStringLiteral("OEMCP")};
    static const QStringList texts = {QStringLiteral("LoadExt"), QStringLiteral("JournalMode")};
    if (switches.contains(Name, Qt::CaseInsensitive))
        return Value.trimmed().isEmpty() || Value.trimmed() == u'0';
    return texts.contains(Name, Qt::CaseInsensitive) && Value.trimmed().isEmpty();
}

// Opens the SQLite database of ConnectionString with SQLite's own library;
// null, with nothing opened, when the string asks for more than that
// library does.
std::unique_ptr<TBDELink> OpenSQLite(const QString &ConnectionString)
{
    static const QStringList followed = {
        QStringLiteral("DRIVER"),      QStringLiteral("Database"),  QStringLiteral("UID"),
        QStringLiteral("PWD"),         QStringLiteral("Timeout"),   QStringLiteral("FKSupport"),
        QStringLiteral("NoCreat"),     QStringLiteral("StepAPI"),   QStringLiteral("DSN"),
        QStringLiteral("Description"), QStringLiteral("SyncPragma")};
    const TSQLiteODBCTarget target = SQLiteODBCTarget(ConnectionString);
    if (!target.SQLite3 || target.File.isEmpty())
        return nullptr;
    QString timeout, foreignKeys, synchronous;
    for (const auto &[name, value] : target.Settings) {
        if (!followed.contains(name, Qt::CaseInsensitive) && !IsDriverDefault(name, value))
            return nullptr;
        if (SameText(name, QStringLiteral("Timeout")))
            timeout = value;
        else if (SameText(name, QStringLiteral("FKSupport")))
            foreignKeys = value;
        else if (SameText(name, QStringLiteral("SyncPragma")))
            synchronous = value;
    }
    TSQLiteSettings settings;
    bool numeric = false;
    if (const int busyTimeout = timeout.toInt(&numeric); numeric)
        settings.BusyTimeout = busyTimeout;
    settings.ForeignKeys = SQLiteTruth(foreignKeys.toUtf8());
    if (!synchronous.isEmpty()) {
        // A value the library does not know is the driver's to judge.
        if (!IsSQLiteSynchronous(synchronous))
            return nullptr;
        settings.Synchronous = synchronous;
    }
    auto link = std::make_unique<TSQLiteConnection>();
    link->Open(target.File, target.MakesFile ? smCreate : smExisting, settings);
    return link;
}

} // namespace

std::unique_ptr<TBDELink> OpenBDELink(const QString &ConnectionString)
{
    if (std::unique_ptr<TBDELink> link = OpenSQLite(ConnectionString))
        return link;
    auto link = std::make_unique<TODBCConnection>();
    link->Open(ConnectionString);
    return link;
}
