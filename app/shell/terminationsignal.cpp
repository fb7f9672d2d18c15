/*
 * Turns SIGTERM into an ordinary call in the event loop: OnSignal writes a byte to the pipe, the
 * notifier wakes, and Read empties the pipe and runs the callback. If the pipe cannot be made,
 * FNotifier stays null and the other steps do nothing.
 */
#include "app/shell/terminationsignal.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The pipe from the handler to the event loop: read end, write end.
int Pipe[2] = {-1, -1};

void OnSignal(int)
{
    // The handler may interrupt code that is about to check errno, so write must not change it.
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a close request.
    [[maybe_unused]] const ssize_t written = write(Pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

TTerminationSignal::TTerminationSignal(std::function<void()> OnTerminate, QObject *Parent)
    : QObject(Parent), FOnTerminate(std::move(OnTerminate))
{
    if (pipe2(Pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    FNotifier = new QSocketNotifier(Pipe[0], QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TTerminationSignal::Read);
    Reinstall();
}

TTerminationSignal::~TTerminationSignal()
{
    if (!FNotifier)
        return;
    // The default action returns before the pipe closes, so no later signal writes to a closed
    // descriptor.
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigaction(SIGTERM, &action, nullptr);
    delete FNotifier;
    close(Pipe[0]);
    close(Pipe[1]);
    Pipe[0] = Pipe[1] = -1;
}

void TTerminationSignal::Reinstall()
{
    if (!FNotifier)
        return;
    struct sigaction current = {};
    if (sigaction(SIGTERM, nullptr, &current) == 0 && current.sa_handler == OnSignal)
        return;
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
}

void TTerminationSignal::Read()
{
    char bytes[16];
    // Reads until empty, so several waiting signals give one callback; the non-blocking pipe lets
    // the loop end.
    while (read(Pipe[0], bytes, sizeof bytes) > 0) {
    }
    if (FOnTerminate)
        FOnTerminate();
}
