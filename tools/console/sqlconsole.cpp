/*
 * Runs the SQL typed in an editor and shows its log, rows and column descriptions in three panes.
 * ExecuteCommand and ExecuteScript both go through Run, which clears the last result, executes
 * under a TBusyRun and passes the new dataset to ShowResult. Results that can fetch more are read
 * on in blocks by a timer, with UpdateStatus counting the rows. The actions call their methods
 * through RunCommand, which turns exceptions into messages. FResultSet is shared by the grid's
 * model, the timer and the export, so it must be detached from the model before it is replaced.
 */
#include "tools/console/sqlconsole.h"

#include "tools/console/busyrun.h"
#include "tools/console/dataexportdialog.h"
#include "tools/console/sqlutils.h"

#include "data/connections/databasedescription.h"
#include "data/memory/datasetmodel.h"
#include "data/memory/fetchdataset.h"
#include "rtl/data/dataset.h"
#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "tools/sqleditor/editorinstall.h"
#include "tools/sqleditor/sqlhighlighter.h"
#include "tools/sqleditor/syntaxhighlighter.h"
#include "ui/controls/formhelpertabset.h"
#include "ui/editors/editor.h"

#include <QAction>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMetaEnum>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QScopeGuard>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTextBlock>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The images of the tab and the panes in the program's image list.
constexpr int ConsoleImage = 68;
constexpr int LogImage = 139;
constexpr int ResultImage = 160;
constexpr int MetaDataImage = 159;

} // namespace

TConsoleConnection::~TConsoleConnection() = default;

TfrmSQLConsole::TfrmSQLConsole(TDovDatabaseDescription *Database, QWidget *parent)
    : TDovEditorForm(parent)
{
    auto *layout = new QVBoxLayout(this);
    FToolBar = new QToolBar(this);
    layout->addWidget(FToolBar);
    auto *splitter = new QSplitter(Qt::Vertical, this);
    layout->addWidget(splitter);
    // Both texts are SQL editors of the program, with its highlighter and
    // code completion.
    FEditor = new QPlainTextEdit(splitter);
    FEditor->setObjectName(QStringLiteral("edtCommand"));
    // SetDatabase and SetEditorEnvironment cast FEditor and FLogView to TSyntaxEditor, so both
    // have to pass through this call before either method runs.
    InstallSyntaxEditor(splitter, FEditor, skSQL, true, {});
    FPanes = new QTabWidget(splitter);
    FLogView = new QPlainTextEdit(FPanes);
    FLogView->setObjectName(QStringLiteral("edtLog"));
    FLogView->setReadOnly(true);
    InstallSyntaxEditor(FPanes, FLogView, skSQL, true, {});
    FPanes->addTab(FLogView, QStringLiteral("Execute log"));
    FResultView = new QTableView(FPanes);
    FResultView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FResultView->setWordWrap(false);
    // The model stays with the console: the view may go first with the pane
    // strip it is lent to when the main window closes.
    FModel = new TDataSetModel(this);
    FResultView->setModel(FModel);
    connect(FResultView, &QTableView::doubleClicked, this, &TfrmSQLConsole::ShowCurrentValue);
    // Ctrl+End goes to the last row of the whole result.
    FResultView->installEventFilter(this);
    // The timer stands still until ShowResult finds a result with more rows to fetch.
    FFetchTimer = new QTimer(this);
    connect(FFetchTimer, &QTimer::timeout, this, &TfrmSQLConsole::FetchInBackground);
    FPanes->addTab(FResultView, QStringLiteral("Result Set"));
    FMetaData = new QTableWidget(0, 5, FPanes);
    FMetaData->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Field Type"),
                                          QStringLiteral("Size"), QStringLiteral("Precision"),
                                          QStringLiteral("Data Type")});
    FMetaData->horizontalHeader()->setStretchLastSection(true);
    FMetaData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FPanes->addTab(FMetaData, QStringLiteral("Meta Data"));
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 2);
    FStatus = new QLabel(this);
    layout->addWidget(FStatus);

    AddAction(QStringLiteral("actExecute"), QStringLiteral("&Execute Command"),
              QKeySequence(Qt::CTRL | Qt::Key_Return), &TfrmSQLConsole::ExecuteCommand);
    AddAction(QStringLiteral("actExecuteScript"), QStringLiteral("Execute Script"),
              QKeySequence(Qt::CTRL | Qt::Key_E), &TfrmSQLConsole::ExecuteScript);
    FToolBar->addSeparator();
    AddAction(QStringLiteral("actPrevStatement"), QStringLiteral("&Previous Statement"),
              QKeySequence(Qt::CTRL | Qt::Key_BracketLeft), &TfrmSQLConsole::PreviousStatement);
    AddAction(QStringLiteral("actNextStatement"), QStringLiteral("&Next Statement"),
              QKeySequence(Qt::CTRL | Qt::Key_BracketRight), &TfrmSQLConsole::NextStatement);
    FRunCommandsEnd = FToolBar->addSeparator();
    QAction *exportData =
        AddAction(QStringLiteral("actDataExport"), QStringLiteral("Data Export..."), QKeySequence(),
                  &TfrmSQLConsole::ExportData);
    // The export is a command of the menus, not of the tool bar.
    FToolBar->removeAction(exportData);
    for (QAction *action :
         {AddAction(QStringLiteral("actSaveLogAs"), QStringLiteral("Save &Log As..."),
                    QKeySequence(), &TfrmSQLConsole::SaveLogAs),
          AddAction(QStringLiteral("actClearLog"), QStringLiteral("Clear &Log"), QKeySequence(),
                    &TfrmSQLConsole::ClearLog)}) {
        FToolBar->removeAction(action);
        FLogView->addAction(action);
    }
    // Commands of the editor's pop-up menu only.
    const auto menuOnly = [this](QAction *Action) {
        // AddAction has also added the action to the console itself, so its shortcut and the
        // search by name still work once the tool bar lets go of it.
        FToolBar->removeAction(Action);
        return Action;
    };
    menuOnly(AddAction(QStringLiteral("actAssist"), QStringLiteral("Assist"), QKeySequence(),
                       &TfrmSQLConsole::Assist));
    menuOnly(AddAction(QStringLiteral("actInsertScriptHeader"),
                       QStringLiteral("Insert SQL Script Header"), QKeySequence(),
                       &TfrmSQLConsole::InsertScriptHeader));
    menuOnly(AddAction(QStringLiteral("actHelp"), QStringLiteral("&SQL Console Help"),
                       QKeySequence(Qt::Key_F1), &TfrmSQLConsole::ShowHelp));
    // With this policy Qt builds the pop-up menu from the view's own actions, here the two log
    // commands added above.
    FLogView->setContextMenuPolicy(Qt::ActionsContextMenu);
    FEditor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FEditor, &QWidget::customContextMenuRequested, this, &TfrmSQLConsole::ShowEditorMenu);
    // Ctrl+double-click names the object to show, as Assist does.
    FEditor->viewport()->installEventFilter(this);
    SetHelpContext(HelpTopic);
    // The view is refilled as a whole on a change of the log, and moving the cursor to the end
    // keeps the latest line in sight.
    FLog.OnChange = [this](TDovLog *Log) {
        FLogView->setPlainText(Log->Lines()->Text());
        FLogView->moveCursor(QTextCursor::End);
    };
    if (Database)
        SetDatabase(Database);
    // Looks the actions up by name and uses them without a null check, so it has to come after the
    // AddAction calls.
    UpdateActions();
}

TfrmSQLConsole::~TfrmSQLConsole()
{
    // FResultSet is a member and is destroyed before the child objects, FModel among them; the
    // model must not be left pointing at it.
    FModel->SetDataSet(nullptr);
    // Panes lent to the strip come back to be destroyed with the console.
    ActiveChanged(false);
}

// Database must not be null. The constructor calls this when it is given a database, otherwise
// LoadFromObject does so later.
void TfrmSQLConsole::SetDatabase(TDovDatabaseDescription *Database)
{
    FDatabase = Database;
    // Options the user chose earlier are replaced, because the date format depends on the engine.
    FExportOptions = TDataExportOptions::Defaults(Database->TargetDB);
    setWindowTitle(QStringLiteral("%1 : SQL Console").arg(Database->DatabaseName));
    // The editors highlight the words of the connection's engine, which
    // need not be the open schema's: they keep lists of their own.
    if (const TEngineProfilePtr profile = FindEngineProfile(Database->TargetDB))
        for (QPlainTextEdit *editor : {FEditor, FLogView}) {
            auto *syntax = static_cast<TSyntaxEditor *>(editor);
            GetSQLHighlighter(syntax->Highlighter())->SetSharedKeywords(false);
            SetEditorEngineProfile(editor, *profile);
        }
}

void TfrmSQLConsole::SetEditorEnvironment(const TSyntaxEditorEnvironment &Environment)
{
    for (QPlainTextEdit *editor : {FEditor, FLogView}) {
        auto *syntax = static_cast<TSyntaxEditor *>(editor);
        syntax->ApplySettings(Environment.Settings);
        // The old completion goes first, so that an editor does not end up with two; deleting null
        // is harmless when it had none.
        delete syntax->Completion();
        new TCodeCompletion(syntax, Environment.Source);
    }
}

// Takes the connection over from the edited object once. After that the console is its own edited
// object and FDatabase is set, so a further call returns at the first test.
void TfrmSQLConsole::LoadFromObject()
{
    auto *connection = qobject_cast<TConsoleConnection *>(GetEditedObject());
    if (FDatabase || !connection)
        return;
    SetDatabase(connection->Database());
    // As a child of the console the connection lives as long as the console does, and with it the
    // database description it handed out.
    connection->setParent(this);
    SetEditedObject(this);
    UpdateActions();
    if (GetEditor())
        GetEditor()->CaptionChanged();
}

int TfrmSQLConsole::GetImageIndex()
{
    return ConsoleImage;
}

QString TfrmSQLConsole::GetStatusText()
{
    const QTextCursor cursor = FEditor->textCursor();
    // Qt counts lines and positions from 0 and the status from 1: the fifth character of the first
    // line shows as 1 and 5, each padded to four places.
    return QString::asprintf(" %4d:%4d", cursor.blockNumber() + 1, cursor.positionInBlock() + 1);
}

void TfrmSQLConsole::SetPaneHost(TFormHelperTabset *Value)
{
    FPaneHost = Value;
    if (!Value)
        return;
    // The panes leave the console's own tabs for good.
    for (QWidget *pane : {static_cast<QWidget *>(FLogView), static_cast<QWidget *>(FResultView),
                          static_cast<QWidget *>(FMetaData)}) {
        // removeTab does not delete the page. Making it a child of the console keeps it owned
        // there while it is not lent to the host.
        FPanes->removeTab(FPanes->indexOf(pane));
        pane->hide();
        pane->setParent(this);
    }
    FPanes->hide();
}

// With a pane host, the panes are lent to it while the console is active and taken back when it is
// not. Without one they stay in the console's own tabs and there is nothing to do.
void TfrmSQLConsole::ActiveChanged(bool Active)
{
    if (!FPaneHost)
        return;
    const std::initializer_list<std::tuple<QWidget *, QString, int>> panes = {
        {FLogView, QStringLiteral("Execute log"), LogImage},
        {FResultView, QStringLiteral("Result Set"), ResultImage},
        {FMetaData, QStringLiteral("Meta Data"), MetaDataImage}};
    for (const auto &[pane, caption, image] : panes)
        if (Active)
            FPaneHost->AddPane(pane, caption, false, image);
        else
            FPaneHost->RemovePane(pane);
}

// While another console is active the host does not hold this console's panes; the request is then
// dropped, so a background console does not switch the visible pane.
void TfrmSQLConsole::ShowPane(QWidget *Pane)
{
    if (FPaneHost && FPaneHost->HasPane(Pane))
        FPaneHost->ActivatePane(Pane, false);
    else if (!FPaneHost)
        FPanes->setCurrentWidget(Pane);
}

QAction *TfrmSQLConsole::AddAction(const QString &Name, const QString &Caption,
                                   const QKeySequence &Key, void (TfrmSQLConsole::*Method)())
{
    // The method runs inside RunCommand, so commands may raise freely: the exception is handled
    // before it can reach Qt's event loop.
    QAction *action = FToolBar->addAction(
        Caption, this, [this, Method] { RunCommand([this, Method] { (this->*Method)(); }); });
    action->setObjectName(Name);
    action->setShortcut(Key);
    // The key works anywhere in the console, its editor first of all, and
    // not in another console.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // A shortcut with this context works in the widgets that hold the action and in their
    // children. On the tool bar alone it would not answer while the editor has the focus.
    addAction(action);
    return action;
}

// EAbort is a silent end of the command, any other Exception becomes a message box. Commands
// called directly, not through an action, do not get this handling.
void TfrmSQLConsole::RunCommand(const std::function<void()> &Command)
{
    try {
        Command();
    } catch (const EAbort &) {
    } catch (const Exception &error) {
        QMessageBox::critical(this, windowTitle(), error.Message());
    }
}

void TfrmSQLConsole::ShowEditorMenu(const QPoint &Pos)
{
    // The commands by name: those other units give the console (the query
    // builder, a new console, the script files) take their places when
    // they are there.
    static const QStringList layout = {QStringLiteral("actOpenBuilder"),
                                       QStringLiteral("actExecute"),
                                       QStringLiteral("actExecuteScript"),
                                       QStringLiteral("actAssist"),
                                       QString(),
                                       QStringLiteral("actPrevStatement"),
                                       QStringLiteral("actNextStatement"),
                                       QString(),
                                       QStringLiteral("actInsertScriptHeader"),
                                       QStringLiteral("actOpenNewConsole"),
                                       QString(),
                                       QStringLiteral("actSQLOpen"),
                                       QStringLiteral("actSQLSave"),
                                       QStringLiteral("actDataExport")};
    QMenu menu(this);
    for (const QString &name : layout) {
        // An empty name stands for a separator; a name without an action is passed over.
        if (name.isEmpty())
            menu.addSeparator();
        else if (QAction *action = Action(name))
            menu.addAction(action);
    }
    menu.exec(FEditor->viewport()->mapToGlobal(Pos));
}

QAction *TfrmSQLConsole::Action(const QString &ObjectName) const
{
    // findChild searches the whole tree below the console, which it must, as the actions are made
    // by the tool bar and belong to it. The answer is null for an unknown name.
    return findChild<QAction *>(ObjectName);
}

QString TfrmSQLConsole::StatusText() const
{
    return FStatus->text();
}

// Has to be called after each change of the statement index, the result set or the database, since
// the enabled states are computed here and not when a menu opens.
void TfrmSQLConsole::UpdateActions()
{
    // With three statements Next is enabled at index 0 and 1, and Previous at 1 and 2. A negative
    // index disables both.
    Action(QStringLiteral("actNextStatement"))
        ->setEnabled(FStatementIndex >= 0 && FStatementIndex < FStatements.count() - 1);
    Action(QStringLiteral("actPrevStatement"))->setEnabled(FStatementIndex > 0);
    Action(QStringLiteral("actDataExport"))
        ->setEnabled(FResultSet && FResultSet->GetActive() && FResultSet->FieldCount() > 0);
    bool hasProfile = false;
    try {
        hasProfile = EngineProfile() != nullptr;
    } catch (const Exception &) {
        // Without a profile the header cannot be inserted.
    }
    Action(QStringLiteral("actInsertScriptHeader"))->setEnabled(hasProfile);
}

// The engine of the console's own database goes first, the schema's profile is the fallback. A
// profile once found is kept; a null is not, so the next call searches again. The search can
// raise, which UpdateActions and ShowResult catch.
std::shared_ptr<TDBEngineProfile> TfrmSQLConsole::EngineProfile()
{
    if (!FProfile && FDatabase)
        FProfile = FindEngineProfile(FDatabase->TargetDB);
    if (!FProfile && OnSchemaProfile)
        FProfile = OnSchemaProfile();
    return FProfile;
}

void TfrmSQLConsole::InsertScriptHeader()
{
    const std::shared_ptr<TDBEngineProfile> profile = EngineProfile();
    const QString header = profile ? profile->GetScriptHeader() : QString();
    if (header.isEmpty())
        return;
    // A new cursor on the document stands at its start, so the header goes above the existing text
    // wherever the user's cursor is.
    QTextCursor cursor(FEditor->document());
    cursor.insertText(header + QLatin1Char('\n'));
}

void TfrmSQLConsole::Assist()
{
    // The selection is made on a copy of the cursor and does not show in the editor. Where there
    // is no word, OnAssist is not called.
    QTextCursor cursor = FEditor->textCursor();
    cursor.select(QTextCursor::WordUnderCursor);
    if (OnAssist && cursor.hasSelection())
        OnAssist(cursor.selectedText());
}

void TfrmSQLConsole::ShowHelp()
{
    if (OnHelp)
        OnHelp(GetHelpContext());
}

bool TfrmSQLConsole::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == FResultView && Event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(Event);
        // The missing rows are fetched before the key is passed on, so the view's own handling of
        // Ctrl+End finds the true last row.
        if (key->key() == Qt::Key_End && key->modifiers().testFlag(Qt::ControlModifier))
            FetchAllRows();
        return TDovEditorForm::eventFilter(Watched, Event);
    }
    // The modifiers must be Ctrl exactly; with Shift added, the double click keeps its usual
    // effect.
    if (Watched == FEditor->viewport() && Event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent *>(Event)->modifiers() == Qt::ControlModifier) {
        const QPoint position = static_cast<QMouseEvent *>(Event)->position().toPoint();
        // Assist reads the word at the editor's cursor, so the cursor has to move to the clicked
        // place first.
        FEditor->setTextCursor(FEditor->cursorForPosition(position));
        Assist();
        return true;
    }
    return TDovEditorForm::eventFilter(Watched, Event);
}

int TfrmSQLConsole::AskContinue(const QString &Message)
{
    QMessageBox box(
        QMessageBox::Critical, windowTitle(), Message,
        QMessageBox::Yes | QMessageBox::No | QMessageBox::NoToAll | QMessageBox::YesToAll, this);
    // Escape stops the run, as No does.
    box.setEscapeButton(QMessageBox::No);
    return box.exec();
}

void TfrmSQLConsole::SetCommandLines(const QString &Lines)
{
    FEditor->setPlainText(Lines);
}

void TfrmSQLConsole::Run(const QString &SQL,
                         const std::function<void(QString &Status, TBusyRun &Busy)> &Execute)
{
    // The text is recorded before it runs, so statements that fail or are stopped are in the
    // history too.
    FStatements.append(SQL);
    // OnRecordRun is told of the run at its start and may answer with a function that takes the
    // status at the end. That function is not called when the run is aborted.
    const std::function<void(const QString &)> setResult = OnRecordRun ? OnRecordRun(SQL) : nullptr;
    // The guard covers the early return after an abort as well as the normal end: the focus goes
    // back to the editor and the actions follow the new result.
    const auto done = qScopeGuard([this] {
        FEditor->setFocus();
        UpdateActions();
    });
    FLog.Clear();
    // The order matters: the timer must not fetch from a result about to go, and the model must
    // release the dataset before reset destroys it.
    FFetchTimer->stop();
    FFetchedInBlocks = false;
    FModel->SetDataSet(nullptr);
    FResultSet.reset();
    QString status;
    bool aborted = false;
    bool failed = false;
    {
        // The window cannot answer until the statement is done: it shows so
        // before the statement goes.
        TBusyRun busy;
        FStatus->setText(SConsoleExecuting);
        // setText alone would paint with the next pass of the event loop, which the statement
        // holds up; repaint draws at once.
        FStatus->repaint();
        try {
            Execute(status, busy);
        } catch (const EAbort &) {
            aborted = true;
        } catch (const Exception &) {
            failed = true;
        }
    }
    // The block above has ended the busy state, so everything from here on runs with input and
    // cursor restored.
    FRunStatus = status;
    if (aborted) {
        // Stopped by the user: the status bar says how the run ended, the
        // history keeps its old result text.
        UpdateStatus();
        return;
    }
    if (failed) {
        // The log holds the error; the console stays as it is.
        ShowPane(FLogView);
    }
    if (setResult)
        setResult(status);
    // Also called after a failure: without an open result it leaves the log pane in front, and
    // with one it shows the rows.
    ShowResult();
    UpdateStatus();
}

// Answers the result only while it can still fetch, and null for no result, another kind of
// dataset or a finished fetch. Callers use it both as the test and as the pointer.
TDovFetchDataSet *TfrmSQLConsole::FetchingResult() const
{
    auto *result = qobject_cast<TDovFetchDataSet *>(FResultSet.get());
    return result && result->CanFetchMore() ? result : nullptr;
}

// Each tick reads one block and returns to the event loop, so the window goes on answering while a
// long result comes in.
void TfrmSQLConsole::FetchInBackground()
{
    if (TDovFetchDataSet *result = FetchingResult()) {
        try {
            result->FetchRows(BackgroundBlock);
        } catch (const Exception &) {
            // The status and the log tell of it.
        }
    }
    // Asked again after the fetch, because the block just read may have been the last.
    if (!FetchingResult())
        FFetchTimer->stop();
}

void TfrmSQLConsole::FetchAllRows()
{
    TDovFetchDataSet *result = FetchingResult();
    if (!result)
        return;
    // Holds the event loop until the last row is in, so the busy cursor shows and late clicks are
    // dropped, as during a statement.
    const TBusyRun busy;
    try {
        result->FetchAll();
    } catch (const Exception &) {
        // The status and the log tell of it.
    }
}

// Also the slot for RowsFetched, so it runs again as blocks arrive. FFetchedInBlocks stays set
// after the last block, which keeps the row count in the status.
void TfrmSQLConsole::UpdateStatus()
{
    const auto *result = qobject_cast<TDovFetchDataSet *>(FResultSet.get());
    if (!FFetchedInBlocks || !result) {
        FStatus->setText(FRunStatus);
        return;
    }
    // Three endings for the count: more rows can come, the fetch stopped before the end, or the
    // result is complete.
    const QString &rows = result->CanFetchMore() ? SRowsFetchedMore
                          : result->Incomplete() ? SRowsFetchStopped
                                                 : SRowsFetched;
    const QString count = Format(rows, {result->RecordCount()});
    FStatus->setText(FRunStatus + QStringLiteral(", ") + count);
    // FFetchErrorLogged lets an error into the log once per result, however often the status is
    // updated afterwards.
    if (result->Incomplete() && !result->Error().isEmpty() && !FFetchErrorLogged) {
        FFetchErrorLogged = true;
        FLog.BeginOperation(SFetchRows, TDovLog::tmNone, true);
        FLog.AddMessage(Format(SConsoleErrorLine, {result->Error()}), TDovLog::lkError, false);
        FLog.EndOperation(count, TDovLog::tmNone, true);
        ShowPane(FLogView);
    }
}

namespace {

// Whether the field holds text or a blob, whose value may be long.
bool IsTextOrBlob(const TField *Field)
{
    switch (Field->DataType()) {
    case DB::TFieldType::ftString:
    case DB::TFieldType::ftFixedChar:
    case DB::TFieldType::ftWideString:
    case DB::TFieldType::ftGuid:
        return true;
    default:
        return Field->IsBlob();
    }
}

} // namespace

void TfrmSQLConsole::ShowResult()
{
    // Null is passed on as well, which empties the grid after a statement without a result.
    FModel->SetDataSet(FResultSet.get());
    FMetaData->setRowCount(0);
    if (!FResultSet || !FResultSet->GetActive() || FResultSet->FieldCount() == 0) {
        ShowPane(FLogView);
        return;
    }
    if (FetchingResult()) {
        // The rows come in blocks from now on; the status counts them.
        FFetchedInBlocks = true;
        FFetchErrorLogged = false;
        // The connection ends with the dataset that sends the signal, so Run need not disconnect
        // it when it destroys the result.
        connect(FetchingResult(), &TDovFetchDataSet::RowsFetched, this,
                &TfrmSQLConsole::UpdateStatus);
        // An interval of 0 fires whenever the event loop has no other events waiting.
        FFetchTimer->start(0);
    }
    const QMetaEnum types = QMetaEnum::fromType<DB::TFieldType>();
    std::shared_ptr<TDBEngineProfile> profile;
    try {
        profile = EngineProfile();
    } catch (const Exception &) {
        // The SQL types stay empty without a profile.
    }
    const int charWidth = FResultView->fontMetrics().averageCharWidth();
    const QHeaderView *header = FResultView->horizontalHeader();
    for (int i = 0; i < FResultSet->FieldCount(); ++i) {
        const TField *field = FResultSet->Fields(i);
        // The enumerator's own name, such as ftInteger, is both the text of the last column and
        // the key for the profile's SQL type.
        const QString typeName = QString::fromLatin1(types.valueToKey(int(field->DataType())));
        const QStringList cells = {
            field->FieldName(), profile ? profile->FieldTypeToSQLType(typeName) : QString(),
            QString::number(field->Size()), QString::number(field->Precision()), typeName};
        FMetaData->insertRow(i);
        for (int column = 0; column < cells.size(); ++column)
            FMetaData->setItem(i, column, new QTableWidgetItem(cells.at(column)));
        // Text as wide as its size, anything else as wide as allowed; never
        // narrower than the title.
        const int chars = IsTextOrBlob(field) && field->Size() > 0
                              ? std::min(field->Size(), int(MaxColumnChars))
                              : int(MaxColumnChars);
        // A text field of size 20 with characters 7 pixels wide asks for 140 pixels, if
        // MaxColumnChars allows 20; a title that needs 160 pixels wins.
        FResultView->setColumnWidth(i, std::max(chars * charWidth, header->sectionSizeHint(i)));
    }
    ShowPane(FResultView);
}

QString TfrmSQLConsole::PreparedSQL(const QString &Text)
{
    if (!OnPrepareSQL)
        return Text;
    try {
        return OnPrepareSQL(Text);
    } catch (const Exception &e) {
        // Run catches the exception without showing its text, so the message has to be in the log
        // before it is raised again.
        FLog.AddMessage(Format(SConsoleErrorLine, {e.Message()}), TDovLog::lkError, false);
        throw;
    }
}

void TfrmSQLConsole::ExecuteCommand()
{
    const QString text = FEditor->toPlainText();
    Run(text, [this, &text](QString &Status, TBusyRun &) {
        // The text is prepared inside the run and not before it: Run clears the log first, so an
        // error in the preparation stays readable. The history gets the text as typed.
        ExecuteSQLCommand(FDatabase, PreparedSQL(text).trimmed(), FResultSet, Status, &FLog);
    });
}

namespace {

// The editor line (0-based) of a 1-based row of the script reader, which
// takes a line end together with one CR or LF right after it as one.
int BlockOfScriptRow(const QString &Text, int Row)
{
    const auto isLineEnd = [](QChar C) { return C == u'\n' || C == u'\r'; };
    int row = 1;
    int block = 0;
    for (qsizetype i = 0; i < Text.size() && row < Row; ++i) {
        if (!isLineEnd(Text.at(i)))
            continue;
        // A pair of line ends counts as one row but may span two editor lines. For a, LF, LF, b
        // and row 2, the first LF makes row 2 and block 1, the second makes block 2, where b
        // stands. With CR LF in between, only the LF counts and b is in block 1.
        ++row;
        block += Text.at(i) == u'\n';
        if (i + 1 < Text.size() && isLineEnd(Text.at(i + 1)))
            block += Text.at(++i) == u'\n';
    }
    return block;
}

} // namespace

void TfrmSQLConsole::ExecuteScript()
{
    // The remembered answer holds for this run only.
    int remembered = QMessageBox::NoButton;
    // The handler is built before Run creates the TBusyRun, so it captures this pointer by
    // reference; the function given to Run sets it before the first statement can fail.
    TBusyRun *busy = nullptr;
    const TSQLErrorEvent onError = [this, &remembered, &busy](TDovDatabaseDescription *,
                                                              const QString &Message, int Row) {
        int answer = remembered;
        if (answer != QMessageBox::NoToAll && answer != QMessageBox::YesToAll) {
            // The question takes no click made before it.
            busy->Pause();
            const auto busyAgain = qScopeGuard([busy] { busy->Resume(); });
            answer = OnAskContinue ? OnAskContinue(Message) : AskContinue(Message);
        }
        // A plain Yes is stored too, but only the two answers for all skip the question at the
        // next error.
        remembered = answer;
        // True stops the script and false lets it go on with the next statement.
        if (answer == QMessageBox::No || answer == QMessageBox::NoToAll)
            return true;
        // When the script goes on, the editor's cursor moves to the line of the failed statement,
        // also when the question was skipped.
        const QTextBlock line =
            FEditor->document()->findBlockByNumber(BlockOfScriptRow(FEditor->toPlainText(), Row));
        if (line.isValid()) {
            QTextCursor cursor(line);
            FEditor->setTextCursor(cursor);
        }
        return false;
    };
    const QString text = FEditor->toPlainText();
    Run(text, [&](QString &Status, TBusyRun &Busy) {
        busy = &Busy;
        ExecuteSQLStatements(FDatabase, PreparedSQL(text), FResultSet, Status, onError, &FLog);
    });
}

// Puts the statement into the editor without running it. Index must lie within FStatements; the
// two callers test it first.
void TfrmSQLConsole::ShowStatement(int Index)
{
    FStatementIndex = Index;
    FEditor->setPlainText(FStatements.at(Index));
    UpdateActions();
}

void TfrmSQLConsole::NextStatement()
{
    if (FStatementIndex < FStatements.count() - 1)
        ShowStatement(FStatementIndex + 1);
}

void TfrmSQLConsole::PreviousStatement()
{
    if (FStatementIndex > 0)
        ShowStatement(FStatementIndex - 1);
}

void TfrmSQLConsole::ShowCurrentValue()
{
    const QModelIndex current = FResultView->currentIndex();
    if (!FResultSet || !current.isValid() || !OnShowText)
        return;
    // The columns of the view are the fields of the result set in the same order, so the column
    // serves as the field index.
    if (!IsTextOrBlob(FResultSet->Fields(current.column())))
        return;
    OnShowText(current.data(Qt::DisplayRole).toString(), SViewMemoField);
}

void TfrmSQLConsole::ExportData()
{
    if (!FResultSet || !FResultSet->GetActive() || FResultSet->FieldCount() == 0)
        return;
    // FetchAllRows keeps a fetch error to itself, which is why the result is tested for
    // completeness right after it.
    FetchAllRows();
    // Part of a result is no export of it.
    if (const auto *result = qobject_cast<TDovFetchDataSet *>(FResultSet.get());
        result && result->Incomplete())
        throw EDatabaseError(Format(SResultNotWhole, {result->Error()}));
    // The dialog writes into FExportOptions, so the choices are offered again at the next export
    // until SetDatabase resets them.
    const bool accepted = OnExportOptions ? OnExportOptions(FExportOptions)
                                          : ShowDataExportOptions(FExportOptions, this);
    if (!accepted)
        return;
    QString fileName;
    if (FExportOptions.Destination == 1) {
        fileName = OnSelectExportFile
                       ? OnSelectExportFile()
                       : QFileDialog::getSaveFileName(
                             this, QString(), QString(),
                             QStringLiteral("CSV files (*.csv);;Text files (*.txt)"));
        // Cancelling the file choice returns before the log is cleared, so the log of the last run
        // stays.
        if (fileName.isEmpty())
            return;
    }
    FLog.Clear();
    FLog.BeginOperation(SExportStarted, 0, false);
    // A failed export ends the operation without the success line; a file
    // is written whole or not at all.
    bool finished = false;
    const auto end = qScopeGuard([this, &finished] {
        if (!finished)
            FLog.EndOperation(QString(), 0, true);
    });
    if (FExportOptions.Destination == 1) {
        // QSaveFile writes to a temporary file and replaces the target at commit. When an
        // exception leaves this block, an existing file keeps its content.
        QSaveFile file(fileName);
        if (!file.open(QIODevice::WriteOnly))
            throw EInOutError(file.errorString());
        ExportDataSet(FResultSet.get(), FExportOptions,
                      [&file](const QString &Text) { file.write(Text.toUtf8()); });
        // A failed write is remembered by QSaveFile and makes commit fail, so this one test covers
        // the lines written above.
        if (!file.commit())
            throw EInOutError(file.errorString());
    } else {
        QString text;
        // The lines are gathered first, so the clipboard or the editor receives the whole export
        // in one piece, or nothing if it raises.
        ExportDataSet(FResultSet.get(), FExportOptions,
                      [&text](const QString &Line) { text += Line; });
        Deliver(text);
    }
    // Set before the closing line is logged, so the guard does not end the operation a second
    // time.
    finished = true;
    FLog.EndOperation(SExportFinished, 0, true);
}

void TfrmSQLConsole::Deliver(const QString &Text)
{
    // ExportData handles the file destination itself, so only the clipboard and the editor arrive
    // here.
    if (FExportOptions.Destination == 2)
        QGuiApplication::clipboard()->setText(Text);
    else if (OnExportToEditor)
        OnExportToEditor(Text);
}

void TfrmSQLConsole::ClearLog()
{
    FLog.Clear();
    FLogView->clear();
}

void TfrmSQLConsole::SaveLogAs()
{
    const QString name =
        OnSelectLogFile
            ? OnSelectLogFile()
            : QFileDialog::getSaveFileName(
                  this, QString(), QString(),
                  QStringLiteral("Log Files (*.log);;Text Files (*.txt);;All Files (*)"));
    if (name.isEmpty())
        return;
    TStringList lines;
    // Saves the text as the log view holds it, not the lines of FLog.
    lines.SetText(FLogView->toPlainText());
    lines.SaveToFile(name);
}
