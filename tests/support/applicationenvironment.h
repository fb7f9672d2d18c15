// The application object that widget, painting and dialog tests need, made
// once before the first test of a program (on the offscreen platform that
// ctest sets) and freed after the last.
#pragma once

#include <functional>

namespace testing {
class Environment;
}

// Registers that environment with GoogleTest. Prepare runs just before the
// application object is made, Ready just after it (a test font, say).
::testing::Environment *AddApplicationEnvironment(const std::function<void()> &Prepare = {},
                                                  const std::function<void()> &Ready = {});
