/*
 * Runs a private PostgreSQL server for tests on a free loopback port. Start ends an earlier
 * cluster; Launch then finds the tools, makes a temporary folder, copies a prepared data folder
 * into it and starts the server through pg_ctl. Suspend and Resume stop and start the server over
 * the same data and port, while Stop also removes the folder. FPort and FSuspended hold the state,
 * and a port of 0 means there is no cluster. Commands go through RunProgram, which changes to the
 * postgres user under root, because PostgreSQL refuses to run as root.
 */
#include "tests/support/pgcluster.h"

#include "rtl/text/exceptions.h"
#include "tests/support/freeport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVersionNumber>

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

const QString ServerUser = QStringLiteral("postgres");
constexpr int PgToolTimeoutMs = 120000;

// The folder holding initdb and pg_ctl: the newest installed server version.
QString FindServerTools()
{
    QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QString best;
    QVersionNumber bestVersion;
    for (const QString &name : versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString bin = versions.filePath(name + QStringLiteral("/bin"));
        // Compared as version numbers, 10 is newer than 9.6, which a comparison of texts would get
        // wrong. A folder name without a number gives a null version, which is not greater than
        // the initial one, so it is passed over.
        const QVersionNumber version = QVersionNumber::fromString(name);
        if (QFile::exists(bin + QStringLiteral("/initdb")) &&
            QFile::exists(bin + QStringLiteral("/pg_ctl")) && version > bestVersion) {
            best = bin;
            bestVersion = version;
        }
    }
    // Without a versioned folder, the place of the initdb on the PATH is used, and the other tools
    // are then expected beside it.
    if (best.isEmpty()) {
        const QString initDb = QStandardPaths::findExecutable(QStringLiteral("initdb"));
        if (!initDb.isEmpty())
            best = QFileInfo(initDb).absolutePath();
    }
    return best;
}

// True when other users may pass through every folder on the way to Path.
bool OthersCanEnter(const QString &Path)
{
    // Checks Path itself and each parent up to the root: for /home/a/tmp these are /home/a/tmp,
    // /home/a, /home and /. One folder closed to others is enough for false.
    for (QFileInfo info(Path);; info.setFile(info.absolutePath())) {
        if (!(info.permissions() & QFileDevice::ExeOther))
            return false;
        if (info.isRoot())
            return true;
    }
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
    const QString problem = Launch();
    if (problem.isEmpty())
        return true;
    Stop();
    if (Error)
        *Error = problem;
    return false;
}

QString TPostgresCluster::Launch()
{
    FBinFolder = FindServerTools();
    if (FBinFolder.isEmpty())
        return QStringLiteral("No PostgreSQL server (initdb, pg_ctl) is installed");
    // The record is set only under root, so a non-null user later also means that the folder has
    // to change hands.
    const passwd *user = IsRoot() ? ::getpwnam(ServerUser.toLocal8Bit().constData()) : nullptr;
    if (IsRoot() && !user)
        return QStringLiteral("Running as root, but there is no user %1 to run the server")
            .arg(ServerUser);

    // The server's user must be able to reach the folder.
    const QString base =
        IsRoot() && !OthersCanEnter(QDir::tempPath()) ? QStringLiteral("/tmp") : QDir::tempPath();
    FFolder = std::make_unique<QTemporaryDir>(base + QStringLiteral("/orvane-pg-XXXXXX"));
    if (!FFolder->isValid())
        return QStringLiteral("Cannot create a temporary folder: %1").arg(FFolder->errorString());
    // QTemporaryDir makes a folder that only its owner may enter, so the server's user has to own
    // it.
    if (user &&
        ::chown(QFile::encodeName(FFolder->path()).constData(), user->pw_uid, user->pw_gid) != 0)
        return QStringLiteral("Cannot give the folder %1 to user %2: %3")
            .arg(FFolder->path(), ServerUser, QString::fromLocal8Bit(std::strerror(errno)));

    QString problem;
    const QString pristine = PristineDataFolder(base, problem);
    if (pristine.isEmpty())
        return problem;
    // The -a option keeps owner and permissions; PostgreSQL refuses to start on a data folder that
    // belongs to another user or is too open.
    if (!RunProgram(QStringLiteral("/bin/cp"), {QStringLiteral("-a"), pristine, DataFolder()},
                    problem))
        return problem;
    const int port = FreeLoopbackPort();
    if (port == 0)
        return QStringLiteral("No free loopback port");
    // Set before starting, so that a start that fails late is stopped as well.
    FPort = port;
    return StartServer();
}

QString TPostgresCluster::PristineDataFolder(const QString &Base, QString &Problem) const
{
    // initdb takes seconds of processor time, a copy of its result a fraction
    // of one: every cluster of the test run starts as a copy of one folder,
    // made by the first cluster under a lock and kept for the next run.
    const QString folder = QStringLiteral("%1/orvane-pg-pristine-%2-%3")
                               .arg(Base, QFileInfo(FBinFolder).dir().dirName())
                               .arg(::geteuid());
    // The name holds the server version and the user, as in orvane-pg-pristine-16-1000, so
    // different versions or users do not share a folder. The lock is held until this method
    // returns and makes other test processes wait for the finished folder.
    QLockFile lock(folder + QStringLiteral(".lock"));
    // By default QLockFile takes a lock older than 30 seconds for a stale one. Zero turns that
    // off, so a slow initdb does not lose its lock to a waiting process.
    lock.setStaleLockTime(0);
    if (!lock.lock()) {
        Problem = QStringLiteral("Cannot lock %1.lock").arg(folder);
        return {};
    }
    // Only a finished folder gets this name, through the rename below, so the file's presence
    // means the whole content is there.
    if (QFileInfo::exists(folder + QStringLiteral("/PG_VERSION")))
        return folder;
    // The folder is built under another name, so an interrupted initdb leaves only the .new
    // folder, which the next call removes.
    const QString made = folder + QStringLiteral(".new");
    RunProgram(QStringLiteral("/bin/rm"), {QStringLiteral("-rf"), folder, made}, Problem);
    // The trust method lets the tests connect without a password. Syncing to disk is left out,
    // since the data can be made again.
    if (!Run(QStringLiteral("initdb"),
             {QStringLiteral("-D"), made, QStringLiteral("-U"), ServerUser, QStringLiteral("-A"),
              QStringLiteral("trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
              QStringLiteral("--locale=C"), QStringLiteral("--no-sync")},
             Problem))
        return {};
    if (!QDir().rename(made, folder)) {
        Problem = QStringLiteral("Cannot rename %1 to %2").arg(made, folder);
        return {};
    }
    return folder;
}

QString TPostgresCluster::StartServer()
{
    // The options travel as one string that pg_ctl hands to a shell, hence the quotes around the
    // path. The socket goes into the cluster's own folder, because the default place may not be
    // writable for this user, and fsync is off for speed, as the data need not survive a crash.
    const QString options =
        QStringLiteral("-p %1 -k '%2' -c listen_addresses=127.0.0.1 -c fsync=off")
            .arg(FPort)
            .arg(FFolder->path());
    QString problem;
    // With -w, pg_ctl returns once the server accepts connections. Its limit of 60 seconds is
    // below the 120 of RunProgram, so pg_ctl gives up first and can say why.
    if (!Run(QStringLiteral("pg_ctl"),
             {QStringLiteral("start"), QStringLiteral("-w"), QStringLiteral("-t"),
              QStringLiteral("60"), QStringLiteral("-D"), DataFolder(), QStringLiteral("-l"),
              LogFile(), QStringLiteral("-o"), options},
             problem)) {
        // The server's own messages go to the log, not to pg_ctl's output. They have to be read
        // here, since Start removes the folder after a failure.
        QFile log(LogFile());
        if (log.open(QIODevice::ReadOnly))
            problem += u'\n' + QString::fromLocal8Bit(log.readAll()).trimmed();
        return problem;
    }
    return {};
}

void TPostgresCluster::Stop()
{
    // Must come first: pg_ctl needs the data folder, and Suspend does nothing once the port is 0.
    Suspend();
    FPort = 0;
    FSuspended = false;
    FFolder.reset();
}

void TPostgresCluster::Suspend()
{
    // Also makes Stop work after Suspend, without a second pg_ctl stop.
    if (FPort == 0 || FSuspended)
        return;
    QString problem;
    // The fast mode ends open connections instead of waiting for the clients to leave.
    Run(QStringLiteral("pg_ctl"),
        {QStringLiteral("stop"), QStringLiteral("-w"), QStringLiteral("-m"), QStringLiteral("fast"),
         QStringLiteral("-D"), DataFolder()},
        problem);
    FSuspended = true;
}

bool TPostgresCluster::Resume(QString *Error)
{
    // Nothing to start: true when the server was not suspended, false when there is no cluster.
    if (FPort == 0 || !FSuspended)
        return FPort != 0;
    const QString problem = StartServer();
    // After a failed start the cluster stays suspended with its folder and port, so Resume can be
    // tried again.
    FSuspended = !problem.isEmpty();
    if (FSuspended && Error)
        *Error = problem;
    return !FSuspended;
}

QString TPostgresCluster::Folder() const
{
    return FFolder ? FFolder->path() : QString();
}

// Needs an existing FFolder, as LogFile does; Folder and Log check for it themselves.
QString TPostgresCluster::DataFolder() const
{
    return FFolder->filePath(QStringLiteral("data"));
}

QString TPostgresCluster::Log() const
{
    // Without a folder the file has no name, so open fails and the result is empty.
    QFile log(FFolder ? LogFile() : QString());
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

QString TPostgresCluster::LogFile() const
{
    return FFolder->filePath(QStringLiteral("server.log"));
}

QString TPostgresCluster::ConnectionString(const QString &Database) const
{
    // The password stays empty because the cluster is made with the trust method.
    return QStringLiteral("DRIVER={PostgreSQL Unicode};Server=127.0.0.1;Port=%1;Database=%2;"
                          "Uid=%3;Pwd=;")
        .arg(QString::number(FPort), Database, ServerUser);
}

void TPostgresCluster::CreateDatabase(const QString &Name)
{
    RunDatabaseTool(QStringLiteral("createdb"), Name);
}

void TPostgresCluster::DropDatabase(const QString &Name)
{
    RunDatabaseTool(QStringLiteral("dropdb"), Name);
}

// The tools createdb and dropdb take the same connection options, with the database name last.
void TPostgresCluster::RunDatabaseTool(const QString &Tool, const QString &Name) const
{
    if (!Running())
        throw EDatabaseError(QStringLiteral("The PostgreSQL cluster is not running"));
    QString problem;
    if (!Run(Tool,
             {QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
              QString::number(FPort), QStringLiteral("-U"), ServerUser, Name},
             problem))
        throw EDatabaseError(problem);
}

QString TPostgresCluster::DumpSchema(const QString &Name) const
{
    if (!Running())
        throw EDatabaseError(QStringLiteral("The PostgreSQL cluster is not running"));
    QString problem, output;
    if (!Run(QStringLiteral("pg_dump"),
             {QStringLiteral("--schema-only"), QStringLiteral("--no-owner"),
              QStringLiteral("--no-privileges"), QStringLiteral("-h"), QStringLiteral("127.0.0.1"),
              QStringLiteral("-p"), QString::number(FPort), QStringLiteral("-U"), ServerUser, Name},
             problem, &output))
        throw EDatabaseError(problem);
    // pg_dump marks its output with a random key on \restrict lines.
    QStringList lines = output.split(u'\n');
    lines.removeIf([](const QString &Line) { return Line.contains(QStringLiteral("restrict ")); });
    return lines.join(u'\n');
}

// Makes a role that must log in with its password, while the other roles keep the trust rule. The
// new rule is put in front of the file's text, because the rules made by initdb would otherwise
// match first and let the role in without one.
void TPostgresCluster::AddPasswordRole(const QString &Role, const QString &Password)
{
    if (!Running())
        throw EDatabaseError(QStringLiteral("The PostgreSQL cluster is not running"));
    QString problem;
    if (!Run(QStringLiteral("psql"),
             {QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
              QString::number(FPort), QStringLiteral("-U"), ServerUser, QStringLiteral("-c"),
              QStringLiteral("CREATE ROLE \"%1\" LOGIN PASSWORD '%2'").arg(Role, Password)},
             problem))
        throw EDatabaseError(problem);
    // The first matching line of pg_hba.conf decides.
    QFile rules(DataFolder() + QStringLiteral("/pg_hba.conf"));
    if (!rules.open(QIODevice::ReadWrite))
        throw EDatabaseError(rules.errorString());
    // The old text is read whole, then written back behind the new line from the start of the
    // file. The result is longer than before, so nothing has to be cut off.
    const QByteArray text = rules.readAll();
    rules.seek(0);
    rules.write(QStringLiteral("host all \"%1\" 127.0.0.1/32 scram-sha-256\n").arg(Role).toUtf8() +
                text);
    // The rule must be on disk before the reload, which makes the running server read the file
    // again without a restart.
    rules.close();
    if (!Run(QStringLiteral("pg_ctl"),
             {QStringLiteral("reload"), QStringLiteral("-D"), DataFolder()}, problem))
        throw EDatabaseError(problem);
}

bool TPostgresCluster::Run(const QString &Tool, const QStringList &Arguments, QString &Problem,
                           QString *Output) const
{
    return RunProgram(FBinFolder + u'/' + Tool, Arguments, Problem, Output);
}

// Runs a program to its end; success means a normal exit with code 0 within the time limit.
// Problem is written only on failure, Output only on success.
bool TPostgresCluster::RunProgram(const QString &Program, const QStringList &Arguments,
                                  QString &Problem, QString *Output) const
{
    QProcess process;
    if (IsRoot()) {
        QString runUser = QStandardPaths::findExecutable(QStringLiteral("runuser"));
        if (runUser.isEmpty())
            runUser = QStandardPaths::findExecutable(
                QStringLiteral("runuser"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
        process.setProgram(runUser);
        // The -- ends runuser's own options, so arguments such as -D reach the program.
        process.setArguments(
            QStringList{QStringLiteral("-u"), ServerUser, QStringLiteral("--"), Program} +
            Arguments);
    } else {
        process.setProgram(Program);
        process.setArguments(Arguments);
    }
    // The server's user may not be allowed into the test's current folder. FFolder must therefore
    // exist before any command is run.
    process.setWorkingDirectory(FFolder->path());
    // When the caller wants the output, warnings must not mix into it, so the channels stay apart
    // and a failure reads its reason from the error channel.
    process.setProcessChannelMode(Output ? QProcess::SeparateChannels : QProcess::MergedChannels);
    process.start();
    const bool finished = process.waitForFinished(PgToolTimeoutMs);
    if (finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) {
        if (Output)
            *Output = QString::fromUtf8(process.readAllStandardOutput());
        return true;
    }
    if (Output)
        process.setReadChannel(QProcess::StandardError);
    // A program that printed nothing, such as one that could not be started, is described by the
    // error text of QProcess.
    const QString output = QString::fromLocal8Bit(process.readAll()).trimmed();
    Problem =
        QStringLiteral("%1 failed: %2")
            .arg(QFileInfo(Program).fileName(), output.isEmpty() ? process.errorString() : output);
    if (!finished) {
        process.kill();
        process.waitForFinished();
    }
    return false;
}
