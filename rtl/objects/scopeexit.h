// TScopeExit: runs a callable when a scope is left, by its end, a return or
// an exception. What the callable raises reaches the caller when the scope
// ends normally; while another exception is leaving the scope, that first
// exception goes on and the callable's own is dropped, since two cannot
// travel at once.
#pragma once

#include <exception>
#include <utility>

template <class F> class TScopeExit
{
public:
    explicit TScopeExit(F Func) : FFunc(std::move(Func)) {}
    TScopeExit(const TScopeExit &) = delete;
    TScopeExit &operator=(const TScopeExit &) = delete;
    ~TScopeExit() noexcept(false)
    {
        if (std::uncaught_exceptions() == FUncaught) {
            FFunc();
            return;
        }
        try {
            FFunc();
        } catch (...) {
            // The exception already leaving the scope is the one reported.
        }
    }

private:
    F FFunc;
    int FUncaught = std::uncaught_exceptions();
};
