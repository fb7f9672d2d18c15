#include "tests/support/pgcluster.h"

#include "rtl/exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVersionNumber>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

const QString ServerUser = QStringLiteral("postgres");
constexpr int ToolTimeoutMs = 120000;

// The folder holding initdb and pg_ctl: the newest installed server version.
QString FindServerTools()
{
    QDir Versions(QStringLiteral("/usr/lib/postgresql"));
    QString Best;
    QVersionNumber BestVersion;
    for (const QString &Name : Versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString Bin = Versions.filePath(Name + QStringLiteral("/bin"));
        const QVersionNumber Version = QVersionNumber::fromString(Name);
        if (QFile::exists(Bin + QStringLiteral("/initdb")) &&
            QFile::exists(Bin + QStringLiteral("/pg_ctl")) && Version > BestVersion) {
            Best = Bin;
            BestVersion = Version;
        }
    }
    if (Best.isEmpty()) {
        const QString InitDb = QStandardPaths::findExecutable(QStringLiteral("initdb"));
        if (!InitDb.isEmpty())
            Best = QFileInfo(InitDb).absolutePath();
    }
    return Best;
}

// True when other users may pass through every folder on the way to Path.
bool OthersCanEnter(const QString &Path)
{
    for (QFileInfo Info(Path);; Info.setFile(Info.absolutePath())) {
        if (!(Info.permissions() & QFileDevice::ExeOther))
            return false;
        if (Info.isRoot())
            return true;
    }
}

// A loopback port that nothing listens on at the moment; 0 when none is found.
int FreeLoopbackPort()
{
    const int Socket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (Socket < 0)
        return 0;
    sockaddr_in Address{};
    Address.sin_family = AF_INET;
    Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t Length = sizeof Address;
    int Port = 0;
    if (::bind(Socket, reinterpret_cast<sockaddr *>(&Address), sizeof Address) == 0 &&
        ::getsockname(Socket, reinterpret_cast<sockaddr *>(&Address), &Length) == 0)
        Port = ntohs(Address.sin_port);
    ::close(Socket);
    return Port;
}

bool IsRoot()
{
    return ::geteuid() == 0;
}

} // namespace

TPostgresCluster::TPostgresCluster() = default;

TPostgresCluster::~TPostgresCluster()
{
    Stop();
}

bool TPostgresCluster::Start(QString *Error)
{
    Stop();
    const QString Problem = Launch();
    if (Problem.isEmpty())
        return true;
    Stop();
    if (Error)
        *Error = Problem;
    return false;
}

QString TPostgresCluster::Launch()
{
    FBinFolder = FindServerTools();
    if (FBinFolder.isEmpty())
        return QStringLiteral("No PostgreSQL server (initdb, pg_ctl) is installed");
    const passwd *User = IsRoot() ? ::getpwnam(ServerUser.toLocal8Bit().constData()) : nullptr;
    if (IsRoot() && !User)
        return QStringLiteral("Running as root, but there is no user %1 to run the server")
            .arg(ServerUser);

    // The server's user must be able to reach the folder.
    const QString Base =
        IsRoot() && !OthersCanEnter(QDir::tempPath()) ? QStringLiteral("/tmp") : QDir::tempPath();
    FFolder = std::make_unique<QTemporaryDir>(Base + QStringLiteral("/orvane-pg-XXXXXX"));
    if (!FFolder->isValid())
        return QStringLiteral("Cannot create a temporary folder: %1").arg(FFolder->errorString());
    if (User &&
        ::chown(QFile::encodeName(FFolder->path()).constData(), User->pw_uid, User->pw_gid) != 0)
        return QStringLiteral("Cannot give the folder %1 to user %2: %3")
            .arg(FFolder->path(), ServerUser, QString::fromLocal8Bit(std::strerror(errno)));

    QString Problem;
    if (!Run(QStringLiteral("initdb"),
             {QStringLiteral("-D"), DataFolder(), QStringLiteral("-U"), ServerUser,
              QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-E"),
              QStringLiteral("UTF8"), QStringLiteral("--locale=C"), QStringLiteral("--no-sync")},
             Problem))
        return Problem;
    const int Port = FreeLoopbackPort();
    if (Port == 0)
        return QStringLiteral("No free loopback port");
    const QString Options =
        QStringLiteral("-p %1 -k '%2' -c listen_addresses=127.0.0.1 -c fsync=off")
            .arg(Port)
            .arg(FFolder->path());
    // Set before starting, so that a start that fails late is stopped as well.
    FPort = Port;
    if (!Run(QStringLiteral("pg_ctl"),
             {QStringLiteral("start"), QStringLiteral("-w"), QStringLiteral("-t"),
              QStringLiteral("60"), QStringLiteral("-D"), DataFolder(), QStringLiteral("-l"),
              LogFile(), QStringLiteral("-o"), Options},
             Problem)) {
        QFile Log(LogFile());
        if (Log.open(QIODevice::ReadOnly))
            Problem += u'\n' + QString::fromLocal8Bit(Log.readAll()).trimmed();
        return Problem;
    }
    return {};
}

void TPostgresCluster::Stop()
{
    if (FPort != 0) {
        QString Problem;
        Run(QStringLiteral("pg_ctl"),
            {QStringLiteral("stop"), QStringLiteral("-w"), QStringLiteral("-m"),
             QStringLiteral("fast"), QStringLiteral("-D"), DataFolder()},
            Problem);
        FPort = 0;
    }
    FFolder.reset();
}

QString TPostgresCluster::Folder() const
{
    return FFolder ? FFolder->path() : QString();
}

QString TPostgresCluster::DataFolder() const
{
    return FFolder->filePath(QStringLiteral("data"));
}

QString TPostgresCluster::LogFile() const
{
    return FFolder->filePath(QStringLiteral("server.log"));
}

QString TPostgresCluster::ConnectionString(const QString &Database) const
{
    return QStringLiteral("DRIVER={PostgreSQL Unicode};Server=127.0.0.1;Port=%1;Database=%2;"
                          "Uid=%3;Pwd=;")
        .arg(QString::number(FPort), Database, ServerUser);
}

void TPostgresCluster::CreateDatabase(const QString &Name)
{
    if (!Running())
        throw EDatabaseError(QStringLiteral("The PostgreSQL cluster is not running"));
    QString Problem;
    if (!Run(QStringLiteral("createdb"),
             {QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
              QString::number(FPort), QStringLiteral("-U"), ServerUser, Name},
             Problem))
        throw EDatabaseError(Problem);
}

bool TPostgresCluster::Run(const QString &Tool, const QStringList &Arguments,
                           QString &Problem) const
{
    QProcess Process;
    const QString Program = FBinFolder + u'/' + Tool;
    if (IsRoot()) {
        QString RunUser = QStandardPaths::findExecutable(QStringLiteral("runuser"));
        if (RunUser.isEmpty())
            RunUser = QStandardPaths::findExecutable(
                QStringLiteral("runuser"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
        Process.setProgram(RunUser);
        Process.setArguments(
            QStringList{QStringLiteral("-u"), ServerUser, QStringLiteral("--"), Program} +
            Arguments);
    } else {
        Process.setProgram(Program);
        Process.setArguments(Arguments);
    }
    Process.setWorkingDirectory(FFolder->path());
    Process.setProcessChannelMode(QProcess::MergedChannels);
    Process.start();
    const bool Finished = Process.waitForFinished(ToolTimeoutMs);
    if (Finished && Process.exitStatus() == QProcess::NormalExit && Process.exitCode() == 0)
        return true;
    const QString Output = QString::fromLocal8Bit(Process.readAll()).trimmed();
    Problem = QStringLiteral("%1 failed: %2")
                  .arg(Tool, Output.isEmpty() ? Process.errorString() : Output);
    if (!Finished) {
        Process.kill();
        Process.waitForFinished();
    }
    return false;
}
