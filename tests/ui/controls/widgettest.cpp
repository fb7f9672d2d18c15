#include "widgettest.h"

#include "tests/support/applicationenvironment.h"

#include "tests/support/testpaths.h"
#include <QDir>
#include <QFont>
#include <gtest/gtest.h>

namespace {
const auto *const Environment = AddApplicationEnvironment(
    {}, [] { QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 8)); });
}

void GrabWidget(QWidget &Widget, const QString &Name)
{
    const QString folder = qEnvironmentVariable("ORVANE_GRAB_DIR");
    if (!folder.isEmpty())
        Widget.grab().save(QDir(folder).filePath(Name + QStringLiteral(".png")));
}

QImage ReferenceImage(const QString &Name)
{
    return QImage(TestPaths::TestData(Name) + QStringLiteral(".png"));
}

bool MatchesReference(QWidget &Widget, const QString &Name)
{
    GrabWidget(Widget, Name);
    const QImage reference = ReferenceImage(Name);
    const QImage actual = Widget.grab().toImage().convertToFormat(reference.format());
    return !reference.isNull() && actual == reference;
}
