// A Firebird server of a test program's own: the installed server program run
// as a child process with a root folder of its own (configuration, security
// database with a SYSDBA password made for it, lock files), listening on a
// free loopback port, and removed again at the end. Plugins, character sets
// and messages are the installed ones, reached through links in that folder.
#pragma once

#include <QString>

#include <memory>

class QProcess;
class QTemporaryDir;

class TFirebirdServer
{
public:
    TFirebirdServer();
    ~TFirebirdServer();
    TFirebirdServer(const TFirebirdServer &) = delete;
    TFirebirdServer &operator=(const TFirebirdServer &) = delete;

    // Whether a server program is installed; when not, Why gets the reason.
    static bool Installed(QString *Why);
    // A server started for a test suite; null, with the reason in Why, when
    // none is installed or it does not start.
    static std::unique_ptr<TFirebirdServer> StartNew(QString *Why);

    // Makes the root folder and the security database (user SYSDBA with a new
    // random password) and starts the server. On failure Error gets the
    // reason and nothing is left behind.
    bool Start(QString *Error);
    // Stops the server; its folder and the databases in it stay until Remove
    // or the destructor, so that Resume can start it again on the same port.
    void Stop();
    // Starts the stopped server again; false with the reason in Error.
    bool Resume(QString *Error);
    // Stops the server and removes its folder.
    void Remove();

    bool Running() const;
    int Port() const { return FPort; }
    QString Password() const { return FPassword; }
    // The server's root folder, which also holds the test's databases.
    QString Folder() const;
    // The connection string of a database file in the folder, through the
    // server: "127.0.0.1/<port>:<path>".
    QString DatabaseURL(const QString &FileName) const;

private:
    // Empty when done, else the reason.
    QString MakeRoot();
    QString Launch();

    QString FRoot;
    std::unique_ptr<QTemporaryDir> FFolder;
    std::unique_ptr<QProcess> FServer;
    QString FPassword;
    int FPort = 0;
};

// In a test's SetUp when the suite has no Server: the test fails where the
// server is installed (and on CI, which installs it), and is skipped
// elsewhere, with the reason Why.
#define SKIP_WITHOUT_FIREBIRD_SERVER(Server, Why)                                                  \
    if (!(Server)) {                                                                               \
        if (qEnvironmentVariableIsSet("CI") || TFirebirdServer::Installed(nullptr))                \
            FAIL() << (Why).toStdString();                                                         \
        GTEST_SKIP() << (Why).toStdString();                                                       \
    }
