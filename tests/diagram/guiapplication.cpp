// The diagram tests paint text and print: they run inside a GUI application
// (on the offscreen platform under ctest).
#include <QGuiApplication>
#include <gtest/gtest.h>
#include <memory>

namespace {

class TGuiApplicationEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "test_diagram";
        static char *argv[] = {name, nullptr};
        FApplication = std::make_unique<QGuiApplication>(argc, argv);
    }
    void TearDown() override { FApplication.reset(); }

private:
    std::unique_ptr<QGuiApplication> FApplication;
};

const auto *const Environment = ::testing::AddGlobalTestEnvironment(new TGuiApplicationEnvironment);

} // namespace
