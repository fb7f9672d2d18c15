// The tests run with an application object, as the program does: library
// paths resolve against its folder and commands process its events.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStandardPaths>

#include <memory>

namespace {

class TApplicationEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        QStandardPaths::setTestModeEnabled(true);
        FApplication = std::make_unique<QCoreApplication>(FArgc, FArgv);
    }
    void TearDown() override { FApplication.reset(); }

private:
    int FArgc = 1;
    char FName[32] = "test_data_connections";
    char *FArgv[2] = {FName, nullptr};
    std::unique_ptr<QCoreApplication> FApplication;
};

const auto *const Environment = ::testing::AddGlobalTestEnvironment(new TApplicationEnvironment);

} // namespace
