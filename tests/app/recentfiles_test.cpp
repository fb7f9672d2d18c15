/*
 * Exercises TRecentFiles through its own calls: names go in with Add and are read back as a list,
 * as menu entries, or from a second object after a save to the test profile. Each test builds its
 * own list, so the expected order follows from the Add calls in that test alone.
 */
#include "apptest.h"
#include "tests/support/printers.h"

#include "app/options/recentfiles.h"

#include <QMenu>
#include <gtest/gtest.h>

TEST(RecentFiles, KeepsTheTwentyNewestNamesNewestFirst)
{
    TRecentFiles files;
    // With 25 names added, file1 to file5 drop off the old end. The last one left is 25 - 20 + 1,
    // file6.
    for (int i = 1; i <= 25; ++i)
        files.Add(QStringLiteral("/data/file%1.dsd").arg(i));
    ASSERT_EQ(files.Files().size(), TRecentFiles::MaxCount);
    EXPECT_EQ(files.Files().first(), QStringLiteral("/data/file25.dsd"));
    EXPECT_EQ(files.Files().last(), QStringLiteral("/data/file6.dsd"));
}

TEST(RecentFiles, AnOpenedNameMovesToTheTop)
{
    TRecentFiles files;
    files.Add(QStringLiteral("a"));
    files.Add(QStringLiteral("b"));
    files.Add(QStringLiteral("a"));
    EXPECT_EQ(files.Files(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST(RecentFiles, TheMenuLeavesOutTheOpenDocument)
{
    TRecentFiles files;
    files.Add(QStringLiteral("/x/one.dsd"));
    files.Add(QStringLiteral("/x/two.dsd"));
    QMenu menu;
    QString opened;
    // The open document is passed in other letter case than it was added, so the match must ignore
    // case. Numbering starts with the entries that remain, which makes one.dsd "&1".
    files.FillMenu(&menu, QStringLiteral("/X/TWO.dsd"),
                   [&](const QString &Name) { opened = Name; });
    ASSERT_EQ(menu.actions().size(), 1);
    EXPECT_EQ(menu.actions().first()->text(), QStringLiteral("&1 /x/one.dsd"));
    menu.actions().first()->trigger();
    EXPECT_EQ(opened, QStringLiteral("/x/one.dsd"));
}

TEST(RecentFiles, OnlyTheOpenDocumentGivesTheDisabledNone)
{
    TRecentFiles files;
    files.Add(QStringLiteral("/x/one.dsd"));
    QMenu menu;
    files.FillMenu(&menu, QStringLiteral("/x/one.dsd"), [](const QString &) {});
    ASSERT_EQ(menu.actions().size(), 1);
    EXPECT_EQ(menu.actions().first()->text(), QStringLiteral("(None)"));
    EXPECT_FALSE(menu.actions().first()->isEnabled());
}

TEST(RecentFiles, TheListIsKeptInTheMRUSection)
{
    TTestProfile test;
    TRecentFiles files;
    files.Add(QStringLiteral("/x/one.dsd"));
    files.Add(QStringLiteral("/x/two.dsd"));
    files.Save(test.Profile.get());
    TRecentFiles read;
    // Loading into a fresh object means the names can come only from the profile.
    read.Load(test.Profile.get());
    EXPECT_EQ(read.Files(), files.Files());
}
