// The project group and its ".dsg" file: sections read in file order,
// renumbered when saved, paths found through the relative path first, a
// missing file that keeps its stored paths, lookups without regard to case.
#include "app/document/projectgroup.h"

#include "rtl/text/exceptions.h"

#include "tests/support/errors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Makes the missing folders first, because opening a file for writing doesn't create them.
// ASSERT_TRUE leaves only this helper when the open fails: the failure is recorded, but the
// calling test runs on.
void Write(const QString &Name, const QByteArray &Text)
{
    QDir().mkpath(QFileInfo(Name).absolutePath());
    QFile file(Name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Text);
}

// A file that can't be opened reads as an empty string, so checks that a text is absent pass on
// it. Pair them with a check that some text is present.
QString Read(const QString &Name)
{
    QFile file(Name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(ProjectGroup, SectionsInFileOrderAreRenumberedWhenSaved)
{
    QTemporaryDir folder;
    const QString group = folder.filePath(QStringLiteral("group/all.dsg"));
    Write(folder.filePath(QStringLiteral("group/schemas/sales.dsd")), "x");
    Write(folder.filePath(QStringLiteral("stock.dsd")), "x");
    // Four sections besides General, but three projects: "[Other]" has no "$" and doesn't count.
    // $A has a good relative path and a wrong full one, $Schema0 only a full path, $Schema1 two
    // paths that lead nowhere. The numbers in the names deliberately disagree with the positions.
    Write(group, "[General]\r\nDatabase=Main\r\n"
                 "[$A]\r\nProjectName=Sales\r\nRelativePath=schemas/sales.dsd\r\n"
                 "FullPath=/nowhere/sales.dsd\r\n"
                 "[Other]\r\nProjectName=not a project\r\n"
                 "[$Schema0]\r\nFullPath=" +
                     folder.filePath(QStringLiteral("stock.dsd")).toUtf8() +
                     "\r\n"
                     "[$Schema1]\r\nProjectName=Gone\r\nRelativePath=gone.dsd\r\n"
                     "FullPath=/nowhere/gone.dsd\r\n");
    TDovProjectGroup projects;
    projects.LoadFromFile(group);
    EXPECT_EQ(projects.DatabaseName, QStringLiteral("Main"));
    ASSERT_EQ(projects.Count(), 3);
    // The relative path wins and corrects the full path.
    const TDovDSDProject *sales = projects.GetItem(0);
    EXPECT_EQ(sales->DisplayName(), QStringLiteral("Sales"));
    EXPECT_TRUE(sales->FileFound);
    EXPECT_EQ(sales->FullPath, folder.filePath(QStringLiteral("group/schemas/sales.dsd")));
    // Found through the full path, the relative path follows.
    const TDovDSDProject *stock = projects.GetItem(1);
    EXPECT_TRUE(stock->FileFound);
    // The group lies in "group", one folder below stock.dsd, hence the "..".
    EXPECT_EQ(stock->RelativePath, QStringLiteral("../stock.dsd"));
    // With no ProjectName stored, the display name falls back to the file's name.
    EXPECT_EQ(stock->DisplayName(), QStringLiteral("stock.dsd"));
    // A missing file keeps what was stored.
    const TDovDSDProject *gone = projects.GetItem(2);
    EXPECT_FALSE(gone->FileFound);
    EXPECT_EQ(gone->RelativePath, QStringLiteral("gone.dsd"));
    EXPECT_EQ(gone->FullPath, QStringLiteral("/nowhere/gone.dsd"));
    EXPECT_EQ(VersionToStr(gone->SchemaVersion), QStringLiteral("N/A"));

    EXPECT_EQ(projects.FindProject(folder.filePath(QStringLiteral("STOCK.DSD"))), stock);
    EXPECT_EQ(projects.FindProject(folder.filePath(QStringLiteral("x.dsd"))), nullptr);
    // The active project is known by its path, compared without regard to case, so the upper-case
    // path still picks out stock.
    projects.ActiveProjectFile = stock->FullPath.toUpper();
    EXPECT_TRUE(projects.IsActive(stock));
    EXPECT_FALSE(projects.IsActive(sales));

    // Set by hand so that the check after saving has something to see cleared. SaveToFile without
    // an argument writes to FileName.
    projects.Modified = true;
    projects.FileName = group;
    projects.SaveToFile();
    EXPECT_FALSE(projects.Modified);
    const QString saved = Read(group);
    EXPECT_FALSE(saved.contains(QStringLiteral("[$A]")));
    EXPECT_FALSE(saved.contains(QStringLiteral("[Other]")));
    // $A becomes $Schema0, the old $Schema0 becomes $Schema1 and the old $Schema1 becomes
    // $Schema2. The first two names stood in the file before, so $Schema2 is the one that shows
    // the renumbering.
    for (const char *section : {"[$Schema0]", "[$Schema1]", "[$Schema2]"})
        EXPECT_TRUE(saved.contains(QString::fromLatin1(section))) << section;
    TDovProjectGroup again;
    again.LoadFromFile(group);
    ASSERT_EQ(again.Count(), 3);
    EXPECT_EQ(again.GetItem(0)->ProjectName, QStringLiteral("Sales"));
    EXPECT_EQ(again.GetItem(1)->FullPath, stock->FullPath);
}

TEST(ProjectGroup, MovingTheGroupWithItsSchemasKeepsThemFound)
{
    QTemporaryDir folder;
    const QString first = folder.filePath(QStringLiteral("one"));
    Write(first + QStringLiteral("/a.dsd"), "x");
    TDovProjectGroup projects;
    TDovDSDProject *project = projects.AddProject();
    project->FullPath = first + QStringLiteral("/a.dsd");
    // Saving under a name works out RelativePath from FullPath and the group's folder. The move
    // below can be followed only because of this.
    projects.SaveToFile(first + QStringLiteral("/g.dsg"));
    EXPECT_EQ(projects.FileName, first + QStringLiteral("/g.dsg"));
    EXPECT_EQ(project->RelativePath, QStringLiteral("a.dsd"));
    const QString second = folder.filePath(QStringLiteral("two"));
    // The full path stored in g.dsg still points into "one", which is gone after the rename, so
    // only the relative path can find a.dsd.
    ASSERT_TRUE(QDir().rename(first, second));
    TDovProjectGroup moved;
    moved.LoadFromFile(second + QStringLiteral("/g.dsg"));
    ASSERT_EQ(moved.Count(), 1);
    EXPECT_TRUE(moved.GetItem(0)->FileFound);
    EXPECT_EQ(moved.GetItem(0)->FullPath, second + QStringLiteral("/a.dsd"));
}

TEST(ProjectGroup, ResetAndTheEmptyGroup)
{
    TDovProjectGroup projects;
    projects.AddProject()->ProjectName = QStringLiteral("P");
    // Each value differs from that of a fresh group, so Reset has to restore all of them.
    projects.IsNew = false;
    projects.Modified = true;
    projects.FileName = QStringLiteral("/tmp/x.dsg");
    EXPECT_EQ(projects.GetFirstProject()->DisplayName(), QStringLiteral("P"));
    projects.Reset();
    EXPECT_TRUE(projects.IsNew);
    EXPECT_FALSE(projects.Modified);
    EXPECT_EQ(projects.FileName, QStringLiteral("ProjectGroup"));
    // An empty group raises an exception here instead of returning null, so a caller must check
    // Count first or be ready to catch it.
    EXPECT_EQ(ErrorOf([&] { projects.GetFirstProject(); }),
              QStringLiteral("Unable to locate active project: project group empty"));
}

} // namespace
