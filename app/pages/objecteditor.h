// TfrmObjectEditor: the one window that shows the property page of the
// object being edited. Around the page it offers a command tool bar whose
// buttons the page fills, the tabs of the current table's parts, the
// navigation history, apply and cancel, and two placements: a pane of the
// main window's bottom dock (docked, the default) or a document tab
// (maximized). The pages themselves live in the document module's object
// editor list; the host only shows the active one.
#pragma once

#include "app/pages/export.h"

#include "data/query/schemasqlbuilder.h"
#include "ui/editors/editorform.h"

#include <QHash>
#include <QPointer>

class QMenu;
class QToolButton;
class TDovAction;
class TDovDatabaseDescription;
class TDovDockHelper;
class TDovTabControl;
class TDovToolBar;
class TTableDefinition;

class ORVANE_APP_PAGES_EXPORT TfrmObjectEditor : public TDovEditorForm
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TfrmObjectEditor(QWidget *Parent = nullptr);
    ~TfrmObjectEditor() override;

    // The host is opened by its form class only (as a document tab).
    static bool CanEditClass(const QMetaObject *) { return false; }

    // The bottom dock whose tab strip takes the host while it is docked.
    void SetDockHelper(TDovDockHelper *Dock);
    TDovDockHelper *GetDockHelper() const;

    // The editor of the page shown (null without one).
    TDovEditor *GetPageEditor() const { return FPageEditor; }
    // The table (or view) whose parts the tabs offer, or null.
    TTableDefinition *GetCurrentTable() const { return FCurrentTable; }
    // Takes the active page editor (null: none): the current table, the
    // tabs, the command buttons and the caption follow it.
    void SetPageEditor(TDovEditor *Editor);
    // The main window tells that an object editor was removed.
    void PageEditorRemoved(TDovEditor *Editor);
    // Makes the host visible for the active page and takes the focus;
    // docked, Toggle collapses or expands the bottom dock.
    void ShowObjectEditor(bool Toggle);
    // Docked in the bottom dock (true) or maximized as a document tab.
    void SetDocked(bool Docked);
    bool IsDocked() const { return !GetEditor(); }
    // The page's caption ("Object Properties" without a page); maximized,
    // without its leading text up to and including ": ".
    QString GetCaption() const;
    // Shows the caption on the document tab or the dock pane.
    void UpdateCaption();
    // Enables, shows and hides the actions for the state of the page.
    void UpdateActions();
    // Opens the history entry at Index (clamped); an entry whose object is
    // gone is marked "Unaccesable object" and not opened.
    void GoToHistory(int Index);
    // The host's commands by object name ("actApply"), for the main window
    // and the tests; null for an unknown name.
    QAction *Action(const QString &Name) const;
    // The command button of a page command name ("new"), see editoractions.h.
    QToolButton *CommandButton(const QString &Name) const;
    // Whether the tool bar shows the button.
    bool IsButtonShown(QToolButton *Button) const;

    QWidget *PageArea() const { return FPageArea; }
    TDovTabControl *TableTabs() const { return FTableTabs; }
    TDovToolBar *ToolBar() const { return FToolBar; }
    QMenu *HistoryMenu() const { return FHistoryMenu; }
    QMenu *ConnectionsMenu() const { return FConnectionsMenu; }
    // The window that had the focus before the host took it.
    QWidget *GetSavedFocus() const { return FSavedFocus; }

    int GetImageIndex() override;
    QString GetStatusText() override;
    bool NotifyChange(QObject *AObject, TObjectNotifyKind Kind, const QString &PropName) override;

    // Shows Text in the SQL console of the connection (opened or brought
    // up); false when no console results. The main window sets it; unset,
    // pages offer no console command.
    std::function<bool(TDovDatabaseDescription *Entry, const QString &Text)> OnOpenConsole;
    // The query builder dialogs of the program, for the pages that build a
    // query; a page offers its query builder command only while
    // ShowQueryBuilder is set.
    TDovQueryDialogs QueryDialogs;

    // The commands.
    void Apply();
    void CancelEdits();
    void CloseEditor();
    void CopyTableItems();
    void FindInTreeView();
    void FindOnDiagram(bool AllPages);
    void ShowHelp();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void CreateActions();
    TDovAction *AddAction(const char *Name, const QString &Caption, const QString &Hint, int Image,
                          const QKeySequence &Key, const std::function<void()> &Command);
    void AddCommandButton(const QString &Command, const QString &Hint, int Image,
                          QMenu *DropDown = nullptr);
    void BuildTableTabs();
    void BindCommandButtons();
    void TabChanging(bool &Allow);
    void TabChanged();
    void ShowHistoryMenu(bool Back);
    void ShowConnectionsMenu();
    // The dock pane's or document tab's caption: "&" shown as typed.
    QString PaneCaption() const;
    // Runs a command, showing what it raises.
    void Run(const std::function<void()> &Command);
    bool FocusInside() const;

    QPointer<TDovDockHelper> FDock;
    TDovEditor *FPageEditor = nullptr;
    TTableDefinition *FCurrentTable = nullptr;
    QPointer<QWidget> FSavedFocus;
    TDovToolBar *FToolBar;
    TDovTabControl *FTableTabs;
    QWidget *FPageArea;
    QMenu *FHistoryMenu;
    QMenu *FConnectionsMenu;
    QHash<QString, TDovAction *> FActions;
    QHash<QString, QToolButton *> FCommandButtons;
    // The tab objects are the part collections; set while they are rebuilt.
    bool FBuildingTabs = false;
    bool FHistoryBack = true;
};

// The host of the program (null outside its lifetime).
ORVANE_APP_PAGES_EXPORT TfrmObjectEditor *frmObjectEditor();
