// A PostgreSQL server of a test program's own: a new cluster in a temporary
// folder, listening on a free loopback port, removed again when stopped.
// When the program runs as root, the server runs as user postgres.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QTemporaryDir;

class TPostgresCluster
{
public:
    TPostgresCluster();
    ~TPostgresCluster();
    TPostgresCluster(const TPostgresCluster &) = delete;
    TPostgresCluster &operator=(const TPostgresCluster &) = delete;

    // Creates and starts the cluster with the newest server found under
    // /usr/lib/postgresql/*/bin (else on the PATH); user postgres, trust
    // authentication, UTF-8, locale C. On failure Error gets the reason and
    // nothing is left behind.
    bool Start(QString *Error);
    // Stops the server and removes its folder; nothing to do when not started.
    void Stop();
    // Stops the server but keeps its folder and port, so that Resume starts
    // it again with its databases; nothing to do when not started.
    void Suspend();
    // Starts a suspended server again on the same port; false with the
    // reason in Error.
    bool Resume(QString *Error);
    bool Running() const { return FPort != 0 && !FSuspended; }
    int Port() const { return FPort; }
    // The cluster's temporary folder; empty when not started.
    QString Folder() const;
    // ODBC connection string for Database through the "PostgreSQL Unicode" driver.
    QString ConnectionString(const QString &Database = QStringLiteral("postgres")) const;
    // Creates a database; raises EDatabaseError with the tool's output on failure.
    void CreateDatabase(const QString &Name);
    // Drops a database; raises EDatabaseError with the tool's output on failure.
    void DropDatabase(const QString &Name);
    // The structure of a database as pg_dump writes it (--schema-only,
    // without owners and privileges, and without the lines of its random
    // \restrict key); raises EDatabaseError on failure.
    QString DumpSchema(const QString &Name) const;
    // The server's log so far (its messages and, where the server is set
    // to log them, its statements); empty when not started.
    QString Log() const;
    // Creates a login role that must give Password over the network: the
    // cluster's trust rule no longer covers it. Raises EDatabaseError on failure.
    void AddPasswordRole(const QString &Role, const QString &Password);

private:
    // Empty when started, else the reason.
    QString Launch();
    // Starts the server of the data folder on FPort; empty when started,
    // else the reason with the server's log.
    QString StartServer();
    // Runs a server tool (as user postgres when root) in the cluster folder;
    // false with the tool's output in Problem when it fails. With Output, the
    // standard output of a tool that succeeded goes there (and only its
    // error output to Problem).
    bool Run(const QString &Tool, const QStringList &Arguments, QString &Problem,
             QString *Output = nullptr) const;
    // createdb or dropdb of the database Name; raises EDatabaseError on failure.
    void RunDatabaseTool(const QString &Tool, const QString &Name) const;
    bool RunProgram(const QString &Program, const QStringList &Arguments, QString &Problem,
                    QString *Output = nullptr) const;
    // The data folder of a new cluster that every cluster starts as a copy
    // of, in Base; empty with the reason in Problem when it cannot be made.
    QString PristineDataFolder(const QString &Base, QString &Problem) const;
    QString DataFolder() const;
    QString LogFile() const;

    QString FBinFolder;
    std::unique_ptr<QTemporaryDir> FFolder;
    int FPort = 0;
    bool FSuspended = false;
};
