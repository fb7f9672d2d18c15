// The Version Update Script page in the real main window: its script is
// saved to a file from the tool bar and opened from one through the pop-up
// menu, with the program's text file commands.
#include "pagesfixture.h"

#include "schema/model/core/databaseupdate.h"
#include "tests/support/choosefile.h"
#include "ui/editors/editor.h"
#include "ui/editors/editoractions.h"
#include "ui/editors/editorform.h"

#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

class TVersionUpdatePage : public TPagesFixture
{
protected:
    // Chooses Name in the next file dialog.
    void WhenFileDialog(const QString &Name)
    {
        AnswerModal([Name](QWidget *Window) {
            auto *dialog = qobject_cast<QFileDialog *>(Window);
            ASSERT_TRUE(dialog);
            ChooseFile(dialog, Name);
        });
    }
};

} // namespace

TEST_F(TVersionUpdatePage, SavesAndOpensTheScriptFromTheToolBarAndThePopUpMenu)
{
    QTemporaryDir folder;
    TDatabaseUpdate *update = Schema()->GetUpdates()->Add();
    update->SetSQLScript(QStringLiteral("CREATE TABLE A (X INTEGER);"));
    FModule->EditObject(update, true);
    ASSERT_TRUE(PageEditor());
    TDovEditorForm *page = PageEditor()->GetForm();
    ASSERT_EQ(page->objectName(), QStringLiteral("frmVersionUpdateProps"));
    QPlainTextEdit *script = page->findChild<QPlainTextEdit *>(QStringLiteral("edtUpdateScript"));
    ASSERT_TRUE(script);

    QToolButton *save = Host()->CommandButton(SActionSave);
    Host()->UpdateActions();
    ASSERT_TRUE(Host()->IsButtonShown(save));
    EXPECT_TRUE(Host()->IsButtonShown(Host()->CommandButton(SActionOpen)));
    const QString saved = folder.filePath(QStringLiteral("update.sql"));
    WhenFileDialog(saved);
    // The program enables its text commands a few times a second.
    ASSERT_TRUE(QTest::qWaitFor([save] { return save->defaultAction()->isEnabled(); }));
    QTest::mouseClick(save, Qt::LeftButton);
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()).trimmed(),
              QStringLiteral("CREATE TABLE A (X INTEGER);"));
    file.close();

    const QString other = folder.filePath(QStringLiteral("other.sql"));
    QFile otherFile(other);
    ASSERT_TRUE(otherFile.open(QIODevice::WriteOnly));
    otherFile.write("DROP TABLE B;\n");
    otherFile.close();
    // The pop-up menu's Open... reads the file into the script.
    QStringList items;
    QWidget *viewport = script->viewport();
    QTimer::singleShot(0, viewport, [this, &items, other] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu);
        QAction *open = nullptr;
        for (QAction *action : menu->actions()) {
            items << action->text();
            if (action->text() == QStringLiteral("&Open..."))
                open = action;
        }
        ASSERT_TRUE(open && open->isEnabled());
        WhenFileDialog(other);
        menu->setActiveAction(open);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    const QPoint at = viewport->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &event);
    EXPECT_TRUE(items.contains(QStringLiteral("&Save..."))) << items.join(u'|').toStdString();
    EXPECT_EQ(script->toPlainText().trimmed(), QStringLiteral("DROP TABLE B;"));
    EXPECT_TRUE(page->GetModified());
}
