// The SQL console window of one connection: a text editor, the commands to
// run its text as one command or as a script, and the panes "Execute log",
// "Result Set" (a table view over the console's own copy of the result) and
// "Meta Data" (the result's fields).
#pragma once

#include "tools/console/export.h"

#include "ui/log/log.h"

#include <QWidget>

#include <memory>

class QLabel;
class QPlainTextEdit;
class QTabWidget;
class QTableView;
class QTableWidget;
class TDataSet;
class TDataSetModel;
class TDovDatabaseDescription;

class ORVANE_TOOLS_CONSOLE_EXPORT TfrmSQLConsole : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmSQLConsole(TDovDatabaseDescription *Database, QWidget *parent = nullptr);
    ~TfrmSQLConsole() override;

    TDovDatabaseDescription *Database() const { return FDatabase; }
    void ExecuteCommand();
    void ExecuteScript();

    QPlainTextEdit *Editor() const { return FEditor; }
    QPlainTextEdit *LogView() const { return FLogView; }
    QTableView *ResultView() const { return FResultView; }
    QTableWidget *MetaData() const { return FMetaData; }
    QTabWidget *Panes() const { return FPanes; }
    QString StatusText() const;
    TDataSet *ResultSet() const { return FResultSet.get(); }

    // Asks whether to go on after a failing statement: Yes, No (stop),
    // YesToAll (ask no more); a message box by default.
    std::function<int(const QString &Message)> OnAskContinue;

private:
    // Runs with the result pane let go of the result set the run replaces.
    void Run(const std::function<void(QString &Status)> &Execute);
    void ShowResult();

    TDovDatabaseDescription *FDatabase;
    TDovLog FLog;
    std::unique_ptr<TDataSet> FResultSet;
    QPlainTextEdit *FEditor;
    QTabWidget *FPanes;
    QPlainTextEdit *FLogView;
    QTableView *FResultView;
    TDataSetModel *FModel;
    QTableWidget *FMetaData;
    QLabel *FStatus;
};
