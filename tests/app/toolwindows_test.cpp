// The tool windows follow a new or opened document: the Version Updates
// list shows the new document's updates and its commands work on them, and
// the Project Group window shows the group as seen from the new document.
#include "pagesfixture.h"

#include "app/common/objecttext.h"
#include "app/document/projectgroupcommands.h"
#include "app/pages/scripteditor.h"
#include "app/shell/projectgroupform.h"
#include "schema/model/core/databaseupdate.h"
#include "tools/versions/applyupdates.h"
#include "tools/versions/versionupdates.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

class TToolWindows : public TPagesFixture
{
protected:
    // A saved document of one version update, then a new one.
    QString SavedDocument(const QString &Name, const QString &Script)
    {
        AddUpdate(QStringLiteral("2.0"), Script);
        const QString file = FTest.Path(Name);
        QDir().mkpath(QFileInfo(file).path());
        FModule->SaveToFile(file, false);
        FModule->NewSchema();
        return file;
    }
    void AddUpdate(const QString &Version, const QString &Script)
    {
        TDatabaseUpdate *update = Schema()->GetUpdates()->Add();
        update->SetVersionLabel(Version);
        update->SetSQLScript(Script);
    }
    // The Version Updates window, shown by its key.
    TfrmVersionUpdates *ShowUpdates()
    {
        // The main window is active again once the message boxes are gone.
        QApplication::setActiveWindow(FWindow.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(FWindow.get()));
        QTest::keyClick(FWindow.get(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
        return FWindow->ToolWindow(2)->findChild<TfrmVersionUpdates *>();
    }
    QStringList Rows(TfrmVersionUpdates *Updates) const
    {
        QStringList rows;
        for (int i = 0; i < Updates->lvUpdates->topLevelItemCount(); ++i)
            rows << Updates->lvUpdates->topLevelItem(i)->text(0);
        return rows;
    }
    // Selects every row and runs Command from the list's pop-up menu; the
    // error it reports, if any.
    QString RunOnAllRows(TfrmVersionUpdates *Updates, QAction *Command)
    {
        QString error;
        QObject answers;
        ::AnswerModal(
            &answers,
            [&error](QWidget *Box) {
                error = static_cast<QMessageBox *>(Box)->text();
                QTest::keyClick(Box, Qt::Key_Escape);
            },
            [](QWidget *Modal) {
                auto *box = qobject_cast<QMessageBox *>(Modal);
                return box && box->icon() == QMessageBox::Critical;
            });
        QTreeWidget *list = Updates->lvUpdates;
        list->setFocus();
        QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
        QTimer::singleShot(50, list, [Command] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            ASSERT_TRUE(menu);
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(Command).center());
            // A disabled item leaves the menu open.
            if (menu->isVisible())
                QTest::keyClick(menu, Qt::Key_Escape);
        });
        const QPoint at = list->viewport()->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &event);
        Idle();
        return error;
    }
    QString ScriptTabText() const
    {
        TDovEditor *editor = FModule->DocumentEditors()->GetActiveEditor();
        auto *tab = editor ? qobject_cast<TfrmScriptEditor *>(editor->GetForm()) : nullptr;
        return tab ? tab->Editor()->toPlainText() : QString();
    }
};

} // namespace

TEST_F(TToolWindows, VersionUpdatesShowsAndWorksOnTheNewDocumentsUpdates)
{
    const QString other = SavedDocument(QStringLiteral("other.dbs"), QStringLiteral("NEW SCRIPT"));
    struct TCase
    {
        const char *Name;
        std::function<void()> Change;
        QStringList Rows;
    };
    const TCase cases[] = {
        {"new", [this] { FModule->NewSchema(); }, {}},
        {"opened", [this, other] { FModule->OpenSchema(other); }, {QStringLiteral("2.00")}},
    };
    for (const TCase &test : cases) {
        SCOPED_TRACE(test.Name);
        AddUpdate(QStringLiteral("1.5"), QStringLiteral("OLD SCRIPT"));
        TfrmVersionUpdates *updates = ShowUpdates();
        ASSERT_TRUE(updates);
        ASSERT_EQ(Rows(updates), QStringList{QStringLiteral("1.05")});

        // A schema without a diagram offers a layout: No.
        Answer = QMessageBox::No;
        test.Change();
        Idle();
        Keep(FWindow.get(), QStringLiteral("toolwindows-%1.png").arg(test.Name));
        // Before the rows go to the commands: those of the closed document
        // stand for freed updates.
        ASSERT_EQ(Rows(updates), test.Rows);

        EXPECT_EQ(RunOnAllRows(updates, updates->actSendToEditor), QString());
        EXPECT_EQ(ScriptTabText().contains(QStringLiteral("NEW SCRIPT")), !test.Rows.isEmpty());
        EXPECT_FALSE(ScriptTabText().contains(QStringLiteral("OLD SCRIPT")));
        if (TDovEditor *tab = FModule->DocumentEditors()->GetActiveEditor())
            tab->Close(false);
        // The new document has no checkpoints.
        EXPECT_EQ(RunOnAllRows(updates, updates->actViewChanges), SCheckpointNotFound);

        Answer = QMessageBox::Ok;
        EXPECT_EQ(RunOnAllRows(updates, updates->actDelete),
                  test.Rows.isEmpty() ? SUpdateNotSelected : QString());
        EXPECT_EQ(Schema()->GetUpdates()->Count(), 0);
        EXPECT_TRUE(Rows(updates).isEmpty());
    }
}

TEST_F(TToolWindows, ProjectGroupShowsTheGroupFileFromTheOpenDocument)
{
    const QString first = SavedDocument(QStringLiteral("a/first.dbs"), QString());
    const QString second = SavedDocument(QStringLiteral("b/c/second.dbs"), QString());
    const QString group = FTest.Path(QStringLiteral("work.dsg"));
    SaveProjectGroupTo(FModule.get(), group);
    OpenProjectGroup(FModule.get(), group);
    auto *window = static_cast<TfrmProjectGroup *>(FWindow->ToolWindow(3));
    const auto relativePath = [window] { return window->Properties()->item(1, 0)->text(); };
    FModule->OpenSchema(first);
    EXPECT_EQ(relativePath(), QStringLiteral("../work.dsg"));
    FModule->OpenSchema(second);
    EXPECT_EQ(relativePath(), QStringLiteral("../../work.dsg"));
}
