// The script editor tab in the real main window: the generated texts with
// their captions and commands, Refresh with its question, the header line,
// the Pascal declarations without the SQL commands and saved under the name
// chosen, a handed-over text that its tab frees, and a changed tab that
// closes only once its text is saved.
#include "pagesfixture.h"
#include "tests/support/choosefile.h"

#include "app/common/objecttext.h"
#include "app/document/fileactions.h"
#include "app/pages/scripteditor.h"
#include "schema/engine/engineprofile.h"
#include "ui/controls/tabcontrol.h"

#include <QAbstractButton>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

namespace {

// Opens text objects as tabs of the main window through the module's document editors, then drives
// the tab by its actions, tool buttons and typed keys. The same form class serves generated texts
// and handed-over ones, and the tests compare what each text gives the tab: caption, visible
// commands, proposed file type and who keeps the text. Dialogs are modal and block the call that
// opens them, so the answers are armed before the click or call. Changed tabs that stay open have
// their modified flag cleared or are closed with Close(false) before the test is done.
class TScriptEditorTab : public TPagesFixture
{
protected:
    // Gives null both when no editor was opened and when its form is of another class, so callers
    // assert on the result before using it.
    TfrmScriptEditor *Open(TObjectText *Text)
    {
        TDovEditor *editor = FModule->DocumentEditors()->OpenEditor(Text, true);
        return editor ? qobject_cast<TfrmScriptEditor *>(editor->GetForm()) : nullptr;
    }
    // Answers the first message box of that kind with Button, keeping its text.
    static void AnswerBox(QObject *Owner, QMessageBox::Icon Icon,
                          QMessageBox::StandardButton Button, QStringList *Texts)
    {
        ::AnswerModal(
            Owner,
            [Button, Texts](QWidget *Modal) {
                // The unchecked cast relies on the predicate below, which accepts message boxes
                // alone.
                auto *box = static_cast<QMessageBox *>(Modal);
                Texts->append(box->text());
                // Button has to be one that the box offers, as button() returns null for any
                // other.
                QTest::mouseClick(box->button(Button), Qt::LeftButton);
            },
            [Icon](QWidget *Modal) {
                // Telling boxes apart by icon lets a Question answer and a Critical answer wait
                // side by side without one taking the other's box.
                auto *box = qobject_cast<QMessageBox *>(Modal);
                return box && box->icon() == Icon;
            });
    }
};

} // namespace

TEST_F(TScriptEditorTab, TheCreateScriptIsRefreshedAfterItsQuestion)
{
    // The text is filled before the tab opens, because opening moves it into the editor and leaves
    // this object empty.
    CreateScriptText()->SetText(QStringLiteral("CREATE TABLE A (ID INTEGER);"));
    TfrmScriptEditor *tab = Open(CreateScriptText());
    ASSERT_TRUE(tab);
    EXPECT_EQ(tab->windowTitle(), QStringLiteral("Create Database Script"));
    EXPECT_EQ(tab->Editor()->toPlainText(), QStringLiteral("CREATE TABLE A (ID INTEGER);"));
    // The tab holds the only copy now.
    EXPECT_EQ(CreateScriptText()->Text(), QString());
    EXPECT_FALSE(tab->GetModified());
    EXPECT_EQ(tab->GetImageIndex(), 139);
    EXPECT_TRUE(tab->RefreshAction()->isVisible());
    EXPECT_TRUE(tab->InsertHeaderAction()->isVisible());
    EXPECT_TRUE(tab->OpenBuilderAction()->isVisible());
    EXPECT_TRUE(tab->ConsoleAction()->isVisible());

    int generated = 0;
    // Counts its runs, so a Refresh that was declined can be told from one that generated the same
    // text again. The handler refers to a local of this test and is of use only while the test
    // runs.
    tab->OnGenerate = [&](TObjectText *Text) {
        ++generated;
        Text->SetText(QStringLiteral("CREATE TABLE B (ID INTEGER);"));
    };
    // Unmodified: no question.
    tab->Refresh();
    EXPECT_EQ(generated, 1);
    EXPECT_TRUE(Asked.isEmpty());
    EXPECT_EQ(tab->Editor()->toPlainText(), QStringLiteral("CREATE TABLE B (ID INTEGER);"));
    // Modified: No keeps the edits.
    tab->Editor()->setPlainText(QStringLiteral("edited"));
    // setPlainText puts its text in as unmodified content, so the flag is raised by hand to make
    // Refresh see an edit.
    tab->Editor()->document()->setModified(true);
    AnswerModal([](QWidget *Box) {
        auto *message = qobject_cast<QMessageBox *>(Box);
        ASSERT_TRUE(message);
        EXPECT_EQ(message->text(), SScriptChanged);
        QTest::mouseClick(message->button(QMessageBox::No), Qt::LeftButton);
    });
    tab->Refresh();
    // Still 1: No ends Refresh before the generator is called.
    EXPECT_EQ(generated, 1);
    EXPECT_EQ(tab->Editor()->toPlainText(), QStringLiteral("edited"));

    // The header line of the schema's profile goes first.
    tab->Editor()->setPlainText(QStringLiteral("x"));
    tab->InsertScriptHeader();
    const QString header = FindEngineProfile(Schema()->GetTargetDB())->GetScriptHeader();
    // Needed for the next check to mean anything, since each text starts with an empty string.
    ASSERT_FALSE(header.isEmpty());
    EXPECT_TRUE(tab->Editor()->toPlainText().startsWith(header));
    // Saving proposes SQL files.
    tab->SaveAction()->BeforeExecute(tab->SaveAction());
    EXPECT_EQ(tab->SaveAction()->DefaultExt, QStringLiteral(".sql"));
    tab->Editor()->document()->setModified(false);
}

TEST_F(TScriptEditorTab, PascalDeclarationsHaveRefreshButNoSQLCommands)
{
    TfrmScriptEditor *tab = Open(DelphiDeclText());
    ASSERT_TRUE(tab);
    EXPECT_EQ(tab->windowTitle(), QStringLiteral("Delphi Declarations"));
    EXPECT_TRUE(tab->RefreshAction()->isVisible());
    EXPECT_FALSE(tab->OpenBuilderAction()->isVisible());
    EXPECT_FALSE(tab->ConsoleAction()->isVisible());
    EXPECT_FALSE(tab->InsertHeaderAction()->isVisible());
    tab->SaveAction()->BeforeExecute(tab->SaveAction());
    EXPECT_EQ(tab->SaveAction()->DefaultExt, QStringLiteral(".pas"));
}

TEST_F(TScriptEditorTab, PascalDeclarationsSavedAsATextFileKeepTheChosenName)
{
    QTemporaryDir folder;
    TfrmScriptEditor *tab = Open(DelphiDeclText());
    ASSERT_TRUE(tab);
    tab->Editor()->setPlainText(QStringLiteral("unit Decl;"));
    QToolButton *save = nullptr;
    // The button is found by the action it carries, which ties the click below to the tab's own
    // save command.
    for (auto *button : tab->findChildren<QToolButton *>())
        if (button->defaultAction() == tab->SaveAction())
            save = button;
    ASSERT_TRUE(save);
    QString filter;
    AnswerModal([&](QWidget *Modal) {
        auto *Dialog = qobject_cast<QFileDialog *>(Modal);
        ASSERT_TRUE(Dialog);
        // Read while the dialog is still up; the comparison waits until the click has returned.
        filter = Dialog->selectedNameFilter();
        // The name already has an extension, so the .pas default must neither replace it nor be
        // added. That is why decl.pas is looked for as well at the end.
        ChooseFile(Dialog, folder.filePath(QStringLiteral("decl.txt")));
    });
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(filter, QStringLiteral("Pascal Files (*.pas)"));
    QFile file(folder.filePath(QStringLiteral("decl.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("unit Decl;"));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("decl.pas"))));
    tab->Editor()->document()->setModified(false);
}

TEST_F(TScriptEditorTab, AHandedOverTextHasNoRefreshAndGoesWithItsTab)
{
    // QPointer turns null when the object is deleted, which is how the test sees the tab free a
    // text that it never deletes itself.
    QPointer<TObjectText> text = new TObjectText(TObjectText::tkSQL, QStringLiteral("UPDATE X"));
    TfrmScriptEditor *tab = Open(text);
    ASSERT_TRUE(tab);
    EXPECT_EQ(tab->windowTitle(), QStringLiteral("Script Editor"));
    EXPECT_FALSE(tab->RefreshAction()->isVisible());
    EXPECT_FALSE(tab->InsertHeaderAction()->isVisible());
    EXPECT_TRUE(tab->OpenBuilderAction()->isVisible());
    // Unlike the generated create script, which opening empties, a handed-over text keeps its
    // content.
    EXPECT_EQ(text->Text(), QStringLiteral("UPDATE X"));
    ASSERT_TRUE(FModule->DocumentEditors()->FindEditorFor(text)->Close(false));
    // The text is checked after Idle, so it may also be freed a little later than Close returns.
    Idle();
    EXPECT_TRUE(text.isNull());
}

TEST_F(TScriptEditorTab, AChangedTabClosesOnlyOnceItsTextIsWritten)
{
    // The file typed into the Save As dialog; none cancels it.
    struct TCase
    {
        const char *Name;
        QString File;
        bool Written;
    };
    // The missing folder is not created here, so that case passes the dialog and then fails to
    // write, while the cancelled one never gets as far as a file.
    const TCase cases[] = {
        {"cancelled", QString(), false},
        {"folder missing", FTest.Path(QStringLiteral("missing/update.sql")), false},
        {"written", FTest.Path(QStringLiteral("update.sql")), true},
    };
    for (const TCase &test : cases) {
        SCOPED_TRACE(test.Name);
        QPointer<TfrmScriptEditor> tab = Open(new TObjectText(TObjectText::tkSQL, QString()));
        ASSERT_TRUE(tab);
        Idle();
        // Clicking and typing as a user does marks the document modified by itself.
        QTest::mouseClick(tab->Editor()->viewport(), Qt::LeftButton);
        QTest::keyClicks(tab->Editor(), QStringLiteral("UPDATE X SET Y = 1"));
        ASSERT_TRUE(tab->GetModified());

        // Owns the answers of one case. A cancelled dialog brings no error box, and its unused
        // answer goes with this object instead of waiting in the next case.
        QObject answers;
        QStringList questions, errors;
        AnswerBox(&answers, QMessageBox::Question, QMessageBox::Yes, &questions);
        ::AnswerModal<QFileDialog>(&answers, [&test](QFileDialog *Dialog) {
            if (test.File.isEmpty()) {
                QTest::keyClick(Dialog, Qt::Key_Escape);
                return;
            }
            // The whole path in the name box (typed, its completer would
            // take the Return key).
            auto *name = Dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_TRUE(name);
            name->setText(test.File);
            QTest::keyClick(name, Qt::Key_Return);
        });
        AnswerBox(&answers, QMessageBox::Critical, QMessageBox::Ok, &errors);
        TDovTabControl *tabs = FWindow->EditorTabs();
        // This one click leads through the question, the file dialog and, for the missing folder,
        // the error box, so all three answers are armed by now.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->CloseArea().center());
        Idle();

        EXPECT_EQ(questions.size(), 1);
        EXPECT_EQ(tab.isNull(), test.Written);
        if (test.Written) {
            EXPECT_TRUE(errors.isEmpty());
            QFile file(test.File);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_TRUE(file.readAll().contains("UPDATE X SET Y = 1"));
            // The tab is gone here, and the checks below would go through a null pointer.
            continue;
        }
        ASSERT_FALSE(tab.isNull());
        // An error is due for a failed write but not for a cancelled dialog: 0 for "cancelled", 1
        // for "folder missing".
        EXPECT_EQ(errors.size(), test.File.isEmpty() ? 0 : 1);
        if (!errors.isEmpty()) {
            EXPECT_TRUE(errors.first().contains(test.File)) << errors.first().toStdString();
        }
        EXPECT_EQ(tab->Editor()->toPlainText(), QStringLiteral("UPDATE X SET Y = 1"));
        EXPECT_TRUE(tab->GetModified());
        EXPECT_EQ(FModule->DocumentEditors()->GetActiveEditor()->GetForm(), tab.data());
        Keep(FWindow.get(), QStringLiteral("scripttabkept.png"));
        // Drops the kept tab so that the next case starts without it.
        tab->GetEditor()->Close(false);
    }
}

TEST_F(TScriptEditorTab, SaveScriptReportsAFileItCannotWrite)
{
    TfrmScriptEditor *tab = Open(new TObjectText(TObjectText::tkSQL, QStringLiteral("UPDATE X")));
    ASSERT_TRUE(tab);
    // Set by hand, so that the last check shows a failed save leaving the flag as it was.
    tab->Editor()->document()->setModified(true);
    const QString file = FTest.Path(QStringLiteral("missing/update.sql"));
    QObject answers;
    ::AnswerModal<QFileDialog>(&answers, [&file](QFileDialog *Dialog) {
        auto *name = Dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(name);
        name->setText(file);
        QTest::keyClick(name, Qt::Key_Return);
    });
    QStringList errors;
    AnswerBox(&answers, QMessageBox::Critical, QMessageBox::Ok, &errors);
    auto *toolBar = tab->findChild<QToolBar *>(QStringLiteral("tbScript"));
    ASSERT_TRUE(toolBar);
    QTest::mouseClick(toolBar->widgetForAction(tab->SaveAction()), Qt::LeftButton);
    Idle();
    // An assertion, because first() below needs a non-empty list.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains(file)) << errors.first().toStdString();
    EXPECT_TRUE(tab->GetModified());
    tab->GetEditor()->Close(false);
}
