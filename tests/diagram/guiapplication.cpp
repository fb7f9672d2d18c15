// The diagram tests paint text and print: they run inside a GUI application.
#include "tests/support/applicationenvironment.h"

namespace {
const auto *const Environment = AddApplicationEnvironment();
}
