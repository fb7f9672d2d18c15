// SIGTERM, which a desktop session sends its programs when it ends, closes the
// program as a user's close of its main window does. The handler only writes
// a byte to a pipe; the event loop reads it and asks for the close.
#pragma once

#include "app/shell/export.h"

#include <QObject>

#include <functional>

class QSocketNotifier;

class ORVANE_APP_SHELL_EXPORT TTerminationSignal : public QObject
{
public:
    // OnTerminate runs in the event loop once SIGTERM has come; one object
    // at a time.
    explicit TTerminationSignal(std::function<void()> OnTerminate, QObject *Parent = nullptr);
    ~TTerminationSignal() override;

    // The handler again, where a library has put its own in its place: the
    // Firebird client does on its first attachment (its handler shuts the
    // engine down under the program's open connections, and only then calls
    // the one it replaced).
    void Reinstall();

private:
    void Read();

    std::function<void()> FOnTerminate;
    QSocketNotifier *FNotifier = nullptr;
};
