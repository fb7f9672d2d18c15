// Every command of every menu and of the tool bar of the real main window,
// triggered once on a document of the reference schema with a SQLite
// connection: each modal window it opens is kept as a picture and closed,
// no command raises an error it should not, and every disabled command is
// disabled for its reason.
#include "pagesfixture.h"

#include "../dbdefs/referenceschema.h"

#include "app/connections/databasesform.h"
#include "app/document/editactionlist.h"
#include "app/document/schemaactions.h"
#include "app/options/options.h"
#include "app/shell/menulayout.h"
#include "app/tree/schematreeview.h"
#include "data/connections/adapterregistry.h"
#include "data/connections/databasedescription.h"
#include "data/connections/databases.h"
#include "diagram/document/diagrampage.h"
#include "diagram/view/diagramcontrol.h"
#include "tools/console/sqlconsole.h"
#include "ui/controls/combo.h"
#include "ui/controls/toolbar.h"

#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QToolButton>

#include <map>
#include <set>

namespace {

class TMenuWalk : public TPagesFixture
{
protected:
    TMenuWalk()
    {
        DBAdapterMap()->SetText(QStringLiteral("IB\\FB=%1\r\nBDE\\ODBC=%2")
                                    .arg(TestPaths::Built("DovIB"), TestPaths::Built("DovBDE")));
        auto entry = std::make_unique<TDovDatabaseDescription>();
        entry->DatabaseName = QStringLiteral("Walk");
        entry->AdapterName = QStringLiteral("BDE\\ODBC");
        entry->TargetDB = QStringLiteral("SQLite");
        const QString file = FTest.Path(QStringLiteral("walk.db"));
        QFile(file).open(QIODevice::WriteOnly);
        entry->ConnectionString = QStringLiteral("DRIVER=SQLite3;Database=%1").arg(file);
        entry->GetID();
        FModule->SetDefaultDatabase(DatabaseDescriptions().Add(std::move(entry)));

        const TEngineProfilePtr profile = FindEngineProfile(QStringLiteral("SQLite"));
        TReferenceTexts texts;
        texts.View = QStringLiteral("CREATE VIEW V_ORDERS AS SELECT O.ID, C.NAME FROM ORDERS O "
                                    "JOIN CUSTOMERS C ON C.ID = O.CUSTOMER_ID");
        texts.Trigger = QStringLiteral("CREATE TRIGGER TRG_ORDERS_NOTE AFTER INSERT ON ORDERS "
                                       "BEGIN UPDATE ORDERS SET NOTE = 'new' WHERE ID = NEW.ID; "
                                       "END");
        BuildReferenceSchema(*Schema(), *profile, texts);
        FModule->RefreshSchemaEditors();
        FGrabs = qEnvironmentVariable("ORVANE_GRAB_DIR", FTest.Path(QString()));
        // A saved document, which the program can open as well.
        FModule->SaveToFile(QDir(FGrabs).filePath(QStringLiteral("reference.dsd")), false);
    }
    ~TMenuWalk() override
    {
        DatabaseDescriptions().Clear();
        TDesignerOptions *options = AppOptions();
        options->FDefaultDB = 0;
        // The View menu's marks went to the program's options.
        options->FShowTablesByCategory = FViewOptions[0];
        options->FShowSeparateTriggers = FViewOptions[1];
        options->FShowAlphaSort = FViewOptions[2];
    }

    // The commands of a menu and its submenus, each submenu filled as when
    // it pops up.
    // A menu rebuilt by an earlier command (the recent files) drops its
    // items: they are skipped then.
    static void Collect(QMenu *Menu, QList<QPointer<QAction>> &Commands)
    {
        emit Menu->aboutToShow();
        for (QAction *action : Menu->actions())
            if (action->menu())
                Collect(action->menu(), Commands);
            else if (!action->isSeparator() && action->isVisible() && !Commands.contains(action))
                Commands.append(action);
    }

    // What a command opened: its modal windows (kept as pictures, then
    // closed) and its error boxes.
    struct TOpened
    {
        QStringList Windows;
        QStringList Errors;
    };

    TOpened Trigger(QAction *Action, const QString &Name)
    {
        TOpened opened;
        QTimer closer;
        closer.setInterval(20);
        int count = 0;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (QWidget *popup = QApplication::activePopupWidget()) {
                opened.Windows << QStringLiteral("popup ") + popup->objectName();
                popup->close();
                return;
            }
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            modal->grab().save(
                QDir(FGrabs).filePath(QStringLiteral("walk-%1-%2.png").arg(Name).arg(++count)));
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                if (box->icon() == QMessageBox::Critical || box->icon() == QMessageBox::Warning)
                    opened.Errors << box->text();
                else
                    opened.Windows << QStringLiteral("box ") + box->text();
                box->done(QMessageBox::Cancel);
                return;
            }
            opened.Windows << modal->windowTitle();
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
        });
        closer.start();
        Action->trigger();
        Idle();
        return opened;
    }

    // Each command runs on the diagram with every shape selected, as a
    // user would leave it: its editor in front, its view focused; an empty
    // page gets the tables back.
    void Prepare()
    {
        QApplication::setActiveWindow(FWindow.get());
        TDovEditorList *documents = FModule->DocumentEditors();
        for (TDovEditor *editor : documents->GetEditors())
            if (editor->GetForm() == FDiagram) {
                documents->ActivateEditor(editor);
                break;
            }
        TDiagramControl *view = FDiagram->DiagramControl();
        if (!view->GetPage() || FDiagram->GetEditor() != documents->GetActiveEditor())
            return;
        if (view->GetPage()->GetObjectCount() == 0)
            FDiagram->AddAllTables();
        view->setFocus();
        view->SelectAll();
        FModule->EditActions()->UpdateActions();
    }
    static QString NameOf(const QAction *Action)
    {
        return Action->objectName().isEmpty() ? Action->text().remove(QLatin1Char('&'))
                                              : Action->objectName();
    }

    QString FGrabs;
    const bool FViewOptions[3] = {AppOptions()->FShowTablesByCategory,
                                  AppOptions()->FShowSeparateTriggers,
                                  AppOptions()->FShowAlphaSort};
};

TEST_F(TMenuWalk, EveryCommandOfEveryMenuAndTheToolBarRuns)
{
    // Questions are answered No: nothing is saved, nothing deleted.
    Answer = QMessageBox::No;
    // Commands the walk leaves to the end: they end the document or the
    // window.
    const QStringList last = {"actFileNew", "actRevert", "actExit"};
    // Commands that may be disabled, and why: the diagram view has the
    // focus, where the text search does not work; nothing was done that
    // could be undone; the object editor shows no page being edited, and no
    // object was edited before; no file was opened yet.
    const std::map<QString, QString> disabledFor = {
        {"actEditFind", "the diagram view has the focus"},
        {"actEditFindNext", "the diagram view has the focus"},
        {"actEditReplace", "the diagram view has the focus"},
        {"actEditUndo", "nothing done"},
        {"actEditRedo", "nothing undone"},
        {"actApply", "no page being edited"},
        {"actCancel", "no page being edited"},
        {"actPrevObject", "no object edited before"},
        {"actNextObject", "no object edited after"},
        {"(None)", "no recent file"},
    };
    // Errors the command must show here: no help file is installed, and
    // Copy left the tables it copied on the page that Paste puts them on.
    const std::map<QString, QString> expectedErrors = {
        {"actHelpContents", "Help file"},
        {"actEditPaste", "already exists on this page"},
    };

    QList<QPointer<QAction>> commands;
    for (const TMenuLayout &layout : MainMenuLayout())
        if (QMenu *menu = FWindow->Menu(layout.Name); menu && menu->menuAction()->isVisible())
            Collect(menu, commands);
    auto *toolBar = FWindow->findChild<TDovToolBar *>(QStringLiteral("ToolBar"));
    ASSERT_TRUE(toolBar);
    for (TDovToolButton *button : toolBar->findChildren<TDovToolButton *>()) {
        // Every button shows its command's image.
        if (QAction *action = button->defaultAction()) {
            EXPECT_FALSE(action->icon().isNull()) << NameOf(action).toStdString();
            if (!commands.contains(action))
                commands.append(action);
        }
        if (QMenu *dropDown = button->GetDropDownMenu())
            Collect(dropDown, commands);
    }
    std::stable_partition(commands.begin(), commands.end(), [&](const QPointer<QAction> &Action) {
        return !last.contains(Action->objectName());
    });

    std::set<QString> seen;
    QStringList disabled;
    for (const QPointer<QAction> &action : std::as_const(commands)) {
        if (!action)
            continue;
        const QString name = NameOf(action);
        SCOPED_TRACE(name.toStdString() + " " + action->text().toStdString());
        seen.insert(name);
        Prepare();
        // The states as when the program waits for input.
        QEventLoop idle;
        QTimer::singleShot(10, &idle, &QEventLoop::quit);
        idle.exec();
        if (!action->isEnabled()) {
            disabled << name;
            EXPECT_TRUE(disabledFor.count(name)) << "disabled without reason";
            continue;
        }
        const TDovEditor *before = FModule->DocumentEditors()->GetActiveEditor();
        const TOpened opened = Trigger(action, name);
        // A window opened as a tab is kept as a picture of the main window.
        if (FModule->DocumentEditors()->GetActiveEditor() != before && FWindow->isVisible())
            FWindow->grab().save(
                QDir(FGrabs).filePath(QStringLiteral("walk-%1-tab.png").arg(name)));
        const auto expected = expectedErrors.find(name);
        if (expected == expectedErrors.end()) {
            EXPECT_TRUE(opened.Errors.isEmpty())
                << opened.Errors.join(QLatin1Char('\n')).toStdString();
        } else {
            ASSERT_EQ(opened.Errors.size(), 1);
            EXPECT_TRUE(opened.Errors.first().contains(expected->second));
        }
        if (qEnvironmentVariableIsSet("ORVANE_WALK_LOG"))
            qInfo("%s: %s", qPrintable(name),
                  qPrintable(opened.Windows.join(QStringLiteral("; "))));
        if (name == QStringLiteral("actExit"))
            break;
    }
    EXPECT_FALSE(FWindow->isVisible());
    // The walk reached the commands of every kind.
    for (const char *name : {"actFileOpen",
                             "actStatistics",
                             "actReport",
                             "actSchemaTree",
                             "actQSearch",
                             "actRefresh",
                             "actAddTable",
                             "actAddDiagramPage",
                             "actZoomIn",
                             "actToolSchemaManager",
                             "actToolCompare",
                             "actToolImport",
                             "actToolSchemaTest",
                             "actToolUpdateDatabase",
                             "actToolVersionHistory",
                             "actDataImport",
                             "actSQLConsole",
                             "actOptions",
                             "actHelpContents",
                             "actExit"})
        EXPECT_TRUE(seen.count(QString::fromLatin1(name))) << name;
}

TEST_F(TMenuWalk, AKeyTheFocusedFormSharesWithTheWindowRunsTheFormsCommand)
{
    FWindow->FindCommand(QStringLiteral("actSQLConsole"))->trigger();
    QList<TfrmSQLConsole *> consoles = FWindow->Connections()->Consoles();
    ASSERT_EQ(consoles.size(), 1);
    // Ctrl+Q in the console opens another one (Open New SQL Console).
    consoles.first()->Editor()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(FWindow->Connections()->Consoles().size(), 2);
    // Elsewhere it is the window's Quick Search.
    Prepare();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(FWindow->Connections()->Consoles().size(), 2);
    QWidget *find = FWindow->SchemaTreeView()->FindBox();
    EXPECT_TRUE(find->hasFocus() || find->isAncestorOf(QApplication::focusWidget()));
}

} // namespace
