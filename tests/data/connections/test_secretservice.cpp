// The passwords in the desktop's secret store, against a small Secret Service
// of the test's own on a private bus daemon (no keyring daemon is installed
// here), and the owner-only file when no Secret Service answers.
#include "data/connections/databasedescription.h"
#include "data/connections/databases.h"
#include "data/connections/passwordstore.h"
#include "data/connections/secretservicestore.h"

#include "rtl/text/exceptions.h"

#include "tests/support/errors.h"

#include "profilefolder.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using TAttributes = QMap<QString, QString>;

// The Secret Service as far as the store uses it: sessions, a search by
// attributes, items in one collection with their secrets, and deletion.
// Locked makes every item locked, and a new item wait for a prompt.
class TFakeSecretService : public QDBusVirtualObject
{
public:
    // An item is known by its attributes as a whole: a search finds it, and a write replaces it,
    // only when they are equal.
    struct TItem
    {
        TAttributes Attributes;
        QByteArray Secret;
    };

    QString introspect(const QString &) const override { return {}; }
    // Qt hands over the messages for the registered path and the paths below it, in the thread
    // this object lives in. Returning true marks the message as handled, so Qt sends no error
    // reply of its own. The change is made before the reply goes out, so a test can look at Items
    // once a blocking store call has returned.
    bool handleMessage(const QDBusMessage &Message, const QDBusConnection &Connection) override
    {
        Connection.send(Answer(Message));
        return true;
    }

    // Keyed by object path, the path that GetSecret and Delete are later called on.
    std::map<QString, TItem> Items;
    bool Locked = false;

private:
    // Dispatches on the member name alone; only GetSecret and Delete also look at the path, which
    // names their item. A member not listed gets an error reply, so the caller is not left waiting
    // for a timeout.
    QDBusMessage Answer(const QDBusMessage &Message)
    {
        const QString member = Message.member();
        const QList<QVariant> args = Message.arguments();
        if (member == "OpenSession")
            return Message.createReply({QVariant::fromValue(QDBusVariant(QString())),
                                        QVariant::fromValue(QDBusObjectPath("/s/1"))});
        if (member == "SearchItems") {
            // Qt D-Bus leaves maps and structures undecoded as a QDBusArgument, so they need a
            // cast to their type.
            const auto wanted = qdbus_cast<TAttributes>(args.at(0).value<QDBusArgument>());
            QList<QDBusObjectPath> found;
            for (const auto &[path, item] : Items)
                if (item.Attributes == wanted)
                    found.append(QDBusObjectPath(path));
            // The reply holds the unlocked matches first and the locked ones second. Locked moves
            // the matches to the second list instead of hiding them, so the store can tell a
            // locked password from a missing one.
            const QList<QDBusObjectPath> none;
            return Message.createReply({QVariant::fromValue(Locked ? none : found),
                                        QVariant::fromValue(Locked ? found : none)});
        }
        if (member == "CreateItem") {
            // The path "/" stands for no object. A locked store returns it in place of the item,
            // with a prompt to wait for, and keeps nothing; an unlocked one returns the item's
            // path and "/" for the prompt.
            if (Locked)
                return Message.createReply({QVariant::fromValue(QDBusObjectPath("/")),
                                            QVariant::fromValue(QDBusObjectPath("/prompt/1"))});
            const QVariantMap properties =
                qdbus_cast<QVariantMap>(args.at(0).value<QDBusArgument>());
            // The attributes are a map inside a variant of the properties map, so they arrive
            // undecoded again and need a second cast.
            const auto attributes = qdbus_cast<TAttributes>(
                properties.value("org.freedesktop.Secret.Item.Attributes").value<QDBusArgument>());
            const auto secret = qdbus_cast<TDovSecret>(args.at(1).value<QDBusArgument>());
            QString path;
            // An item with equal attributes keeps its path and gets the new secret, so writing
            // "Sales" twice leaves one item for it.
            for (const auto &[itemPath, item] : Items)
                if (item.Attributes == attributes)
                    path = itemPath;
            if (path.isEmpty())
                path = QStringLiteral("/org/freedesktop/secrets/collection/login/%1")
                           .arg(Items.size() + 1);
            Items[path] = {attributes, secret.Value};
            return Message.createReply({QVariant::fromValue(QDBusObjectPath(path)),
                                        QVariant::fromValue(QDBusObjectPath("/"))});
        }
        if (member == "GetSecret") {
            const TDovSecret secret{
                QDBusObjectPath("/s/1"), {}, Items.at(Message.path()).Secret, "text/plain"};
            return Message.createReply({QVariant::fromValue(secret)});
        }
        if (member == "Delete") {
            // Erasing a path that is not there does nothing, and the reply is the same: "/" for no
            // prompt.
            Items.erase(Message.path());
            return Message.createReply({QVariant::fromValue(QDBusObjectPath("/"))});
        }
        return Message.createErrorReply("org.freedesktop.DBus.Error.UnknownMethod", member);
    }
};

// A bus daemon of the test's own, the fake service on it in a thread of its
// own (the store's calls block the test's thread), stopped at the end.
class SecretService : public testing::Test
{
protected:
    // The order matters: the daemon has to print its address before anything can connect, and the
    // object is registered before the service name, so a caller who finds the name finds the
    // object too.
    void SetUp() override
    {
        RegisterSecretServiceTypes();
        // With --nofork the daemon stays the child process that TearDown kills; --print-address
        // writes the address to its output, where it is read below.
        FDaemon.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
        ASSERT_TRUE(FDaemon.waitForStarted()) << "dbus-daemon did not start";
        ASSERT_TRUE(FDaemon.waitForReadyRead(10000));
        FAddress = QString::fromUtf8(FDaemon.readLine()).trimmed();
        QDBusConnection service = QDBusConnection::connectToBus(FAddress, "service");
        ASSERT_TRUE(service.isConnected());
        // SubPath lets this one object answer for the collection and item paths below the service
        // path as well.
        ASSERT_TRUE(
            service.registerVirtualObject(SSecretServicePath, &FService, QDBusConnection::SubPath));
        ASSERT_TRUE(service.registerService(SSecretServiceName));
        FThread.start();
        // An object can only be moved from the thread it lives in, here the test's. From then on
        // FThread's event loop handles its messages.
        FService.moveToThread(&FThread);
    }
    // The connections go first, so no new message reaches the service while its thread is ending.
    // The thread must have ended before the members are destroyed, since destroying a running
    // QThread aborts the program.
    void TearDown() override
    {
        QDBusConnection::disconnectFromBus("service");
        QDBusConnection::disconnectFromBus("client");
        FThread.quit();
        FThread.wait();
        FDaemon.kill();
        FDaemon.waitForFinished();
    }
    // Connecting again under a name in use gives the same connection, so the calls within one test
    // share it.
    QDBusConnection Client() { return QDBusConnection::connectToBus(FAddress, "client"); }

    QProcess FDaemon;
    QString FAddress;
    QThread FThread;
    TFakeSecretService FService;
};

TEST_F(SecretService, KeepsReplacesAndRemovesPasswords)
{
    ASSERT_TRUE(TDovSecretServiceStore::Available(Client()));
    TDovSecretServiceStore store(Client());
    // A password never written reads as empty, without an error.
    EXPECT_EQ(store.Read("Sales"), "");
    // The password has a letter outside ASCII and a "|", the character that separates the fields
    // of a line in the connection list.
    store.Write("Sales", "s3cr\u00e9t|x");
    store.Write("Stock", "other");
    EXPECT_EQ(store.Read("Sales"), "s3cr\u00e9t|x");
    store.Write("Sales", "new");
    EXPECT_EQ(store.Read("Sales"), "new");
    EXPECT_EQ(FService.Items.size(), 2u);
    // The map is ordered by path, so the first item is the one made first, for "Sales".
    const TFakeSecretService::TItem &item = FService.Items.begin()->second;
    EXPECT_EQ(item.Attributes.value("application"), "DovOrvane");
    // Writing an empty password deletes the item, so the count falls from 2 to 1.
    store.Write("Sales", "");
    EXPECT_EQ(store.Read("Sales"), "");
    EXPECT_EQ(store.Read("Stock"), "other");
    EXPECT_EQ(FService.Items.size(), 1u);
}

TEST_F(SecretService, LockedItemsAreAnError)
{
    TDovSecretServiceStore store(Client());
    store.Write("Sales", "pw");
    FService.Locked = true;
    EXPECT_EQ(ErrorOf([&] { store.Read("Sales"); }),
              "The desktop's secret store is locked: unlock it and try again");
}

TEST_F(SecretService, ALockedStoreLeavesTheConnectionsWithoutPasswordsAndWritesTheList)
{
    TProfileFolder folder;
    folder.WriteDatabases({"Sales=*IB\\FB|/db/s.fdb|Firebird|\"User_Name=SYSDBA\",Password=|2||",
                           "Stock=*IB\\FB|/db/t.fdb|Firebird|\"User_Name=SYSDBA\",Password=|3||"});
    TDovSecretServiceStore store(Client());
    // The key takes the 2 from the Sales line. Without this item the fake would answer a search
    // with two empty lists, and nothing would show as locked.
    store.Write("2.Password", "sales pw");
    FService.Locked = true;
    TDovDatabases &list = DatabaseDescriptions();
    // The list is reached by reference and outlives the test, so it is cleared before and after.
    list.Clear();
    QString failure;
    // The locked store is reported in the returned text, not thrown, and both connections are
    // still loaded.
    EXPECT_NO_THROW(failure = list.LoadFromProfile(&folder.Profile, &store));
    EXPECT_EQ(failure, SSecretServiceLocked);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(0)->Params()->Values("Password"), "");

    // A password typed since cannot be kept either; the list is written all the same.
    list.Items(1)->Params()->SetValue("Password", "typed");
    list.Delete(0);
    EXPECT_NO_THROW(failure = list.SaveToProfile(&folder.Profile, &store));
    EXPECT_EQ(failure, SSecretServiceLocked);
    const QString written = folder.Databases();
    EXPECT_TRUE(written.startsWith("Stock=") && written.contains("/db/t.fdb"))
        << written.toStdString();
    EXPECT_FALSE(written.contains("Sales")) << written.toStdString();
    // The password that could not be kept must not end up in the list as plain text.
    EXPECT_FALSE(written.contains("typed")) << written.toStdString();
    list.Clear();
}

// The program's store is made when a password is first read or written,
// once.
TEST(PasswordStore, ADeferredStoreIsMadeWhenFirstUsed)
{
    QTemporaryDir folder;
    const QString file = folder.filePath("DovOrvane.passwords");
    int made = 0;
    TDovDeferredPasswordStore store([&] {
        ++made;
        return std::make_unique<TDovFilePasswordStore>(file);
    });
    EXPECT_EQ(made, 0);
    store.Write("Sales", "pw");
    EXPECT_EQ(store.Read("Sales"), "pw");
    EXPECT_EQ(made, 1);
    // A second store on the same file sees the password, so the deferred store passed the write on
    // to the one it made.
    EXPECT_EQ(TDovFilePasswordStore(file).Read("Sales"), "pw");
}

TEST(PasswordStore, FallsBackToTheOwnerOnlyFile)
{
    QTemporaryDir folder;
    const QString settings = folder.filePath("DovOrvane.ini");
    // No session bus here: the environment names none.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + folder.filePath("nobus").toUtf8());
    std::unique_ptr<TDovPasswordStore> store = CreatePasswordStore(settings);
    ASSERT_TRUE(dynamic_cast<TDovFilePasswordStore *>(store.get()));
    store->Write("Sales", "pw");
    EXPECT_EQ(store->Read("Sales"), "pw");
    const QFile file(TDovFilePasswordStore::FileNameBeside(settings));
    // Only the read bits of group and others are tested; masking them out must leave nothing.
    EXPECT_EQ(file.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

} // namespace
