/*
 * Checks the program's options as a plain object, with no window: the values a fresh object holds,
 * the limits on the auto-save interval, and the way through a profile's OPTIONS section. The
 * profile tests fill the section with one object or list and read it with another, so a value can
 * arrive only by way of the profile.
 */
#include "apptest.h"
#include "tests/support/printers.h"

#include "app/options/options.h"

#include "rtl/objects/stringlist.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(Options, FreshOptionsHoldTheDefaults)
{
    const TDesignerOptions options;
    EXPECT_EQ(options.FTargetDB, QStringLiteral("SQLite"));
    EXPECT_TRUE(options.FUseNewSchemaWizard);
    EXPECT_EQ(options.FRelationStyle, 1);
    EXPECT_EQ(options.FPageColor, 0xFFFFFF);
    // A portrait page is taller than wide.
    EXPECT_EQ(options.FPageWidth, 816);
    EXPECT_EQ(options.FPageHeight, 1056);
    EXPECT_EQ(options.FPageBorderLeft, 48);
    EXPECT_TRUE(options.FEnableAutoSave);
    EXPECT_EQ(options.GetAutoSaveInterval(), 5);
    EXPECT_EQ(options.FSQLHistory, 100);
    EXPECT_EQ(options.FEditorFontSize, 11);
    EXPECT_EQ(options.FDockTreeView, 1);
    EXPECT_EQ(options.FDock1Width, 300);
    EXPECT_EQ(options.FDock3Height, 300);
    EXPECT_FALSE(options.FDock1Collapsed);
    EXPECT_TRUE(options.FTabKeyInGrid);
    EXPECT_EQ(options.FDefaultDB, 0);
    EXPECT_TRUE(options.FReportOutputDir.endsWith(QStringLiteral("Orvane/")));
    // Creating the options must be enough for the report folder to exist on disk.
    EXPECT_TRUE(QDir(options.FReportOutputDir).exists());
}

TEST(Options, AutoSaveIntervalStaysWithinOneToHundredMinutes)
{
    // Pairs of the value given and the value kept. 0 and -5 are raised to 1, 101 and 1000000 are
    // lowered to 100, and the limits 1 and 100 themselves stay.
    const QList<QPair<int, int>> cases = {{0, 1},     {-5, 1},    {1, 1},        {50, 50},
                                          {100, 100}, {101, 100}, {1000000, 100}};
    TDesignerOptions options;
    for (const auto &[given, kept] : cases) {
        options.SetAutoSaveInterval(given);
        EXPECT_EQ(options.GetAutoSaveInterval(), kept) << given;
    }
}

TEST(Options, OptionsAreWrittenToAndReadFromTheOptionsSection)
{
    TTestProfile test;
    TDesignerOptions written;
    // Firebird and the interval 7 differ from the defaults SQLite and 5, so an object that read
    // nothing would fail below.
    written.FTargetDB = QStringLiteral("Firebird");
    written.FDockConnections = -2;
    written.FShowAlphaSort = true;
    written.SetAutoSaveInterval(7);
    written.SaveToProfile(test.Profile.get());

    TStringList values;
    // Reads the raw section too, which pins the key name and not just the round trip.
    test.Profile->ReadSectionValues(QStringLiteral("OPTIONS"), &values);
    EXPECT_EQ(values.Values(QStringLiteral("TargetDB")), QStringLiteral("Firebird"));

    TDesignerOptions read;
    read.LoadFromProfile(test.Profile.get());
    EXPECT_EQ(read.FTargetDB, QStringLiteral("Firebird"));
    EXPECT_EQ(read.FDockConnections, -2);
    EXPECT_TRUE(read.FShowAlphaSort);
    EXPECT_EQ(read.GetAutoSaveInterval(), 7);
}

TEST(Options, AnIntervalOutOfRangeInTheProfileIsClamped)
{
    TTestProfile test;
    TStringList values;
    // Puts the text straight into the section, past SetAutoSaveInterval, so the limit must also
    // hold on loading: 0 becomes 1.
    values.Add(QStringLiteral("AutoSaveInterval=0"));
    test.Profile->WriteSectionValues(QStringLiteral("OPTIONS"), &values);
    TDesignerOptions read;
    read.LoadFromProfile(test.Profile.get());
    EXPECT_EQ(read.GetAutoSaveInterval(), 1);
}
