// TfrmSchemaEditor: the main window. It hosts the document editors as tabs
// in its work area, the tool windows in two side docks and the editors' panes
// in the bottom dock, routes object-change notifications to the tool
// windows, keeps the recent-files list and the caption, and closes the
// document with the save questions.
#pragma once

#include "app/shell/export.h"

#include "app/options/recentfiles.h"

#include "ui/editors/editorkinds.h"

#include <functional>

#include <QHash>
#include <QMainWindow>
#include <QPoint>

class QAction;
class QKeySequence;
class QLabel;
class QMenu;
class TdmSchema;
class TfrmDatabases;
class TDovDockForm;
class TDovDockHelper;
class TDovDatabaseDescription;
class TDovEditor;
class TDovFramedPanel;
class TDovImageList;
class TDovTabControl;
class TDovToolBar;
class TfrmObjectEditor;
class TfrmSchemaTreeView;

inline const QString SModified = QStringLiteral("Modified");
inline const QString SCloseAllEditors = QStringLiteral("Close All Editors ?");

class ORVANE_APP_SHELL_EXPORT TfrmSchemaEditor : public QMainWindow
{
    Q_OBJECT
public:
    // Builds the window over the document module and opens the command
    // line's first argument (or starts a new document).
    TfrmSchemaEditor(TdmSchema *Module, const QStringList &Arguments, QWidget *parent = nullptr);
    ~TfrmSchemaEditor() override;

    TDovTabControl *EditorTabs() const { return FTabs; }
    TDovDockHelper *Dock(int Code) const;
    TDovDockHelper *BottomDock() const { return FDock3; }
    TfrmSchemaTreeView *SchemaTreeView() const { return FSchemaTree; }
    TfrmObjectEditor *ObjectEditor() const { return FObjectEditor; }
    TfrmDatabases *Connections() const { return FConnections; }
    // The tool window at Index: 0 schema tree, 1 connections, 2 version
    // updates, 3 project group.
    TDovDockForm *ToolWindow(int Index) const { return FToolWindows[Index]; }
    // Tool windows that answer object changes before the schema tree.
    std::function<bool(QObject *Object, TObjectNotifyKind Kind, const QString &PropName)>
        OnToolNotify;
    const TRecentFiles &RecentFiles() const { return FRecentFiles; }
    QMenu *ReopenMenu() const { return FReopenMenu; }
    QMenu *ReopenPopup() const { return FReopenPopup; }
    QLabel *StatusPanel(int Index) const { return FStatusPanels[Index]; }
    // The document module's report in force, at the right of the status bar.
    QLabel *ReportPanel() const { return FReportPanel; }

    // A command for the menus and the tool bar, placed where its object
    // name stands in their layout (app/shell/menulayout.cpp); its key works
    // in the whole window.
    void RegisterCommand(QAction *Action);
    // Makes and registers a command with its picture (an index of the
    // program's images; none when negative); Command runs with its errors
    // shown.
    QAction *AddCommand(const char *Name, const QString &Caption, const QString &Hint, int Image,
                        const QKeySequence &Key, std::function<void()> Command);
    // A command of another window placed in the menus by its object name;
    // its key stays where its owner set it.
    void PlaceCommand(QAction *Action);
    // A submenu placed where its object name stands in the layout.
    void RegisterMenu(QMenu *Menu);
    // The menu that the command's tool button drops down.
    void SetDropDown(const QString &Name, QMenu *Menu);
    // The first registered command of the names ("a|b"), else the active
    // document editor's action of that name; none when neither has one.
    QAction *FindCommand(const QString &Names) const;
    // A menu of the menu bar by its object name ("mnuFile").
    QMenu *Menu(const QString &Name) const;
    // Fills the menus and the tool bar from their layout with the commands
    // found now; runs again whenever the active document editor changes.
    void BuildMenus();

    int GetDockCode(TDovDockForm *Form) const;
    void DockToolWindow(TDovDockForm *Form, int Code);
    void ShowToolWindow(TDovDockForm *Form);
    void UpdateCaption();
    // Puts the open document, or with ForGroup the project group's file, at
    // the top of the recent files and rebuilds the Reopen menus.
    void UpdateMRUMenus(bool ForGroup = false);
    void UpdateStatus();
    // Opens a file after the save questions; errors are shown.
    void OpenFile(const QString &FileName);
    // The Options dialog; on OK the auto-save timer and the tool windows'
    // docks follow the new options.
    void ShowOptions();

protected:
    void showEvent(QShowEvent *Event) override;
    void closeEvent(QCloseEvent *Event) override;
    bool event(QEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void FillMenu(QMenu *Menu, const QStringList &Items);
    void BuildToolBar();
    // Where the open dialog starts: the folder of the last file used, else
    // the user's documents.
    QString OpenFolder() const;
    // Opens a document; the file joins the recent files when it opened.
    void OpenDocument(const QString &FileName);
    void CreateActions();
    // The document module's schema commands in the Schema and Diagram menus
    // and the tool bar.
    void PlaceSchemaActions();
    // Quick Search, Refresh Schema, Help Contents, the object editor's
    // commands in the Edit menu and the commands' states as the program goes
    // idle (mainwindowcommands.cpp).
    void AddWindowCommands();
    void UpdateCommands();
    // A key of a window command that a command inside the window shares
    // runs the command of the form with the focus, else the window's; false
    // when the key is not shared.
    bool RunSharedKey(class QKeyEvent *Event);
    void CreateDockPanels();
    // Records in the options the side area a tool window is shown in.
    void RememberDockCode(QWidget *Form);
    void CreateToolWindows();
    void RegisterEditors();
    // Shows Text in the console of the connection; false when none opened
    // (mainwindowscripts.cpp).
    bool ShowInConsole(TDovDatabaseDescription *Database, const QString &Text);
    // The commands that open the create and drop scripts and the Pascal
    // declarations in script editor tabs.
    void AddScriptTextCommands();
    void ShowScriptText(class TObjectText *Text);
    // Generates one of the three script texts again from the schema.
    void GenerateScriptText(class TObjectText *Text);
    // Lets the SQL script page expand its macros, once the form shown is that
    // page: it is made when a script is first edited.
    void ConnectScriptPage(class TDovEditorForm *Form);
    // Lets a script editor tab open consoles and generate its text again.
    void ConnectScriptEditor(class TDovEditorForm *Form);
    // The open create and drop script tabs follow a switch of the target
    // engine once the command that switched it is done.
    void ScriptTabsFollowTarget();
    void DocumentChanged(QObject *Sender);
    // Rebuilds the tool windows that show the document's objects: the schema
    // tree, the version updates and the project group.
    void RefreshToolWindows();
    void DocumentEditorChange(TDovEditor *Editor, TEditorChangeKind Kind);
    // Shows the active property page in the object editor host.
    void ObjectEditorChange(TDovEditor *Editor, TEditorChangeKind Kind);
    void DocumentEditorActivated(TDovEditor *OldEditor, TDovEditor *NewEditor);
    bool EditorListNotify(QObject *Object, TObjectNotifyKind Kind, const QString &PropName);
    int TabOfEditor(TDovEditor *Editor) const;
    // The editor of the form shown by a tab.
    TDovEditor *TabEditor(int Index) const;
    void MoveSelectedTab(int Target);
    bool CycleTabs(bool Backwards);
    // Runs a command, showing what it raises (a silent abort shows nothing).
    void Run(const std::function<void()> &Command);

    TdmSchema *FModule;
    TDovImageList *FImages;
    TDovToolBar *FToolBar;
    QWidget *FWorkArea;
    TDovFramedPanel *FWork;
    QWidget *FEditorsTab;
    TDovTabControl *FTabs;
    TDovFramedPanel *FSchemaEditor;
    TDovDockHelper *FDock1 = nullptr;
    TDovDockHelper *FDock2 = nullptr;
    TDovDockHelper *FDock3 = nullptr;
    TfrmObjectEditor *FObjectEditor = nullptr;
    TDovDockForm *FToolWindows[4] = {};
    TfrmSchemaTreeView *FSchemaTree = nullptr;
    TfrmDatabases *FConnections = nullptr;
    QLabel *FStatusPanels[3] = {};
    QLabel *FReportPanel = nullptr;
    QMenu *FReopenMenu = nullptr;
    QMenu *FReopenPopup = nullptr;
    TRecentFiles FRecentFiles;
    bool FShown = false;
    bool FOpening = false;
    QPoint FTabDragStart;
    bool FTabDragging = false;
    QHash<QString, QAction *> FCommands;
    QHash<QString, QMenu *> FSubMenus;
    QHash<QString, QMenu *> FDropDowns;
    QHash<QString, QMenu *> FMenus;
    QHash<QString, QMenu *> FLayoutSubMenus;
    QList<QAction *> FToolBarItems;
    QAction *FViewByCategory = nullptr;
    QAction *FViewSeparateTriggers = nullptr;
};

// File > New: a new document, started from the new-schema dialog when the
// options ask for it (mainwindowstart.cpp).
ORVANE_APP_SHELL_EXPORT void NewDocument(TdmSchema *Module, QWidget *Parent);
// The start page and about box commands.
void AddStartCommands(TfrmSchemaEditor *Window, TdmSchema *Module);

class TfrmImport;
// The import commands of the main window (mainwindowimport.cpp), and the
// import window opened with the document's hooks.
ORVANE_APP_SHELL_EXPORT void AddImportCommands(TfrmSchemaEditor *Window, TdmSchema *Module);
// With the main window, the window's panes join its pane tabs and a new
// connection made in the source dialog shows in its connection windows.
ORVANE_APP_SHELL_EXPORT TfrmImport *OpenImportWindow(TdmSchema *Module,
                                                     TfrmSchemaEditor *Window = nullptr);
// The connection window's "Reverse Engineering" runs in the import window.
void AddReverseEngineering(TfrmSchemaEditor *Window, TdmSchema *Module);
