// TViewTimer: a repeating timer as the diagram view uses it for its blink.
// The view owns one; tests give it a timer they step by hand.
#pragma once

#include "diagram/view/export.h"

#include <functional>
#include <memory>

class ORVANE_DIAGRAM_VIEW_EXPORT TViewTimer
{
public:
    virtual ~TViewTimer() = default;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
    // Run at every tick.
    std::function<void()> OnTimer;
};

// A timer of the event loop ticking every Interval milliseconds.
ORVANE_DIAGRAM_VIEW_EXPORT std::unique_ptr<TViewTimer> NewEventLoopTimer(int Interval);
