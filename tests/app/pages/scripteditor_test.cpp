// The script editor tab in the real main window: the generated texts with
// their captions and commands, Refresh with its question, the header line,
// the Pascal declarations without the SQL commands and saved under the name
// chosen, and a handed-over text that its tab frees.
#include "pagesfixture.h"
#include "tests/support/choosefile.h"

#include "app/common/objecttext.h"
#include "app/document/fileactions.h"
#include "app/pages/scripteditor.h"
#include "schema/engine/engineprofile.h"

#include <QAbstractButton>
#include <QFile>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

class TScriptEditorTab : public TPagesFixture
{
protected:
    TfrmScriptEditor *Open(TObjectText *Text)
    {
        TDovEditor *editor = FModule->DocumentEditors()->OpenEditor(Text, true);
        return editor ? qobject_cast<TfrmScriptEditor *>(editor->GetForm()) : nullptr;
    }
};

} // namespace

TEST_F(TScriptEditorTab, TheCreateScriptIsRefreshedAfterItsQuestion)
{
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
    tab->Editor()->document()->setModified(true);
    AnswerModal([](QWidget *Box) {
        auto *message = qobject_cast<QMessageBox *>(Box);
        ASSERT_TRUE(message);
        EXPECT_EQ(message->text(), SScriptChanged);
        QTest::mouseClick(message->button(QMessageBox::No), Qt::LeftButton);
    });
    tab->Refresh();
    EXPECT_EQ(generated, 1);
    EXPECT_EQ(tab->Editor()->toPlainText(), QStringLiteral("edited"));

    // The header line of the schema's profile goes first.
    tab->Editor()->setPlainText(QStringLiteral("x"));
    tab->InsertScriptHeader();
    const QString header = FindEngineProfile(Schema()->GetTargetDB())->GetScriptHeader();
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
    for (auto *button : tab->findChildren<QToolButton *>())
        if (button->defaultAction() == tab->SaveAction())
            save = button;
    ASSERT_TRUE(save);
    QString filter;
    AnswerModal([&](QWidget *Modal) {
        auto *Dialog = qobject_cast<QFileDialog *>(Modal);
        ASSERT_TRUE(Dialog);
        filter = Dialog->selectedNameFilter();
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
    QPointer<TObjectText> text = new TObjectText(TObjectText::tkSQL, QStringLiteral("UPDATE X"));
    TfrmScriptEditor *tab = Open(text);
    ASSERT_TRUE(tab);
    EXPECT_EQ(tab->windowTitle(), QStringLiteral("Script Editor"));
    EXPECT_FALSE(tab->RefreshAction()->isVisible());
    EXPECT_FALSE(tab->InsertHeaderAction()->isVisible());
    EXPECT_TRUE(tab->OpenBuilderAction()->isVisible());
    EXPECT_EQ(text->Text(), QStringLiteral("UPDATE X"));
    ASSERT_TRUE(FModule->DocumentEditors()->FindEditorFor(text)->Close(false));
    Idle();
    EXPECT_TRUE(text.isNull());
}
