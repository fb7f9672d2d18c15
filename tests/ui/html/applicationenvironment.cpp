// The tests run with an application object so that fonts can be measured and
// widgets made.
#include "tests/support/applicationenvironment.h"

namespace {
const auto *const Environment = AddApplicationEnvironment();
}
