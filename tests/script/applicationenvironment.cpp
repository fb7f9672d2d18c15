// The dialog and page picture bindings need the application object the
// program has.
#include "tests/support/applicationenvironment.h"

namespace {
const auto *const Environment = AddApplicationEnvironment();
}
