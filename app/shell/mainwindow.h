// TfrmSchemaEditor: the main window. It hosts the document editors as tabs
// in its work area, the tool windows in two side docks and the editors' panes
// in the bottom dock, routes object-change notifications to the tool
// windows, keeps the recent-files list and the caption, and closes the
// document with the save questions.
#pragma once

#include "app/shell/export.h"

#include "app/options/recentfiles.h"

#include "ui/editors/editorkinds.h"

#include <QMainWindow>
#include <QPoint>

class QAction;
class QLabel;
class QMenu;
class TdmSchema;
class TfrmDatabases;
class TDovDockForm;
class TDovDockHelper;
class TDovEditor;
class TDovFramedPanel;
class TDovImageList;
class TDovTabControl;
class TDovToolBar;

inline const QString SModified = QStringLiteral("Modified");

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
    TDovDockForm *SchemaTreeView() const { return FToolWindows[0]; }
    TfrmDatabases *Connections() const { return FConnections; }
    const TRecentFiles &RecentFiles() const { return FRecentFiles; }
    QMenu *ReopenMenu() const { return FReopenMenu; }
    QMenu *ReopenPopup() const { return FReopenPopup; }
    QLabel *StatusPanel(int Index) const { return FStatusPanels[Index]; }
    // The document module's report in force, at the right of the status bar.
    QLabel *ReportPanel() const { return FReportPanel; }

    int GetDockCode(TDovDockForm *Form) const;
    void DockToolWindow(TDovDockForm *Form, int Code);
    void ShowToolWindow(TDovDockForm *Form);
    void UpdateCaption();
    void UpdateMRUMenus();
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
    void CreateActions();
    // The document module's schema commands in the Schema and Diagram menus
    // and the tool bar.
    void PlaceSchemaActions();
    void CreateDockPanels();
    void CreateToolWindows();
    void RegisterEditors();
    void DocumentChanged(QObject *Sender);
    void DocumentEditorChange(TDovEditor *Editor, TEditorChangeKind Kind);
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
    TDovDockForm *FToolWindows[4] = {};
    TfrmDatabases *FConnections = nullptr;
    QLabel *FStatusPanels[3] = {};
    QLabel *FReportPanel = nullptr;
    QMenu *FReopenMenu = nullptr;
    QMenu *FReopenPopup = nullptr;
    TRecentFiles FRecentFiles;
    bool FShown = false;
    QPoint FTabDragStart;
    bool FTabDragging = false;
    QAction *FViewByCategory = nullptr;
    QAction *FViewSeparateTriggers = nullptr;
};
