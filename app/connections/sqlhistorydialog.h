// TdlgSQLHistory: the "SQL History" dialog that lists the SQL console's
// runs, newest first, for one connection or all, and hands back the one
// chosen.
#pragma once

#include "app/connections/export.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QTableWidget;
class TDovDatabaseDescription;
class TDovSQLHistory;
struct TSQLHistoryItem;

inline const QString SAllConnections = QStringLiteral("< All >");

// The panel under the list that shows the chosen record's SQL text; its
// Height is what the dialog's form settings keep ("dpSQL.Height").
class ORVANE_APP_CONNECTIONS_EXPORT TSQLTextPanel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int Height READ GetPanelHeight WRITE SetPanelHeight)
public:
    explicit TSQLTextPanel(QSplitter *Splitter);
    // The height shown, or before the panel first shows the one it will take.
    int GetPanelHeight() const;
    void SetPanelHeight(int Value);
    QPlainTextEdit *Memo() const { return FMemo; }

protected:
    void showEvent(QShowEvent *Event) override;

private:
    // Gives the panel its height in the splitter, the list the rest.
    void ApplyHeight();

    QSplitter *FSplitter;
    QPlainTextEdit *FMemo;
    int FHeight = 120;
    bool FShown = false;
};

class ORVANE_APP_CONNECTIONS_EXPORT TdlgSQLHistory : public QDialog
{
    Q_OBJECT
public:
    TdlgSQLHistory(TDovSQLHistory *History, TDovDatabaseDescription *Database,
                   QWidget *parent = nullptr);

    // Lists the records of the filter connection (every record without
    // one), newest first, and selects the first.
    void Fill();
    // The record of the current row; null when the list is empty.
    TSQLHistoryItem *Selected() const;

    QComboBox *Connections() const { return FConnections; }
    QTableWidget *Grid() const { return FGrid; }
    QPlainTextEdit *Memo() const;
    TSQLTextPanel *SQLPanel() const { return FPanel; }
    // The list's pop-up menu: "Select item" and "Close history".
    QMenu *PopupMenu() const { return FPopup; }

private:
    void ShowCurrent();

    TDovSQLHistory *FHistory;
    TDovDatabaseDescription *FDatabase;
    QList<TSQLHistoryItem *> FItems;
    QComboBox *FConnections;
    QTableWidget *FGrid;
    TSQLTextPanel *FPanel;
    QMenu *FPopup;
    QAction *FSelect;
};

// The dialog over the program's history; the chosen record, or null.
ORVANE_APP_CONNECTIONS_EXPORT TSQLHistoryItem *ShowSQLHistory(TDovDatabaseDescription *Database,
                                                              QWidget *Parent);
