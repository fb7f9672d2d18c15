#include "apptest.h"

#include <QApplication>
#include <QFont>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

class TApplicationEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "test_app";
        static char *argv[] = {name, nullptr};
        FApplication = std::make_unique<QApplication>(argc, argv);
        QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
        QStandardPaths::setTestModeEnabled(true);
    }
    void TearDown() override { FApplication.reset(); }

private:
    std::unique_ptr<QApplication> FApplication;
};

const auto *const Environment = ::testing::AddGlobalTestEnvironment(new TApplicationEnvironment);

} // namespace

TTestProfile::TTestProfile() : Profile(std::make_unique<TDovAppProfile>())
{
    Profile->SetRegIniPath(QStringLiteral("Orvane3"));
    Profile->SetUserFolder(Folder.path());
    Profile->SetMachineFolders({});
}
