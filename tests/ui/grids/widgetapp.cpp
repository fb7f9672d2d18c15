// The application object that widget tests need, made once for the program.
#include <QApplication>
#include <QFont>
#include <gtest/gtest.h>

namespace {

class TWidgetEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "test_ui_grids";
        static char *argv[] = {name, nullptr};
        FApp = new QApplication(argc, argv);
        QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 9));
    }
    void TearDown() override { delete FApp; }

private:
    QApplication *FApp = nullptr;
};

[[maybe_unused]] ::testing::Environment *const environment =
    ::testing::AddGlobalTestEnvironment(new TWidgetEnvironment);

} // namespace
