// The widget tests need the application object; the user's configuration
// folder is the test folder of QStandardPaths, never the real one.
#include "tests/support/applicationenvironment.h"

#include <QStandardPaths>

namespace {
const auto *const Environment =
    AddApplicationEnvironment([] { QStandardPaths::setTestModeEnabled(true); });
}
