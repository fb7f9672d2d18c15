/*
 * Runs a private Firebird server as a child process for tests. Start clears away an earlier
 * server, builds a temporary root folder with links, configuration and a security database, and
 * then launches the server program on it. Stop and Resume keep that folder, its port and its
 * password, and Remove drops them. The inner steps return a text that is empty on success and
 * holds the reason otherwise; the public methods turn it into a bool and an optional out
 * parameter.
 */
#include "tests/support/firebirdserver.h"

#include "tests/support/freeport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <glob.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int StartTimeoutMs = 30000;
constexpr int StopTimeoutMs = 15000;
constexpr int FirebirdToolTimeoutMs = 60000;

// The installed folders that a server's root folder links to.
const QStringList SharedEntries = {QStringLiteral("plugins"), QStringLiteral("intl"),
                                   QStringLiteral("firebird.msg"), QStringLiteral("plugins.conf")};

// The folder of the installed engine: the one holding the engine plugin
// (Debian: /usr/lib/<triplet>/firebird/3.0; the project's own packages:
// /opt/firebird). Empty when none is found.
QString InstalledRoot()
{
    for (const char *pattern : {"/usr/lib/*/firebird/*", "/usr/lib/firebird/*",
                                "/usr/lib64/firebird/*", "/opt/firebird"}) {
        // A pattern without a match gives a non-zero result and the next one is tried. Matches
        // come sorted by name, so of folders 3.0 and 4.0 that both hold an engine plugin, 3.0 is
        // taken.
        glob_t found{};
        if (::glob(pattern, 0, nullptr, &found) == 0) {
            for (size_t i = 0; i < found.gl_pathc; ++i) {
                const QString folder = QFile::decodeName(found.gl_pathv[i]);
                if (!QDir(folder + QStringLiteral("/plugins"))
                         .entryList({QStringLiteral("libEngine*.so")}, QDir::Files)
                         .isEmpty()) {
                    ::globfree(&found);
                    // The folder is a decoded copy, so it stays valid after globfree.
                    return folder;
                }
            }
        }
        ::globfree(&found);
    }
    return {};
}

// Names are in order of preference: the first name is looked for everywhere, the PATH included,
// before the second is tried. The sbin folders are listed because an ordinary user's PATH often
// lacks them.
QString FindProgram(const QString &Root, const QStringList &Names)
{
    for (const QString &name : Names) {
        QString found = QStandardPaths::findExecutable(name, {Root + QStringLiteral("/bin"),
                                                              QStringLiteral("/usr/sbin"),
                                                              QStringLiteral("/usr/local/sbin")});
        if (found.isEmpty())
            found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

QString ServerProgram(const QString &Root)
{
    return FindProgram(Root, {QStringLiteral("firebird")});
}

// The name isql-fb goes first, since a plain isql on the PATH can also be the unixODBC tool.
QString SQLTool(const QString &Root)
{
    return FindProgram(Root, {QStringLiteral("isql-fb"), QStringLiteral("isql")});
}

// An SQL string literal: quotes inside are doubled, so a'b becomes 'a''b'. The copy is needed
// because replace changes the string it is called on.
QString Quoted(const QString &Text)
{
    return u'\'' + QString(Text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// Tells only that something listens on the loopback port; no Firebird protocol is spoken and the
// connection is closed at once.
bool Accepts(int Port)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (socket < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(Port));
    const bool connected =
        ::connect(socket, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(socket);
    return connected;
}

// Children get the server's root folder, and end when the test program ends
// without stopping them.
void Prepare(QProcess &Process, const QString &Folder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FIREBIRD"), Folder);
    environment.insert(QStringLiteral("FIREBIRD_LOCK"), Folder + QStringLiteral("/lock"));
    environment.insert(QStringLiteral("FIREBIRD_TMP"), Folder);
    // Login names and passwords from the developer's environment must not take part in the tests'
    // connections.
    environment.remove(QStringLiteral("ISC_USER"));
    environment.remove(QStringLiteral("ISC_PASSWORD"));
    Process.setProcessEnvironment(environment);
    Process.setWorkingDirectory(Folder);
    // With both channels merged, one readAll also returns the error messages that the callers put
    // in their reasons.
    Process.setProcessChannelMode(QProcess::MergedChannels);
    // Runs in the child between fork and exec, and the setting survives the exec. Linux ties the
    // signal to the thread that started the child, so that thread has to live as long as the
    // server is needed.
    Process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

} // namespace

// Constructor and destructor are defined here because the unique_ptr members need the complete
// QTemporaryDir and QProcess, which the header only declares.
TFirebirdServer::TFirebirdServer() = default;

TFirebirdServer::~TFirebirdServer()
{
    Remove();
}

std::unique_ptr<TFirebirdServer> TFirebirdServer::StartNew(QString *Why)
{
    if (!Installed(Why))
        return nullptr;
    auto server = std::make_unique<TFirebirdServer>();
    if (!server->Start(Why))
        return nullptr;
    return server;
}

bool TFirebirdServer::Installed(QString *Why)
{
    const QString root = InstalledRoot();
    QString problem;
    if (root.isEmpty())
        problem = QStringLiteral("No Firebird engine (plugins/libEngine12.so) is installed");
    else if (ServerProgram(root).isEmpty())
        problem = QStringLiteral("No Firebird server program (firebird, package "
                                 "firebird3.0-server) is installed");
    else if (SQLTool(root).isEmpty())
        problem = QStringLiteral("No Firebird SQL tool (isql-fb, package firebird3.0-utils) is "
                                 "installed");
    // On success Why is set to an empty text, so an older reason does not linger.
    if (Why)
        *Why = problem;
    return problem.isEmpty();
}

bool TFirebirdServer::Start(QString *Error)
{
    Remove();
    const QString problem = MakeRoot();
    // Resume writes its own reason to Error, so below only a problem of MakeRoot has to be copied.
    if (problem.isEmpty() && Resume(Error))
        return true;
    if (!problem.isEmpty() && Error)
        *Error = problem;
    Remove();
    return false;
}

QString TFirebirdServer::MakeRoot()
{
    QString why;
    if (!Installed(&why))
        return why;
    FRoot = InstalledRoot();
    FFolder =
        std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/orvane-fb-XXXXXX"));
    if (!FFolder->isValid())
        return QStringLiteral("Cannot create a temporary folder: %1").arg(FFolder->errorString());
    const QDir folder(FFolder->path());
    for (const QString &entry : SharedEntries) {
        const QString target = FRoot + u'/' + entry;
        // An entry that this installation does not have is skipped; only a failed link is an
        // error.
        if (QFile::exists(target) && !QFile::link(target, folder.filePath(entry)))
            return QStringLiteral("Cannot link %1 into %2").arg(target, folder.path());
    }
    if (!folder.mkdir(QStringLiteral("lock")))
        return QStringLiteral("Cannot create the lock folder in %1").arg(folder.path());
    // The port goes into the configuration file, so it must be known before that is written. It
    // then stays the same over Stop and Resume.
    FPort = FreeLoopbackPort();
    if (FPort == 0)
        return QStringLiteral("No free loopback port");
    const QString security = folder.filePath(QStringLiteral("security.fdb"));
    QFile config(folder.filePath(QStringLiteral("firebird.conf")));
    if (!config.open(QIODevice::WriteOnly))
        return QStringLiteral("Cannot write %1: %2").arg(config.fileName(), config.errorString());
    // The port fills %1 first; the call with two arguments then fills %2 and %3 in one pass, so a
    // percent sign in a path is not taken for a place marker. DatabaseAccess limits the server to
    // databases inside this folder.
    config.write(QStringLiteral("RemoteServicePort = %1\n"
                                "RemoteBindAddress = 127.0.0.1\n"
                                "ServerMode = Super\n"
                                "SecurityDatabase = %2\n"
                                "AuthServer = Srp\n"
                                "UserManager = Srp\n"
                                "DatabaseAccess = Restrict %3\n")
                     .arg(FPort)
                     .arg(security, folder.path())
                     .toUtf8());
    // Closing writes out the buffered text, which the SQL tool started below has to find complete.
    config.close();

    // The security database, made by the engine inside the SQL tool; the Srp
    // plugin adds its tables when the first user is made.
    FPassword = QString::number(QRandomGenerator::system()->generate64(), 16);
    QProcess tool;
    Prepare(tool, folder.path());
    // With -b the tool ends at the first failed statement with a non-zero exit code, which the
    // check below relies on. No password is given, as the embedded engine does not ask for one.
    tool.start(SQLTool(FRoot), {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-user"),
                                QStringLiteral("SYSDBA")});
    tool.write(QStringLiteral("CREATE DATABASE %1;\nCREATE USER SYSDBA PASSWORD %2;\nCOMMIT;\n")
                   .arg(Quoted(security), Quoted(FPassword))
                   .toUtf8());
    // The end of the input is what makes the tool finish after COMMIT.
    tool.closeWriteChannel();
    const bool finished = tool.waitForFinished(FirebirdToolTimeoutMs);
    // A tool that could not be started also counts as not finished; it has no output, so the
    // reason then comes from errorString.
    if (!finished || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        const QString output = QString::fromLocal8Bit(tool.readAll()).trimmed();
        tool.kill();
        tool.waitForFinished();
        return QStringLiteral("Cannot create the security database: %1")
            .arg(output.isEmpty() ? tool.errorString() : output);
    }
    return {};
}

QString TFirebirdServer::Launch()
{
    FServer = std::make_unique<QProcess>();
    Prepare(*FServer, FFolder->path());
    FServer->start(ServerProgram(FRoot), {});
    if (!FServer->waitForStarted(StartTimeoutMs))
        return QStringLiteral("The Firebird server did not start: %1").arg(FServer->errorString());
    QElapsedTimer waited;
    waited.start();
    // A started process is not yet a listening one, so the port is tried until it accepts, the
    // process ends or 30 seconds have passed.
    while (!Accepts(FPort)) {
        if (FServer->state() != QProcess::Running || waited.hasExpired(StartTimeoutMs)) {
            const QString output = QString::fromLocal8Bit(FServer->readAll()).trimmed();
            return QStringLiteral("The Firebird server does not listen on port %1%2")
                .arg(FPort)
                .arg(output.isEmpty() ? QString() : QStringLiteral(": ") + output);
        }
        // Serves as a pause of 50 ms that ends early when the server exits, and lets QProcess
        // notice that exit without an event loop.
        FServer->waitForFinished(50);
    }
    return {};
}

void TFirebirdServer::Stop()
{
    if (!FServer)
        return;
    if (FServer->state() != QProcess::NotRunning) {
        // The server gets 15 seconds to close its databases in order before it is killed.
        FServer->terminate();
        if (!FServer->waitForFinished(StopTimeoutMs)) {
            FServer->kill();
            FServer->waitForFinished();
        }
    }
    FServer.reset();
}

bool TFirebirdServer::Resume(QString *Error)
{
    if (!FFolder)
        return false;
    // A server that still runs is stopped first, so Resume also works as a restart.
    Stop();
    const QString problem = Launch();
    if (problem.isEmpty())
        return true;
    Stop();
    if (Error)
        *Error = problem;
    return false;
}

void TFirebirdServer::Remove()
{
    // The server goes first, because it keeps files open in the folder that is deleted next.
    Stop();
    FFolder.reset();
    FPort = 0;
    FPassword.clear();
}

bool TFirebirdServer::Running() const
{
    return FServer && FServer->state() == QProcess::Running;
}

QString TFirebirdServer::Folder() const
{
    return FFolder ? FFolder->path() : QString();
}

QString TFirebirdServer::DatabaseURL(const QString &FileName) const
{
    return QStringLiteral("127.0.0.1/%1:%2").arg(FPort).arg(QDir(Folder()).filePath(FileName));
}
