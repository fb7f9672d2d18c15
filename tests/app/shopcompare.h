// Tools > Create/Update Database and Tools > Compare Schemes over the main
// window's open document, driven as a user drives them: the database chosen
// in the windows' boxes with the arrow keys, the commands clicked on their
// buttons, the rows fully expanded and the SQL Difference page read.
#pragma once

#include "shopgui.h"

#include "app/document/schemaactions.h"
#include "app/pages/objects/schemaprops.h"
#include "schema/engine/engineprofile.h"
#include "tools/compare/compareschema.h"
#include "tools/versions/applyupdates.h"
#include "ui/controls/combo.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

class TShopCompare : public TShopByGui
{
protected:
    TfrmSchemaProps *SchemaPage()
    {
        FModule->Actions()->actSchemaProperties->trigger();
        Idle();
        return Page<TfrmSchemaProps>();
    }
    // Schema Properties > Target DB: the engine's title typed into the row,
    // applied, the type question answered Yes.
    void SwitchTarget(const QString &Engine)
    {
        TfrmSchemaProps *page = SchemaPage();
        ASSERT_NE(page, nullptr);
        TypeProperty(page->SchemaView(), QStringLiteral("TargetDB"),
                     FindEngineProfile(Engine)->GetDisplayName());
        Answer = QMessageBox::Yes;
        Apply();
        ASSERT_EQ(Schema()->GetTargetDB(), Engine);
    }
    // Tools > Create/Update Database: with Checkpoint the offered checkpoint
    // is taken with the dialog's OK; the database chosen in the window's box
    // and every update script run, or only the first with First. Returns the
    // window's log.
    QString UpdateDatabase(const QString &Name, bool Checkpoint = true, bool First = false)
    {
        Answer = QMessageBox::Yes;
        if (Checkpoint)
            AnswerModal([](QWidget *Modal) {
                auto *buttons = Modal->findChild<QDialogButtonBox *>();
                ASSERT_NE(buttons, nullptr);
                QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
            });
        MenuCommand(QStringLiteral("Tools"), QStringLiteral("actToolUpdateDatabase"));
        // The window system gives the main window back its activation.
        QApplication::setActiveWindow(FWindow.get());
        auto *window = qobject_cast<TfrmApplyUpdates *>(
            FModule->DocumentEditors()->FindForm(EditorFormClass<TfrmApplyUpdates>()));
        EXPECT_NE(window, nullptr);
        if (!window)
            return QString();
        ChooseItem(window->edtDatabase, Name);
        QAction *command = First ? window->actExecuteFirstUpdate : window->actExecuteAll;
        EXPECT_TRUE(command->isEnabled());
        ClickAction(window, command);
        Idle();
        return window->edtLog->toPlainText();
    }
    // Picks an item of a drop-down box with the arrow keys.
    static void ChooseItem(QComboBox *Box, const QString &Text)
    {
        Box->setFocus();
        const int wanted = Box->findText(Text);
        ASSERT_GE(wanted, 0) << Text.toStdString();
        const Qt::Key key = wanted < Box->currentIndex() ? Qt::Key_Up : Qt::Key_Down;
        while (Box->currentIndex() != wanted)
            QTest::keyClick(Box, key);
    }
    static void ClickAction(QWidget *Window, QAction *Action)
    {
        for (auto *button : Window->findChildren<QToolButton *>())
            if (button->defaultAction() == Action) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << Action->objectName().toStdString() << " has no button";
    }
    TfrmCompareSchema *CompareWindow()
    {
        MenuCommand(QStringLiteral("Tools"), QStringLiteral("actToolCompare"));
        return qobject_cast<TfrmCompareSchema *>(
            FModule->DocumentEditors()->FindForm(EditorFormClass<TfrmCompareSchema>()));
    }
    // The SQL Difference page's tab clicked, and the first page's again after.
    static void ShowPage(TfrmCompareSchema *Window, int Page)
    {
        QTabBar *tabs = Window->pgPages->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(Page).center());
    }
    // Tools > Compare Schemes: the open schema, at the checkpoint Version of
    // its version box (none: the current version), against the database Name,
    // chosen as the destination, by a full comparison; the rows fully
    // expanded, and the update script of the SQL Difference page without
    // its header. Picture names the window's picture.
    QStringList CompareWithDatabase(const QString &Name, QString &Script, const QString &Picture,
                                    const QString &Version = QString())
    {
        TfrmCompareSchema *window = CompareWindow();
        EXPECT_NE(window, nullptr);
        if (!window)
            return {QStringLiteral("no compare window")};
        QTest::mouseClick(window->rbKind[1][2], Qt::LeftButton);
        ChooseItem(window->cbxSource[1], Name);
        QComboBox *versions = window->cbxVersion[0];
        ChooseItem(versions, Version.isEmpty()
                                 ? SCurrentVersionItem
                                 : versions->itemText(versions->findText(
                                       Version + QStringLiteral(" - "), Qt::MatchStartsWith)));
        ClickAction(window, window->actCompare);
        ClickAction(window, window->actExpandAll);
        QStringList rows;
        QAbstractItemModel *model = window->cvTreeView->model();
        for (int r = 0; r < model->rowCount(); ++r)
            rows << model->index(r, 0).data().toString() + QStringLiteral(" | ") +
                        model->index(r, 2).data().toString();
        Keep(window, Picture + QStringLiteral("-rows.png"));
        ShowPage(window, 1);
        Script = window->edtSQL->toPlainText();
        const QString header = FindEngineProfile(Schema()->GetTargetDB())->GetScriptHeader();
        EXPECT_TRUE(Script.startsWith(header)) << Script.toStdString();
        Script = Script.mid(header.size()).trimmed();
        ShowPage(window, 0);
        return rows;
    }
};
