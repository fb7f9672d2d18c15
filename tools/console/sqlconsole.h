// The SQL console of one connection, a document editor of the main window:
// a text editor, the commands to run its text as one command or as a script,
// the statement list of the runs made in this console with Previous and
// Next, the export of the result, and the panes "Execute log", "Result Set"
// (a table view over the console's own copy of the result, which shows its
// first block of rows at once and fetches the others in the background of
// the event loop, or at once when the view needs them) and "Meta Data"
// (the result's fields). The panes join the pane strip the console is given
// while its editor is active, else they are tabs of the console itself.
// The program's history, files and schema are reached through the hooks
// that the window which opens the console sets.
#pragma once

#include "tools/console/export.h"

#include "tools/console/dataexport.h"
#include "ui/editors/editorform.h"
#include "ui/log/log.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QTimer;
class QLabel;
class QPlainTextEdit;
class QTabWidget;
class QTableView;
class QTableWidget;
class QToolBar;
class TBusyRun;
class TDBEngineProfile;
class TDataSet;
class TDataSetModel;
class TDovDatabaseDescription;
class TDovFetchDataSet;
class TFormHelperTabset;
struct TSyntaxEditorEnvironment;

inline const QString SViewMemoField = QStringLiteral("View Memo Field");
inline const QString SFetchRows = QStringLiteral("Fetch rows");
inline const QString SRowsFetchedMore = QStringLiteral("%d rows fetched, more...");
inline const QString SRowsFetched = QStringLiteral("%d rows fetched");
inline const QString SRowsFetchStopped =
    QStringLiteral("%d rows fetched, the rest could not be read");
inline const QString SResultNotWhole =
    QStringLiteral("The result could not be read whole, so it is not exported: %s");
inline const QString SExportStarted = QStringLiteral("Export data started");
inline const QString SExportFinished = QStringLiteral("Export finished successfully");
inline const QString SCSVFileFilter =
    QStringLiteral("CSV files (*.csv)|*.csv|Text files (*.txt)|*.txt");
inline const QString SLogFileFilter =
    QStringLiteral("Log Files (*.log)|*.log|Text Files (*.txt)|*.txt|All Files (*.*)|*.*");

// What a console is opened on through an editor list: it stands for the
// connection entry, which is no QObject. The console that loads it takes it
// over.
class ORVANE_TOOLS_CONSOLE_EXPORT TConsoleConnection : public QObject
{
    Q_OBJECT
public:
    explicit TConsoleConnection(TDovDatabaseDescription *Database) : FDatabase(Database) {}
    ~TConsoleConnection() override;
    TDovDatabaseDescription *Database() const { return FDatabase; }

private:
    TDovDatabaseDescription *FDatabase;
};

class ORVANE_TOOLS_CONSOLE_EXPORT TfrmSQLConsole : public TDovEditorForm
{
    Q_OBJECT
public:
    // Without a connection, the console takes the one of its editor's object
    // when it is first loaded.
    explicit TfrmSQLConsole(TDovDatabaseDescription *Database = nullptr, QWidget *parent = nullptr);
    ~TfrmSQLConsole() override;

    static bool CanEditClass(const QMetaObject *AClass)
    {
        return AClass == &TConsoleConnection::staticMetaObject;
    }
    static bool IsSharedForm() { return false; }
    static bool FreeWithEditor() { return true; }
    // The first load takes the connection and makes the console its
    // editor's object, so that every console of a connection has an editor
    // of its own.
    void LoadFromObject() override;
    int GetImageIndex() override;
    // The caret's line and column.
    QString GetStatusText() override;
    // The panes join the pane strip on activation and leave it after.
    void ActiveChanged(bool Active) override;

    TDovDatabaseDescription *Database() const { return FDatabase; }
    // The pane strip that shows the panes while the console is active; none
    // keeps them in the console.
    void SetPaneHost(TFormHelperTabset *Value);
    void ExecuteCommand();
    void ExecuteScript();
    // Show the SQL of the run before or after the one shown last.
    void PreviousStatement();
    void NextStatement();
    // Replaces the editor's text.
    void SetCommandLines(const QString &Lines);
    // The program's editor settings and schema (for the code completion) in
    // both SQL editors.
    void SetEditorEnvironment(const TSyntaxEditorEnvironment &Environment);
    // Asks for the export options, then exports the whole result set (its
    // rows not fetched yet are fetched first) to the chosen destination;
    // nothing without a result that has fields.
    void ExportData();
    // Fetches the rows of the result not fetched yet.
    void FetchAllRows();
    // Shows the text or blob value of the current result cell read-only.
    void ShowCurrentValue();
    // Puts the engine profile's script header line first in the editor.
    void InsertScriptHeader();
    // Shows the schema object named by the word at the caret.
    void Assist();
    // Shows the console's help topic.
    void ShowHelp();
    // Empties the log and its pane.
    void ClearLog();
    // Writes the log pane's lines to a chosen file.
    void SaveLogAs();

    QPlainTextEdit *Editor() const { return FEditor; }
    QPlainTextEdit *LogView() const { return FLogView; }
    QTableView *ResultView() const { return FResultView; }
    QTableWidget *MetaData() const { return FMetaData; }
    QTabWidget *Panes() const { return FPanes; }
    // Brings the pane (the log, result or metadata view) to the front.
    void ShowPane(QWidget *Pane);
    QToolBar *ToolBar() const { return FToolBar; }
    // The tool bar's place for the commands on the runs (before the file
    // commands): actions inserted before it stand after Next Statement.
    QAction *RunCommandsEnd() const { return FRunCommandsEnd; }
    QAction *Action(const QString &ObjectName) const;
    QString StatusText() const;
    TDataSet *ResultSet() const { return FResultSet.get(); }
    // The profile of the connection's engine, else the schema's profile
    // (OnSchemaProfile, which may raise); looked up once and kept.
    std::shared_ptr<TDBEngineProfile> EngineProfile();
    const QStringList &Statements() const { return FStatements; }
    int StatementIndex() const { return FStatementIndex; }
    TDataExportOptions &ExportOptions() { return FExportOptions; }
    // Enables the commands by the statement list and the result.
    void UpdateActions();
    // Runs a command of the console: what it raises is shown in a message
    // box, never passed on into the event loop (an abort stays silent).
    void RunCommand(const std::function<void()> &Command);

    // Asks whether to go on after a failing statement of a script: Yes, No,
    // NoToAll or YesToAll (No and NoToAll stop the run, the to-all answers
    // hold for the rest of it); an error message box by default.
    std::function<int(const QString &Message)> OnAskContinue;
    // Records a run's SQL in the program's history; the function it gives
    // back sets the run's result text when the run is over.
    std::function<std::function<void(const QString &Result)>(const QString &SQL)> OnRecordRun;
    // Shows a long text read-only under Caption.
    std::function<void(const QString &Text, const QString &Caption)> OnShowText;
    // Asks for the export options; on OK changes them and answers true. The
    // "Data Export Options" dialog by default.
    std::function<bool(TDataExportOptions &Options)> OnExportOptions;
    // The file to export to, empty for Cancel; a save dialog by default.
    std::function<QString()> OnSelectExportFile;
    // The file to save the log to, empty for Cancel; a save dialog by default.
    std::function<QString()> OnSelectLogFile;
    // Opens the exported text in an editor tab of the program.
    std::function<void(const QString &Text)> OnExportToEditor;
    // Puts values into the text before it runs (the parameters of a query
    // built in the query builder); an error it raises ends the run in the log.
    std::function<QString(const QString &SQL)> OnPrepareSQL;
    // The engine profile of the open schema; raises when it has none.
    std::function<std::shared_ptr<TDBEngineProfile>()> OnSchemaProfile;
    // Shows the schema object of that name in the object assistant.
    std::function<void(const QString &Name)> OnAssist;
    // Shows a help topic.
    std::function<void(int Topic)> OnHelp;

    // The console's help topic.
    static constexpr int HelpTopic = 1063;
    // The widest a result column starts, in characters.
    static constexpr int MaxColumnChars = 15;
    // The rows fetched at a time in the background.
    static constexpr int BackgroundBlock = 10000;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void SetDatabase(TDovDatabaseDescription *Database);
    // The error prompt of script runs without OnAskContinue.
    int AskContinue(const QString &Message);
    // Runs with the result pane let go of the result set the run replaces;
    // the window takes no input meanwhile (Busy).
    void Run(const QString &SQL,
             const std::function<void(QString &Status, TBusyRun &Busy)> &Execute);
    void ShowResult();
    // The result while it still fetches rows from its connection.
    TDovFetchDataSet *FetchingResult() const;
    // Fetches one block of the result in the background.
    void FetchInBackground();
    // The run's status with the rows fetched when the result came in blocks.
    void UpdateStatus();
    // The text as it runs: through OnPrepareSQL, with its error logged.
    QString PreparedSQL(const QString &Text);
    void ShowStatement(int Index);
    // The SQL editor's pop-up menu at Pos (viewport coordinates).
    void ShowEditorMenu(const QPoint &Pos);
    QAction *AddAction(const QString &Name, const QString &Caption, const QKeySequence &Key,
                       void (TfrmSQLConsole::*Method)());
    // Delivers exported text to the editor tab or the clipboard.
    void Deliver(const QString &Text);

    TDovDatabaseDescription *FDatabase = nullptr;
    std::shared_ptr<TDBEngineProfile> FProfile;
    QPointer<TFormHelperTabset> FPaneHost;
    TDovLog FLog;
    std::unique_ptr<TDataSet> FResultSet;
    QStringList FStatements;
    int FStatementIndex = 0;
    // The status of the last run, and whether its result came in blocks.
    QString FRunStatus;
    bool FFetchedInBlocks = false;
    bool FFetchErrorLogged = false;
    QTimer *FFetchTimer;
    TDataExportOptions FExportOptions;
    QToolBar *FToolBar;
    QAction *FRunCommandsEnd;
    QPlainTextEdit *FEditor;
    QTabWidget *FPanes;
    QPlainTextEdit *FLogView;
    QTableView *FResultView;
    TDataSetModel *FModel;
    QTableWidget *FMetaData;
    QLabel *FStatus;
};
