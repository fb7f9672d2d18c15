// The tests run with an application object: the highlighters colour documents
// again from the event loop, and the screenshots need widgets.
#include "tests/support/applicationenvironment.h"

namespace {
const auto *const Environment = AddApplicationEnvironment();
}
