// The SQL console window on a SQLite file: the statement list over its runs
// with Previous and Next, the error prompt of script runs with its to-all
// answers, memo values shown in the text dialog, and the export of the
// result to a file, the clipboard and an editor tab through the "Data
// Export Options" dialog, and a big result shown from its first block with
// the rest fetched later.
#include "highlightertests.h"
#include "tests/support/answermodal.h"
#include "tests/support/popupmenu.h"
#include "tests/support/schemabuilder.h"
#include "tests/support/testpaths.h"
#include "tools/console/dataexportdialog.h"
#include "tools/console/sqlconsole.h"
#include "tools/console/sqlutils.h"
#include "tools/sqleditor/codecompletion.h"
#include "tools/sqleditor/editorinstall.h"
#include "tools/sqleditor/syntaxeditor.h"
#include "tools/sqleditor/syntaxhighlighter.h"

#include "data/connections/adapterregistry.h"
#include "data/connections/databasedescription.h"
#include "data/connections/databases.h"
#include "rtl/data/dataset.h"
#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Fixture that gives each test its own empty SQLite file, one registered connection entry and a
// console built on that entry. Questions and dialogs are answered through the console's callback
// members, so a script error does not stop at a message box unless a test sets OnAskContinue to
// null. FAnswer is read at the moment of the question, so a test may change it between runs.
class ConsoleWindow : public testing::Test
{
protected:
    // The engine profiles are loaded once for the suite and stay loaded across the tests, which
    // look them up with FindEngineProfile.
    static void SetUpTestSuite() { LoadEngineProfiles(nullptr, TestPaths::Dbdefs()); }

    void SetUp() override
    {
        // The registry is global to the process, so entries of an earlier test are dropped before
        // the one for this test is added.
        DatabaseDescriptions().Clear();
        // Each line maps a kind of adapter to the library built for it, and the lines are parted
        // by CR LF. It is set before the console exists, so that the first connect finds its
        // adapter.
        DBAdapterMap()->SetText(QStringLiteral("IB\\FB=%1\r\nBDE\\ODBC=%2")
                                    .arg(TestPaths::Built("DovIB"), TestPaths::Built("DovBDE")));
        const QString file = FFolder.filePath(QStringLiteral("console.db"));
        // Opening for writing creates the file with no bytes in it, which SQLite takes as an empty
        // database. The temporary QFile closes it again at the end of the statement, before the
        // console connects.
        QFile(file).open(QIODevice::WriteOnly);
        // The registry owns the entry from here on; FEntry only borrows the pointer that Add
        // returns and is valid until the registry is cleared.
        FEntry = DatabaseDescriptions().Add(std::make_unique<TDovDatabaseDescription>());
        FEntry->DatabaseName = QStringLiteral("Lite");
        FEntry->TargetDB = QStringLiteral("SQLite");
        FEntry->ConnectionString = QStringLiteral("DRIVER=SQLite3;Database=%1;NoCreat=1").arg(file);
        FConsole = std::make_unique<TfrmSQLConsole>(FEntry);
        // Takes the place of the error prompt of script runs: each message is kept, so tests can
        // count the questions, and the answer is one of the QMessageBox button values.
        FConsole->OnAskContinue = [this](const QString &Message) {
            FAsked << Message;
            return FAnswer;
        };
    }
    void TearDown() override
    {
        // The console was built on the entry, so it goes first and the registry that owns the
        // entry is cleared after it.
        FConsole.reset();
        DatabaseDescriptions().Clear();
    }

    // Replaces the whole text of the editor and runs it as one command, not as a script. Tests
    // that check the editor's text afterwards have to count on that.
    void Command(const QString &SQL)
    {
        FConsole->SetCommandLines(SQL);
        FConsole->ExecuteCommand();
    }
    bool Enabled(const char *Name) const
    {
        return FConsole->Action(QString::fromLatin1(Name))->isEnabled();
    }
    // A table of three rows: text with delimiters and line breaks, a
    // number, NULLs.
    void MakeRows()
    {
        // The doubled quote is SQL's escape, so the first name is stored as O'Hara "Jr". The line
        // break in the second name is a real one inside the literal, so the script must not be cut
        // into statements or lines there.
        FConsole->SetCommandLines(QStringLiteral(
            "CREATE TABLE P (ID INTEGER, NAME VARCHAR(40), PRICE DOUBLE PRECISION);\n"
            "INSERT INTO P VALUES (1, 'O''Hara \"Jr\"', 2.5);\n"
            "INSERT INTO P VALUES (2, 'Grüße\nzwei', NULL);\n"
            "INSERT INTO P VALUES (3, NULL, -1.25);\n"));
        FConsole->ExecuteScript();
        // The script leaves the rows in place and this query opens the result that the tests work
        // on. The ORDER BY makes row 0 the one with ID 1, which the tests rely on when they
        // address cells by index.
        Command(QStringLiteral("SELECT ID, NAME, PRICE FROM P ORDER BY ID"));
    }

    // A table M of Count rows: ID 1 to Count, NAME "row " and the ID.
    void MakeManyRows(int Count)
    {
        FConsole->SetCommandLines(
            QStringLiteral("CREATE TABLE M (ID INTEGER, NAME VARCHAR(20));\n"
                           "INSERT INTO M WITH RECURSIVE N (I) AS (SELECT 1 UNION ALL SELECT I + 1 "
                           "FROM N WHERE I < %1) SELECT I, 'row ' || I FROM N;\n")
                .arg(Count));
        FConsole->ExecuteScript();
    }
    // Shows the console as the active window, as a user has it.
    bool ShowActive()
    {
        // Shortcuts and keyboard focus need an active window. The wait gives up after a while and
        // returns false, so callers assert on the result before they send keys.
        FConsole->resize(640, 480);
        FConsole->show();
        FConsole->activateWindow();
        return QTest::qWaitForWindowActive(FConsole.get());
    }
    // Counts the rows the grid's model holds now. For a big result that is the part fetched so
    // far, not the size of the whole result.
    int ShownRows() const { return FConsole->ResultView()->model()->rowCount(); }
    QString Cell(int Row, int Column) const
    {
        const QAbstractItemModel *model = FConsole->ResultView()->model();
        return model->data(model->index(Row, Column)).toString();
    }
    // sendEvent calls the view directly and returns when the key has been handled. No turn of the
    // event loop comes between, so whatever the key causes must be done by then. The event may
    // live on the stack, because sendEvent does not take it over.
    void PressCtrlEnd()
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
        QApplication::sendEvent(FConsole->ResultView(), &press);
    }

    // Declared before the console, so it is destroyed after it, and its destructor removes the
    // folder with the database file and the exports.
    QTemporaryDir FFolder;
    TDovDatabaseDescription *FEntry = nullptr;
    std::unique_ptr<TfrmSQLConsole> FConsole;
    QStringList FAsked;
    int FAnswer = QMessageBox::Yes;
};

TEST_F(ConsoleWindow, PreviousAndNextWalkTheRunsOfThisConsole)
{
    // Nothing has run yet, so the list is empty and there is nowhere to go in either direction.
    EXPECT_FALSE(Enabled("actPrevStatement"));
    EXPECT_FALSE(Enabled("actNextStatement"));
    const QStringList runs = {QStringLiteral("SELECT 1"), QStringLiteral("SELECT 2"),
                              QStringLiteral("SELECT 1")};
    for (const QString &sql : runs)
        Command(sql);
    // The same SQL twice is two entries; the runs leave the index at 0.
    EXPECT_EQ(FConsole->Statements(), runs);
    EXPECT_EQ(FConsole->StatementIndex(), 0);
    EXPECT_FALSE(Enabled("actPrevStatement"));
    EXPECT_TRUE(Enabled("actNextStatement"));
    // From index 0 the method goes to entry 1 and the action below to entry 2. That is the last of
    // the three, so Next is disabled there and Previous enabled, and one step back lands on 1.
    // Both ways in, method and action, must move the same index.
    FConsole->NextStatement();
    EXPECT_EQ(FConsole->Editor()->toPlainText(), runs[1]);
    FConsole->Action(QStringLiteral("actNextStatement"))->trigger();
    EXPECT_EQ(FConsole->Editor()->toPlainText(), runs[2]);
    EXPECT_FALSE(Enabled("actNextStatement"));
    EXPECT_TRUE(Enabled("actPrevStatement"));
    FConsole->PreviousStatement();
    EXPECT_EQ(FConsole->Editor()->toPlainText(), runs[1]);
    EXPECT_EQ(FConsole->StatementIndex(), 1);
}

// The keys that the editor's pop-up menu shows work while the editor has the
// focus: a command, a script, then back and forth through the runs.
TEST_F(ConsoleWindow, TheMenusKeysWorkInTheEditor)
{
    ASSERT_TRUE(ShowActive());
    QPlainTextEdit *editor = FConsole->Editor();
    editor->setFocus();
    // Ctrl+A selects the old text, so the first typed character replaces it. The key is then
    // pressed with Ctrl: Return runs the text as a command, E as a script.
    const auto typeAndPress = [editor](const QString &SQL, Qt::Key Key) {
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, SQL);
        QTest::keyClick(editor, Key, Qt::ControlModifier);
    };
    const QStringList runs = {QStringLiteral("CREATE TABLE K (A INTEGER)"),
                              QStringLiteral("INSERT INTO K VALUES (1); INSERT INTO K VALUES (2);"),
                              QStringLiteral("SELECT COUNT(*) FROM K")};
    typeAndPress(runs[0], Qt::Key_Return);
    typeAndPress(runs[1], Qt::Key_E);
    typeAndPress(runs[2], Qt::Key_Return);
    // The script counts as one entry with its full text, although it holds two statements, so
    // three runs give three entries.
    EXPECT_EQ(FConsole->Statements(), runs);
    EXPECT_EQ(FConsole->StatementIndex(), 0);
    EXPECT_EQ(ShownRows(), 1);
    // The count is 2 only if both INSERT statements of the script ran; running just the first
    // would give 1.
    EXPECT_EQ(Cell(0, 0), QStringLiteral("2"));
    // The runs leave the index at 0, so the walk goes 0 to 1 to 2 with the right bracket and back
    // to 1 with the left one. Run is the entry whose text the editor must show after each key.
    const struct
    {
        Qt::Key Key;
        int Run;
    } walk[] = {{Qt::Key_BracketRight, 1}, {Qt::Key_BracketRight, 2}, {Qt::Key_BracketLeft, 1}};
    for (const auto &step : walk) {
        QTest::keyClick(editor, step.Key, Qt::ControlModifier);
        EXPECT_EQ(editor->toPlainText(), runs[step.Run]);
    }
    // The focus has to stay through the runs and the walk, or the next key the user presses would
    // go to another widget.
    EXPECT_TRUE(editor->hasFocus());
    FConsole->grab().save(QDir::temp().filePath(QStringLiteral("orvane-console-keys.png")));
}

// The command and the log are SQL editors of the program: what the user types
// is highlighted with the words of the connection's engine, and the command
// editor completes names.
TEST_F(ConsoleWindow, TheEditorsHighlightTheWordsOfTheConnectionsEngine)
{
    const TEngineProfilePtr profile = FindEngineProfile(QStringLiteral("SQLite"));
    ASSERT_TRUE(profile);
    // A word of the engine's statements that plain SQL does not know.
    const OwnListsHighlighter plain;
    // Takes the first keyword of the profile that the plain highlighter lacks and that has more
    // than three letters. If there is no such word the test could prove nothing, so it stops at
    // the assertion below.
    QString engineWord;
    for (const QString &word : profile->GetKeywords()->ToStringList())
        if (!plain.IsKeyword(word) && word.size() > 3) {
            engineWord = word;
            break;
        }
    ASSERT_FALSE(engineWord.isEmpty());
    ASSERT_TRUE(ShowActive());
    auto *editor = qobject_cast<TSyntaxEditor *>(FConsole->Editor());
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->Completion());
    editor->setFocus();
    // The text holds a word of each sort: SELECT as a known keyword, customer as an ordinary name
    // to compare against, and the engine's word at the end, from column 23 counted from 0.
    const QString typed = QStringLiteral("SELECT customer FROM t ") + engineWord;
    QTest::keyClicks(editor, typed);
    // The format of the text at Column of the first line.
    const auto formatAt = [](QPlainTextEdit *Editor, int Column) {
        for (const QTextLayout::FormatRange &range :
             Editor->document()->firstBlock().layout()->formats())
            if (range.start <= Column && Column < range.start + range.length)
                return range.format;
        return QTextCharFormat();
    };
    // The console's highlighter reads the engine's word as it reads SELECT,
    // and the editor paints both alike.
    TSynHighlighterCustomSQL *sql = GetSQLHighlighter(editor->Highlighter());
    ASSERT_TRUE(sql);
    const QString tokens = ScanLines(*sql, {editor->toPlainText()}).first();
    // The scanned line holds each token after its kind number and a colon; the number in front of
    // Word is captured. A word that is not found gives an empty string, so the comparison with
    // customer below also guards against two misses counting as equal.
    const auto kindOf = [&tokens](const QString &Word) {
        return QRegularExpression(QStringLiteral("(\\d+):") + Word).match(tokens).captured(1);
    };
    EXPECT_EQ(kindOf(engineWord), kindOf(QStringLiteral("SELECT"))) << tokens.toStdString();
    EXPECT_NE(kindOf(engineWord), kindOf(QStringLiteral("customer"))) << tokens.toStdString();
    // Without this check the comparison below would also hold if neither word were painted, as two
    // empty formats are equal.
    EXPECT_TRUE(formatAt(editor, 0).hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_EQ(formatAt(editor, int(typed.indexOf(engineWord))), formatAt(editor, 0))
        << engineWord.toStdString();
    QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
    auto *log = qobject_cast<TSyntaxEditor *>(FConsole->LogView());
    ASSERT_TRUE(log);
    EXPECT_TRUE(log->Highlighter());
    EXPECT_TRUE(log->isReadOnly());
    FConsole->grab().save(QDir::temp().filePath(QStringLiteral("orvane-console-highlight.png")));
}

// Escape on the error question of a script run stops the run, as No does.
TEST_F(ConsoleWindow, EscapeOnTheScriptErrorQuestionStopsTheRun)
{
    // With no callback set the console puts up its own message box, which is what this test needs.
    // ExecuteScript then blocks in the box, so the answer has to be prepared before the call.
    FConsole->OnAskContinue = nullptr;
    FConsole->SetCommandLines(QStringLiteral("INSERT INTO NO_SUCH VALUES (1);\n"
                                             "CREATE TABLE W (A INTEGER);\n"));
    QObject owner;
    QString question;
    AnswerModal<QMessageBox>(&owner, [&question](QMessageBox *Box) {
        question = Box->text();
        QTest::keyClick(Box, Qt::Key_Escape);
        // A box that stays up is answered Yes to All, which runs the rest.
        QTimer::singleShot(1000, Box, [Box] { Box->done(QMessageBox::YesToAll); });
    });
    FConsole->ExecuteScript();
    EXPECT_TRUE(question.contains(QStringLiteral("NO_SUCH"))) << question.toStdString();
    // W is created by the statement after the failing one, so a count of 0 shows that the run
    // ended at the question.
    Command(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'W'"));
    EXPECT_EQ(Cell(0, 0), QStringLiteral("0"));
}

// A script that the user stops at its error question ends with the status
// of a stopped run, not the last run's, and the log places the error at the
// bad token, in the line and column of the script where it stands.
TEST_F(ConsoleWindow, AStoppedScriptSaysSoAndPlacesTheErrorAtTheBadToken)
{
    ASSERT_TRUE(ShowActive());
    QPlainTextEdit *editor = FConsole->Editor();
    editor->setFocus();
    QTest::keyClicks(editor, QStringLiteral("SELECT 1"));
    QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
    // The first run sets a status of success. It must be there before the script starts, or the
    // check at the end could not tell a fresh status from one left over.
    ASSERT_TRUE(FConsole->StatusText().startsWith(QStringLiteral("Executed in ")))
        << FConsole->StatusText().toStdString();
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    // The bad token stands on the second line behind two blanks. Counted from 1, the blanks are
    // columns 1 and 2, SELECT is 3 to 8, the star 10 and FRM starts at 12, which gives the row:2,
    // col:12 expected in the log.
    for (const QString &line : {QStringLiteral("SELECT 1;"), QStringLiteral("  SELECT * FRM t;")}) {
        QTest::keyClicks(editor, line);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    QTest::keyClicks(editor, QStringLiteral("SELECT 2;"));
    FConsole->OnAskContinue = nullptr;
    QObject owner;
    // The box appears inside the key press that starts the script, so the answer is set up first.
    // The timer again keeps a box that ignores Escape from blocking the test.
    AnswerModal<QMessageBox>(&owner, [](QMessageBox *Box) {
        QTest::keyClick(Box, Qt::Key_Escape);
        QTimer::singleShot(1000, Box, [Box] { Box->done(QMessageBox::YesToAll); });
    });
    QTest::keyClick(editor, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(FConsole->StatusText(), QStringLiteral("Error"));
    const QString log = FConsole->LogView()->toPlainText();
    EXPECT_TRUE(log.contains(QStringLiteral("Error at row:2, col:12:"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("near \"FRM\""))) << log.toStdString();
}

// The completion of the console's editor, driven by keys: a blank after FROM
// offers the tables, a "." after an alias the columns of its table, also
// where the alias is made later in the statement; a bare "." offers nothing.
TEST_F(ConsoleWindow, CompletionOffersTablesWhereATableStandsAndTheColumnsOfAnAlias)
{
    TDatabaseSchema schema;
    AddTable(schema, QStringLiteral("products"), {QStringLiteral("id"), QStringLiteral("name")});
    AddTable(schema, QStringLiteral("orders"),
             {QStringLiteral("id"), QStringLiteral("customer_id"), QStringLiteral("status")});
    const TEngineProfilePtr profile = FindEngineProfile(QStringLiteral("SQLite"));
    ASSERT_TRUE(profile);
    TSyntaxEditorEnvironment environment;
    // The source hands out the schema and the profile through functions. The schema is a local
    // variable captured by reference, so the environment must not be used beyond the end of this
    // test.
    environment.Source = {[&schema] { return &schema; }, [profile] { return profile; }, nullptr};
    FConsole->SetEditorEnvironment(environment);
    ASSERT_TRUE(ShowActive());
    auto *editor = qobject_cast<TSyntaxEditor *>(FConsole->Editor());
    ASSERT_TRUE(editor && editor->Completion());
    editor->setFocus();
    QAbstractItemView *popup = editor->Completion()->Completer()->popup();
    // Reads the completion model, which is the filtered list, so the result is what the popup
    // offers for the text typed so far and not the full set of names.
    const auto items = [editor] {
        QStringList result;
        QAbstractItemModel *model = editor->Completion()->Completer()->completionModel();
        for (int i = 0; i < model->rowCount(); ++i)
            result << model->index(i, 0).data().toString();
        return result;
    };
    // Writes a name as the profile does under the schema's quoting setting. The expected texts are
    // built with it, so they hold whether or not the inserted names are quoted.
    const auto quoted = [&](const char *Name) {
        return profile->QuoteIdentifier(QLatin1String(Name),
                                        schema.GetEncloseIdentifiersInQuotes());
    };
    QTest::keyClicks(editor, QStringLiteral("select * from "));
    // The popup comes up after a delay, so the test waits for it, at most two seconds. An
    // assertion is used because the keys below are sent to the popup and need it open.
    ASSERT_TRUE(QTest::qWaitFor([popup] { return popup->isVisible(); }, 2000));
    EXPECT_EQ(items(), QStringList({"products", "orders"}));
    // While the popup is open the keys are sent to it, not to the editor. "pr" leaves only
    // products of the two tables, and Return puts it in place of the typed letters.
    QTest::keyClicks(popup, QStringLiteral("pr"));
    QTest::keyClick(popup, Qt::Key_Return);
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("select * from ") + quoted("products"));

    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("select * from orders o where o."));
    ASSERT_TRUE(QTest::qWaitFor([popup] { return popup->isVisible(); }, 2000));
    // After an alias the star comes first and then the columns in the order of the table. Only
    // those of orders appear, so the alias o was traced to its table.
    EXPECT_EQ(items(), QStringList({"*", "id", "customer_id", "status"}));
    QTest::keyClicks(popup, QStringLiteral("st"));
    QTest::keyClick(popup, Qt::Key_Return);
    EXPECT_EQ(editor->toPlainText(),
              QStringLiteral("select * from orders o where o.") + quoted("status"));

    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("select  from orders AS o"));
    // "select " has seven characters, so Home and seven steps right put the caret between the two
    // blanks. The "o." typed there comes before the place where the statement makes the alias.
    QTest::keyClick(editor, Qt::Key_Home);
    for (int i = 0; i < 7; ++i)
        QTest::keyClick(editor, Qt::Key_Right);
    QTest::keyClicks(editor, QStringLiteral("o."));
    ASSERT_TRUE(QTest::qWaitFor([popup] { return popup->isVisible(); }, 2000));
    // The list starts with the star, followed by id, so one step down chooses id, as the expected
    // text shows.
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
    EXPECT_EQ(editor->toPlainText(),
              QStringLiteral("select o.") + quoted("id") + QStringLiteral(" from orders AS o"));
    FConsole->grab().save(QDir::temp().filePath(QStringLiteral("orvane-console-completion.png")));

    // A bare "." names nothing.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("select * from ."));
    // Waits 300 ms longer than the completion delay. Checking at once would pass even if the popup
    // were still on its way.
    QTest::qWait(CompletionDelay + 300);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("select * from ."));
    // The console outlives this function, while the schema ends with it, so the environment that
    // refers to the schema is replaced by an empty one here.
    FConsole->SetEditorEnvironment({});
}

TEST_F(ConsoleWindow, RunsAreRecordedWithTheirResult)
{
    QStringList recorded;
    // The callback gets the SQL of a run and returns a second function, which the console calls
    // with the outcome. Each run therefore adds two strings, so two runs give four: the SQL at 0
    // and 2, the results at 1 and 3.
    FConsole->OnRecordRun = [&](const QString &SQL) {
        recorded << SQL;
        return [&recorded](const QString &Result) { recorded << Result; };
    };
    Command(QStringLiteral("SELEC 1"));
    // A command of the console itself is recorded in the same way as SQL, and it ends with the
    // status of a run that succeeded.
    Command(QStringLiteral("getversion"));
    ASSERT_EQ(recorded.size(), 4);
    EXPECT_EQ(recorded[0], QStringLiteral("SELEC 1"));
    EXPECT_EQ(recorded[1], QStringLiteral("Error"));
    EXPECT_TRUE(recorded[3].startsWith(QStringLiteral("Executed in ")))
        << recorded[3].toStdString();
    // A failing command shows the log and leaves no result.
    Command(QStringLiteral("SELEC 1"));
    // The successful run before this one is followed by a failing one, so neither a result set nor
    // an enabled export may remain from earlier.
    EXPECT_EQ(FConsole->ResultSet(), nullptr);
    EXPECT_FALSE(Enabled("actDataExport"));
}

// A statement that takes a while holds the window: the console shows that it
// runs before the statement goes, and the click and the key the user made
// meanwhile, which waited in the queue, do nothing after it.
TEST_F(ConsoleWindow, ARunningStatementShowsItRunsAndDropsTheInputMadeMeanwhile)
{
    FConsole->resize(600, 400);
    FConsole->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FConsole.get()));
    Command(QStringLiteral("SELECT 1"));
    ASSERT_TRUE(FConsole->StatusText().startsWith(SConsoleExecutedIn));
    // Counting to a million row by row keeps SQLite busy for a noticeable time, and the count of
    // 1000000 shows later that the statement ran to its end.
    const QString sql = QStringLiteral("WITH RECURSIVE N (I) AS (SELECT 1 UNION ALL SELECT I + 1 "
                                       "FROM N WHERE I < 1000000) SELECT COUNT(*) FROM N");
    FConsole->SetCommandLines(sql);
    QWidget *execute = FConsole->ToolBar()->widgetForAction(FConsole->Action("actExecute"));
    QStringList shown;
    // The console calls this before the statement is sent and runs the SQL it returns, here
    // unchanged. That makes it the place to see what the user sees during the run. Each call adds
    // two strings, the status text and the state of the cursor.
    FConsole->OnPrepareSQL = [&](const QString &SQL) {
        const QCursor *cursor = QGuiApplication::overrideCursor();
        shown << FConsole->StatusText()
              << (cursor && cursor->shape() == Qt::WaitCursor ? "busy" : "no busy cursor");
        // Holds on the first call only, when the list has just its first two strings. If the
        // posted click did start another run, that run would add two more strings but post no
        // further input, so the test could not loop.
        if (shown.size() == 2) {
            const QPoint at = execute->rect().center();
            for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                QCoreApplication::postEvent(
                    execute, new QMouseEvent(type, at, execute->mapToGlobal(at), Qt::LeftButton,
                                             type == QEvent::MouseButtonPress ? Qt::LeftButton
                                                                              : Qt::NoButton,
                                             Qt::NoModifier));
            QCoreApplication::postEvent(
                FConsole->Editor(),
                new QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x")));
        }
        return SQL;
    };
    QTest::mouseClick(execute, Qt::LeftButton);
    // Lets the event loop run, so that input still in the queue would now be delivered. Only after
    // that do the checks below mean anything.
    QTest::qWait(20);
    EXPECT_EQ(shown, (QStringList{SConsoleExecuting, QStringLiteral("busy")}));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // One entry for SELECT 1 and one for the long query. A click that got through would make it
    // three, and a key that got through would put an x into the editor's text.
    EXPECT_EQ(FConsole->Statements().size(), 2);
    EXPECT_EQ(FConsole->Editor()->toPlainText(), sql);
    EXPECT_EQ(Cell(0, 0), QStringLiteral("1000000"));
    EXPECT_TRUE(FConsole->StatusText().startsWith(SConsoleExecutedIn));
}

TEST_F(ConsoleWindow, ToAllAnswersHoldForOneScriptRun)
{
    FConsole->SetCommandLines(QStringLiteral("INSERT INTO NO_SUCH VALUES (1);\n"
                                             "CREATE TABLE T (A INTEGER);\n"
                                             "INSERT INTO NO_SUCH VALUES (2);\n"
                                             "INSERT INTO NO_SUCH VALUES (3);\n"));
    // Three of the four statements fail, yet there is one question, as the first answer holds for
    // the rest of the run. The error logged for row 4 shows that the script went on to its last
    // statement.
    FAnswer = QMessageBox::YesToAll;
    FConsole->ExecuteScript();
    EXPECT_EQ(FAsked.size(), 1);
    EXPECT_TRUE(FConsole->LogView()->toPlainText().contains(QStringLiteral("Error at row:4")));
    // The next run asks again; No to All stops it at the first error.
    FAsked.clear();
    FConsole->SetCommandLines(QStringLiteral("CREATE TABLE U (A INTEGER);\n"
                                             "INSERT INTO NO_SUCH VALUES (1);\n"
                                             "CREATE TABLE V (A INTEGER);\n"));
    // U is created before the first error and V would come after it, so the count of the two names
    // must be 1.
    FAnswer = QMessageBox::NoToAll;
    FConsole->ExecuteScript();
    EXPECT_EQ(FAsked.size(), 1);
    FAsked.clear();
    Command(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name IN ('U', 'V')"));
    EXPECT_EQ(FConsole->ResultView()->model()->index(0, 0).data().toInt(), 1);
    // Yes goes on and puts the caret on the failing statement's line.
    FConsole->SetCommandLines(QStringLiteral("SELECT 1;\n\nINSERT INTO NO_SUCH VALUES (1);\n"));
    FAnswer = QMessageBox::Yes;
    FConsole->ExecuteScript();
    EXPECT_EQ(FAsked.size(), 1);
    // Block numbers start at 0 and the empty line counts as a block, so the INSERT on the third
    // line is block 2.
    EXPECT_EQ(FConsole->Editor()->textCursor().blockNumber(), 2)
        << FConsole->LogView()->toPlainText().toStdString();
}

// An import script stopped at a failing row leaves no transaction open: the
// rows it inserted are rolled back and another program can write at once.
TEST_F(ConsoleWindow, AStoppedScriptRollsBackTheTransactionItBegan)
{
    // The table is created in a run of its own, before the script's BEGIN, so the rollback takes
    // back the rows but leaves the table.
    Command(QStringLiteral("CREATE TABLE C (A INTEGER NOT NULL)"));
    // The NULL breaks the NOT NULL rule after the row with 1 has gone in. The run is stopped
    // there, so the COMMIT is never reached and the transaction would stay open if the console did
    // not end it.
    FConsole->SetCommandLines(QStringLiteral("BEGIN;\n"
                                             "INSERT INTO C VALUES (1);\n"
                                             "INSERT INTO C VALUES (NULL);\n"
                                             "INSERT INTO C VALUES (3);\n"
                                             "COMMIT;\n"));
    FAnswer = QMessageBox::No;
    FConsole->ExecuteScript();
    EXPECT_EQ(FAsked.size(), 1);
    EXPECT_TRUE(FConsole->LogView()->toPlainText().contains(SScriptRolledBack))
        << FConsole->LogView()->toPlainText().toStdString();

    // Opens the same file through SQLite's own interface, as another program would. No busy
    // timeout is set on this connection, so a lock still held by the console makes the INSERT fail
    // at once.
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(FFolder.filePath(QStringLiteral("console.db")).toUtf8().constData(),
                              &other, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    const auto closeOther = qScopeGuard([other] { sqlite3_close(other); });
    char *message = nullptr;
    EXPECT_EQ(sqlite3_exec(other, "INSERT INTO C VALUES (9)", nullptr, nullptr, &message),
              SQLITE_OK)
        << (message ? message : "");
    // On success the message is still null, which sqlite3_free accepts.
    sqlite3_free(message);
    // One row with the lowest value 9 means that only the other connection's row is there and the
    // script's row with 1 was taken back.
    Command(QStringLiteral("SELECT COUNT(*), MIN(A) FROM C"));
    EXPECT_EQ(Cell(0, 0), QStringLiteral("1"));
    EXPECT_EQ(Cell(0, 1), QStringLiteral("9"));
}

TEST_F(ConsoleWindow, TheLogIsSavedAndCleared)
{
    Command(QStringLiteral("SELEC 1"));
    const QString log = FConsole->LogView()->toPlainText();
    ASSERT_TRUE(log.contains(QStringLiteral("Error")));
    const QString file = FFolder.filePath(QStringLiteral("run.log"));
    // Stands in for the file dialog of the save action and names the file to write.
    FConsole->OnSelectLogFile = [&file] { return file; };
    FConsole->Action(QStringLiteral("actSaveLogAs"))->trigger();
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The file has to hold exactly the text shown in the log, encoded as UTF-8.
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), log);
    FConsole->Action(QStringLiteral("actClearLog"))->trigger();
    EXPECT_TRUE(FConsole->LogView()->toPlainText().isEmpty());
    // After the clearing a further run writes to the log. The old text must not come back with it,
    // as it would if only the view had been emptied.
    Command(QStringLiteral("help"));
    EXPECT_FALSE(FConsole->LogView()->toPlainText().contains(QStringLiteral("SELEC 1")));
}

TEST_F(ConsoleWindow, TextValuesShowInTheTextDialog)
{
    MakeRows();
    QStringList shown;
    FConsole->OnShowText = [&](const QString &Text, const QString &Caption) {
        shown << Caption << Text;
    };
    QTableView *grid = FConsole->ResultView();
    // Rows and columns count from 0, so this is NAME in the row with ID 2, the value with the line
    // break, which must reach the dialog unchanged.
    grid->setCurrentIndex(grid->model()->index(1, 1));
    FConsole->ShowCurrentValue();
    EXPECT_EQ(shown,
              (QStringList{QStringLiteral("View Memo Field"), QStringLiteral("Grüße\nzwei")}));
    // A number is no memo.
    shown.clear();
    grid->setCurrentIndex(grid->model()->index(1, 0));
    FConsole->ShowCurrentValue();
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(ConsoleWindow, ExportGoesToAFileTheClipboardOrAnEditor)
{
    MakeRows();
    ASSERT_TRUE(Enabled("actDataExport"));
    int destination = 1;
    bool lineFeeds = false;
    // Stands in for the options dialog, and true means that it was accepted. It reads the two
    // local variables at each export, so the test switches the target by changing them: 0 is an
    // editor, 1 a file and 2 the clipboard.
    FConsole->OnExportOptions = [&](TDataExportOptions &Options) {
        Options.Destination = destination;
        Options.DecimalSeparator = u'.';
        Options.CRLF = !lineFeeds;
        return true;
    };
    const QString file = FFolder.filePath(QStringLiteral("rows.csv"));
    FConsole->OnSelectExportFile = [&file] { return file; };
    FConsole->ExportData();
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Text is put between delimiters and a delimiter inside it is doubled, so "Jr" becomes ""Jr"".
    // NULL gives an empty field without delimiters, for text and number alike. Records end with CR
    // LF, while the line break inside the second name stays the single LF it was.
    const QString expected =
        QStringLiteral("\"ID\",\"NAME\",\"PRICE\"\r\n1,\"O'Hara \"\"Jr\"\"\",2.5\r\n"
                       "2,\"Grüße\nzwei\",\r\n3,,-1.25\r\n");
    EXPECT_EQ(QString::fromUtf8(written.readAll()), expected);
    EXPECT_TRUE(FConsole->LogView()->toPlainText().contains(QStringLiteral("Export data started")));
    EXPECT_TRUE(FConsole->LogView()->toPlainText().contains(
        QStringLiteral("Export finished successfully")));
    // Cancelling the file dialog exports and logs nothing.
    FConsole->OnSelectExportFile = [] { return QString(); };
    const QString log = FConsole->LogView()->toPlainText();
    FConsole->ExportData();
    EXPECT_EQ(FConsole->LogView()->toPlainText(), log);
    destination = 2;
    lineFeeds = true;
    FConsole->ExportData();
    QString lf = expected;
    // Only the CR LF pairs at the ends of the records are replaced. The lone LF inside the name is
    // the same in both forms, so this is the exact text expected with LF line ends.
    lf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), lf);
    destination = 0;
    QString opened;
    FConsole->OnExportToEditor = [&opened](const QString &Text) { opened = Text; };
    FConsole->ExportData();
    EXPECT_EQ(opened, lf);
    // The dialog's Cancel exports nothing.
    FConsole->OnExportOptions = [](TDataExportOptions &) { return false; };
    // Empties the text of the export before, so that it stays empty only if the cancelled one
    // delivers nothing.
    opened.clear();
    FConsole->ExportData();
    EXPECT_TRUE(opened.isEmpty());
}

// Walks the dialog from options to controls and back, then through accept. The fields not set here
// show the defaults of the options: a comma, a double quote, CR LF line ends and a line of names.
TEST(DataExportDialog, FillsReadsBackAndRefusesEqualSeparators)
{
    TDataExportOptions options;
    options.DecimalSeparator = u'.';
    options.DateFormat = QStringLiteral("dd/mm/yyyy");
    options.Destination = 1;
    TdlgDataExport dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Data Export Options"));
    dialog.SetOptions(options);
    EXPECT_EQ(dialog.ValueSeparator()->currentText(), QStringLiteral(","));
    EXPECT_EQ(dialog.TextDelimiter()->currentText(), QStringLiteral("\""));
    EXPECT_EQ(dialog.DateFormat()->currentText(), QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(dialog.LineEnds()->currentText(), QStringLiteral("CR LF"));
    EXPECT_TRUE(dialog.HasNames()->isChecked());
    EXPECT_EQ(dialog.Destination()->checkedId(), 1);
    dialog.grab().save(QDir::temp().filePath(QStringLiteral("orvane-dataexportdialog.png")));
    // An emptied character combo keeps the option's character.
    dialog.TextDelimiter()->setCurrentText(QString());
    dialog.ValueSeparator()->setCurrentText(QStringLiteral(";"));
    // Unlike an emptied character combo, an empty date format is a value of its own and is read
    // back as empty.
    dialog.DateFormat()->setCurrentText(QString());
    dialog.LineEnds()->setCurrentIndex(1);
    dialog.HasNames()->setChecked(false);
    dialog.Destination()->button(2)->setChecked(true);
    // GetOptions changes an existing set of options, so it starts from the ones shown. That is
    // where the text delimiter comes from when its combo is empty.
    TDataExportOptions read = options;
    dialog.GetOptions(read);
    EXPECT_EQ(read.ValueSeparator, u';');
    EXPECT_EQ(read.TextDelimiter, u'"');
    EXPECT_EQ(read.DateFormat, QString());
    EXPECT_FALSE(read.CRLF);
    EXPECT_FALSE(read.HasNames);
    EXPECT_EQ(read.Destination, 2);
    // A decimal separator equal to the value separator is refused, the
    // dialog stays open.
    QStringList messages;
    // Takes the place of the message box, so that accept returns at once and the message can be
    // compared.
    dialog.OnMessage = [&messages](const QString &Message) { messages << Message; };
    // The value separator was set to a semicolon above, so this makes the two equal. Changing the
    // decimal separator to a comma further down makes them differ, and accept then closes the
    // dialog.
    dialog.DecimalSeparator()->setCurrentText(QStringLiteral(";"));
    dialog.show();
    dialog.accept();
    EXPECT_EQ(messages, QStringList{SSameSeparators});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);
    dialog.DecimalSeparator()->setCurrentText(QStringLiteral(","));
    dialog.accept();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
}

} // namespace

namespace {

// Returns the texts of one row, a string for each column. The row must exist and have an item in
// every column, as QTableWidget returns null for a cell without one.
QStringList RowTexts(const QTableWidget *Table, int Row)
{
    QStringList texts;
    for (int column = 0; column < Table->columnCount(); ++column)
        texts << Table->item(Row, column)->text();
    return texts;
}

} // namespace

TEST_F(ConsoleWindow, TheMetadataShowsTheFieldsWithTheProfilesSQLTypes)
{
    // The query selects three fields, so the table has three rows in the order of the fields, and
    // a row number is also the index into the result's fields.
    MakeRows();
    const QTableWidget *meta = FConsole->MetaData();
    QStringList headers;
    for (int column = 0; column < meta->columnCount(); ++column)
        headers << meta->horizontalHeaderItem(column)->text();
    EXPECT_EQ(headers, (QStringList{"Name", "Field Type", "Size", "Precision", "Data Type"}));
    ASSERT_EQ(meta->rowCount(), 3);
    const TEngineProfilePtr profile = FindEngineProfile(QStringLiteral("SQLite"));
    for (int row = 0; row < 3; ++row) {
        const QStringList cells = RowTexts(meta, row);
        // Column 4 holds the name of the field type and column 1 the SQL type. The second must be
        // what the profile makes of the first, so the test does not depend on which SQL types the
        // profile lists.
        EXPECT_EQ(cells[1], profile->FieldTypeToSQLType(cells[4]))
            << cells.join(u'|').toStdString();
        EXPECT_EQ(cells[2].toInt(), FConsole->ResultSet()->Fields(row)->Size());
    }
    EXPECT_EQ(RowTexts(meta, 1).at(0), QStringLiteral("NAME"));
    EXPECT_TRUE(RowTexts(meta, 1).at(4).startsWith(QStringLiteral("ft")));
    EXPECT_FALSE(RowTexts(meta, 1).at(1).isEmpty());
}

TEST_F(ConsoleWindow, TheMetadataShowsPrecisionAndSizeOfTheFieldDefinitions)
{
    Command(QStringLiteral("CREATE TABLE N (AMOUNT NUMERIC(18,4), NAME VARCHAR(30))"));
    FConsole->resize(700, 500);
    FConsole->show();
    QApplication::setActiveWindow(FConsole.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(FConsole.get()));
    QPlainTextEdit *editor = FConsole->Editor();
    // A click into the viewport gives the editor the focus, as a user would do it, before the text
    // is selected and typed over.
    QTest::mouseClick(editor->viewport(), Qt::LeftButton);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("SELECT AMOUNT, NAME FROM N"));
    QTest::mouseClick(
        FConsole->ToolBar()->widgetForAction(FConsole->Action(QStringLiteral("actExecute"))),
        Qt::LeftButton);
    const QTableWidget *meta = FConsole->MetaData();
    ASSERT_EQ(meta->rowCount(), 2) << FConsole->LogView()->toPlainText().toStdString() << "|"
                                   << editor->toPlainText().toStdString();
    // Brings the metadata to the front for the picture. The table is already filled at this point,
    // as the assertion above shows.
    FConsole->ShowPane(FConsole->MetaData());
    FConsole->grab().save(QDir::temp().filePath(QStringLiteral("orvane-console-metadata.png")));
    // Name, size and precision as the definitions hold them.
    EXPECT_EQ(RowTexts(meta, 0).mid(2, 2), (QStringList{"0", "18"}));
    EXPECT_EQ(RowTexts(meta, 1).mid(2, 2), (QStringList{"30", "0"}));
}

TEST_F(ConsoleWindow, ResultColumnsStartAtMostFifteenCharactersWide)
{
    FConsole->SetCommandLines(
        QStringLiteral("CREATE TABLE W (CODE VARCHAR(4), NAME VARCHAR(40), N INTEGER);\n"
                       "INSERT INTO W VALUES ('AB', 'short', 1);\n"));
    FConsole->ExecuteScript();
    Command(QStringLiteral("SELECT CODE, NAME, N FROM W"));
    const QTableView *view = FConsole->ResultView();
    const int charWidth = view->fontMetrics().averageCharWidth();
    // The limit is counted in average characters of the view's own font, so the expected pixels
    // follow the font of the machine.
    const int widest = charWidth * TfrmSQLConsole::MaxColumnChars;
    // The short text is as wide as its size (or its title), the long one
    // and the number at most fifteen characters, whatever the first rows hold.
    EXPECT_LT(view->columnWidth(0), widest);
    // CODE is declared with four characters, so its column has room for at least four. NAME is
    // declared with 40 and is cut to the limit, although its only value, "short", needs five.
    EXPECT_GE(view->columnWidth(0), 4 * charWidth);
    EXPECT_EQ(view->columnWidth(1), widest);
    EXPECT_EQ(view->columnWidth(2), widest);
    EXPECT_FALSE(view->wordWrap());
}

TEST_F(ConsoleWindow, ScriptHeaderAssistAndHelp)
{
    EXPECT_TRUE(Enabled("actInsertScriptHeader"));
    FConsole->SetCommandLines(QStringLiteral("SELECT * FROM ORDERS"));
    FConsole->Action(QStringLiteral("actInsertScriptHeader"))->trigger();
    const QString header = FindEngineProfile(QStringLiteral("SQLite"))->GetScriptHeader();
    ASSERT_FALSE(header.isEmpty());
    // The header goes in front of the text that was there, on lines of its own, and the text is
    // kept.
    EXPECT_EQ(FConsole->Editor()->toPlainText(), header + QStringLiteral("\nSELECT * FROM ORDERS"));

    QStringList assisted;
    FConsole->OnAssist = [&assisted](const QString &Name) { assisted << Name; };
    QTextCursor cursor = FConsole->Editor()->textCursor();
    // Three steps left from the end put the caret inside the last word, between ORD and ERS. The
    // callback must still get the whole word and not the part on one side of the caret.
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::Left, QTextCursor::MoveAnchor, 3);
    FConsole->Editor()->setTextCursor(cursor);
    FConsole->Action(QStringLiteral("actAssist"))->trigger();
    EXPECT_EQ(assisted, QStringList{QStringLiteral("ORDERS")});

    int topic = 0;
    FConsole->OnHelp = [&topic](int Topic) { topic = Topic; };
    FConsole->Action(QStringLiteral("actHelp"))->trigger();
    EXPECT_EQ(topic, 1063);
    EXPECT_EQ(FConsole->Action(QStringLiteral("actHelp"))->shortcut(), QKeySequence(Qt::Key_F1));
    // The editor's pop-up menu offers them.
    FConsole->show();
    // A dash in the list stands for a separator.
    EXPECT_EQ(
        PopupMenuItems(FConsole->Editor()->viewport()),
        (QStringList{"&Execute Command", "Execute Script", "Assist", "-", "&Previous Statement",
                     "&Next Statement", "-", "Insert SQL Script Header", "-", "Data Export..."}));
}

TEST_F(ConsoleWindow, WithoutAnEngineProfileTheSchemasProfileServes)
{
    // The entry is changed before a second console is built on it, as the one from SetUp was made
    // while the entry still named a known engine.
    FEntry->TargetDB = QStringLiteral("NoSuchEngine");
    TfrmSQLConsole console(FEntry);
    // No profile is found for the engine and no schema profile has been offered yet, so there is
    // no script header to insert.
    EXPECT_FALSE(console.Action(QStringLiteral("actInsertScriptHeader"))->isEnabled());
    const TEngineProfilePtr sqlite = FindEngineProfile(QStringLiteral("SQLite"));
    console.OnSchemaProfile = [sqlite] { return sqlite; };
    EXPECT_EQ(console.EngineProfile(), sqlite);
}

TEST_F(ConsoleWindow, ABigResultShowsItsFirstBlockAndFetchesTheRestInTheBackground)
{
    MakeManyRows(2500);
    Command(QStringLiteral("SELECT ID, NAME FROM M ORDER BY ID"));
    // Checked right after the command, before the event loop turns, so only the first block of
    // 1000 rows is there. The message shows the log if the query failed instead.
    ASSERT_EQ(ShownRows(), 1000) << FConsole->LogView()->toPlainText().toStdString();
    EXPECT_TRUE(FConsole->StatusText().startsWith(QStringLiteral("Executed in ")));
    EXPECT_TRUE(FConsole->StatusText().endsWith(QStringLiteral(", 1000 rows fetched, more...")))
        << FConsole->StatusText().toStdString();
    // Each turn of the event loop lets the background fetch go on. The loop ends as soon as all
    // rows are there, and the limit of 100 turns makes a stuck fetch a failed check instead of an
    // endless test.
    for (int turn = 0; turn < 100 && ShownRows() < 2500; ++turn)
        QApplication::processEvents();
    EXPECT_EQ(ShownRows(), 2500);
    EXPECT_EQ(Cell(2499, 1), QStringLiteral("row 2500"));
    EXPECT_TRUE(FConsole->StatusText().endsWith(QStringLiteral(", 2500 rows fetched")));
}

TEST_F(ConsoleWindow, CtrlEndInTheResultGoesToTheLastRowOfTheWholeResult)
{
    MakeManyRows(2500);
    Command(QStringLiteral("SELECT ID, NAME FROM M ORDER BY ID"));
    FConsole->resize(800, 600);
    FConsole->show();
    // A cell is current, as after a click or once the view has the focus.
    FConsole->ResultView()->setCurrentIndex(FConsole->ResultView()->model()->index(0, 0));
    PressCtrlEnd();
    // The key was handled without a turn of the event loop, so the missing 1500 rows had to be
    // read while it was handled. The last row has index 2499.
    EXPECT_EQ(ShownRows(), 2500);
    EXPECT_EQ(FConsole->ResultView()->currentIndex().row(), 2499);
    EXPECT_EQ(Cell(2499, 0), QStringLiteral("2500"));
    EXPECT_TRUE(FConsole->StatusText().endsWith(QStringLiteral(", 2500 rows fetched")));
}

TEST_F(ConsoleWindow, ResultsFetchingWhenTheConnectionClosesAreReadWholeFirst)
{
    MakeManyRows(2500);
    Command(QStringLiteral("SELECT ID, NAME FROM M ORDER BY ID"));
    ASSERT_EQ(ShownRows(), 1000);
    // Closing the connection takes away the source of the rows still to come, so the console has
    // to read the other 1500 before the close goes through.
    FEntry->SetConnected(false);
    EXPECT_EQ(ShownRows(), 2500);
    EXPECT_TRUE(FConsole->StatusText().endsWith(QStringLiteral(", 2500 rows fetched")));
    // Nothing of the result belongs to the adapter library.
    DatabaseDescriptions().Clear();
    DBAdapters().clear();
    DBLibraries().clear();
    EXPECT_EQ(Cell(2499, 1), QStringLiteral("row 2500"));
    // Reads from the data set itself and not from the grid's model: both must hold the rows on
    // their own.
    FConsole->ResultSet()->Last();
    EXPECT_EQ(FConsole->ResultSet()->Fields(0)->AsInteger(), 2500);
}

TEST_F(ConsoleWindow, ExportOfAResultStillFetchingWritesEveryRow)
{
    MakeManyRows(2500);
    Command(QStringLiteral("SELECT ID, NAME FROM M ORDER BY ID"));
    ASSERT_EQ(ShownRows(), 1000);
    FConsole->OnExportOptions = [](TDataExportOptions &Options) {
        Options.Destination = 1;
        return true;
    };
    const QString file = FFolder.filePath(QStringLiteral("many.csv"));
    FConsole->OnSelectExportFile = [&file] { return file; };
    FConsole->ExportData();
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The records end with CR LF and no value contains that pair, so the split gives one string
    // per record, and the empty part after the last one is skipped. With the line of names that
    // makes 2501.
    const QStringList lines =
        QString::fromUtf8(written.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2501);
    EXPECT_EQ(lines.at(1), QStringLiteral("1,\"row 1\""));
    EXPECT_EQ(lines.last(), QStringLiteral("2500,\"row 2500\""));
    // The rows that the export had to read also reached the grid; they were not fetched for the
    // file alone.
    EXPECT_EQ(ShownRows(), 2500);
}

TEST_F(ConsoleWindow, ARowThatCannotBeReadEndsTheFetchWithAClearStatus)
{
    MakeManyRows(2500);
    // SQLite raises "integer overflow" when it comes to row 1500 (in the
    // table's order: a sort would meet it before the first row).
    Command(QStringLiteral("SELECT ID, CASE WHEN ID < 1500 THEN ID ELSE "
                           "abs(-9223372036854775807 - 1 + ID - ID) END AS V FROM M"));
    ASSERT_EQ(ShownRows(), 1000) << FConsole->LogView()->toPlainText().toStdString();
    // The first 1000 rows came without trouble, so the error only strikes in this call. It returns
    // without throwing and keeps the rows read before the bad one, 1 to 1499.
    FConsole->FetchAllRows();
    EXPECT_EQ(ShownRows(), 1499);
    EXPECT_TRUE(FConsole->StatusText().endsWith(
        QStringLiteral(", 1499 rows fetched, the rest could not be read")))
        << FConsole->StatusText().toStdString();
    EXPECT_TRUE(FConsole->LogView()->toPlainText().contains(QStringLiteral("Error: ")));
    EXPECT_TRUE(FConsole->LogView()->toPlainText().contains(QStringLiteral("overflow")))
        << FConsole->LogView()->toPlainText().toStdString();
    // Part of a result is not exported as if it were all of it.
    bool asked = false;
    // The assignment also gives the return value, so the callback would accept the options if it
    // were asked. ExportData must throw before that, and the flag stays false.
    FConsole->OnExportOptions = [&asked](TDataExportOptions &) { return asked = true; };
    EXPECT_THROW(FConsole->ExportData(), EDatabaseError);
    EXPECT_FALSE(asked);
}
