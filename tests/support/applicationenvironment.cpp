/*
 * Keeps one QApplication alive for a whole GoogleTest run: the registered environment builds it in
 * SetUp between two optional callbacks and destroys it in TearDown.
 */
#include "tests/support/applicationenvironment.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <memory>

namespace {

class TApplicationEnvironment : public ::testing::Environment
{
public:
    TApplicationEnvironment(const std::function<void()> &Prepare,
                            const std::function<void()> &Ready)
        : FPrepare(Prepare), FReady(Ready)
    {}
    void SetUp() override
    {
        if (FPrepare)
            FPrepare();
        FApplication = std::make_unique<QApplication>(FArgc, FArgv);
        if (FReady)
            FReady();
    }
    void TearDown() override { FApplication.reset(); }

private:
    std::function<void()> FPrepare, FReady;
    // QApplication keeps references to argc and argv, so both are members that outlive it.
    int FArgc = 1;
    char FName[8] = "orvane";
    char *FArgv[2] = {FName, nullptr};
    std::unique_ptr<QApplication> FApplication;
};

} // namespace

::testing::Environment *AddApplicationEnvironment(const std::function<void()> &Prepare,
                                                  const std::function<void()> &Ready)
{
    // GoogleTest takes ownership of the environment and deletes it, so callers must not.
    return ::testing::AddGlobalTestEnvironment(new TApplicationEnvironment(Prepare, Ready));
}
