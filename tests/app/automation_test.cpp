// The automation object on a session bus of the tests' own: the program's
// window and document here, a client in a process of its own speaking plain
// QtDBus (tests/app/probe/automationclient.cpp).
#include "apptest.h"
#include "tests/support/shopschema.h"
#include "tests/support/testpaths.h"

#include "app/automation/automationserver.h"
#include "app/automation/dbusvalue.h"
#include "app/automation/diagrameditor3.h"
#include "app/document/automationclient.h"
#include "app/document/document.h"
#include "app/shell/mainwindow.h"

#include "data/adapter/adapterinterface.h"
#include "data/connections/databasedescription.h"
#include "data/connections/databases.h"
#include "data/memory/dovdataset.h"
#include "diagram/document/diagram.h"
#include "rtl/data/dataset.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaroutines.h"

#include <QAction>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <climits>

namespace {

// The name under which QtDBus keeps the tests' connection in this process, not a service name on
// the bus. QDBusConnection(BusName) yields that same connection wherever it is written, once
// BusAddress() has opened it.
const QString BusName = QStringLiteral("orvane-automation-tests");

// Starts a bus daemon of the tests' own in that environment: its address.
QString StartBus(QProcess &Daemon, const QProcessEnvironment &Environment)
{
    // With --nofork the daemon stays the direct child of this QProcess, so StopBus can end it.
    // --print-address=1 writes the address to standard output, where the first line is read.
    Daemon.setProcessEnvironment(Environment);
    Daemon.start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--session"), QStringLiteral("--nofork"),
                  QStringLiteral("--print-address=1")});
    // A daemon that prints nothing within 10 seconds gives an empty address, which the fixture's
    // constructor reports as a failure.
    return Daemon.waitForReadyRead(10000) ? QString::fromUtf8(Daemon.readLine()).trimmed()
                                          : QString();
}

void StopBus(QProcess &Daemon)
{
    // The daemon is asked to end first and killed only after 5 seconds. The last wait lets the
    // process finish before its QProcess is destroyed.
    Daemon.terminate();
    if (!Daemon.waitForFinished(5000))
        Daemon.kill();
    Daemon.waitForFinished();
}

// The bus of the tests, for the whole test program; it goes with the
// application object.
QString BusAddress()
{
    // Started on the first call and shared by the later ones. Both are static, so the post
    // routine, a plain function without captures, can still reach the daemon.
    static QProcess *daemon = nullptr;
    static QString address;
    if (!daemon) {
        daemon = new QProcess();
        address = StartBus(*daemon, QProcessEnvironment::systemEnvironment());
        QDBusConnection::connectToBus(address, BusName);
        // Runs while the application object is being destroyed. The connection is given up before
        // the daemon at its other end is stopped.
        qAddPostRoutine([] {
            QDBusConnection::disconnectFromBus(BusName);
            StopBus(*daemon);
            delete daemon;
        });
    }
    return address;
}

// A file that cannot be opened reads as empty, so a comparison with expected text fails instead of
// the read itself.
QByteArray ReadFile(const QString &Name)
{
    QFile file(Name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString &Name, const QByteArray &Bytes)
{
    // The file is closed when this object goes, so the bytes are written out before a client
    // process is told to read them. A failed open ends only this function, not the calling test.
    QFile file(Name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Bytes);
}

// A client process, driven line by line.
class TClientProcess
{
public:
    explicit TClientProcess(const QString &TakenSchema)
    {
        // The client finds the tests' bus through the usual session bus variable. Calling
        // BusAddress() here also starts the daemon if no test has done so yet.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), BusAddress());
        environment.insert(QStringLiteral("ORVANE_TAKEN_SCHEMA"), TakenSchema);
        FProcess.setProcessEnvironment(environment);
        // Error output goes straight to that of the test program, which leaves standard output to
        // the lines that Read() collects.
        FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FProcess.start(TestPaths::Built("AutomationClient"), {});
        EXPECT_TRUE(FProcess.waitForStarted());
    }
    // The program's bus is served while the client ends.
    ~TClientProcess()
    {
        // Closing the channel gives the client the end of its input. Finished() then allows it 10
        // seconds, and a client still running after that is killed so that the last wait can end.
        FProcess.closeWriteChannel();
        if (!Finished())
            FProcess.kill();
        FProcess.waitForFinished();
    }

    // Sends a command and waits, serving the program's bus meanwhile, for
    // its answer line.
    QString Send(const QString &Command)
    {
        FProcess.write((Command + QLatin1Char('\n')).toUtf8());
        // Stays empty if no answer comes within 20 seconds, so the caller's comparison with "ok"
        // fails; that is why the result of the wait can be ignored.
        QString answer;
        (void)QTest::qWaitFor(
            [&] {
                Read();
                // Event lines may arrive before the answer and are left in place for Event(). With
                // "event Save" and "ok" waiting, "ok" is returned and "event Save" stays.
                for (qsizetype i = 0; i < FLines.size(); ++i)
                    if (!FLines[i].startsWith(QLatin1String("event "))) {
                        answer = FLines.takeAt(i);
                        return true;
                    }
                return false;
            },
            20000);
        return answer;
    }
    // Waits for an event line ("event Save") and takes it.
    bool Event(const QString &Line)
    {
        // The order among events does not matter, and only one matching line is taken: an event
        // reported twice satisfies two calls. Answer lines are left alone.
        return QTest::qWaitFor(
            [&] {
                Read();
                return FLines.removeOne(QStringLiteral("event ") + Line);
            },
            20000);
    }
    const QStringList &Lines()
    {
        // Does not wait: only what the event loop has already brought in from the process is
        // added. Checking that an event is absent therefore makes sense only after waiting for a
        // later one.
        Read();
        return FLines;
    }
    bool Finished()
    {
        // qWaitFor keeps the event loop running, so calls the client makes on its way out are
        // still answered. QProcess::waitForFinished would block this thread instead.
        return QTest::qWaitFor([this] { return FProcess.state() == QProcess::NotRunning; }, 10000);
    }

private:
    void Read()
    {
        // Only whole lines are taken; a line that has arrived in part waits for the next call.
        while (FProcess.canReadLine())
            FLines << QString::fromUtf8(FProcess.readLine()).trimmed();
    }

    QProcess FProcess;
    // Lines received and not yet taken, answers and events mixed in the order of their arrival.
    QStringList FLines;
};

struct TAutomation : ::testing::Test
{
    // The order of the members matters: the module uses the profile, the window uses the module,
    // and the paths below are built from the temporary folder. Destruction runs the other way
    // round.
    TTestProfile Test;
    std::unique_ptr<TdmSchema> Module =
        std::make_unique<TdmSchema>(Test.Profile.get(), Test.Passwords());
    std::unique_ptr<TfrmSchemaEditor> Window;
    // Not owned here. It stays null if StartAutomation returns no object, which some tests check
    // before they go on.
    TDovDiagramEditor3 *Editor = nullptr;
    QStringList Shown;
    const QString ModulePath = Test.Path(QStringLiteral("Shop.dsd"));
    const QString Taken = Test.Path(QStringLiteral("taken.dbs"));

    TAutomation()
    {
        // Each question the module asks is answered with No, so no message box holds up a test,
        // and saving over a partly read document is declined.
        Module->OnAsk = [](QMessageBox::Icon, const QString &, QMessageBox::StandardButtons) {
            return QMessageBox::No;
        };
        Window = std::make_unique<TfrmSchemaEditor>(Module.get(), QStringList());
        // This must come before QDBusConnection(BusName) below, since the call opens the
        // connection of that name.
        EXPECT_FALSE(BusAddress().isEmpty());
        Editor = StartAutomation(Window.get(), Module.get(),
                                 {QStringLiteral("DovOrvane"), QStringLiteral("-automation")},
                                 QDBusConnection(BusName));
        // Error texts are collected in Shown instead of being displayed, so tests can compare them
        // with what the client was told.
        if (Editor)
            Editor->OnShowError = [this](const QString &Text) { Shown << Text; };
        Window->show();
    }
    ~TAutomation() override
    {
        // The window goes while the module still exists. The list of descriptions is shared by the
        // whole test program, so it is emptied to keep one test's connections out of the next.
        Window.reset();
        DatabaseDescriptions().Clear();
    }

    // The shop schema as a client hands it over.
    QString ShopFile()
    {
        TDatabaseSchema shop;
        BuildShop(shop);
        const QString name = Test.Path(QStringLiteral("handed.dbs"));
        WriteFile(name, shop.SaveToString());
        return name;
    }

    // A client attached with its schema handed over and one connection.
    std::unique_ptr<TClientProcess> AttachedClient()
    {
        // Attaching comes first, because a client that is not attached is refused. The connection
        // gets the ID 7, by which Execute, Verb and the tests look it up.
        auto client = std::make_unique<TClientProcess>(Taken);
        EXPECT_EQ(client->Send(QStringLiteral("attach")), QStringLiteral("ok"));
        EXPECT_EQ(
            client->Send(QStringLiteral("setschema ") + ShopFile() + QLatin1Char(' ') + ModulePath),
            QStringLiteral("ok"));
        EXPECT_EQ(client->Send(QStringLiteral("adddatabase 7 Orders BDE\\ODBC SQLite DSN=orders")),
                  QStringLiteral("ok"));
        return client;
    }

    // Runs a statement on the client's connection: the text of the first
    // field of the result, or the error.
    QString Execute(const QString &SQL)
    {
        // Looked up afresh on each call, since refreshing or detaching can take the entry away.
        TDovDatabaseDescription *entry = Module->FindDatabaseByID(7);
        if (!entry)
            return QStringLiteral("no connection");
        try {
            std::unique_ptr<TDataSet> result;
            entry->ExecuteSQL(SQL, &result);
            // A statement that yields no result set gives an empty text, while a failure gives the
            // message of the exception, so tests can compare either as a string.
            return result ? result->Fields(0)->AsString() : QString();
        } catch (const Exception &error) {
            return error.Message();
        }
    }

    // Sends a database command to the client as the connection entries do:
    // the text of its answer, or the error.
    QString Verb(int Command)
    {
        // A fresh record for each command, so a value left from an earlier answer cannot be
        // mistaken for the new one on this side.
        TDovCommandData data;
        try {
            DatabaseDescriptions().FireDatabaseVerb(7, Command, data);
            return VarToStr(data.Value);
        } catch (const Exception &error) {
            return error.Message();
        }
    }

    bool Visible(const char *Command) const
    {
        return Window->FindCommand(QLatin1String(Command))->isVisible();
    }
};

} // namespace

// Follows one client from handing over its schema through saving, a statement and a refused close
// to detaching. The steps build on each other: the save must be reported and its event taken
// before the export can be shown to cause none.
TEST_F(TAutomation, AClientEditsItsSchemaAndTheWindowClosesOnceItHasGone)
{
    ASSERT_TRUE(Editor);
    auto client = AttachedClient();
    EXPECT_TRUE(Module->DatabaseSchema()->GetTableDefs()->Find(QStringLiteral("CUSTOMERS")));
    EXPECT_EQ(Module->DocumentFileName(), ModulePath);
    EXPECT_FALSE(Module->IsNewSchema());
    // Called by hand so that the commands reflect the attached client before they are checked, as
    // again after the client has detached.
    Window->UpdateStatus();
    for (const char *command : {"actFileNew", "actFileOpen", "actSaveAs"})
        EXPECT_FALSE(Visible(command)) << command;
    EXPECT_FALSE(Window->ReopenMenu()->menuAction()->isVisible());
    const QList<QAction *> ownFiles = {Window->FindCommand(QStringLiteral("actFileNew")),
                                       Window->FindCommand(QStringLiteral("actFileOpen"))};
    // Counts the visible tool buttons that stand for New or Open. They are checked apart from the
    // actions, because a button can stay on screen although its default action is hidden.
    const auto shown = [&] {
        int count = 0;
        for (const QToolButton *button : Window->findChildren<QToolButton *>())
            count += ownFiles.contains(button->defaultAction()) && button->isVisible() ? 1 : 0;
        return count;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == 0; }, 5000));
    // Leaves a picture only when the variable names a folder; no check depends on it.
    if (const QString folder = qEnvironmentVariable("ORVANE_GRAB_DIR"); !folder.isEmpty())
        Window->grab().save(folder + QStringLiteral("/automation-attached.png"));

    // The user edits and saves: the client is told and takes the schema back.
    Module->DatabaseSchema()->SetDescription(QStringLiteral("edited in the program"));
    Module->SetModified();
    Window->FindCommand(QStringLiteral("actSave"))->trigger();
    // Fatal, because the files compared below are complete only after these events: the client
    // fills Taken in its own process and reports it with "event Taken".
    ASSERT_TRUE(client->Event(QStringLiteral("Save")));
    ASSERT_TRUE(client->Event(QStringLiteral("Taken")));
    // The saved file is read into a fresh schema, so the description must come from the disk and
    // not from the module in memory. The diagram needs its document set before it loads.
    TDatabaseSchema saved;
    TDiagram diagram;
    diagram.SetDocument(&saved);
    diagram.LoadFromFile(ModulePath);
    EXPECT_EQ(saved.GetDescription(), QStringLiteral("edited in the program"));
    EXPECT_EQ(ReadFile(Taken), saved.SaveToString());
    // The client's document is not offered among the user's recent files.
    EXPECT_FALSE(Window->RecentFiles().Files().contains(ModulePath));

    // A statement on the client's connection is answered by the client.
    EXPECT_EQ(client->Send(QStringLiteral("answer packet")), QStringLiteral("ok"));
    EXPECT_EQ(Execute(QStringLiteral("select count(*) from ORDERS")),
              QStringLiteral("select count(*) from ORDERS"));
    // The event names the connection ID 7, the command number 5 and the statement that was passed
    // on.
    EXPECT_TRUE(client->Event(QStringLiteral("DatabaseVerb 7 5 select count(*) from ORDERS")));

    // An export is no save of the client's document; closing the window is
    // the client's to decide.
    Module->SaveToFile(Test.Path(QStringLiteral("copy.dsd")), true);
    // The close is refused and passed to the client as an event; the window stays until the client
    // detaches.
    EXPECT_FALSE(Window->close());
    EXPECT_TRUE(client->Event(QStringLiteral("Close")));
    // Conclusive because the Close event has already arrived: a Save event from the export would
    // have been reported before it, and the one from the real save was taken above.
    EXPECT_FALSE(client->Lines().contains(QStringLiteral("event Save")));
    EXPECT_TRUE(Window->isVisible());

    EXPECT_EQ(client->Send(QStringLiteral("detach")), QStringLiteral("ok"));
    // The window closes by itself some time after the detach call has been answered, hence the
    // wait.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !Window->isVisible(); }, 10000));
    EXPECT_EQ(Module->AutomationObject(), nullptr);
    // The client's connection leaves the module together with the client.
    EXPECT_EQ(Module->FindDatabaseByID(7), nullptr);
    Window->UpdateStatus();
    EXPECT_TRUE(Visible("actFileOpen"));
}

// The order of the cases matters: the one without an answer comes last, when the answers to two
// earlier commands could still be lying about. Code 0 yields the plain text, while code 7 turns
// "bad" into "Error: 7. bad".
TEST_F(TAutomation, ADatabaseCommandTakesOnlyTheAnswerGivenToIt)
{
    ASSERT_TRUE(Editor);
    auto client = AttachedClient();
    // In milliseconds; the message for the unanswered command gives the same limit in seconds,
    // 0.5. The short limit also keeps that case quick.
    Editor->SetVerbTimeout(500);
    const QList<std::pair<QString, QString>> cases = {
        {QStringLiteral("answer text 0 fine"), QStringLiteral("fine")},
        {QStringLiteral("answer text 7 bad"), QStringLiteral("Error: 7. bad")},
        // The answer before is not taken for this one.
        {QStringLiteral("answer none"), SVerbNotAnswered.arg(adcGetVersion).arg(0.5)},
    };
    for (const auto &[answer, expected] : cases) {
        EXPECT_EQ(client->Send(answer), QStringLiteral("ok"));
        EXPECT_EQ(Verb(adcGetVersion), expected) << answer.toStdString();
        // Confirms that the command reached the client even when it gave no answer. 3 is the
        // command number, and (qv) is the D-Bus signature of a structure holding an unsigned
        // 16-bit number and a variant.
        EXPECT_TRUE(client->Event(QStringLiteral("DatabaseVerb 7 3 structure:(qv)")));
    }
}

// The client ends its process on receiving a command, without detaching. The program has to notice
// this from the bus, both to release the waiting statement and to close the window.
TEST_F(TAutomation, AClientThatDiesNeitherHoldsACommandNorTheWindow)
{
    auto client = AttachedClient();
    EXPECT_EQ(client->Send(QStringLiteral("answer exit")), QStringLiteral("ok"));
    // The command fails as the client goes, long before its time limit.
    EXPECT_EQ(Execute(QStringLiteral("select 1")), SVerbClientGone.arg(5));
    EXPECT_TRUE(client->Finished());
    EXPECT_TRUE(QTest::qWaitFor([this] { return !Window->isVisible(); }, 10000));
    EXPECT_EQ(Module->AutomationObject(), nullptr);
}

TEST_F(TAutomation, ASchemaThatCannotBeReadIsRefusedAndShown)
{
    TClientProcess client(Taken);
    EXPECT_EQ(client.Send(QStringLiteral("attach")), QStringLiteral("ok"));
    const QString bad = Test.Path(QStringLiteral("bad.dbs"));
    WriteFile(bad, "not a schema");
    const QString answer =
        client.Send(QStringLiteral("setschema ") + bad + QLatin1Char(' ') + ModulePath);
    // Fatal, like the next check, because Shown.first() must not be called on an empty list.
    ASSERT_TRUE(answer.startsWith(QLatin1String("error "))) << answer.toStdString();
    ASSERT_EQ(Shown.size(), 1);
    // The client is told the same words that the program shows.
    EXPECT_EQ(answer, QStringLiteral("error ") + Shown.first());
    // The document stays usable: empty, with the client's name, and marked
    // as read in part, so that it is not saved over the client's file
    // unasked.
    EXPECT_EQ(Module->DatabaseSchema()->GetTableDefs()->Count(), 0);
    EXPECT_EQ(Module->DocumentFileName(), ModulePath);
    EXPECT_TRUE(Module->PartlyLoaded());
}

// A damaged diagram file under the client's module path reads as it does when
// the user opens it: the same words, the schema handed over kept, and the
// file not saved over unasked.
TEST_F(TAutomation, ADamagedDiagramFileIsShownAsWhenOpenedAndKept)
{
    TClientProcess client(Taken);
    EXPECT_EQ(client.Send(QStringLiteral("attach")), QStringLiteral("ok"));
    // The file has to be in place before the schema is handed over, because the diagram is read
    // from the module path during that call.
    WriteFile(ModulePath, "not a diagram document");
    const QString answer =
        client.Send(QStringLiteral("setschema ") + ShopFile() + QLatin1Char(' ') + ModulePath);
    ASSERT_EQ(Shown.size(), 1);
    // The client reads the first line of the message.
    EXPECT_EQ(answer,
              QStringLiteral("error ") + Shown.first().section(QLatin1Char('\n'), 0, 0).trimmed());
    // The tables come from the schema text handed over, so a diagram that cannot be read does not
    // cost the client its schema.
    EXPECT_TRUE(Module->DatabaseSchema()->GetTableDefs()->Find(QStringLiteral("CUSTOMERS")));
    EXPECT_EQ(Module->DocumentFileName(), ModulePath);
    EXPECT_TRUE(Module->PartlyLoaded());
    EXPECT_TRUE(Module->Modified());
    // Saving over a partly read document asks first; the fixture answers No, and the save ends in
    // EAbort. The check after it shows that the bytes on disk are unchanged.
    EXPECT_THROW(Module->SaveToFile(ModulePath, false), EAbort);
    EXPECT_EQ(ReadFile(ModulePath), QByteArray("not a diagram document"));

    // Stays empty if opening the file raises nothing, in which case the comparison below fails.
    QString opened;
    try {
        Module->OpenSchema(ModulePath);
    } catch (const Exception &error) {
        opened = error.Message();
    }
    EXPECT_EQ(Shown.first(), opened);
}

TEST_F(TAutomation, OnlyTheAttachedClientIsServed)
{
    auto client = AttachedClient();
    // A second process, and so a second sender on the bus: requests are told apart by who sends
    // them.
    TClientProcess other(Taken);
    EXPECT_EQ(other.Send(QStringLiteral("attach")), QStringLiteral("error ") + SClientAttached);
    EXPECT_EQ(other.Send(QStringLiteral("getschema ") + Taken),
              QStringLiteral("error ") + SNotAttachedClient);
    // Asking for the version needs no attachment, so the second client gets its answer although
    // its other two requests are refused.
    EXPECT_EQ(other.Send(QStringLiteral("libversion")), QStringLiteral("ok 329"));
    // The refused client has not disturbed the first one, which still receives the program's
    // current schema text.
    EXPECT_EQ(client->Send(QStringLiteral("getschema ") + Taken), QStringLiteral("ok"));
    EXPECT_EQ(ReadFile(Taken), Module->GetSchemaText());
}

TEST_F(TAutomation, RefreshingTheConnectionsAsksTheClientAgain)
{
    auto client = AttachedClient();
    // Opening the list of connections makes the program ask its client for them again.
    Window->FindCommand(QStringLiteral("actDatabaseConnections"))->trigger();
    EXPECT_TRUE(client->Event(QStringLiteral("EnumDatabases")));
    // The client adds its connection again, once.
    EXPECT_TRUE(QTest::qWaitFor([this] { return Module->FindDatabaseByID(7) != nullptr; }, 10000));
    // Showing the window asks once more; an answer to both comes late.
    QTest::qWait(300);
    // Counts entries instead of looking for ID 7, because a lookup would also succeed if the
    // client's connection had been added twice.
    int external = 0;
    for (int i = 0; i < DatabaseDescriptions().Count(); ++i)
        external += DatabaseDescriptions().Items(i)->IsExternal() ? 1 : 0;
    EXPECT_EQ(external, 1);
    // A client that adds nothing when asked leaves none.
    EXPECT_EQ(client->Send(QStringLiteral("forget")), QStringLiteral("ok"));
    // Asks the client directly, without the window. The entry added earlier must go even though
    // the client now adds nothing in its place.
    Module->RefreshClientDatabases();
    EXPECT_TRUE(client->Event(QStringLiteral("EnumDatabases")));
    EXPECT_EQ(Module->FindDatabaseByID(7), nullptr);
}

TEST_F(TAutomation, ShowDesignerBringsTheWindowUp)
{
    auto client = AttachedClient();
    Window->showMinimized();
    EXPECT_EQ(client->Send(QStringLiteral("showdesigner")), QStringLiteral("ok"));
    // The window state may change only after the call has been answered, so it is awaited.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !Window->isMinimized(); }, 10000));
    EXPECT_TRUE(Window->isVisible());
}

TEST(AutomationStart, AProgramStartedNormallyOffersNothing)
{
    TTestProfile test;
    TdmSchema module(test.Profile.get(), test.Passwords());
    TfrmSchemaEditor window(&module, QStringList());
    // Called for its effect: it starts the bus and opens the connection that the next line refers
    // to by name.
    BusAddress();
    const QDBusConnection bus(BusName);
    // The same call as in the fixture but without the -automation switch, so no object is returned
    // and the service name stays unclaimed.
    EXPECT_EQ(StartAutomation(&window, &module, {QStringLiteral("DovOrvane")}, bus), nullptr);
    EXPECT_FALSE(bus.interface()->isServiceRegistered(SAutomationService));
}

// A program started normally, not for automation, whose connections keep no
// password, never connects to the session bus: its window shows without
// waiting for the bus.
TEST(ProgramStart, ANormalStartLeavesTheSessionBusAlone)
{
    const QString address = BusAddress();
    // Points this process at the tests' bus, so that a connection to the session bus would show up
    // there. The variable remains set for the rest of the test program.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    const QDBusConnection bus(BusName);
    const QStringList before = bus.interface()->registeredServiceNames().value();
    TTestProfile test;
    // No password store is passed, unlike in the other tests, so the module's own way of keeping
    // passwords is part of what is tested.
    TdmSchema module(test.Profile.get());
    TfrmSchemaEditor window(&module, {QStringLiteral("DovOrvane")});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The list also holds the unique names that the bus gives to each connection, such as ":1.5",
    // so merely connecting would change it, even without claiming a service name.
    EXPECT_EQ(bus.interface()->registeredServiceNames().value(), before);
}

namespace {

// Takes a variant off the bus and sends it back; a value it cannot take is
// answered with the error.
class TEcho : public QDBusVirtualObject
{
public:
    QString introspect(const QString &) const override { return QString(); }
    bool handleMessage(const QDBusMessage &Message, const QDBusConnection &Connection) override
    {
        try {
            // A message without arguments yields an invalid value here instead of reading past the
            // end of the list.
            const TVariant value =
                VariantFromBus(qdbus_cast<QDBusVariant>(Message.arguments().value(0)));
            Connection.send(Message.createReply(QVariant::fromValue(VariantToBus(value))));
        } catch (const Exception &error) {
            // The exception is turned into a reply at this point, as it must not pass into QtDBus.
            // Its text travels with the reply, and the test of array bounds compares it.
            Connection.send(Message.createErrorReply(QDBusError::Failed, error.Message()));
        }
        // True tells QtDBus that the message has been dealt with; on false it would send an error
        // reply of its own.
        return true;
    }
};

// An echo object on a connection of its own, so that every value is written
// and read by the bus.
struct TEchoing
{
    // Both members exist before this body runs, although they are declared further down, so the
    // address of Echo is valid.
    TEchoing() { EXPECT_TRUE(Connection.registerVirtualObject(QStringLiteral("/Echo"), &Echo)); }
    ~TEchoing()
    {
        // Done before the members are destroyed, so that no message can reach an Echo that has
        // gone.
        Connection.unregisterObject(QStringLiteral("/Echo"));
        QDBusConnection::disconnectFromBus(QStringLiteral("orvane-echo"));
    }
    QDBusMessage Send(const QDBusVariant &Value) const
    {
        // Addressed by the unique name of the echo's connection, so no service name has to be
        // claimed.
        QDBusMessage call = QDBusMessage::createMethodCall(
            Connection.baseService(), QStringLiteral("/Echo"), QStringLiteral("org.dovorvane.Echo"),
            QStringLiteral("Echo"));
        call << QVariant::fromValue(Value);
        // Caller and echo live in the same thread. BlockWithGui runs an event loop while waiting,
        // which lets handleMessage answer; a plain blocking call would wait for a reply that this
        // thread could not give.
        return QDBusConnection(BusName).call(call, QDBus::BlockWithGui, 10000);
    }

    QDBusConnection Connection =
        QDBusConnection::connectToBus(BusAddress(), QStringLiteral("orvane-echo"));
    TEcho Echo;
};

// An array as a client may write it: bounds and elements as given.
QDBusVariant BusArray(const QList<int> &Bounds, int Elements)
{
    // Written by hand instead of through VariantToBus, so that bounds and elements may contradict
    // each other. Bounds come in pairs of low and high, and the elements are numbered from 0, so
    // the value of an element tells its position.
    QDBusArgument argument;
    argument.beginStructure();
    argument << Bounds;
    // The element type is named explicitly so that an array without elements still has the
    // signature "av".
    argument.beginArray(QMetaType::fromType<QDBusVariant>());
    for (int i = 0; i < Elements; ++i)
        argument << QDBusVariant(i);
    argument.endArray();
    argument.endStructure();
    return QDBusVariant(QVariant::fromValue(argument));
}

} // namespace

TEST(AutomationValues, VariantsCrossTheBusWhole)
{
    // Two columns, 0 to 1, by four rows, 0 to 3. Only four of the eight cells are set, so
    // unassigned cells have to cross the bus as well.
    TVariant packet = VarArrayCreate({0, 1, 0, 3}, varVariant);
    packet.PutElement({0, 0}, TVariant(QStringLiteral("ID")));
    packet.PutElement({1, 0}, TVariant(QStringLiteral("NAME")));
    packet.PutElement({0, 3}, Null());
    packet.PutElement({1, 3}, TVariant::FromCurrency(12.5));
    // One value of each kind, among them an integer too large for 32 bits and an array of bytes
    // beside the array of variants.
    const QList<TVariant> values = {TVariant(),
                                    Null(),
                                    TVariant(QStringLiteral("text")),
                                    TVariant(true),
                                    TVariant(qint64(1) << 40),
                                    TVariant(2.5),
                                    TVariant::FromDate(45000.25),
                                    StrToVarArray("bytes"),
                                    packet};
    const TEchoing echoing;
    for (const TVariant &value : values) {
        const QDBusMessage reply = echoing.Send(VariantToBus(value));
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        const TVariant result =
            VariantFromBus(qdbus_cast<QDBusVariant>(reply.arguments().value(0)));
        // The array flag is masked out so that the basic types are compared; for arrays, the
        // dimensions and bounds are checked below.
        EXPECT_EQ(VarType(result) & ~varArray, VarType(value) & ~varArray)
            << VarTypeAsText(VarType(value)).toStdString();
        if (!VarIsArray(value)) {
            // Null is checked by its type alone.
            if (!VarIsNull(value)) {
                EXPECT_EQ(result, value) << VarToStr(value).toStdString();
            }
            continue;
        }
        ASSERT_EQ(VarArrayDimCount(result), VarArrayDimCount(value));
        // Dimensions are counted from 1 in these calls, not from 0.
        for (int d = 1; d <= VarArrayDimCount(value); ++d) {
            EXPECT_EQ(VarArrayLowBound(result, d), VarArrayLowBound(value, d));
            EXPECT_EQ(VarArrayHighBound(result, d), VarArrayHighBound(value, d));
        }
        // The cells below are addressed by two indexes, so only the packet goes on to them.
        if (VarArrayDimCount(value) != 2)
            continue;
        // A text, a Null and a currency cell: each element must keep its own type, so the currency
        // value may not come back as a plain floating-point number.
        for (const QList<int> &cell : {QList<int>{1, 0}, QList<int>{0, 3}, QList<int>{1, 3}}) {
            EXPECT_EQ(VarType(result.GetElement(cell)), VarType(value.GetElement(cell)));
        }
    }
    EXPECT_EQ(VarArrayToStr(StrToVarArray("bytes")), QByteArray("bytes"));
}

// A client's result packet gives the dataset its exact numbers whole: a BCD
// as the text it is sent in, currency to its last decimal.
TEST(AutomationValues, APacketKeepsItsExactNumbers)
{
    // 18 significant digits, more than a double can hold, so a conversion to floating point on the
    // way would show.
    const QString big = QStringLiteral("12345678901234.5678");
    // Currency is held here as a whole number of ten-thousandths: 9223372036854775807 stands for
    // 922337203685477.5807, the text expected below.
    const qint64 largestCurrency = std::numeric_limits<qint64>::max();
    TVariant packet = VarArrayCreate({0, 1, 0, 3}, varVariant);
    const struct
    {
        const char *Name;
        DB::TFieldType Type;
        TVariant Value;
    } columns[] = {
        {"N", DB::TFieldType::ftBCD, TVariant(big)},
        {"C", DB::TFieldType::ftCurrency, TVariant::FromCurrencyScaled(largestCurrency)}};
    // The first index is the column, the second the row. Rows 0 to 2 describe the column, starting
    // with its name and field type, and row 3 holds the first record's value.
    for (int c = 0; c < 2; ++c) {
        packet.PutElement({c, 0}, TVariant(QString::fromLatin1(columns[c].Name)));
        packet.PutElement({c, 1}, TVariant(int(columns[c].Type)));
        packet.PutElement({c, 2}, TVariant(4));
        packet.PutElement({c, 3}, columns[c].Value);
    }
    const TEchoing echoing;
    const QDBusMessage reply = echoing.Send(VariantToBus(packet));
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    TDovDataSet dataSet;
    dataSet.LoadResultPacket(VariantFromBus(qdbus_cast<QDBusVariant>(reply.arguments().value(0))),
                             false);
    // The text and the value are both compared, since a field could print correctly and still hold
    // a rounded number, or the reverse.
    EXPECT_EQ(dataSet.FieldByName("N")->AsString(), big);
    EXPECT_EQ(dataSet.FieldByName("N")->Value(), TVariant(big));
    EXPECT_EQ(dataSet.FieldByName("C")->AsString(), QStringLiteral("922337203685477.5807"));
    EXPECT_EQ(dataSet.FieldByName("C")->Value(), TVariant::FromCurrencyScaled(largestCurrency));
}

// Bounds that do not fit the elements given are refused, however far apart
// they lie; bounds at the ends of the integers serve as well as any.
TEST(AutomationValues, ArrayBoundsAreCheckedAgainstTheElements)
{
    const TEchoing echoing;
    const QString refused = SUnsupportedBusValue.arg(QStringLiteral("(aiav)"));
    // Several of these would pass if the element count wrapped round. INT_MIN to INT_MAX spans
    // 2^32 elements, as does 65536 by 65536, and both become 0 in 32 bits; four dimensions of 2^31
    // make 2^124, which is 0 in 64 bits. The last two have an odd number of bounds and none at
    // all.
    const struct
    {
        QList<int> Bounds;
        int Elements;
    } refusedCases[] = {
        {{INT_MIN, INT_MAX}, 0},
        {{INT_MIN, INT_MAX}, 1},
        {{-INT_MAX, INT_MAX}, 0},
        {{0, INT_MAX, 0, INT_MAX, 0, INT_MAX, 0, INT_MAX}, 1},
        {{0, 65535, 0, 65535}, 0},
        {{0, 1, 0}, 2},
        {{}, 0},
    };
    for (const auto &[bounds, elements] : refusedCases) {
        const QDBusMessage reply = echoing.Send(BusArray(bounds, elements));
        EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
        EXPECT_EQ(reply.errorMessage(), refused) << QDebug::toString(bounds).toStdString();
    }
    // The elements fit these bounds, but stepping an index beyond INT_MAX would overflow, so they
    // also test how the elements are walked through.
    for (const QList<int> &bounds : {QList<int>{INT_MAX, INT_MAX}, QList<int>{INT_MIN, INT_MIN},
                                     QList<int>{INT_MAX - 1, INT_MAX, 5, 5}}) {
        // A single pair here has equal bounds and so one element; the case with two pairs has 2 by
        // 1, which makes two.
        const int elements = bounds.size() == 2 ? 1 : 2;
        const QDBusMessage reply = echoing.Send(BusArray(bounds, elements));
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        const TVariant array = VariantFromBus(qdbus_cast<QDBusVariant>(reply.arguments().value(0)));
        ASSERT_EQ(VarArrayDimCount(array), bounds.size() / 2);
        // The last element stands at the high bounds.
        QList<int> last;
        // High bounds stand at the odd positions: INT_MAX - 1, INT_MAX, 5, 5 gives the index
        // INT_MAX, 5, where the second element, with the value 1, is expected.
        for (qsizetype d = 1; d < bounds.size(); d += 2)
            last << bounds[d];
        EXPECT_EQ(array.GetElement(last).ToInteger(), elements - 1);
    }
    // Arrays without elements: an empty dimension, wherever it stands.
    for (const QList<int> &bounds :
         {QList<int>{0, -1}, QList<int>{0, 99, 1, 0}, QList<int>{5, 4, -3, 3}}) {
        // A high bound one below the low one means no elements: 0 to 99 by 1 to 0 is 100 times 0,
        // and 5 to 4 by -3 to 3 is 0 times 7. Both agree with the 0 elements sent.
        const QDBusMessage reply = echoing.Send(BusArray(bounds, 0));
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        const TVariant array = VariantFromBus(qdbus_cast<QDBusVariant>(reply.arguments().value(0)));
        // The empty dimension still counts, so the array keeps its shape.
        EXPECT_EQ(VarArrayDimCount(array), bounds.size() / 2);
    }
}

TEST(AutomationRegistration, TheBusStartsARegisteredProgramForItsFirstCall)
{
    // Serves as the home of a made-up user and is removed with its contents at the end, so the
    // registration does not touch the real user's files.
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    // The program then needs no display, whether it is run directly or started by the bus.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const auto run = [&environment](const QString &Switch) {
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(TestPaths::Built("ProgramFolder") + QStringLiteral("/DovOrvane"), {Switch});
        // Gives -1 if the program does not start, crashes or runs for more than a minute, so these
        // cases cannot be taken for an exit code of 0.
        return program.waitForFinished(60000) && program.exitStatus() == QProcess::NormalExit
                   ? program.exitCode()
                   : -1;
    };
    // The path follows from XDG_DATA_HOME as set above; the bus looks for a user's service files
    // in dbus-1/services below it.
    const QString file =
        home.filePath(QStringLiteral("data/dbus-1/services/org.dovorvane.SchemaEditor.service"));
    // Fatal, because without the service file the bus would have nothing to start.
    ASSERT_EQ(run(QStringLiteral("-regserver")), 0);
    EXPECT_TRUE(ReadFile(file).contains("\" -Automation\n"));

    // A bus of that user's session starts the program for the first call.
    QProcess daemon;
    // The daemon gets the same environment, so it finds the service file in the temporary home,
    // and the program it starts inherits the other settings.
    const QString address = StartBus(daemon, environment);
    {
        // Kept in a scope of its own: QtDBus closes a connection only when the last object
        // referring to it has gone, so this one must end before disconnectFromBus below.
        QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("activation"));
        // The limit of 60 seconds leaves time for the first call, which includes starting the
        // program.
        const auto call = [&bus](const QString &Method) {
            return bus.call(QDBusMessage::createMethodCall(SAutomationService, SAutomationPath,
                                                           SAutomationInterface, Method),
                            QDBus::BlockWithGui, 60000);
        };
        // Nobody owns the service name yet, so this call makes the bus start the program and hold
        // the message until the name is claimed.
        const QDBusMessage version = call(QStringLiteral("GetLibVersion"));
        EXPECT_EQ(version.arguments().value(0).toInt(), 329)
            << version.errorMessage().toStdString();
        EXPECT_EQ(call(QStringLiteral("Attach")).type(), QDBusMessage::ReplyMessage);
        EXPECT_EQ(call(QStringLiteral("Detach")).type(), QDBusMessage::ReplyMessage);
        // Without its client the program ends.
        EXPECT_TRUE(QTest::qWaitFor(
            [&bus] { return !bus.interface()->isServiceRegistered(SAutomationService); }, 30000));
    }
    // The connection is dropped before its bus is stopped, in the same order as for the shared
    // bus.
    QDBusConnection::disconnectFromBus(QStringLiteral("activation"));
    StopBus(daemon);

    // Unregistering removes the service file again. It runs the program directly and needs no bus,
    // so the daemon may already be gone.
    EXPECT_EQ(run(QStringLiteral("-UnregServer")), 0);
    EXPECT_FALSE(QFile::exists(file));
}
