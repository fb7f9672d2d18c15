#include "apptest.h"
#include "tests/support/printers.h"

#include "app/options.h"
#include "app/optionsdialog.h"

#include "schema/engine/engineprofileregistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QSpinBox>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

QCheckBox *CheckBox(QWidget *Dialog, const QString &Caption)
{
    for (QCheckBox *box : Dialog->findChildren<QCheckBox *>())
        if (box->text() == Caption)
            return box;
    return nullptr;
}

// The side list of the tool window at that place of the screen layout group.
QComboBox *SideOf(QWidget *Dialog, int Window)
{
    return Dialog->findChild<QComboBox *>(QStringLiteral("Side%1").arg(Window));
}

} // namespace

TEST(OptionsDialog, HasItsThreePagesAndShowsTheOptions)
{
    LoadEngineProfiles(nullptr, QStringLiteral(ORVANE_SOURCE_DIR "/dbdefs"));
    TDesignerOptions options;
    TfrmOptions dialog(&options);
    ASSERT_EQ(dialog.Pages()->count(), 3);
    EXPECT_EQ(dialog.Pages()->tabText(0), QStringLiteral("General"));
    EXPECT_EQ(dialog.Pages()->tabText(1), QStringLiteral("Edit"));
    EXPECT_EQ(dialog.Pages()->tabText(2), QStringLiteral("Default Diagram Settings"));
    EXPECT_EQ(dialog.findChild<QComboBox *>(QStringLiteral("cbTargetDB"))->currentText(),
              QStringLiteral("SQLite"));
    EXPECT_TRUE(CheckBox(&dialog, QStringLiteral("Use &Wizard for New Schema"))->isChecked());
    dialog.resize(480, 520);
    dialog.show();
    const QString folder = qEnvironmentVariable("ORVANE_GRAB_DIR");
    if (!folder.isEmpty())
        dialog.grab().save(QDir(folder).filePath(QStringLiteral("options.png")));
}

TEST(OptionsDialog, AHiddenToolWindowOnTheRightIsStoredAsMinusTwo)
{
    TDesignerOptions options;
    {
        TfrmOptions dialog(&options);
        dialog.show();
        CheckBox(&dialog, QStringLiteral("Show Database &Connections"))->setChecked(false);
        SideOf(&dialog, 1)->setCurrentIndex(1);
        dialog.accept();
    }
    EXPECT_EQ(options.FDockConnections, -2);
    TfrmOptions again(&options);
    again.show();
    EXPECT_FALSE(CheckBox(&again, QStringLiteral("Show Database &Connections"))->isChecked());
    EXPECT_EQ(SideOf(&again, 1)->currentIndex(), 1);
}

TEST(OptionsDialog, CancelChangesNothing)
{
    TDesignerOptions options;
    TfrmOptions dialog(&options);
    CheckBox(&dialog, QStringLiteral("Show &Warnings"))->setChecked(false);
    dialog.reject();
    EXPECT_TRUE(options.FShowWarnings);
}

TEST(OptionsDialog, TheIntervalBoxFollowsItsCheckBox)
{
    TDesignerOptions options;
    TfrmOptions dialog(&options);
    QCheckBox *autoSave = CheckBox(&dialog, QStringLiteral("&Auto save every:"));
    QSpinBox *interval = nullptr;
    for (QSpinBox *box : dialog.findChildren<QSpinBox *>())
        if (box->maximum() == 100 && box->minimum() == 1)
            interval = box;
    ASSERT_NE(interval, nullptr);
    EXPECT_TRUE(interval->isEnabled());
    autoSave->setChecked(false);
    EXPECT_FALSE(interval->isEnabled());
    dialog.accept();
    EXPECT_FALSE(options.FEnableAutoSave);
}
