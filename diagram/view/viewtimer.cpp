/*
 * Runs the view's timer on a QTimer: once started, each timeout in the event loop calls whatever
 * OnTimer holds at that moment.
 */
#include "diagram/view/viewtimer.h"

#include <QTimer>

namespace {

class TEventLoopTimer : public TViewTimer
{
public:
    explicit TEventLoopTimer(int Interval)
    {
        FTimer.setInterval(Interval);
        // Calling an empty std::function throws, so a tick without a handler is skipped.
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            if (OnTimer)
                OnTimer();
        });
    }
    void Start() override { FTimer.start(); }
    void Stop() override { FTimer.stop(); }
    bool IsActive() const override { return FTimer.isActive(); }

private:
    QTimer FTimer;
};

} // namespace

std::unique_ptr<TViewTimer> NewEventLoopTimer(int Interval)
{
    return std::make_unique<TEventLoopTimer>(Interval);
}
