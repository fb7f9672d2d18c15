// Passwords in the desktop's secret store: the Secret Service that a keyring
// daemon offers on the session bus (org.freedesktop.secrets). Items carry
// the attributes "application" (DovOrvane) and "key"; their secrets travel
// in a plain session, as the bus itself is private to the user.
#pragma once

#include "data/connections/export.h"

#include "data/connections/passwordstore.h"

#include <QByteArray>
#include <QDBusObjectPath>
#include <QString>

#include <memory>

class QDBusArgument;
class QDBusConnection;

inline const QString SSecretServiceName = QStringLiteral("org.freedesktop.secrets");
inline const QString SSecretServicePath = QStringLiteral("/org/freedesktop/secrets");
inline const QString SSecretServiceFailed = QStringLiteral("The desktop's secret store failed: %1");
inline const QString SSecretServiceLocked =
    QStringLiteral("The desktop's secret store is locked: unlock it and try again");

// A secret as the Secret Service sends it: the session, the algorithm's
// parameters, the value and its content type.
struct ORVANE_DATA_CONNECTIONS_EXPORT TDovSecret
{
    QDBusObjectPath Session;
    QByteArray Parameters;
    QByteArray Value;
    QString ContentType;
};
Q_DECLARE_METATYPE(TDovSecret)
ORVANE_DATA_CONNECTIONS_EXPORT QDBusArgument &operator<<(QDBusArgument &Argument,
                                                         const TDovSecret &Secret);
ORVANE_DATA_CONNECTIONS_EXPORT const QDBusArgument &operator>>(const QDBusArgument &Argument,
                                                               TDovSecret &Secret);
// Registers the types of the protocol with the D-Bus layer (once is enough).
ORVANE_DATA_CONNECTIONS_EXPORT void RegisterSecretServiceTypes();

class ORVANE_DATA_CONNECTIONS_EXPORT TDovSecretServiceStore : public TDovPasswordStore
{
public:
    explicit TDovSecretServiceStore(const QDBusConnection &Bus);
    ~TDovSecretServiceStore() override;

    // Whether a Secret Service is running on Bus or can be started there.
    static bool Available(const QDBusConnection &Bus);

    // Failures of the service raise Exception with SSecretServiceFailed.
    QString Read(const QString &Key) override;
    void Write(const QString &Key, const QString &Password) override;

private:
    QDBusObjectPath Session();
    // The items of Key; raises SSecretServiceLocked when they are locked.
    QList<QDBusObjectPath> Find(const QString &Key);

    std::unique_ptr<QDBusConnection> FBus;
    QDBusObjectPath FSession;
};

// The store the program keeps passwords in: the Secret Service when one
// answers on the session bus, else the owner-only file beside SettingsFile.
ORVANE_DATA_CONNECTIONS_EXPORT std::unique_ptr<TDovPasswordStore>
CreatePasswordStore(const QString &SettingsFile);
