// The project group commands of the document module and the "Project Group"
// window: adding the open document (twice is one project), saving the group
// with its remembered active project, opening it again, the versions read
// by the worker, the colours, the refused removal of the active project.
#include "apptest.h"
#include "modulefixture.h"
#include "tests/support/answermodal.h"
#include "tests/support/choosefile.h"

#include "app/document/projectgroup.h"
#include "app/document/projectgroupcommands.h"
#include "app/shell/projectgroupform.h"
#include "data/connections/databases.h"
#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/databaseupdate.h"
#include "ui/settings/appprofile.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

struct ProjectGroupWindow : TModuleFixture
{
    // The descriptions are shared by the whole process. Connections left by an earlier test could
    // otherwise show up in the database version column, which is expected to be "N/A".
    ProjectGroupWindow() { DatabaseDescriptions().Clear(); }

    // Saves a new document of that name and version, and adds it.
    QString AddSchema(const QString &Name, const QString &Version)
    {
        // The document is saved before it is added because the group knows a project by its file.
        // Adding also makes it the active project, so after several calls the last schema is both
        // open and active.
        Module->NewSchema();
        Schema()->SetSchemaName(Name);
        Schema()->GetUpdates()->Add()->SetVersion(StrToVersion(Version));
        const QString file = Test.Path(Name + QStringLiteral(".dbs"));
        Module->SaveToFile(file, false);
        AddCurrentToProjectGroup(Module.get());
        return file;
    }
    TDovProjectGroup *Group() const { return Module->ProjectGroup(); }
};

TEST_F(ProjectGroupWindow, CommandsKeepTheGroupAndItsActiveProject)
{
    const QString a = AddSchema(QStringLiteral("Alpha"), QStringLiteral("1.2"));
    // Alpha is still the open document, so this second call meets a file the group already holds
    // and must leave the count at one.
    AddCurrentToProjectGroup(Module.get());
    ASSERT_EQ(Group()->Count(), 1);
    const QString b = AddSchema(QStringLiteral("Beta"), QStringLiteral("2.0"));
    ASSERT_EQ(Group()->Count(), 2);
    EXPECT_TRUE(Group()->Modified);
    EXPECT_EQ(Group()->ActiveProjectFile, b);
    EXPECT_EQ(Group()->GetItem(0)->ProjectName, QStringLiteral("Alpha"));
    const QString file = Test.Path(QStringLiteral("work.dsg"));
    SaveProjectGroupTo(Module.get(), file);
    EXPECT_FALSE(Group()->IsNew);
    EXPECT_FALSE(Group()->Modified);
    TStringList remembered;
    // Saving the group also notes its active project in the profile: the key is the group file's
    // path, the value the project's file, here Beta's.
    Module->AppProfile()->ReadSectionValues(SProjectGroupsSection, &remembered);
    EXPECT_EQ(remembered.Values(file), b);

    NewProjectGroup(Module.get());
    EXPECT_EQ(Group()->Count(), 0);
    EXPECT_EQ(Group()->FileName, QStringLiteral("ProjectGroup"));
    // Opening activates the first project, which opens its file.
    OpenProjectGroup(Module.get(), file);
    ASSERT_EQ(Group()->Count(), 2);
    // Beta was open before and is the project remembered in the profile, yet Alpha is opened,
    // since it comes first in the group.
    EXPECT_EQ(Module->DocumentFileName(), a);
    EXPECT_EQ(Schema()->GetSchemaName(), QStringLiteral("Alpha"));
    EXPECT_EQ(Group()->ActiveProjectFile, a);
}

TEST_F(ProjectGroupWindow, AModifiedGroupIsAskedForAndADsgFileOpensAsAGroup)
{
    const QString a = AddSchema(QStringLiteral("Alpha"), QStringLiteral("1.0"));
    const QString file = Test.Path(QStringLiteral("work.dsg"));
    SaveProjectGroupTo(Module.get(), file);
    // Adding Beta changes the group after its save, while AddSchema has just saved the document
    // itself. A question asked from here on can therefore come only from the group.
    AddSchema(QStringLiteral("Beta"), QStringLiteral("2.0"));
    ASSERT_TRUE(Group()->Modified);
    ASSERT_FALSE(Module->Modified());
    Asked.clear();
    // Only the prompts with the group ask for it.
    EXPECT_TRUE(Module->QuerySaveChanges());
    EXPECT_TRUE(Asked.isEmpty());
    Answer = QMessageBox::No;
    // The three answers have three outcomes: No returns false and leaves the group modified,
    // Cancel throws EAbort, and Yes saves and returns true. A caller that must stop on Cancel
    // relies on the exception, not on the result.
    EXPECT_FALSE(Module->QuerySaveChanges(true));
    EXPECT_EQ(Asked, QStringList{SProjectGroupModified});
    EXPECT_TRUE(Group()->Modified);
    Answer = QMessageBox::Cancel;
    EXPECT_THROW(Module->QuerySaveChanges(true), EAbort);
    Answer = QMessageBox::Yes;
    EXPECT_TRUE(Module->QuerySaveChanges(true));
    EXPECT_FALSE(Group()->Modified);

    // Opening the group file as a document opens the group.
    NewProjectGroup(Module.get());
    ASSERT_EQ(Group()->Count(), 0);
    Module->OpenSchema(file);
    EXPECT_EQ(Group()->FileName, file);
    // Two projects, because the Yes above wrote Beta to the file as well.
    ASSERT_EQ(Group()->Count(), 2);
    EXPECT_EQ(Module->DocumentFileName(), a);
}

TEST_F(ProjectGroupWindow, TheAddButtonDropsDownBothAddCommands)
{
    TfrmProjectGroup window(Module.get());
    auto *toolBar = window.findChild<QToolBar *>();
    ASSERT_TRUE(toolBar);
    QStringList buttons;
    // Separators are written as "-", so one comparison covers the texts, their order and their
    // grouping.
    for (QAction *action : toolBar->actions())
        buttons << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(buttons, (QStringList{"Add Existing Schema File...", "Remove", "-", "Activate", "-",
                                    "&Refresh Version Updates"}));
    QAction *addExisting = window.Action(QStringLiteral("actAddExisting"));
    ASSERT_TRUE(addExisting->menu());
    // The action's own menu lists the action itself again, after "Add Current", so the drop-down
    // offers both ways to add.
    EXPECT_EQ(addExisting->menu()->actions(),
              (QList<QAction *>{window.Action(QStringLiteral("actAddCurrent")), addExisting}));
    // In this mode a click on the button runs the action and only the arrow beside it opens the
    // menu.
    EXPECT_EQ(qobject_cast<QToolButton *>(toolBar->widgetForAction(addExisting))->popupMode(),
              QToolButton::MenuButtonPopup);
    QStringList items;
    for (QAction *action : window.Grid()->actions())
        items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(items, (QStringList{"Activate", "-", "Add", "Remove", "-", "&Refresh"}));
    // Index 2 is "Add", after "Activate" and a separator. It shares the tool bar's menu object, so
    // a change to that menu appears in both places.
    EXPECT_EQ(window.Grid()->actions().at(2)->menu(), addExisting->menu());
    // The pop-up menu's Refresh runs the tool bar's command.
    QSignalSpy refreshed(window.Action(QStringLiteral("actRefresh")), &QAction::triggered);
    window.Grid()->actions().last()->trigger();
    EXPECT_EQ(refreshed.count(), 1);
}

TEST_F(ProjectGroupWindow, AddExistingGoesOnWithoutSavingWhenTheAnswerIsNo)
{
    Schema()->SetSchemaName(QStringLiteral("Alpha"));
    const QString file = Test.Path(QStringLiteral("Alpha.dbs"));
    Module->SaveToFile(file, false);
    Module->NewSchema();
    // The new document has to count as modified, or there would be no question for the No to
    // answer.
    Module->SetModified();
    Answer = QMessageBox::No;
    TfrmProjectGroup window(Module.get());
    window.show();
    // Prepared before the click, because the click opens a modal dialog and doesn't return until
    // that is closed.
    AnswerModal<QFileDialog>(&window, [&file](QFileDialog *Dialog) { ChooseFile(Dialog, file); });
    auto *toolBar = window.findChild<QToolBar *>();
    QTest::mouseClick(toolBar->widgetForAction(window.Action(QStringLiteral("actAddExisting"))),
                      Qt::LeftButton);
    EXPECT_EQ(Asked.size(), 1);
    // No drops the changes of the unsaved document but doesn't call off the command: the chosen
    // file is opened, added and made active.
    EXPECT_EQ(Module->DocumentFileName(), file);
    ASSERT_EQ(Group()->Count(), 1);
    EXPECT_EQ(Group()->ActiveProjectFile, file);
}

TEST_F(ProjectGroupWindow, TheWindowReadsVersionsOnceAtATimeAndShowsThem)
{
    AddSchema(QStringLiteral("Alpha"), QStringLiteral("1.2"));
    AddSchema(QStringLiteral("Beta"), QStringLiteral("2.0"));
    // The third project names a file that was never written, for the missing-file row.
    TDovDSDProject *gone = Group()->AddProject();
    gone->ProjectName = QStringLiteral("Gone");
    gone->FullPath = Test.Path(QStringLiteral("gone.dbs"));
    TfrmProjectGroup window(Module.get());
    window.resize(420, 360);
    int runs = 0;
    window.OnVersionsRead = [&runs] { ++runs; };
    window.StartVersionThread();
    EXPECT_TRUE(window.VersionThreadRunning());
    // A start while the thread is running must be ignored. The short wait after the thread's end
    // lets a wrongly queued second run report itself before the runs are counted.
    window.StartVersionThread();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.VersionThreadRunning(); }, 20000));
    QTest::qWait(50);
    EXPECT_EQ(runs, 1);
    QTableWidget *grid = window.Grid();
    ASSERT_EQ(grid->rowCount(), 3);
    // Alpha read from its file, Beta from the open document; no connection.
    EXPECT_EQ(grid->item(0, 1)->text(), VersionToStr(StrToVersion("1.2")));
    EXPECT_EQ(grid->item(1, 1)->text(), VersionToStr(StrToVersion("2.0")));
    EXPECT_EQ(grid->item(0, 2)->text(), QStringLiteral("N/A"));
    EXPECT_EQ(grid->item(2, 1)->text(), QStringLiteral("N/A"));
    // The active project in bold; versions that differ red; a missing file grey.
    EXPECT_TRUE(grid->item(1, 0)->font().bold());
    EXPECT_FALSE(grid->item(0, 0)->font().bold());
    // Alpha has 1.2 in its file and "N/A" for the database, and that already counts as a
    // difference.
    EXPECT_EQ(grid->item(0, 1)->foreground().color(), QColor(Qt::red));
    EXPECT_EQ(grid->item(2, 0)->foreground().color(),
              window.palette().color(QPalette::Disabled, QPalette::Text));
    // Leaves a picture in the temporary folder for a person to look at; the test checks nothing
    // about it.
    window.grab().save(QDir::temp().filePath(QStringLiteral("orvane-projectgroup.png")));

    QStringList messages;
    // These hooks take the place of message boxes, which would wait for a user and hold up the
    // test.
    window.OnMessage = [&messages](const QString &Text) { messages << Text; };
    window.OnConfirm = [](const QString &) { return true; };
    grid->setCurrentCell(1, 0);
    EXPECT_FALSE(window.Action(QStringLiteral("actActivate"))->isEnabled());
    // Row 1 is Beta, the active project. It is refused with a message although OnConfirm would
    // agree, and the group keeps its three projects.
    window.RemoveProject();
    EXPECT_EQ(messages, QStringList{SCannotRemoveActiveProject});
    EXPECT_EQ(Group()->Count(), 3);
    grid->setCurrentCell(2, 0);
    // "Gone" isn't active, so the confirmed removal takes it out of the group and the grid
    // together.
    window.RemoveProject();
    EXPECT_EQ(Group()->Count(), 2);
    EXPECT_EQ(grid->rowCount(), 2);
}

TEST_F(ProjectGroupWindow, ReadingVersionsUsesNoSharedObject)
{
    const QString a = AddSchema(QStringLiteral("Alpha"), QStringLiteral("3.4"));
    // The second entry starts with version 7 and has no file, so the 0 expected below shows that
    // an old value is reset and not kept.
    QList<TProjectVersion> projects = {{0, a, 0, QString()},
                                       {1, Test.Path(QStringLiteral("none.dbs")), 7, "X"},
                                       {2, QStringLiteral("/open/doc.dsd"), 0, QString()}};
    // The open document's path, version and table name are passed as plain values, so the reading
    // needn't touch the module from its thread. The path differs in case from the third entry and
    // must still match it: 5.6 can come only from the value passed here.
    ReadProjectVersions(projects, QStringLiteral("/OPEN/doc.dsd"), StrToVersion("5.6"),
                        QStringLiteral("SYS"), [] { return false; });
    EXPECT_EQ(projects[0].Version, StrToVersion("3.4"));
    EXPECT_EQ(projects[1].Version, 0);
    EXPECT_EQ(projects[2].Version, StrToVersion("5.6"));
    EXPECT_EQ(projects[2].SystemTableName, QStringLiteral("SYS"));
}

} // namespace
