// The application object that widget tests need, with the font the
// reference pictures were made with.
#include "tests/support/applicationenvironment.h"

#include <QApplication>
#include <QFont>

namespace {
const auto *const Environment = AddApplicationEnvironment(
    {}, [] { QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 9)); });
}
