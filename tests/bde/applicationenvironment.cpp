// The connection dialog needs the GUI application object the program has.
#include "tests/support/applicationenvironment.h"

namespace {
const auto *const Environment = AddApplicationEnvironment();
}
