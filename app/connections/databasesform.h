// The "DB Connections" tool window: the saved connections as a tree (alone
// or grouped by engine or adapter, the default one bold), their properties
// with passwords masked, and the commands on a connection.
#pragma once

#include "app/connections/export.h"

#include "ui/controls/docking/dockform.h"

#include <QMessageBox>
#include <QPointer>

#include <functional>

class QAction;
class QActionGroup;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class TdmSchema;
class TfrmSQLConsole;
class TDovDatabaseDescription;
class TFormHelperTabset;

inline const QString SDeleteConnection =
    QStringLiteral("Delete selected Database Connection? This operation cannot be undone");
inline const QString SCloseAllConnections = QStringLiteral("Close all connections? ");

class ORVANE_APP_CONNECTIONS_EXPORT TfrmDatabases : public TDovDockForm
{
    Q_OBJECT
public:
    enum TGroupByView { gbNone = 0, gbEngine = 1, gbAdapter = 2 };

    explicit TfrmDatabases(TdmSchema *Module, QWidget *parent = nullptr);
    ~TfrmDatabases() override;

    TGroupByView GroupBy() const { return FGroupBy; }
    void SetGroupBy(TGroupByView Value);
    void RefreshDatabaseTree();
    void UpdateDatabaseNode(TDovDatabaseDescription *Entry);
    // The entry of the selected node; null for a group node or none.
    TDovDatabaseDescription *SelectedDatabase() const;
    void SelectDatabase(TDovDatabaseDescription *Entry);
    QTreeWidgetItem *FindNode(const TDovDatabaseDescription *Entry) const;
    void ShowDatabaseProperties(TDovDatabaseDescription *Entry);
    void UpdateActions();

    QTreeWidget *Tree() const { return FTree; }
    QTreeWidget *Properties() const { return FProperties; }
    QMenu *PopupMenu() const { return FPopup; }
    // The command of that caption (for the main window and tests).
    QAction *Action(const QString &Caption) const;

    // Asks the user; a message box by default.
    std::function<QMessageBox::StandardButton(const QString &Text)> OnConfirm;
    // Shows an error; a message box by default.
    std::function<void(const QString &Text)> OnError;
    // Opens (or activates) the entry's SQL console, an editor of the
    // document editor list.
    TfrmSQLConsole *OpenConsole(TDovDatabaseDescription *Entry);
    // Another console for the entry, beside those open.
    TfrmSQLConsole *NewConsole(TDovDatabaseDescription *Entry);
    // The open consoles, in the order of their editors.
    QList<TfrmSQLConsole *> Consoles() const;
    // The pane strip that shows the panes of the console in front.
    void SetConsolePanes(TFormHelperTabset *Value);
    // Reverse-engineers the entry's database in the import window.
    std::function<void(TDovDatabaseDescription *Entry)> OnReverseEngineer;

protected:
    void showEvent(QShowEvent *Event) override;

private:
    QString GroupKey(const TDovDatabaseDescription *Entry) const;
    QTreeWidgetItem *GroupNode(const QString &Key);
    void AddDatabaseNode(TDovDatabaseDescription *Entry);
    void DeleteDatabaseNode(QTreeWidgetItem *Node);
    void PaintNode(QTreeWidgetItem *Node);
    void Run(const std::function<void()> &Command);
    bool Confirm(const QString &Text);
    void DatabaseChanged(TDovDatabaseDescription *Entry, int Kind);
    QAction *AddAction(const QString &Caption, const QString &Hint, const QKeySequence &Key,
                       const std::function<void()> &Command);

    void NewConnection();
    void EditConnection();
    void DeleteConnection();
    void CloneConnection();
    void Connect();
    void Disconnect();
    void DisconnectAll();
    void SetAsDefault();

    TdmSchema *FModule;
    TGroupByView FGroupBy = gbNone;
    QTreeWidget *FTree;
    QTreeWidget *FProperties;
    QMenu *FPopup;
    QActionGroup *FGroupItems;
    QList<QAction *> FActions;
    QPointer<TFormHelperTabset> FConsolePanes;
};
