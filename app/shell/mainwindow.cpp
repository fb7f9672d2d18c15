/*
 * Joins the document module, its two editor lists and the docked tool windows into the main
 * window. Commands are kept by name in FCommands, and BuildMenus places those that exist by the
 * layout tables, again each time another document editor comes to the front. The module and the
 * lists report back through callbacks that capture the window, so the destructor clears them. Tabs
 * and editors are matched by TabKey in both directions. Dock positions live in the options as
 * signed codes, applied at the first show and updated as windows move.
 */
#include "app/shell/mainwindow.h"

#include "app/shell/connectioncommands.h"
#include "app/shell/projectgroupform.h"

#include "app/automation/automationserver.h"
#include "app/common/appimages.h"
#include "app/common/editorcommon.h"
#include "app/connections/databasesform.h"
#include "app/document/automationclient.h"
#include "app/document/diagrameditor.h"
#include "app/document/document.h"
#include "app/document/editactionlist.h"
#include "app/document/editactions.h"
#include "app/document/projectgroup.h"
#include "app/document/schemaactions.h"
#include "app/document/textboxtext.h"
#include "app/options/filedialogs.h"
#include "app/options/options.h"
#include "app/pages/objecteditor.h"
#include "app/pages/objects/customobjectprops.h"
#include "app/pages/objects/enumprops.h"
#include "app/pages/objects/schemalistprops.h"
#include "app/pages/objects/schemaprops.h"
#include "app/pages/objects/storedprocprops.h"
#include "app/pages/objects/viewprops.h"
#include "app/pages/previewsql.h"
#include "app/pages/scripteditor.h"
#include "app/pages/scriptprops.h"
#include "app/pages/tables/checkprops.h"
#include "app/pages/tables/fieldprops.h"
#include "app/pages/tables/indexprops.h"
#include "app/pages/tables/relationprops.h"
#include "app/pages/tables/relations.h"
#include "app/pages/tables/tableprops.h"
#include "app/pages/tables/triggerprops.h"
#include "app/pages/tables/triggers.h"
#include "app/reports/schemareportform.h"
#include "app/schematools/copytabledef.h"
#include "app/schematools/manageschema.h"
#include "app/schematools/schematest.h"
#include "app/schematools/statistics.h"
#include "app/shell/mainwindowversions.h"
#include "app/shell/menulayout.h"
#include "app/shell/optionsdialog.h"
#include "app/shell/printsetup.h"
#include "app/tree/schematreeview.h"
#include "tools/querybuilder/querydialogs.h"

#include "rtl/text/exceptions.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/engine/typedschema.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/databaseupdate.h"
#include "tools/console/sqlconsole.h"
#include "ui/controls/alignlayout.h"
#include "ui/controls/docking/dockform.h"
#include "ui/controls/docking/dockhelper.h"
#include "ui/controls/formhelpertabset.h"
#include "ui/controls/framedpanel.h"
#include "ui/controls/imagelist.h"
#include "ui/controls/tabcontrol.h"
#include "ui/controls/toolbar.h"
#include "ui/editors/editor.h"
#include "ui/editors/editorform.h"
#include "ui/editors/editorformclass.h"
#include "ui/editors/editorlist.h"
#include "ui/settings/appprofile.h"
#include "ui/settings/formsettings.h"
#include "ui/settings/inifile.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTimer>
#include <QToolTip>

#include <utility>

namespace {

// ToolCaptions, ToolImages, DockCodeOption and FToolWindows share one index: 0 the schema tree, 1
// the connections, 2 the version updates, 3 the project group. A change of order must be made in
// all of them.
const char *const ToolCaptions[] = {"Database Schema", "DB Connections", "Version Updates",
                                    "Project Group"};
const TAppImage ToolImages[] = {aiSchemaTree, aiConnections, aiUpdates, aiProjectGroup};

const QString SCustomColors = QStringLiteral("CustomColors");
const QString SMainFormSection = QStringLiteral("MainForm");

// The shared colour dialog's custom colours as comma text of 0x00BBGGRR values.
QString CustomColorsText()
{
    QStringList colors;
    for (int i = 0; i < QColorDialog::customCount(); ++i) {
        const QColor color = QColorDialog::customColor(i);
        // The number is written in decimal: red 255, green 128 and blue 0 give 255 + 128 * 256 =
        // 33023.
        colors.append(QString::number(color.red() | (color.green() << 8) | (color.blue() << 16)));
    }
    return colors.join(QLatin1Char(','));
}

void SetCustomColorsText(const QString &Text)
{
    const QStringList colors = Text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    // Colours beyond the dialog's own count are ignored, and an entry that is no number leaves its
    // slot as it was. 33023 is 0x80FF, which gives back red 255, green 128 and blue 0.
    for (int i = 0; i < colors.size() && i < QColorDialog::customCount(); ++i) {
        bool ok = false;
        const int value = colors[i].trimmed().toInt(&ok);
        if (ok)
            QColorDialog::setCustomColor(
                i, QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF));
    }
}

// Returns a reference, so callers both read and store the code through it. Index must be 0 to 3,
// as it is not checked. The code is 1 for the left area and 2 for the right one, negative while
// the window is not shown there, and 0 for no position.
int &DockCodeOption(int Index)
{
    TDesignerOptions *options = AppOptions();
    int *codes[] = {&options->FDockTreeView, &options->FDockConnections, &options->FDockUpdates,
                    &options->FDockProjectGroup};
    return *codes[Index];
}

// Doubles the ampersands, so that a name such as "R&D" becomes "R&&D" and is not read as marking
// an access key. The copy is needed because replace changes the string in place.
QString TabCaption(const QString &Caption)
{
    QString text = Caption;
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace

// The order of the steps matters. RegisterEditors needs FDock3 from CreateDockPanels,
// CreateToolWindows needs the object editor that RegisterEditors makes, and CreateActions needs
// the tool windows. The document is started or opened last, when the callbacks and tabs that
// answer to it are in place.
TfrmSchemaEditor::TfrmSchemaEditor(TdmSchema *Module, const QStringList &Arguments, QWidget *parent)
    : QMainWindow(parent), FModule(Module), FImages(Module->Images())
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(SAppTitle);
    resize(895, 682);
    auto *formSettings = new TDovFormSettings(this);
    formSettings->SetSectionName(QStringLiteral("MainForm"));
    formSettings->SetSettings(TDovFormSettings::fcoLeft | TDovFormSettings::fcoTop |
                              TDovFormSettings::fcoWidth | TDovFormSettings::fcoHeight |
                              TDovFormSettings::fcoWindowState);
    formSettings->Loaded();
    // The profiles are loaded before a document exists, since the hook below takes the field types
    // from them.
    LoadEngineProfiles(nullptr);
    // Fields and domains take their data type from the target engine's profile.
    FModule->DatabaseSchema()->SQLFieldTypeHook = ProfileSQLFieldTypeHook();
    // Must come before CreateActions, where AddProjectGroupCommands wraps the handler it finds
    // here in its own.
    FModule->OnChange = [this](QObject *Sender) { DocumentChanged(Sender); };

    FToolBar = new TDovToolBar(this);
    FToolBar->setObjectName(QStringLiteral("ToolBar"));
    FToolBar->SetColorStyle(tbcsStudioBlue);
    FToolBar->setMovable(false);
    addToolBar(FToolBar);

    auto *central = new QWidget(this);
    new TDovAlignLayout(central);
    setCentralWidget(central);
    FWorkArea = new QWidget(central);
    FWorkArea->setObjectName(QStringLiteral("pnlWorkArea"));
    new TDovAlignLayout(FWorkArea);
    FWork = new TDovFramedPanel(FWorkArea);
    FWork->setObjectName(QStringLiteral("pnlWork"));
    FWork->SetShowFrame(false);
    FWork->SetShowCaption(false);
    FEditorsTab = new QWidget(FWork);
    FEditorsTab->setObjectName(QStringLiteral("pnlEditorsTab"));
    new TDovAlignLayout(FEditorsTab);
    FTabs = new TDovTabControl(FEditorsTab);
    FTabs->setObjectName(QStringLiteral("tabSchemaEditors"));
    FTabs->SetTabStyle(dtsVS2005TopTabs);
    FTabs->SetShowCloseIcon(true);
    FTabs->SetImages(FImages);
    // 27 pixels for the designed font, more when the tabs need it.
    FEditorsTab->setFixedHeight(std::max(27, FTabs->TabHeight() + 7));
    SetControlAlign(FTabs, alClient);
    SetControlAlign(FEditorsTab, alTop);
    // The row of tabs stays hidden until DocumentEditorChange adds the first tab, and hides again
    // with the last.
    FEditorsTab->hide();
    FSchemaEditor = new TDovFramedPanel(FWork);
    FSchemaEditor->setObjectName(QStringLiteral("pnlSchemaEditor"));
    FSchemaEditor->SetFrameColor(clBtnShadow);
    FSchemaEditor->SetShowCaption(false);
    SetControlAlign(FSchemaEditor, alClient);
    SetControlAlign(FWork, alClient);

    CreateDockPanels();
    SetControlAlign(FWorkArea, alClient);
    RegisterEditors();
    CreateToolWindows();
    CreateActions();

    for (int i = 0; i < 3; ++i) {
        FStatusPanels[i] = new QLabel(this);
        FStatusPanels[i]->setFixedWidth(QList<int>{70, 100, 50}.at(i));
        statusBar()->addWidget(FStatusPanels[i]);
    }
    FReportPanel = new QLabel(FModule->ReportText(), this);
    FReportPanel->setObjectName(QStringLiteral("lblReport"));
    statusBar()->addPermanentWidget(FReportPanel);
    FModule->OnReport = [this](const QString &Text) { FReportPanel->setText(Text); };
    FRecentFiles.Load(FModule->AppProfile());
    UpdateMRUMenus();
    const QString colors = FModule->AppProfile()->CreateIniFile()->ReadString(
        SMainFormSection, SCustomColors, QString());
    if (!colors.isEmpty())
        SetCustomColorsText(colors);

    // Choosing a tab activates its editor; the other way round, DocumentEditorChange selects the
    // tab of an editor that was activated by other means. Both must agree on TabKey.
    FTabs->OnChange = [this](QObject *) {
        if (TDovEditor *editor = TabEditor(FTabs->GetTabIndex()))
            FModule->DocumentEditors()->ActivateEditor(editor);
    };
    FTabs->installEventFilter(this);
    FTabs->OnGetImageIndex = [this](int TabIndex, int &ImageIndex) {
        if (TDovEditor *editor = TabEditor(TabIndex))
            ImageIndex = editor->GetImageIndex();
    };
    FTabs->OnCloseTab = [this](QObject *) {
        Run([this] {
            if (TDovEditor *editor = TabEditor(FTabs->GetTabIndex()))
                FModule->DocumentEditors()->CloseEditor(editor, true);
        });
    };

    // Argument 0 is the program itself, and value(1) is empty when nothing follows it. An argument
    // that starts with "-" is a switch, not a file: the window then starts with a new schema, and
    // StartAutomation gets the whole list.
    const QString first = Arguments.value(1);
    if (first.isEmpty() || first.startsWith(QLatin1Char('-')))
        FModule->NewSchema();
    else
        Run([this, first] {
            // Asked once the window shows.
            FModule->HoldDiagramLayoutOffer(true);
            // Releases the hold on success and failure alike; otherwise the offer would stay held
            // after a failed open.
            const auto release = qScopeGuard([this] { FModule->HoldDiagramLayoutOffer(false); });
            try {
                OpenDocument(first);
            } catch (...) {
                // The window opens with a document in any case.
                if (FModule->DocumentFileName().isEmpty())
                    FModule->NewSchema();
                // Thrown again so that the error still reaches RunCommand; the new schema above
                // just makes sure that there is a document.
                throw;
            }
        });
    Run([this] { FModule->UpdateAutoSave(); });
    StartAutomation(this, FModule, Arguments);
    // The status panels follow the document whenever the program goes idle.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &TfrmSchemaEditor::UpdateStatus);
    UpdateCaption();
    UpdateStatus();
}

TfrmSchemaEditor::~TfrmSchemaEditor()
{
    // The document in front takes back what it lent the window (a console's
    // panes) while the window is whole: once its widgets go, moving them fails.
    if (TDovEditor *active = FModule->DocumentEditors()->GetActiveEditor())
        if (TDovEditorForm *form = active->GetForm())
            form->ActiveChanged(false);
    // The host lets go of its page before it is deleted. It must go while the callbacks cleared
    // below are still set and the window is whole.
    FObjectEditor->SetPageEditor(nullptr);
    delete FObjectEditor;
    // The module is still alive here, and its callbacks capture this window; left set, a later
    // change or report would call into a destroyed object.
    FModule->OnChange = nullptr;
    FModule->OnReport = nullptr;
    for (TDovEditorList *list : {FModule->DocumentEditors(), FModule->ObjectEditors()}) {
        list->OnEditorChange = nullptr;
        list->OnActiveChange = nullptr;
        list->OnNotify = nullptr;
    }
    FRecentFiles.Save(FModule->AppProfile());
}

// Makes a command and registers it under Name, which the menu layouts, the toolbar and FindCommand
// use. A negative Image means no icon. An empty Command leaves the action unconnected, for callers
// that connect another signal themselves, as the view marks in CreateActions do. A given Command
// runs through Run, so the status panels are current when it ends.
QAction *TfrmSchemaEditor::AddCommand(const char *Name, const QString &Caption, const QString &Hint,
                                      int Image, const QKeySequence &Key,
                                      std::function<void()> Command)
{
    auto *action = new QAction(Caption, this);
    action->setObjectName(QString::fromLatin1(Name));
    action->setStatusTip(Hint);
    action->setShortcut(Key);
    if (Image >= 0)
        action->setIcon(FImages->Icon(Image));
    if (Command)
        connect(action, &QAction::triggered, this, [this, Command] { Run(Command); });
    RegisterCommand(action);
    return action;
}

void TfrmSchemaEditor::RegisterCommand(QAction *Action)
{
    FCommands.insert(Action->objectName(), Action);
    // The window keeps the command's key whether or not a menu shows it.
    addAction(Action);
}

// Makes the command known to menus and toolbar by name, but does not add it to the window as
// RegisterCommand does. Its key therefore works just where some other widget holds the action.
void TfrmSchemaEditor::PlaceCommand(QAction *Action)
{
    FCommands.insert(Action->objectName(), Action);
}

// A menu registered here is placed by FillMenu even while empty, because it may fill itself only
// as it opens, like "New Custom Objects". The layout's own submenus are left out when empty.
void TfrmSchemaEditor::RegisterMenu(QMenu *Menu)
{
    FSubMenus.insert(Menu->objectName(), Menu);
}

// BuildToolBar reads this entry as it makes the button, and makes buttons again just when the list
// of commands changes. A drop-down must therefore be set before the first BuildMenus, or its
// button appears without it.
void TfrmSchemaEditor::SetDropDown(const QString &Name, QMenu *Menu)
{
    FDropDowns.insert(Name, Menu);
}

// Names may hold alternatives parted by "|". The window's commands are searched for all of them
// first, then the actions of the active editor's form: with "a|b", a registered b wins over an a
// of the form. Null means that no such command exists at present, and callers then leave the item
// out.
QAction *TfrmSchemaEditor::FindCommand(const QString &Names) const
{
    const QStringList names = Names.split(QLatin1Char('|'));
    for (const QString &name : names)
        if (QAction *action = FCommands.value(name))
            return action;
    TDovEditor *active = FModule->DocumentEditors()->GetActiveEditor();
    QWidget *form = active ? active->GetForm() : nullptr;
    if (!form)
        return nullptr;
    for (const QString &name : names)
        for (QAction *action : form->actions())
            if (action->objectName() == name)
                return action;
    return nullptr;
}

// Finds menus of the menu bar only, and gives null until BuildMenus has made them.
QMenu *TfrmSchemaEditor::Menu(const QString &Name) const
{
    return FMenus.value(Name);
}

void TfrmSchemaEditor::FillMenu(QMenu *Menu, const QStringList &Items)
{
    // clear() deletes just the actions that the menu itself owns, such as separators; the commands
    // belong to the window or to an editor's form and survive.
    Menu->clear();
    // Separators only between commands, one at a time.
    bool separate = false;
    const auto place = [Menu, &separate] {
        if (separate)
            Menu->addSeparator();
        separate = false;
    };
    for (const QString &item : Items) {
        if (item == SMenuSeparator) {
            // A separator is only noted here and is placed ahead of the next item that really
            // appears. For separator, A, separator, separator, B, separator the menu becomes A,
            // separator, B: the first is dropped as the menu is empty, the double one merges, and
            // the last finds no successor.
            separate = !Menu->isEmpty();
        } else if (QMenu *submenu = FSubMenus.value(item)) {
            place();
            Menu->addMenu(submenu);
        } else if (QMenu *layoutMenu = FLayoutSubMenus.value(item)) {
            // A submenu with no command yet is left out.
            if (!layoutMenu->isEmpty()) {
                place();
                Menu->addMenu(layoutMenu);
            }
        } else if (QAction *action = FindCommand(item)) {
            place();
            Menu->addAction(action);
        }
    }
}

// Runs at the start and whenever another document editor is activated, because FindCommand also
// offers the commands of the form in front. Menus are made once and then refilled, so a pointer
// got from Menu stays valid.
void TfrmSchemaEditor::BuildMenus()
{
    // The submenus first, so that an empty one stays out of its menu.
    for (const TMenuLayout &layout : SubMenuLayout()) {
        QMenu *menu = FLayoutSubMenus.value(layout.Name);
        if (!menu) {
            menu = new QMenu(layout.Caption, this);
            menu->setObjectName(layout.Name);
            FLayoutSubMenus.insert(layout.Name, menu);
        }
        FillMenu(menu, layout.Items);
    }
    for (const TMenuLayout &layout : MainMenuLayout()) {
        QMenu *menu = FMenus.value(layout.Name);
        if (!menu) {
            menu = menuBar()->addMenu(layout.Caption);
            menu->setObjectName(layout.Name);
            FMenus.insert(layout.Name, menu);
        }
        FillMenu(menu, layout.Items);
        // A menu with no command of its own yet stays off the menu bar.
        menu->menuAction()->setVisible(!menu->isEmpty());
    }
    BuildToolBar();
}

void TfrmSchemaEditor::BuildToolBar()
{
    QList<QAction *> items;
    for (const QString &item : MainToolBarLayout()) {
        // A null action stands for a separator. A name that finds no command gives null too, so it
        // also acts as a separator if the item before it is a command.
        QAction *action = item == SMenuSeparator ? nullptr : FindCommand(item);
        // Separators only between buttons, one at a time.
        if (action || (!items.isEmpty() && items.constLast()))
            items.append(action);
    }
    // The loop never takes two nulls in a row, so at most one can be left at the end.
    if (!items.isEmpty() && !items.constLast())
        items.removeLast();
    // Most changes of editor leave the same commands; the buttons are then kept, which also spares
    // one that is being pressed.
    if (items == FToolBarItems)
        return;
    FToolBarItems = items;
    // A button may be running its command now: it goes when control returns.
    const QList<QAction *> old = FToolBar->actions();
    for (QAction *action : old)
        if (QWidget *button = FToolBar->widgetForAction(action)) {
            // Taken off the bar before clear(), so that the bar no longer owns the button and
            // deleteLater alone decides when it goes.
            button->hide();
            button->setParent(nullptr);
            button->deleteLater();
        }
    FToolBar->clear();
    for (QAction *action : std::as_const(items))
        if (action)
            FToolBar->AddButton(action, FDropDowns.value(action->objectName()));
        else
            FToolBar->addSeparator();
}

// Fills the command table and ends with BuildMenus, which can place just what has been registered
// by then. The tool windows must exist already: the commands show them, and the project group
// commands get their form here.
void TfrmSchemaEditor::CreateActions()
{
    AddCommand("actFileNew", QStringLiteral("&New..."), QStringLiteral("New database schema"),
               aiNew, QKeySequence::New, [this] { NewDocument(FModule, this); });
    // The Open button drops down the recent files.
    FReopenPopup = new QMenu(this);
    FReopenPopup->setObjectName(QStringLiteral("popReopen"));
    SetDropDown(QStringLiteral("actFileOpen"), FReopenPopup);
    AddCommand("actFileOpen", QStringLiteral("File Open..."),
               QStringLiteral("Open database schema"), aiOpen, QKeySequence::Open, [this] {
                   // The save questions come before the file is chosen.
                   FModule->QuerySaveChanges(true);
                   // QuerySaveChanges leaves by an exception when the user cancels, so this is
                   // reached once the open document is dealt with. An empty name means that the
                   // file dialog was cancelled.
                   const QString name =
                       ExecuteFileDialog(this, OpenSchemaDialog(), false, QString(), OpenFolder());
                   if (!name.isEmpty())
                       OpenDocument(name);
               });
    FReopenMenu = new QMenu(QStringLiteral("&Reopen"), this);
    FReopenMenu->setObjectName(QStringLiteral("mnuReopen"));
    RegisterMenu(FReopenMenu);
    AddCommand("actSave", QStringLiteral("&Save"),
               QStringLiteral("Save database schema and diagram"), aiSave, QKeySequence::Save,
               [this] { FModule->Save(); });
    AddCommand("actSaveAs", QStringLiteral("&Save as..."),
               QStringLiteral("Save database schema and diagram under a different name"), -1,
               QKeySequence(), [this] { FModule->SaveAs(); });
    AddCommand("actExport", QStringLiteral("Export..."),
               QStringLiteral("Export Schema & Diagram to file..."), -1, QKeySequence(),
               [this] { FModule->Export(); });
    AddCommand("actRevert", QStringLiteral("Revert to saved"),
               QStringLiteral("Revert to saved schema"), -1, QKeySequence(),
               [this] { FModule->Revert(); });
    AddCommand("actPrintSetup", QStringLiteral("Print Setup..."),
               QStringLiteral("Change printer settings"), -1, QKeySequence(),
               [this] { ShowPrintSetup(FModule, this); });
    AddCommand("actExit", QStringLiteral("&Exit"), QStringLiteral("Exit"), -1, QKeySequence(),
               [this] { close(); });
    // The standard edit actions act on the focused control, the diagram
    // view included.
    for (QAction *action : FModule->EditActions()->Actions())
        RegisterCommand(action);
    AddCommand("actSchemaTree", QStringLiteral("&Schema TreeView"), QString(), ToolImages[0],
               QKeySequence(QStringLiteral("Shift+Ctrl+S")),
               [this] { ShowToolWindow(FSchemaTree); })
        ->setCheckable(true);
    AddCommand("actDatabaseConnections", QStringLiteral("Database Connections"), QString(),
               ToolImages[1], QKeySequence(QStringLiteral("Shift+Ctrl+D")), [this] {
                   // The list is brought up to date before the window that shows it comes forward.
                   FModule->RefreshClientDatabases();
                   ShowToolWindow(FConnections);
               });
    AddConnectionCommands(this, FModule);
    AddProjectGroupCommands(this, FModule, static_cast<TfrmProjectGroup *>(FToolWindows[3]));
    AddCommand("actObjectProperties", QStringLiteral("&Object Properties"), QString(), -1,
               QKeySequence(Qt::Key_F11),
               [this] { Run([this] { FObjectEditor->ShowObjectEditor(true); }); });
    AddCommand("actToggleObjEditor", QStringLiteral("Toggle Object Editor"), QString(), -1,
               QKeySequence(Qt::CTRL | Qt::Key_F11),
               [this] { Run([this] { FObjectEditor->SetDocked(!FObjectEditor->IsDocked()); }); });
    // Each mark goes to the options at once; the first two change how the
    // tree is built.
    const auto check = [this](const char *Name, const QString &Caption,
                              bool TDesignerOptions::*Option, bool Rebuild) {
        QAction *action = AddCommand(Name, Caption, QString(), -1, QKeySequence(), nullptr);
        action->setCheckable(true);
        // Set before toggled is connected, so that taking over the stored value neither writes it
        // back nor rebuilds the tree.
        action->setChecked(AppOptions()->*Option);
        connect(action, &QAction::toggled, this, [this, Option, Rebuild](bool Checked) {
            AppOptions()->*Option = Checked;
            if (Rebuild)
                FSchemaTree->RefreshSchemaTree();
        });
        return action;
    };
    FViewByCategory = check("miViewByCategory", QStringLiteral("&View by Category"),
                            &TDesignerOptions::FShowTablesByCategory, true);
    FViewSeparateTriggers =
        check("miViewSeparateTriggers", QStringLiteral("Show &Triggers Separately"),
              &TDesignerOptions::FShowSeparateTriggers, true);
    check("miAutoSortObjects", QStringLiteral("Auto-Sort Objects "),
          &TDesignerOptions::FShowAlphaSort, false);
    AddCommand("actReloadProfiles", QStringLiteral("&Reload Database Profiles"), QString(), -1,
               QKeySequence(), [] { LoadEngineProfiles(nullptr); })
        ->setVisible(false);
    AddCommand("actOptions", QStringLiteral("&Options..."),
               QStringLiteral("Change program options"), -1, QKeySequence(QStringLiteral("Ctrl+J")),
               [this] { ShowOptions(); });
    AddImportCommands(this, FModule);
    AddStartCommands(this, FModule);
    AddScriptTextCommands();
    AddCommand("actReport", QStringLiteral("Generate Documentation..."),
               QStringLiteral("Generate schema documentation"), -1, QKeySequence(),
               [this] { ShowSchemaReport(FModule, this); });
    AddCommand("actCloseEditor", QStringLiteral("Close Editor"), QString(), -1,
               QKeySequence(QStringLiteral("Ctrl+F4")), [this] {
                   if (TDovEditor *editor = FModule->DocumentEditors()->GetActiveEditor())
                       FModule->DocumentEditors()->CloseEditor(editor, true);
               });
    AddCommand("actCloseAllEditors", QStringLiteral("Close All Editors"), QString(), -1,
               QKeySequence(), [this] {
                   if (FModule->Ask(QMessageBox::Question, SCloseAllEditors,
                                    QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
                       FModule->DocumentEditors()->CloseAll(true);
               });
    // The tab bar's own menu.
    auto *editors = new QMenu(this);
    editors->setObjectName(QStringLiteral("popEditors"));
    // Looked up by name, so both commands must have been added above; a missing one would put a
    // null action into the menu.
    editors->addActions({FCommands.value(QStringLiteral("actCloseEditor")),
                         FCommands.value(QStringLiteral("actCloseAllEditors"))});
    FTabs->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FTabs, &QWidget::customContextMenuRequested, this,
            [this, editors](const QPoint &Point) { editors->popup(FTabs->mapToGlobal(Point)); });
    AddCommand("actToolSchemaTest", QStringLiteral("&Test Schema Consistency"), QString(),
               aiSchemaTest, QKeySequence(Qt::Key_F9), [] { ShowSchemaTest(false); });
    RegisterCommand(CreateStatisticsCommand(this, FModule));
    AddCommand("actToolSchemaManager", QStringLiteral("Schema Manager"), QString(), aiSchemaManager,
               QKeySequence(Qt::SHIFT | Qt::Key_F11), [] { ShowSchemaManager(); });
    PlaceSchemaActions();
    AddVersionCommands(this, FModule);
    AddWindowCommands();
    // The module asks for file names through this callback, so its dialogs get the main window as
    // parent.
    FModule->OnSelectFile = [this](const TFileDialogSetup &Setup, const QString &Proposed) {
        return ExecuteFileDialog(this, Setup, true, Proposed);
    };
    FModule->OnCopyTableDefinition = [this](auto *Table) {
        return CopyTableDefinition(FModule, Table, this);
    };
    BuildMenus();
}

void TfrmSchemaEditor::PlaceSchemaActions()
{
    TSchemaActions *actions = FModule->Actions();
    // The schema actions belong to the module; this sends their commands through Run, like those
    // made by AddCommand.
    actions->OnRun = [this](const std::function<void()> &Command) { Run(Command); };
    for (QAction *action : {actions->actSchemaProperties, actions->actAddTable, actions->actAddView,
                            actions->actAddStoredProc, actions->actAddFunction, actions->actAddEnum,
                            actions->actAddDomain, actions->actAddSequence,
                            actions->actAddSQLScript, actions->actAddDiagramPage})
        RegisterCommand(action);
    auto *custom = new QMenu(QStringLiteral("New Custom Objects"), this);
    custom->setObjectName(QStringLiteral("mnuNewCustomObjects"));
    // Built anew each time it opens, so it needs no refresh when the document or its engine
    // changes.
    connect(custom, &QMenu::aboutToShow, this,
            [this, custom] { FModule->BuildNewObjectMenu(custom); });
    RegisterMenu(custom);
}

void TfrmSchemaEditor::ShowOptions()
{
    TfrmOptions dialog(AppOptions(), this, FModule->AppProfile());
    // A cancelled dialog leaves the dock windows, the search options and the auto-save as they
    // are.
    if (dialog.exec() != QDialog::Accepted)
        return;
    FModule->UpdateAutoSave();
    FModule->ApplySearchOptions(false);
    // The dialog works on the same options object that holds the dock codes, so each tool window
    // is moved to where its code now says.
    for (int i = 0; i < 4; ++i)
        DockToolWindow(FToolWindows[i], DockCodeOption(i));
}

// Makes the three dock areas with the sizes kept in the options and leaves them hidden. The tool
// windows are put in at the first show of the window, not here.
void TfrmSchemaEditor::CreateDockPanels()
{
    const auto make = [this](QWidget *Parent, TAlign Align, int Size) {
        auto *dock = new TDovDockHelper(Parent);
        dock->SetAlign(Align);
        dock->Setup(Size, Size);
        dock->hide();
        return dock;
    };
    TDesignerOptions *options = AppOptions();
    FDock1 = make(centralWidget(), alLeft, options->FDock1Width);
    FDock1->setObjectName(QStringLiteral("Dock1"));
    FDock2 = make(centralWidget(), alRight, options->FDock2Width);
    FDock2->setObjectName(QStringLiteral("Dock2"));
    // The tool windows are dragged between the side areas with the mouse;
    // the options follow where they are.
    for (TDovDockHelper *dock : {FDock1, FDock2}) {
        dock->SetDockSite(true);
        connect(dock, &TDovDockHelper::PaneMoved, this, &TfrmSchemaEditor::RememberDockCode);
    }
    // The bottom area lies in the work area, between the two side areas. It holds the object
    // editor and the consoles' panes, and has no dock code: codes name only the left and right
    // areas.
    FDock3 = make(FWorkArea, alBottom, options->FDock3Height);
    FDock3->setObjectName(QStringLiteral("Dock3"));
}

void TfrmSchemaEditor::CreateToolWindows()
{
    FSchemaTree = new TfrmSchemaTreeView(this);
    FSchemaTree->OnShowWindow = [this] { ShowToolWindow(FSchemaTree); };
    FConnections = new TfrmDatabases(FModule, this);
    // The consoles put their panes into the bottom dock, beside the object editor;
    // DocumentEditorActivated switches between them.
    FConnections->SetConsolePanes(FDock3->Tabset());
    AddReverseEngineering(this, FModule);
    // The pages' "Open Console" shows their statement in a connection's console.
    FObjectEditor->OnOpenConsole = [this](TDovDatabaseDescription *Entry, const QString &Text) {
        return ShowInConsole(Entry, Text);
    };
    // The pages that build a query (the view page) open the query builder.
    FObjectEditor->QueryDialogs = {SelectQueryTable, SelectQueryColumns, ShowQueryBuilder,
                                   EditQueryFilter};
    for (int i = 0; i < 4; ++i) {
        // The tree and the connections window were made above because they are wired there; the
        // other two are made in the loop. All four must be TDovDockForm, as the docking code
        // treats them alike.
        auto *form = i == 0   ? FSchemaTree
                     : i == 1 ? static_cast<TDovDockForm *>(FConnections)
                     : i == 3 ? new TfrmProjectGroup(FModule, this)
                              : new TDovDockForm(this);
        form->setWindowTitle(QString::fromLatin1(ToolCaptions[i]));
        form->setAccessibleName(form->windowTitle());
        form->SetImageIndex(ToolImages[i]);
        form->setAutoFillBackground(true);
        form->hide();
        FToolWindows[i] = form;
    }
}

void TfrmSchemaEditor::RegisterEditors()
{
    // The document and object editor forms register here, in the order in
    // which the lists choose among them, as their windows join the program.
    TDovEditorList *documents = FModule->DocumentEditors();
    documents->OnEditorChange = [this](TDovEditor *Editor, TEditorChangeKind Kind) {
        DocumentEditorChange(Editor, Kind);
    };
    documents->OnActiveChange = [this](TDovEditor *Old, TDovEditor *New) {
        DocumentEditorActivated(Old, New);
    };
    // Both lists report changed objects to the same handler, so a change made in a property page
    // reaches the schema tree in the same way as one made in a document editor.
    const auto notify = [this](QObject *Object, TObjectNotifyKind Kind, const QString &Prop) {
        return EditorListNotify(Object, Kind, Prop);
    };
    documents->OnNotify = notify;
    TDovEditorList *pages = FModule->ObjectEditors();
    pages->OnNotify = notify;
    pages->OnEditorChange = [this](TDovEditor *Editor, TEditorChangeKind Kind) {
        ObjectEditorChange(Editor, Kind);
    };
    // The object editor host is made at once and starts docked in the
    // bottom dock; the diagram editor too, which the document module binds
    // to every document it starts or opens.
    documents->RegisterEditor(EditorFormClass<TfrmObjectEditor>(), false);
    FObjectEditor =
        static_cast<TfrmObjectEditor *>(documents->GetForm(EditorFormClass<TfrmObjectEditor>()));
    FObjectEditor->SetDockHelper(FDock3);
    FObjectEditor->hide();
    documents->RegisterEditor(EditorFormClass<TfrmDiagram>(), true);
    documents->RegisterEditor(EditorFormClass<TfrmSchemaTest>(), false);
    documents->RegisterEditor(EditorFormClass<TfrmManageSchema>(), false);
    documents->RegisterEditor(EditorFormClass<TfrmScriptEditor>(), false);
    for (const TDovEditorFormClass *page :
         {EditorFormClass<TfrmSchemaProps>(), EditorFormClass<TfrmFieldProps>(),
          EditorFormClass<TfrmTableProps>(), EditorFormClass<TfrmIndicesProps>(),
          EditorFormClass<TfrmViewProps>(), EditorFormClass<TfrmStoredProcProps>(),
          EditorFormClass<TfrmEnumProps>(), EditorFormClass<TfrmDomainProps>(),
          EditorFormClass<TfrmSequenceProps>(), EditorFormClass<TfrmRelations>(),
          EditorFormClass<TfrmRelationProps>(), EditorFormClass<TfrmTriggerProps>(),
          EditorFormClass<TfrmCheckProps>(), EditorFormClass<TfrmTriggers>(),
          EditorFormClass<TfrmPreviewSQL>(), EditorFormClass<TfrmTextBoxText>(),
          EditorFormClass<TfrmCustomObjectProps>(), EditorFormClass<TfrmScriptProps>()})
        pages->RegisterEditor(page, false);
}

// Keeps the object editor host in step with the list of property pages: an activated page is moved
// into the host's page area, a removed one is taken out, and a new caption is passed on.
void TfrmSchemaEditor::ObjectEditorChange(TDovEditor *Editor, TEditorChangeKind Kind)
{
    TDovEditorForm *form = Editor ? Editor->GetForm() : nullptr;
    if (Kind == ekActivated) {
        // The host learns of the change even when Editor is null or has no form, so that it does
        // not keep a page that is no longer active.
        FObjectEditor->SetPageEditor(Editor);
        if (!form)
            return;
        ConnectScriptPage(form);
        SetEditorFormParent(form, FObjectEditor->PageArea());
        form->show();
        FObjectEditor->ShowObjectEditor(false);
    } else if (Kind == ekRemoved) {
        FObjectEditor->PageEditorRemoved(Editor);
        const TDovEditor *active = FModule->ObjectEditors()->GetActiveEditor();
        // Several editors may use one form. It leaves the page area only when the active editor
        // does not show the same form; otherwise the page in use would vanish as another object's
        // editor is removed.
        if (form && (!active || active->GetForm() != form))
            SetEditorFormParent(form, nullptr);
    } else if (Kind == ekCaptionChanged) {
        FObjectEditor->UpdateCaption();
    }
}

TDovDockHelper *TfrmSchemaEditor::Dock(int Code) const
{
    // The sign says whether the window is shown, not where, so -2 and 2 both mean the right area.
    // Other values, 0 included, give the left one.
    return std::abs(Code) == 2 ? FDock2 : FDock1;
}

int TfrmSchemaEditor::GetDockCode(TDovDockForm *Form) const
{
    auto *dock = qobject_cast<TDovDockHelper *>(Form->GetDockHelper());
    const int code = dock == FDock2 ? 2 : 1;
    // A form with its pane in the right area gives 2, and -2 once that pane is closed, so the area
    // is remembered. A form with no area yet gives -1.
    return dock && dock->Tabset()->HasPane(Form) ? code : -code;
}

// Applies a dock code: a positive one shows the form in its area, a negative one takes it out but
// keeps the area for later, and 0 leaves it alone.
void TfrmSchemaEditor::DockToolWindow(TDovDockForm *Form, int Code)
{
    if (Code == 0)
        return;
    TDovDockHelper *target = Dock(Code);
    auto *current = qobject_cast<TDovDockHelper *>(Form->GetDockHelper());
    // A form sits in one area at a time. For code 2 with the form on the left, the pane is removed
    // from FDock1 here and added to FDock2 below; for -1 it is removed and not added again.
    if (current && (Code < 0 || current != target))
        current->Tabset()->RemovePane(Form);
    if (Code > 0)
        target->Tabset()->AddPane(Form, Form->windowTitle(), false, Form->GetImageIndex());
    // Set for negative codes too, since ShowToolWindow opens a closed form in the area noted here.
    Form->SetDockHelper(target);
}

void TfrmSchemaEditor::ShowToolWindow(TDovDockForm *Form)
{
    auto *dock = qobject_cast<TDovDockHelper *>(Form->GetDockHelper());
    if (!dock) {
        // A form that was never given an area, as with code 0, opens on the left.
        dock = FDock1;
        Form->SetDockHelper(dock);
    }
    // A collapsed area is opened first; the pane would otherwise be activated out of sight.
    if (dock->GetCollapsed())
        dock->ToggleSize();
    if (dock->Tabset()->HasPane(Form))
        dock->Tabset()->ActivatePane(Form, false);
    else
        dock->Tabset()->AddPane(Form, Form->windowTitle(), true, Form->GetImageIndex());
    // Stored at once, so the code is positive from now on and the window comes back at the next
    // start.
    RememberDockCode(Form);
}

// Also receives the panes that the user drags between the side areas. A widget that is not one of
// the four tool windows changes nothing.
void TfrmSchemaEditor::RememberDockCode(QWidget *Form)
{
    for (int i = 0; i < 4; ++i)
        if (FToolWindows[i] == Form)
            DockCodeOption(i) = GetDockCode(FToolWindows[i]);
}

void TfrmSchemaEditor::UpdateCaption()
{
    UpdateMRUMenus();
    // A document not saved yet goes by its schema's name.
    const QString schemaName = FModule->DatabaseSchema()->GetSchemaName();
    // A new schema named Sales whose default connection is Test gives the program title, then " -
    // Sales", then " [Test]". A saved document shows its file name instead, and the brackets are
    // left out when there is no default connection.
    QString caption = SAppTitle + QStringLiteral(" - ") +
                      (FModule->IsNewSchema() && !schemaName.isEmpty() ? schemaName
                                                                         : FModule->DocumentFileName());
    const QString database = FModule->GetDefaultDatabaseName();
    if (!database.isEmpty())
        caption += QStringLiteral(" [%1]").arg(database);
    setWindowTitle(caption);
}

// Adds the current file to the recent files if it qualifies, then refills both Reopen menus in any
// case. A project group must be saved under a name. A schema must be saved, completely loaded, not
// being opened at this moment and not held by an automation client.
void TfrmSchemaEditor::UpdateMRUMenus(bool ForGroup)
{
    const TDovProjectGroup *group = FModule->ProjectGroup();
    if (ForGroup) {
        if (group && !group->IsNew && !group->FileName.isEmpty())
            FRecentFiles.Add(group->FileName);
    } else if (!FOpening && !FModule->IsNewSchema() && !FModule->PartlyLoaded() &&
               !FModule->AutomationObject() && !FModule->DocumentFileName().isEmpty())
        FRecentFiles.Add(FModule->DocumentFileName());
    for (QMenu *menu : {FReopenPopup, FReopenMenu})
        FRecentFiles.FillMenu(menu, FModule->DocumentFileName(),
                              [this](const QString &FileName) { OpenFile(FileName); });
}

// Runs after each command and each time the event loop is about to wait, so it must stay cheap and
// must not raise questions or errors. It copies the current state into the window and keeps none
// of its own.
void TfrmSchemaEditor::UpdateStatus()
{
    const TDovProjectGroup *group = FModule->ProjectGroup();
    // One mark stands for both: it shows while either the document or the project group has
    // unsaved changes.
    FStatusPanels[0]->setText(FModule->Modified() || (group && group->Modified) ? SModified
                                                                                : QString());
    TDovEditor *active = FModule->DocumentEditors()->GetActiveEditor();
    FStatusPanels[1]->setText(active ? active->GetStatusText() : QString());
    // An automation client's document is the only one while it is attached.
    const bool ownFiles = !FModule->AutomationObject();
    for (const char *name : {"actFileNew", "actFileOpen", "actSaveAs"})
        if (QAction *action = FCommands.value(QLatin1String(name)))
            action->setVisible(ownFiles);
    FReopenMenu->menuAction()->setVisible(ownFiles);
}

QString TfrmSchemaEditor::OpenFolder() const
{
    // The first recent file whose folder still exists decides; the file itself may be gone. With
    // none left, the documents folder is used.
    for (const QString &file : FRecentFiles.Files())
        if (const QFileInfo info(file); info.dir().exists())
            return info.absolutePath();
    return DocumentsFolder();
}

void TfrmSchemaEditor::OpenFile(const QString &FileName)
{
    Run([this, FileName] {
        // A cancelled save question leaves by an exception, so the present document stays open and
        // the chosen file is not touched.
        FModule->QuerySaveChanges(true);
        OpenDocument(FileName);
    });
}

void TfrmSchemaEditor::OpenDocument(const QString &FileName)
{
    {
        // While the file loads, the module's change report reaches UpdateMRUMenus through
        // DocumentChanged and UpdateCaption. The flag keeps the name out of the list at that
        // point. If the load raises, the guard resets the flag and the call at the end is skipped,
        // so a failed file is not listed.
        FOpening = true;
        const auto opened = qScopeGuard([this] { FOpening = false; });
        FModule->OpenSchema(FileName);
    }
    // Only a file that opened joins the recent files.
    UpdateMRUMenus();
}

// The common way for the window's commands: RunCommand carries the command out, and the status
// panels are brought up to date right after it, not just at the next idle moment.
void TfrmSchemaEditor::Run(const std::function<void()> &Command)
{
    RunCommand(this, Command);
    UpdateStatus();
}

void TfrmSchemaEditor::DocumentChanged(QObject *Sender)
{
    // A new or opened document: no tool window keeps objects of the one before.
    if (Sender == FModule) {
        // Goes on to UpdateMRUMenus as well, so a document that was just saved under a new name
        // joins the recent files from here.
        UpdateCaption();
        RefreshToolWindows();
    } else if (Sender == FModule->ProjectGroup())
        UpdateMRUMenus(true);
}

namespace {

// What a document tab stands for: the edited object of a shared form (pages
// of a diagram share one form, each with its own tab), else the editor's own
// form, which stays while the form changes what it edits.
QObject *TabKey(const TDovEditor *Editor)
{
    const TDovEditorForm *form = Editor->GetForm();
    // A form without a form class does not count as the editor's own, so its editor goes by the
    // edited object if it has one.
    const bool ownForm = form && form->GetFormClass() && !form->GetFormClass()->IsSharedForm();
    if (Editor->GetObj() && !ownForm)
        return Editor->GetObj();
    return Editor->GetForm();
}

} // namespace

// Gives -1 for an editor without a tab. TabEditor does the reverse with the same key.
int TfrmSchemaEditor::TabOfEditor(TDovEditor *Editor) const
{
    for (int i = 0; i < FTabs->TabCount(); ++i)
        if (FTabs->GetTabObject(i) == TabKey(Editor))
            return i;
    return -1;
}

void TfrmSchemaEditor::DocumentEditorChange(TDovEditor *Editor, TEditorChangeKind Kind)
{
    // Activating none (the last editor closed) leaves the work area empty.
    if (!Editor)
        return;
    TDovEditorForm *form = Editor->GetForm();
    // Is -1 while the editor has no tab, and each case tests for it: an editor whose key already
    // has a tab gets no second one, and one without a tab has nothing to delete or rename.
    const int tab = TabOfEditor(Editor);
    switch (Kind) {
    case ekAdded:
        if (tab < 0)
            FTabs->AddTab(TabCaption(Editor->GetCaption()), TabKey(Editor));
        FEditorsTab->setVisible(FTabs->TabCount() > 0);
        break;
    case ekActivated:
        if (tab < 0 || !form)
            break;
        ConnectScriptEditor(form);
        // The caption is set again because an editor with its own form keeps its tab while it
        // turns to another object.
        FTabs->SetTabCaption(tab, TabCaption(Editor->GetCaption()));
        // The form moves into the editor area before it is aligned and shown. The tab is selected
        // last, when the form it stands for is in place.
        form->setParent(FSchemaEditor);
        form->setAutoFillBackground(true);
        SetControlAlign(form, alClient);
        form->show();
        FTabs->SetTabIndex(tab);
        break;
    case ekRemoved:
        if (tab >= 0)
            FTabs->DeleteTab(tab);
        FEditorsTab->setVisible(FTabs->TabCount() > 0);
        break;
    case ekCaptionChanged:
        if (tab >= 0)
            FTabs->SetTabCaption(tab, TabCaption(Editor->GetCaption()));
        break;
    }
}

// Hands the window over from one document editor to the next. Either may be null, at the first
// activation or after the last editor closes.
void TfrmSchemaEditor::DocumentEditorActivated(TDovEditor *OldEditor, TDovEditor *NewEditor)
{
    // The menus offer the commands of the editor in front.
    const auto rebuild = qScopeGuard([this] { BuildMenus(); });
    // Each document editor keeps the bottom dock's pane it last showed; the
    // pane of the new editor comes back even when a form's answer raises.
    TFormHelperTabset *panes = FDock3->Tabset();
    // Scope guards run in reverse order: first this one brings the pane back, then the menus are
    // built, after both forms have answered. An editor activated for the first time has no pane
    // noted, so the dock stays as it is.
    const auto showPane = qScopeGuard([panes, NewEditor] {
        if (NewEditor && NewEditor->Data)
            panes->ActivatePane(static_cast<QWidget *>(NewEditor->Data), false);
    });
    // Noted before the old form is told that it goes to the back, because it may then take its own
    // panes out of the dock, as a console does.
    if (OldEditor)
        OldEditor->Data = panes->GetActivePane();
    if (OldEditor && OldEditor->GetForm())
        OldEditor->GetForm()->ActiveChanged(false);
    if (NewEditor && NewEditor->GetForm())
        NewEditor->GetForm()->ActiveChanged(true);
}

// Passes a changed object on to whatever shows it: the tool windows' handler first, then the
// document editors for version updates, the window's caption for the schema itself, and the schema
// tree. The result tells whether someone dealt with the change.
bool TfrmSchemaEditor::EditorListNotify(QObject *Object, TObjectNotifyKind Kind,
                                        const QString &PropName)
{
    if (!Object)
        return false;
    // A version update changes what the document editors show of it. The
    // connection, version and compare windows answer here as they join the
    // program; until then none has dealt with the change.
    const bool result = OnToolNotify && OnToolNotify(Object, Kind, PropName);
    if (qobject_cast<TDatabaseUpdate *>(Object) || qobject_cast<TDatabaseUpdates *>(Object))
        FModule->DocumentEditors()->BroadcastChange(Object, nkChanged);
    // A renamed schema renames a document not saved yet.
    if (Object == FModule->DatabaseSchema()) {
        UpdateCaption();
        ScriptTabsFollowTarget();
    }
    // The tree is asked when the handler did not deal with the change, and for a refresh even when
    // it did. Its answer then replaces the handler's.
    if (!result || Kind == nkRefresh)
        return FSchemaTree->SchemaTreeNotify(Object, Kind, PropName);
    return result;
}

// Null when the tab has no key or no open editor matches it; callers test for that, as a tab may
// be selected while its editor is closing.
TDovEditor *TfrmSchemaEditor::TabEditor(int Index) const
{
    QObject *key = FTabs->GetTabObject(Index);
    for (TDovEditor *editor : FModule->DocumentEditors()->GetEditors())
        if (key && TabKey(editor) == key)
            return editor;
    return nullptr;
}

// Target is the place where the tab ends up. With tabs A, B, C and A moved to 2, deleting leaves
// B, C and inserting at 2 gives B, C, A. The key moves along with the caption, so the tab still
// finds its editor. A negative Target, for a drop beside the tabs, leaves the order as it is.
void TfrmSchemaEditor::MoveSelectedTab(int Target)
{
    const int from = FTabs->GetTabIndex();
    if (from < 0 || Target < 0 || Target == from)
        return;
    QObject *form = FTabs->GetTabObject(from);
    const QString caption = FTabs->GetTabCaption(from);
    FTabs->DeleteTab(from);
    FTabs->InsertTab(Target, caption, form);
    FTabs->SetTabIndex(Target);
}

bool TfrmSchemaEditor::eventFilter(QObject *Watched, QEvent *Event)
{
    // A tab dragged with the left button at least 3 pixels and dropped on
    // another tab moves there.
    if (Watched != FTabs)
        return QMainWindow::eventFilter(Watched, Event);
    // Cast before the type is known; the pointer may be used only in the mouse cases below.
    const auto *mouse = static_cast<QMouseEvent *>(Event);
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::LeftButton)
            FTabDragStart = mouse->position().toPoint();
        // Each press starts afresh, so a drag whose release never arrived does not turn the next
        // click into a move.
        FTabDragging = false;
        break;
    case QEvent::MouseMove:
        // The distance is the sum of both directions: 2 pixels across and 1 down make 3 and start
        // the drag. Smaller movements remain a click.
        if ((mouse->buttons() & Qt::LeftButton) && !FTabDragging &&
            (mouse->position().toPoint() - FTabDragStart).manhattanLength() >= 3) {
            FTabDragging = true;
            FTabs->setCursor(Qt::DragMoveCursor);
        }
        break;
    case QEvent::MouseButtonRelease:
        if (mouse->button() == Qt::LeftButton && FTabDragging) {
            FTabDragging = false;
            FTabs->unsetCursor();
            MoveSelectedTab(FTabs->IndexOfTabAt(mouse->position().toPoint()));
            // The release ends here, so the tab control does not take the drop for a click as
            // well.
            return true;
        }
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(Watched, Event);
}

// Moves to the next or previous document tab, and returns false when the key is not meant for the
// tabs, so that the caller lets Qt handle it.
bool TfrmSchemaEditor::CycleTabs(bool Backwards)
{
    if (!FEditorsTab->isVisible() || FTabs->TabCount() == 0)
        return false;
    QWidget *focus = QApplication::focusWidget();
    // With the focus in a side window, Ctrl+Tab is left to that window.
    if (!focus || !FWorkArea->isAncestorOf(focus))
        return false;
    const int count = FTabs->TabCount();
    // Going back adds count - 1 so that the sum does not turn negative: of 3 tabs, back from 0
    // gives (0 + 2) % 3 = 2, and forward from 2 gives 3 % 3 = 0. The count was tested above, so it
    // is not 0 here.
    FTabs->SetTabIndex((FTabs->GetTabIndex() + (Backwards ? count - 1 : 1)) % count);
    return true;
}

bool TfrmSchemaEditor::event(QEvent *Event)
{
    if (Event->type() == QEvent::ShortcutOverride || Event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(Event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && (key->modifiers() & Qt::ControlModifier)) {
            if (Event->type() == QEvent::ShortcutOverride) {
                // Qt sends ShortcutOverride before it looks for a shortcut. Accepting it makes the
                // key arrive once more as an ordinary KeyPress, and that is where the tabs change.
                Event->accept();
                return true;
            }
            // Shift+Tab may arrive as Key_Backtab or as Key_Tab with the Shift modifier; both mean
            // backwards.
            if (CycleTabs(key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier)))
                return true;
        }
        // When RunSharedKey has taken the key, accepting the override keeps Qt from triggering a
        // shortcut for it as well.
        if (Event->type() == QEvent::ShortcutOverride && RunSharedKey(key)) {
            Event->accept();
            return true;
        }
    }
    return QMainWindow::event(Event);
}

void TfrmSchemaEditor::showEvent(QShowEvent *Event)
{
    QMainWindow::showEvent(Event);
    // A window also gets a show event when it is shown again later; the stored layout and the
    // start page belong to the first one only.
    if (FShown)
        return;
    FShown = true;
    // The started program takes the keyboard: a desktop without a window
    // manager gives it to no window, and the window's keys and menu keys
    // (Ctrl+Shift+D, Alt+V) would do nothing until the first click into it.
    activateWindow();
    TDesignerOptions *options = AppOptions();
    // Panes are added below, which must not open an area by itself while the stored state is being
    // restored.
    for (TDovDockHelper *dock : {FDock1, FDock2})
        dock->SetAutoExpand(false);
    for (int i = 0; i < 4; ++i)
        DockToolWindow(FToolWindows[i], DockCodeOption(i));
    // ToggleSize flips the state, so it is called just when the area differs from the option. It
    // comes after the tool windows are docked, so that the areas have their panes.
    if (options->FDock1Collapsed != FDock1->GetCollapsed())
        FDock1->ToggleSize();
    if (options->FDock2Collapsed != FDock2->GetCollapsed())
        FDock2->ToggleSize();
    for (TDovDockHelper *dock : {FDock1, FDock2})
        dock->SetAutoExpand(true);
    // The start page greets a program that opened no schema: none at all, or
    // the new document with its empty diagram tab.
    if (FTabs->TabCount() == 0 || (FModule->IsNewSchema() && !FModule->Modified()))
        FCommands.value(QStringLiteral("actToolStartPage"))->trigger();
    // The schema tree comes to the front at each start, even if it was closed before.
    ShowToolWindow(FToolWindows[0]);
    // The zero timer fires when control is back in the event loop, after this show event has
    // ended. A question asked from here directly would block it half done.
    QTimer::singleShot(0, this, [this] { Run([this] { FModule->OfferWaitingDiagramLayout(); }); });
}

// Asks about unsaved changes, stores the layout and the options, and then lets the window close.
// Nothing is stored when the user cancels.
void TfrmSchemaEditor::closeEvent(QCloseEvent *Event)
{
    try {
        FModule->QuerySaveChanges(true);
    } catch (const EAbort &) {
        // Cancelling is silent. Any other error is shown below, and the window stays open too, so
        // that changes which could not be saved are not lost.
        Event->ignore();
        return;
    } catch (const Exception &error) {
        QMessageBox::critical(this, SAppTitle, error.Message());
        Event->ignore();
        return;
    }
    {
        // The store is written and released within this block, before SaveToProfile below writes
        // to the same profile.
        const std::unique_ptr<TCustomIniFile> store = FModule->AppProfile()->CreateIniFile();
        store->WriteString(SMainFormSection, SCustomColors, CustomColorsText());
        store->UpdateFile();
    }
    TDesignerOptions *options = AppOptions();
    options->FShowTablesByCategory = FViewByCategory->isChecked();
    options->FShowSeparateTriggers = FViewSeparateTriggers->isChecked();
    const auto size = [](TDovDockHelper *Dock) {
        // A collapsed area is as narrow as its strip, so the size it would return to is stored. An
        // area of 200 pixels that is collapsed at closing is kept as 200 and opens at that width
        // again.
        return Dock->GetCollapsed() ? Dock->GetRestoreSize() : Dock->GetPanelSize();
    };
    options->FDock1Width = size(FDock1);
    options->FDock2Width = size(FDock2);
    options->FDock3Height = size(FDock3);
    options->FDock1Collapsed = FDock1->GetCollapsed();
    options->FDock2Collapsed = FDock2->GetCollapsed();
    options->SaveToProfile(FModule->AppProfile());
    // An automation client decides whether its document closes.
    if (TDovAutomationClient *client = FModule->AutomationObject()) {
        // The client is told, and the event is refused, so the window stays until the client acts.
        // The options have been stored by then.
        client->FireClose();
        Event->ignore();
        return;
    }
    Event->accept();
}
