// TdlgSQLHistory: the "SQL History" dialog that lists the SQL console's
// runs, newest first, for one connection or all, and hands back the one
// chosen.
#pragma once

#include "app/connections/export.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QPlainTextEdit;
class QTableWidget;
class TDovDatabaseDescription;
class TDovSQLHistory;
struct TSQLHistoryItem;

inline const QString SAllConnections = QStringLiteral("< All >");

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
    QPlainTextEdit *Memo() const { return FMemo; }

private:
    void ShowCurrent();

    TDovSQLHistory *FHistory;
    TDovDatabaseDescription *FDatabase;
    QList<TSQLHistoryItem *> FItems;
    QComboBox *FConnections;
    QTableWidget *FGrid;
    QPlainTextEdit *FMemo;
    QAction *FSelect;
};

// The dialog over the program's history; the chosen record, or null.
ORVANE_APP_CONNECTIONS_EXPORT TSQLHistoryItem *ShowSQLHistory(TDovDatabaseDescription *Database,
                                                              QWidget *Parent);
