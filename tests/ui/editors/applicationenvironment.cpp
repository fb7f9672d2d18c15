// The widget tests run with the application object the program has, made
// before any test (under the offscreen platform that ctest sets).
#include <gtest/gtest.h>

#include <QApplication>

#include <memory>

namespace {

class TApplicationEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { FApplication = std::make_unique<QApplication>(FArgc, FArgv); }
    void TearDown() override { FApplication.reset(); }

private:
    int FArgc = 1;
    char FName[18] = "test_ui_editors";
    char *FArgv[2] = {FName, nullptr};
    std::unique_ptr<QApplication> FApplication;
};

const auto *const Environment = ::testing::AddGlobalTestEnvironment(new TApplicationEnvironment);

} // namespace
