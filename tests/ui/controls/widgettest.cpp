#include "widgettest.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

class TApplicationEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "test_ui_controls";
        static char *argv[] = {name, nullptr};
        FApplication = std::make_unique<QApplication>(argc, argv);
        QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
    }
    void TearDown() override { FApplication.reset(); }

private:
    std::unique_ptr<QApplication> FApplication;
};

const auto *const Environment = ::testing::AddGlobalTestEnvironment(new TApplicationEnvironment);

} // namespace

void GrabWidget(QWidget &Widget, const QString &Name)
{
    const QString folder = qEnvironmentVariable("ORVANE_GRAB_DIR");
    if (!folder.isEmpty())
        Widget.grab().save(QDir(folder).filePath(Name + QStringLiteral(".png")));
}

QImage ReferenceImage(const QString &Name)
{
    return QImage(QStringLiteral(ORVANE_TEST_DATA "/") + Name + QStringLiteral(".png"));
}

bool MatchesReference(QWidget &Widget, const QString &Name)
{
    GrabWidget(Widget, Name);
    const QImage reference = ReferenceImage(Name);
    const QImage actual = Widget.grab().toImage().convertToFormat(reference.format());
    return !reference.isNull() && actual == reference;
}
