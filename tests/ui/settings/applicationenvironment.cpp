// The widget tests need the application object; the user's configuration
// folder is the test folder of QStandardPaths, never the real one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>

#include <memory>

namespace {

class TApplicationEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        QStandardPaths::setTestModeEnabled(true);
        FApplication = std::make_unique<QApplication>(FArgc, FArgv);
    }
    void TearDown() override { FApplication.reset(); }

private:
    int FArgc = 1;
    char FName[24] = "test_ui_settings";
    char *FArgv[2] = {FName, nullptr};
    std::unique_ptr<QApplication> FApplication;
};

const auto *const Environment = ::testing::AddGlobalTestEnvironment(new TApplicationEnvironment);

} // namespace
