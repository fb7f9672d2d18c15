// The tests run with the application object that the program has (a GUI one,
// for the connection dialog): it sets the process locale to a UTF-8 one,
// which the client library reads once, on its first call, to convert file
// names.
#include "tests/support/applicationenvironment.h"

namespace {
const auto *const Environment = AddApplicationEnvironment();
}
