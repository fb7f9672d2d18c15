// The tests run with the application object that the program has (a GUI one,
// for the connection dialog), created before any test: it sets the process
// locale to a UTF-8 one, which the client library reads once, on its first
// call, to convert file names.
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
    char FName[8] = "test_ib";
    char *FArgv[2] = {FName, nullptr};
    std::unique_ptr<QApplication> FApplication;
};

const auto *const Environment = ::testing::AddGlobalTestEnvironment(new TApplicationEnvironment);

} // namespace
