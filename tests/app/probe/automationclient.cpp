// An automation client of the schema editor for the tests, speaking the bus
// protocol with plain QtDBus (none of the program's code), in two ways:
//
//   automationclient
//     takes commands on standard input, one a line, and answers each with a
//     line "ok [text]" or "error <message>"; the events it is sent are
//     written as lines too ("event Save", "event DatabaseVerb <id> <verb>
//     <data>", ...). Commands: attach, detach, libversion, showdesigner,
//     setschema <file> <module path>, getschema <file>,
//     adddatabase <id> <name> <driver> <engine> <connection string>,
//     forget (adds no connection when asked again),
//     answer text <code> <text> | answer packet (the command's text in a
//     result packet) | answer none | answer exit (how database commands are
//     answered; exit ends the client on the spot), exit (ends without
//     detaching).
//     On Save it takes the schema back into the file given by the
//     environment's ORVANE_TAKEN_SCHEMA and writes "event Taken"; on
//     EnumDatabases it adds again the connections it added.
//
//   automationclient --run <program> <schema file>
//     starts the program for automation (on the screen of QT_QPA_PLATFORM)
//     with its settings in a folder of its own, checks the library version,
//     hands the schema over and takes it back twice (the second time byte
//     for byte what it handed over), brings the window up, detaches and
//     waits for the program to end by itself; exit code 0 when all of it
//     held, else 1 with the reason.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <cstdio>
#include <cstdlib>

namespace {

const QString Service = QStringLiteral("org.dovorvane.SchemaEditor");
const QString Path = QStringLiteral("/DovDiagramEditor3");
const QString Interface = QStringLiteral("org.dovorvane.SchemaEditor.DovDiagramEditor3");

void Say(const QString &Line)
{
    std::fputs(qPrintable(Line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

QString Reply(const QDBusMessage &Message, const QString &Text = QString())
{
    if (Message.type() == QDBusMessage::ErrorMessage)
        return QStringLiteral("error ") + Message.errorMessage();
    return Text.isEmpty() ? QStringLiteral("ok") : QStringLiteral("ok ") + Text;
}

QByteArray ReadFile(const QString &Name)
{
    QFile file(Name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A variant's value as a line: texts as they are, bytes by their count.
QString Describe(const QVariant &Value)
{
    if (Value.metaType() == QMetaType::fromType<QByteArray>())
        return QStringLiteral("bytes:%1").arg(Value.toByteArray().size());
    if (Value.metaType() == QMetaType::fromType<QDBusArgument>())
        return QStringLiteral("structure:") + Value.value<QDBusArgument>().currentSignature();
    return Value.toString();
}

// A result packet of one text column "ANSWER" with one row holding Text:
// the name, type and size rows, then the record.
QDBusVariant ResultPacket(const QString &Text)
{
    QDBusArgument packet;
    packet.beginStructure();
    packet << QList<int>{0, 0, 0, 3};
    packet.beginArray(QMetaType::fromType<QDBusVariant>());
    packet << QDBusVariant(QStringLiteral("ANSWER")) << QDBusVariant(1) << QDBusVariant(40)
           << QDBusVariant(Text);
    packet.endArray();
    packet.endStructure();
    return QDBusVariant(QVariant::fromValue(packet));
}

class TClient : public QObject, protected QDBusContext
{
    Q_OBJECT
public:
    explicit TClient(const QDBusConnection &Bus) : FBus(Bus)
    {
        for (const char *event : {"Save", "Close", "EnumDatabases", "Reload"})
            FBus.connect(Service, Path, Interface, QLatin1String(event), this, SLOT(OnEvent()));
        FBus.connect(Service, Path, Interface, QStringLiteral("DatabaseVerb"), this,
                     SLOT(OnDatabaseVerb(int, int, QDBusVariant)));
    }

    QDBusMessage Call(const QString &Method, const QList<QVariant> &Arguments = {})
    {
        QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, Method);
        call.setArguments(Arguments);
        return FBus.call(call, QDBus::Block, 120000);
    }

    QString Command(const QStringList &Words)
    {
        const QString verb = Words.value(0);
        if (verb == QLatin1String("attach") || verb == QLatin1String("detach") ||
            verb == QLatin1String("showdesigner"))
            return Reply(Call(verb == QLatin1String("attach")   ? QStringLiteral("Attach")
                              : verb == QLatin1String("detach") ? QStringLiteral("Detach")
                                                                : QStringLiteral("ShowDesigner")));
        if (verb == QLatin1String("libversion")) {
            const QDBusMessage reply = Call(QStringLiteral("GetLibVersion"));
            return Reply(reply, reply.arguments().value(0).toString());
        }
        if (verb == QLatin1String("setschema"))
            return Reply(Call(
                QStringLiteral("SetSchema"),
                {QVariant::fromValue(QDBusVariant(ReadFile(Words.value(1)))), Words.value(2)}));
        if (verb == QLatin1String("getschema"))
            return TakeSchema(Words.value(1));
        if (verb == QLatin1String("adddatabase")) {
            FDatabases.append(Words.mid(1));
            return AddDatabase(Words.mid(1));
        }
        if (verb == QLatin1String("forget")) {
            FDatabases.clear();
            return QStringLiteral("ok");
        }
        if (verb == QLatin1String("answer")) {
            FAnswer = Words.mid(1);
            return QStringLiteral("ok");
        }
        if (verb == QLatin1String("exit")) {
            std::fflush(stdout);
            std::_Exit(0);
        }
        return QStringLiteral("error unknown command ") + verb;
    }

    QString TakeSchema(const QString &FileName)
    {
        const QDBusMessage reply = Call(QStringLiteral("GetSchema"));
        if (reply.type() == QDBusMessage::ErrorMessage)
            return Reply(reply);
        const QVariant value = reply.arguments().value(0).value<QDBusVariant>().variant();
        QFile file(FileName);
        if (value.metaType() != QMetaType::fromType<QByteArray>() ||
            !file.open(QIODevice::WriteOnly) || file.write(value.toByteArray()) < 0)
            return QStringLiteral("error the schema did not come back as bytes");
        return QStringLiteral("ok");
    }

private slots:
    void OnEvent()
    {
        const QString name = message().member();
        Say(QStringLiteral("event ") + name);
        if (name == QLatin1String("Save") && qEnvironmentVariableIsSet("ORVANE_TAKEN_SCHEMA")) {
            const QString result = TakeSchema(qEnvironmentVariable("ORVANE_TAKEN_SCHEMA"));
            Say(result == QLatin1String("ok") ? QStringLiteral("event Taken") : result);
        }
        if (name == QLatin1String("EnumDatabases"))
            for (const QStringList &database : std::as_const(FDatabases))
                AddDatabase(database);
    }

    void OnDatabaseVerb(int DatabaseID, int Verb, const QDBusVariant &Data)
    {
        Say(QStringLiteral("event DatabaseVerb %1 %2 %3")
                .arg(DatabaseID)
                .arg(Verb)
                .arg(Describe(Data.variant())));
        const QString how = FAnswer.value(0);
        if (how == QLatin1String("none"))
            return;
        if (how == QLatin1String("exit"))
            std::_Exit(0);
        const QDBusVariant answer =
            how == QLatin1String("packet")
                ? ResultPacket(Data.variant().toString())
                : QDBusVariant(QStringList(FAnswer.mid(2)).join(QLatin1Char(' ')));
        const int code = how == QLatin1String("text") ? FAnswer.value(1).toInt() : 0;
        const QDBusMessage reply =
            Call(QStringLiteral("SetResult"), {QVariant::fromValue(answer), code});
        if (reply.type() == QDBusMessage::ErrorMessage)
            Say(Reply(reply));
    }

private:
    QString AddDatabase(const QStringList &Fields)
    {
        return Reply(Call(QStringLiteral("AddDatabase"),
                          {Fields.value(0).toInt(), Fields.value(1), Fields.value(2),
                           Fields.value(3), Fields.mid(4).join(QLatin1Char(' '))}));
    }

    QDBusConnection FBus;
    QList<QStringList> FDatabases;
    QStringList FAnswer{QStringLiteral("none")};
};

int Fail(const QString &Reason)
{
    std::fputs(qPrintable(Reason + QLatin1Char('\n')), stderr);
    return 1;
}

// Starts the program for automation and runs the session; see the top.
int RunProgram(const QStringList &Arguments)
{
    const QString program = Arguments.value(0);
    const QString schemaFile = Arguments.value(1);
    if (ReadFile(schemaFile).isEmpty())
        return Fail(QStringLiteral("no schema in ") + schemaFile);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return Fail(QStringLiteral("no session bus: ") + bus.lastError().message());
    QTemporaryDir folder;
    QElapsedTimer clock;
    clock.start();
    QProcess editor;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The program's settings stay in the work folder.
    environment.insert(QStringLiteral("HOME"), folder.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                       folder.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath(QStringLiteral("data")));
    editor.setProcessEnvironment(environment);
    editor.setProcessChannelMode(QProcess::ForwardedChannels);
    editor.start(program, {QStringLiteral("-Automation")});
    if (!editor.waitForStarted(30000))
        return Fail(QStringLiteral("the program did not start: ") + editor.errorString());
    const QDeadlineTimer deadline(60000);
    while (!bus.interface()->isServiceRegistered(Service)) {
        if (deadline.hasExpired() || editor.state() == QProcess::NotRunning)
            return Fail(QStringLiteral("the program did not offer ") + Service);
        QThread::msleep(50);
    }
    const qint64 started = clock.elapsed();
    TClient client(bus);
    const QString modulePath = folder.filePath(QStringLiteral("Module.dsd"));
    const QString first = folder.filePath(QStringLiteral("first.dbs"));
    const QString second = folder.filePath(QStringLiteral("second.dbs"));
    // The schema the program gives back, handed over again, comes back the same.
    const QList<std::pair<QStringList, QString>> steps = {
        {{QStringLiteral("attach")}, QStringLiteral("ok")},
        {{QStringLiteral("libversion")}, QStringLiteral("ok 329")},
        {{QStringLiteral("setschema"), schemaFile, modulePath}, QStringLiteral("ok")},
        {{QStringLiteral("getschema"), first}, QStringLiteral("ok")},
        {{QStringLiteral("setschema"), first, modulePath}, QStringLiteral("ok")},
        {{QStringLiteral("getschema"), second}, QStringLiteral("ok")},
        {{QStringLiteral("showdesigner")}, QStringLiteral("ok")},
        {{QStringLiteral("detach")}, QStringLiteral("ok")},
    };
    for (const auto &[command, expected] : steps) {
        const QString result = client.Command(command);
        if (result != expected)
            return Fail(command.join(QLatin1Char(' ')) + QStringLiteral(": ") + result);
    }
    if (ReadFile(first).isEmpty() || ReadFile(first) != ReadFile(second))
        return Fail(QStringLiteral("the schema came back changed"));
    if (!editor.waitForFinished(60000))
        return Fail(QStringLiteral("the program did not end after the client detached"));
    if (editor.exitStatus() != QProcess::NormalExit || editor.exitCode() != 0)
        return Fail(QStringLiteral("the program ended with code %1").arg(editor.exitCode()));
    std::printf("offered after %lld ms, ended after %lld ms\n", started, clock.elapsed());
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    // The variant parameter of DatabaseVerb.
    qRegisterMetaType<QDBusVariant>();
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.value(0) == QLatin1String("--run"))
        return RunProgram(arguments.mid(1));
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return Fail(QStringLiteral("no session bus: ") + bus.lastError().message());
    TClient client(bus);
    QSocketNotifier input(fileno(stdin), QSocketNotifier::Read);
    QTextStream lines(stdin);
    QObject::connect(&input, &QSocketNotifier::activated, &client, [&] {
        QString line;
        if (!lines.readLineInto(&line)) {
            QCoreApplication::exit(0);
            return;
        }
        Say(client.Command(line.split(QLatin1Char(' '), Qt::SkipEmptyParts)));
    });
    return QCoreApplication::exec();
}

#include "automationclient.moc"
