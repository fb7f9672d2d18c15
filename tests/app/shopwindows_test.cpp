// What a user meets around a designed shop (data/gui-made) in the main
// window: the compare window's SQL Difference written for the engine of the
// database compared, the Create Database Script tab after a switch of the
// target engine, and Drop Checkpoints from the oldest checkpoint.
#include "shopcompare.h"
#include "tests/support/choosefile.h"

#include "../tools/enginedatabases.h"

#include "app/common/objecttext.h"
#include "app/document/fileactions.h"
#include "app/pages/scripteditor.h"
#include "schema/versions/versionhistory.h"
#include "tools/versions/schemaversions.h"

#include <QFile>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QTableWidget>

namespace {

class TShopWindows : public TShopCompare
{
protected:
    void OpenShop(const char *File)
    {
        FWindow->OpenFile(
            TestPaths::TestData(QStringLiteral("gui-made/") + QString::fromUtf8(File)));
    }
    TfrmScriptEditor *CreateScriptTab()
    {
        MenuCommand(QStringLiteral("Tools"), QStringLiteral("actGenerateCreateSQL"));
        TDovEditor *editor = FModule->DocumentEditors()->FindEditorFor(CreateScriptText());
        return editor ? qobject_cast<TfrmScriptEditor *>(editor->GetForm()) : nullptr;
    }
    // The create script of the open schema as Generate Create SQL Script
    // writes it now, with the line breaks of the editor.
    QString CurrentCreateScript()
    {
        QString text;
        FModule->GetCreateScript(text);
        return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }
    static QString FileText(const QString &Name)
    {
        QFile file(Name);
        return file.open(QIODevice::ReadOnly)
                   ? QString::fromUtf8(file.readAll())
                         .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                   : QString();
    }
    // Clicks Save Script; Asked holds whether a file dialog opened, which
    // chooses File.
    void SaveScript(TfrmScriptEditor *Tab, const QString &File, bool &Asked)
    {
        Asked = false;
        AnswerModal([&Asked, File](QWidget *Modal) {
            auto *dialog = qobject_cast<QFileDialog *>(Modal);
            ASSERT_NE(dialog, nullptr);
            Asked = true;
            ChooseFile(dialog, File);
        });
        ClickAction(Tab, Tab->SaveAction());
        // The window system gives the main window back its activation.
        QApplication::setActiveWindow(FWindow.get());
        Idle();
    }
};

} // namespace

TEST_F(TShopWindows, TheSqlDifferenceIsWrittenForTheEngineOfTheDatabaseCompared)
{
    OpenShop("shop_sqlite.dsd");
    TEngineDatabases databases(QStringLiteral("SQLite"));
    databases.Make(QStringLiteral("shop"));
    TfrmCompareSchema *window = CompareWindow();
    ASSERT_NE(window, nullptr);
    // Another engine chosen on the SQL Difference page first.
    ShowPage(window, 1);
    ChooseItem(window->cbxTargetDB, QStringLiteral("Firebird"));
    ShowPage(window, 0);
    QTest::mouseClick(window->rbKind[1][2], Qt::LeftButton);
    ChooseItem(window->cbxSource[1], QStringLiteral("shop"));
    ClickAction(window, window->actCompare);
    ShowPage(window, 1);
    EXPECT_EQ(window->cbxTargetDB->currentText(), QStringLiteral("SQLite"));
    const QString header = FindEngineProfile(QStringLiteral("SQLite"))->GetScriptHeader();
    EXPECT_TRUE(window->edtSQL->toPlainText().startsWith(header))
        << window->edtSQL->toPlainText().left(200).toStdString();
    Keep(window, QStringLiteral("shopwindows-sqldifference.png"));
}

TEST_F(TShopWindows, AfterATargetSwitchTheCreateScriptTabIsTheNewEnginesAndSaveAsksForAFile)
{
    OpenShop("shop_pg.dsd");
    TfrmScriptEditor *tab = CreateScriptTab();
    ASSERT_NE(tab, nullptr);
    const QString postgres = FTest.Path(QStringLiteral("shop_pg.sql"));
    bool asked = false;
    SaveScript(tab, postgres, asked);
    EXPECT_TRUE(asked);
    const QString saved = FileText(postgres);
    ASSERT_FALSE(saved.isEmpty());

    ASSERT_NO_FATAL_FAILURE(SwitchTarget(QStringLiteral("SQLite")));
    // Back on the tab by the same menu command.
    ASSERT_EQ(CreateScriptTab(), tab);
    EXPECT_EQ(tab->Editor()->toPlainText(), CurrentCreateScript());
    EXPECT_NE(tab->Editor()->toPlainText(), saved);
    Keep(FWindow.get(), QStringLiteral("shopwindows-createscript.png"));

    const QString sqlite = FTest.Path(QStringLiteral("shop_sqlite.sql"));
    SaveScript(tab, sqlite, asked);
    EXPECT_TRUE(asked);
    EXPECT_EQ(FileText(postgres), saved);
    EXPECT_EQ(FileText(sqlite).trimmed(), tab->Editor()->toPlainText().trimmed());
    // A second save writes to the file chosen, without asking.
    SaveScript(tab, FTest.Path(QStringLiteral("other.sql")), asked);
    EXPECT_FALSE(asked);
}

TEST_F(TShopWindows, DroppingCheckpointsFromTheOldestDropsEveryNewerOneToo)
{
    OpenShop("shop_pg.dsd");
    MenuCommand(QStringLiteral("Tools"), QStringLiteral("actToolVersionHistory"));
    auto *window = qobject_cast<TfrmSchemaVersions *>(
        FModule->DocumentEditors()->FindForm(EditorFormClass<TfrmSchemaVersions>()));
    ASSERT_NE(window, nullptr);
    QTableWidget *grid = window->cvVersions;
    ASSERT_EQ(grid->rowCount(), 2);
    const int oldest = grid->rowCount() - 1;
    ASSERT_EQ(grid->item(oldest, 0)->text(), QStringLiteral("1.01"));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualItemRect(grid->item(oldest, 0)).center());
    Asked.clear();
    Answer = QMessageBox::Yes;
    ClickAction(window, window->actDropCheckpoints);
    EXPECT_EQ(Asked, QStringList{SDropCheckpoints.arg(QStringLiteral("1.01"))});
    EXPECT_EQ(grid->rowCount(), 0);
    EXPECT_EQ(window->History()->GetVersionCount(), 0);
}
