// The editor tests type into real widgets: they run inside a GUI application.
#include "tests/support/applicationenvironment.h"

namespace {
const auto *const Environment = AddApplicationEnvironment();
}
