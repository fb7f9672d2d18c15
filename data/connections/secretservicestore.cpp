/*
 * Keeps passwords as items of the desktop's Secret Service through blocking D-Bus calls. An item
 * is found by its attributes, so reading and deleting depend on building the same pair for a key
 * as writing did. The D-Bus types are registered when a store is made, before a call can carry
 * them, and the session is opened for the first secret sent or fetched and then kept. When the
 * service is neither running nor startable, the file store is chosen instead.
 */
#include "data/connections/secretservicestore.h"

#include "rtl/text/exceptions.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>

namespace {

using TAttributes = QMap<QString, QString>;

const QString ServiceInterface = QStringLiteral("org.freedesktop.Secret.Service");
const QString CollectionInterface = QStringLiteral("org.freedesktop.Secret.Collection");
const QString ItemInterface = QStringLiteral("org.freedesktop.Secret.Item");
const QString DefaultCollection = QStringLiteral("/org/freedesktop/secrets/aliases/default");
const QString NoPrompt = QStringLiteral("/");

// Search and creation both use this map; a change to either entry would leave the items already
// stored out of reach.
TAttributes Attributes(const QString &Key)
{
    return {{QStringLiteral("application"), QStringLiteral("DovOrvane")},
            {QStringLiteral("key"), Key}};
}

// Calls Method of Interface on the object Path of the service; an error
// reply raises.
QList<QVariant> Call(const QDBusConnection &Bus, const QString &Path, const QString &Interface,
                     const QString &Method, const QList<QVariant> &Arguments = {})
{
    QDBusMessage call = QDBusMessage::createMethodCall(SSecretServiceName, Path, Interface, Method);
    call.setArguments(Arguments);
    const QDBusMessage reply = Bus.call(call);
    if (reply.type() != QDBusMessage::ReplyMessage)
        throw Exception(SSecretServiceFailed.arg(reply.errorMessage()));
    return reply.arguments();
}

template <typename T> T Argument(const QList<QVariant> &Values, int Index)
{
    if (Index >= Values.size())
        throw Exception(SSecretServiceFailed.arg(QStringLiteral("short reply")));
    const QVariant &value = Values.at(Index);
    // Values Qt has no ready type for, such as the secret's structure, arrive packed in a
    // QDBusArgument; simple ones such as an object path are already decoded.
    if (value.canConvert<QDBusArgument>())
        return qdbus_cast<T>(value.value<QDBusArgument>());
    return value.value<T>();
}

} // namespace

QDBusArgument &operator<<(QDBusArgument &Argument, const TDovSecret &Secret)
{
    Argument.beginStructure();
    // The order of the fields is the wire format and must stay the same as in the reading
    // operator.
    Argument << Secret.Session << Secret.Parameters << Secret.Value << Secret.ContentType;
    Argument.endStructure();
    return Argument;
}

const QDBusArgument &operator>>(const QDBusArgument &Argument, TDovSecret &Secret)
{
    Argument.beginStructure();
    Argument >> Secret.Session >> Secret.Parameters >> Secret.Value >> Secret.ContentType;
    Argument.endStructure();
    return Argument;
}

void RegisterSecretServiceTypes()
{
    qDBusRegisterMetaType<TDovSecret>();
    qDBusRegisterMetaType<TAttributes>();
    qDBusRegisterMetaType<QList<QDBusObjectPath>>();
}

TDovSecretServiceStore::TDovSecretServiceStore(const QDBusConnection &Bus)
    : FBus(std::make_unique<QDBusConnection>(Bus))
{
    RegisterSecretServiceTypes();
}

// Defined here, where QDBusConnection is a complete type: FBus could not be destroyed with the
// header's forward declaration alone.
TDovSecretServiceStore::~TDovSecretServiceStore() = default;

bool TDovSecretServiceStore::Available(const QDBusConnection &Bus)
{
    if (!Bus.isConnected() || !Bus.interface())
        return false;
    const QDBusConnectionInterface *bus = Bus.interface();
    // A service that is not running still counts when the bus can start it on demand.
    return bus->isServiceRegistered(SSecretServiceName).value() ||
           bus->activatableServiceNames().value().contains(SSecretServiceName);
}

QDBusObjectPath TDovSecretServiceStore::Session()
{
    // An empty path marks a session not opened yet; afterwards the same path serves each call.
    if (FSession.path().isEmpty()) {
        const QList<QVariant> reply =
            Call(*FBus, SSecretServicePath, ServiceInterface, QStringLiteral("OpenSession"),
                 {QStringLiteral("plain"), QVariant::fromValue(QDBusVariant(QString()))});
        // Value 0 is the algorithm's output, which a plain session does not need; the session's
        // path is value 1.
        FSession = Argument<QDBusObjectPath>(reply, 1);
    }
    return FSession;
}

QList<QDBusObjectPath> TDovSecretServiceStore::Find(const QString &Key)
{
    const QList<QVariant> reply =
        Call(*FBus, SSecretServicePath, ServiceInterface, QStringLiteral("SearchItems"),
             {QVariant::fromValue(Attributes(Key))});
    const auto unlocked = Argument<QList<QDBusObjectPath>>(reply, 0);
    // The reply lists unlocked items, then locked ones. This raises only when the key's items are
    // all locked; with both lists empty the key is unknown and the result is empty.
    if (unlocked.isEmpty() && !Argument<QList<QDBusObjectPath>>(reply, 1).isEmpty())
        throw Exception(SSecretServiceLocked);
    return unlocked;
}

QString TDovSecretServiceStore::Read(const QString &Key)
{
    const QList<QDBusObjectPath> items = Find(Key);
    if (items.isEmpty())
        return {};
    const QList<QVariant> reply =
        Call(*FBus, items.first().path(), ItemInterface, QStringLiteral("GetSecret"),
             {QVariant::fromValue(Session())});
    return QString::fromUtf8(Argument<TDovSecret>(reply, 0).Value);
}

void TDovSecretServiceStore::Write(const QString &Key, const QString &Password)
{
    if (Password.isEmpty()) {
        for (const QDBusObjectPath &item : Find(Key))
            Call(*FBus, item.path(), ItemInterface, QStringLiteral("Delete"));
        return;
    }
    const QVariantMap properties{{QStringLiteral("org.freedesktop.Secret.Item.Label"),
                                  QStringLiteral("DovOrvane connection %1").arg(Key)},
                                 {QStringLiteral("org.freedesktop.Secret.Item.Attributes"),
                                  QVariant::fromValue(Attributes(Key))}};
    const TDovSecret secret{
        Session(), {}, Password.toUtf8(), QStringLiteral("text/plain; charset=utf8")};
    // The last argument asks the service to replace an item with the same attributes, so a second
    // write for a key does not add a duplicate.
    const QList<QVariant> reply =
        Call(*FBus, DefaultCollection, CollectionInterface, QStringLiteral("CreateItem"),
             {properties, QVariant::fromValue(secret), true});
    // Another path than "/" means the service wants to prompt the user before it goes on. No
    // prompt is shown here; the write raises as for a locked store.
    if (Argument<QDBusObjectPath>(reply, 1).path() != NoPrompt)
        throw Exception(SSecretServiceLocked);
}

std::unique_ptr<TDovPasswordStore> CreatePasswordStore(const QString &SettingsFile)
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (TDovSecretServiceStore::Available(bus))
        return std::make_unique<TDovSecretServiceStore>(bus);
    return std::make_unique<TDovFilePasswordStore>(
        TDovFilePasswordStore::FileNameBeside(SettingsFile));
}
