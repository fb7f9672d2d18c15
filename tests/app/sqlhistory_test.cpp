/*
 * Checks the SQL history's text file and the dialog that shows it. The file tests lay out bytes by
 * hand or let TDovSQLHistory write them, then load them into a history object and compare its
 * records. AddItem already puts a statement into the file, while SaveToFile replaces the file as a
 * whole, so both ways of writing are read back. The record limit comes from AppOptions(), which
 * the tests share, so those that change it store the old value first. The dialog tests start from
 * a fixture with two records and work by mouse and keyboard.
 */
#include "apptest.h"
#include "rtl/streams/fileio.h"
#include "tests/support/errors.h"
#include "tests/support/hostilefiles.h"
#include "tests/support/printers.h"

#include "app/connections/sqlhistorydialog.h"
#include "app/options/options.h"
#include "app/options/sqlhistory.h"
#include "data/connections/databasedescription.h"
#include "data/connections/databases.h"

#include "rtl/text/exceptions.h"
#include "ui/settings/appprofile.h"
#include "ui/settings/inifile.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QScopeGuard>
#include <QSplitter>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The bytes go out unchanged because the file is not opened in text mode, so the line breaks a
// test spells out are the ones the history reads. The QFile closes on return, before a caller
// loads the file. A failed ASSERT leaves only this function, not the test that called it.
void WriteFile(const QString &FileName, const QByteArray &Bytes)
{
    QFile file(FileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Bytes);
}

} // namespace

TEST(SQLHistory, RecordsAreReadWithTheirSqlAndResult)
{
    TTestProfile test;
    const QString name = test.Path(QStringLiteral("history.sql"));
    // The first line stands before any begin mark and must be skipped. The first record is
    // complete; the second has a connection number that is no number and lacks the date.
    WriteFile(name, "stray line\r\n##DOVBEGINHI#3#1/2/2026 10:00:00\r\nselect *\r\n\r\nfrom t\r\n"
                    "##DOVRESULTHI\r\n2 rows\r\nfetched\r\n##DOVENDHI\r\n"
                    "##DOVBEGINHI#x\r\nselect 1\r\n##DOVRESULTHI\r\n##DOVENDHI\r\n");
    TDovSQLHistory history(name);
    history.LoadFromFile();
    ASSERT_EQ(history.Count(), 2);
    EXPECT_EQ(history.Items(0)->ConnectionID, 3);
    EXPECT_EQ(history.Items(0)->Date, QStringLiteral("1/2/2026 10:00:00"));
    // The blank line inside the statement stays, but the break before the result mark belongs to
    // the file format and is not part of the SQL.
    EXPECT_EQ(history.Items(0)->SQL, QStringLiteral("select *\r\n\r\nfrom t"));
    // A result written over several lines is joined with spaces into one line.
    EXPECT_EQ(history.Items(0)->Result, QStringLiteral("2 rows fetched"));
    // "x" does not parse as a number, so the record is kept with connection 0 instead of being
    // dropped.
    EXPECT_EQ(history.Items(1)->ConnectionID, 0);
    EXPECT_TRUE(history.Items(1)->Date.isEmpty());
}

TEST(SQLHistory, AMissingFileIsCreatedForItsOwnerOnly)
{
    TTestProfile test;
    const QString name = test.Path(QStringLiteral("history.sql"));
    TDovSQLHistory history(name);
    history.LoadFromFile();
    EXPECT_EQ(history.Count(), 0);
    ASSERT_TRUE(QFile::exists(name));
    // The mask leaves just the two read bits, so the comparison holds only when neither group nor
    // others may read the file.
    EXPECT_EQ(QFile::permissions(name) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());
}

TEST(SQLHistory, AnUnreadableFileRaisesAndLeavesTheHistoryEmpty)
{
    TTestProfile test;
    const QString name = test.Path(QStringLiteral("history.sql"));
    WriteFile(name, "##DOVBEGINHI#1#d\r\nselect 1\r\n##DOVENDHI\r\n");
    QFile::setPermissions(name, QFileDevice::Permissions());
    TDovSQLHistory history(name);
    // Some users, such as root, can read a file whatever its permission bits say. Loading would
    // then succeed, so the test is skipped there.
    if (QFile(name).open(QIODevice::ReadOnly))
        GTEST_SKIP() << "files stay readable for this user";
    EXPECT_THROW(history.LoadFromFile(), Exception);
    EXPECT_EQ(history.Count(), 0);
}

TEST(SQLHistory, AddingKeepsOneRecordPerStatementAndTheLimit)
{
    TTestProfile test;
    const QString name = test.Path(QStringLiteral("history.sql"));
    TDovSQLHistory history(name);
    history.LoadFromFile();
    const int saved = AppOptions()->FSQLHistory;
    // Each pair is the option and the count that must remain after 60 different statements. An
    // option of 3 still keeps 10 records, so small values are raised to a minimum; 50 is taken as
    // it is.
    const QList<QPair<int, int>> cases = {{3, 10}, {50, 50}};
    for (const auto &[option, kept] : cases) {
        AppOptions()->FSQLHistory = option;
        for (int i = 0; i < 60; ++i)
            history.AddItem(1, QStringLiteral("select %1").arg(i));
        EXPECT_EQ(history.Count(), kept) << option;
    }
    AppOptions()->FSQLHistory = saved;
    const int count = history.Count();
    TSQLHistoryItem *again = history.AddItem(1, QStringLiteral("select 59"));
    EXPECT_EQ(history.Count(), count);
    // This compares pointers: running the same statement on the same connection again gives back
    // the record the history already holds, not a copy.
    EXPECT_EQ(again, history.FindItem(1, QStringLiteral("select 59")));

    history.SaveToFile();
    TDovSQLHistory read(name);
    read.LoadFromFile();
    EXPECT_EQ(read.Count(), count);
    EXPECT_EQ(read.Items(count - 1)->SQL, QStringLiteral("select 59"));
}

TEST(SQLHistory, StatementsComeBackExactlyAsTheyWereRun)
{
    TTestProfile test;
    const QString name = test.Path(QStringLiteral("history.sql"));
    // These cover a trailing break, bare line feeds with indentation, mixed and lone carriage
    // returns, lines equal to the file's own marks, a lone break and no text at all. Written as it
    // stands, the fourth would end its record early at its ##DOVENDHI line.
    const QStringList statements = {
        QStringLiteral("select *\r\n\r\nfrom t\r\n"),
        QStringLiteral("select *\n\n  from t\nwhere a = 1\n"),
        QStringLiteral("insert into t\r\nvalues (1)\nmixed\r\rlone"),
        QStringLiteral(
            "select '\n##DOVENDHI\n##DOVRESULTHI\n##DOVBEGINHI#1#d\n##DOVLINEHI x' from t"),
        QStringLiteral("\r\n"),
        QString(),
    };
    TDovSQLHistory history(name);
    history.LoadFromFile();
    // The result is set after AddItem has returned, so it is checked only once SaveToFile has
    // rewritten the file.
    for (const QString &sql : statements)
        history.AddItem(1, sql)->Result = QStringLiteral("##DOVENDHI done");
    // Each call loads a fresh object, so the comparison sees what is on disk and not the records
    // still in memory.
    const auto readBack = [&name] {
        TDovSQLHistory read(name);
        read.LoadFromFile();
        QStringList texts;
        for (int i = 0; i < read.Count(); ++i)
            texts.append(read.Items(i)->SQL);
        return texts;
    };
    // As appended while the console runs, and as rewritten at exit.
    EXPECT_EQ(readBack(), statements);
    history.SaveToFile();
    EXPECT_EQ(readBack(), statements);
    TDovSQLHistory read(name);
    read.LoadFromFile();
    ASSERT_EQ(read.Count(), statements.size());
    EXPECT_EQ(read.Items(3)->Result, QStringLiteral("##DOVENDHI done"));
}

TEST(SQLHistory, RewritingReplacesTheFileInsteadOfWritingIntoIt)
{
    TTestProfile test;
    const QString name = test.Path(QStringLiteral("history.sql"));
    TDovSQLHistory history(name);
    history.LoadFromFile();
    history.AddItem(1, QStringLiteral("select 1"));
    // A reader that has the old file open keeps reading the old file whole,
    // which a rewrite in place would cut and overwrite under it.
    QFile old(name);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    const QByteArray before = old.readAll();
    // The new result makes the rewritten file differ from the bytes read before. Without it, a
    // rewrite in place could go unnoticed.
    history.Items(0)->Result = QStringLiteral("1 row");
    history.SaveToFile();
    // The first readAll left the position at the end, so the second needs to start from the
    // beginning again.
    ASSERT_TRUE(old.seek(0));
    EXPECT_EQ(old.readAll(), before);
    // The file under this name is now a new one, so its permissions have to be limited again.
    EXPECT_EQ(QFile::permissions(name) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());
}

// A file of 100,000 records is read in time linear in its length, keeping
// the newest records up to the history's limit as it reads.
TEST(SQLHistory, AHugeFileIsReadUpToTheLimit)
{
    TTestProfile test;
    const QString name = test.Path(QStringLiteral("history.sql"));
    QByteArray text;
    constexpr int Count = 100000;
    for (int i = 0; i < Count; ++i)
        text += "##DOVBEGINHI#" + QByteArray::number(i % 7) + "#1/2/2026 10:00:00\r\nselect " +
                QByteArray::number(i) + "\r\nfrom t\r\n##DOVRESULTHI\r\n1 row\r\n##DOVENDHI\r\n";
    WriteFile(name, text);
    const int saved = AppOptions()->FSQLHistory;
    for (const auto &[option, kept] : {std::pair(100, 100), std::pair(3, 10)}) {
        AppOptions()->FSQLHistory = option;
        TDovSQLHistory history(name);
        history.LoadFromFile();
        ASSERT_EQ(history.Count(), kept) << option;
        // With 100 kept, the first record is "select 99900" and the last "select 99999"; with 10
        // kept, the first is "select 99990".
        EXPECT_EQ(history.Items(0)->SQL, QStringLiteral("select %1\r\nfrom t").arg(Count - kept));
        EXPECT_EQ(history.Items(kept - 1)->SQL,
                  QStringLiteral("select %1\r\nfrom t").arg(Count - 1));
        EXPECT_EQ(history.Items(kept - 1)->Result, QStringLiteral("1 row"));
    }
    AppOptions()->FSQLHistory = saved;
}

TEST(SQLHistory, OnlyARegularFileUpToTheLimitIsRead)
{
    // QTemporaryDir deletes its contents when it is destroyed, so it has to outlive the loop over
    // the files made in it.
    QTemporaryDir dir;
    for (const auto &[name, reason] :
         HostileFiles(dir, QStringLiteral("sql"), MaxSettingsFileSize)) {
        TDovSQLHistory history(name);
        EXPECT_EQ(RaisedMessage<EFOpenError>([&] { history.LoadFromFile(); }),
                  QStringLiteral("Cannot open file \"%1\". %2").arg(name, reason));
        EXPECT_EQ(history.Count(), 0);
    }
}

namespace {

// A history of two runs on connection 1, newest last.
struct SQLHistoryDialog : ::testing::Test
{
    // Test must stay declared before History: members are initialised in order of declaration, and
    // History takes its path from Test.
    TTestProfile Test;
    TDovSQLHistory History{Test.Path(QStringLiteral("history.sql"))};

    SQLHistoryDialog()
    {
        // The dialogs are given no profile of their own, and the height test looks in this one for
        // what a dialog stored.
        Test.Profile->SetDefaultProfile(true);
        History.AddItem(1, QStringLiteral("select 1"));
        History.AddItem(1, QStringLiteral("select 2"));
    }
};

} // namespace

TEST_F(SQLHistoryDialog, ThePopupMenuSelectsTheRecordOrClosesTheDialog)
{
    for (const bool select : {true, false}) {
        SCOPED_TRACE(select);
        TdlgSQLHistory dialog(&History, nullptr);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QTableWidget *grid = dialog.Grid();
        // The grid shows the newest record first, so row 1 is "select 1", the record at index 0 of
        // the history.
        const QPoint second = grid->visualItemRect(grid->item(1, 0)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, second);
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, second,
                                    grid->viewport()->mapToGlobal(second));
        // sendEvent returns only after the handler is done, and the menu is looked up right after
        // it. The dialog therefore has to open the menu without waiting for it to close.
        QApplication::sendEvent(grid->viewport(), &menuEvent);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu, dialog.PopupMenu());
        QStringList items;
        for (const QAction *action : menu->actions())
            items << action->text();
        EXPECT_EQ(items, (QStringList{"Select item", "Close history"}));
        if (select)
            KeepPicture(&dialog, QStringLiteral("sqlhistory-popup.png"));
        // The menu opens with no entry current: one Down reaches "Select item", a second one
        // "Close history".
        QTest::keyClick(menu, Qt::Key_Down);
        if (!select)
            QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), select ? QDialog::Accepted : QDialog::Rejected);
        // Selected() names the clicked record even after a rejected dialog, so a caller has to
        // look at result() before using it.
        EXPECT_EQ(dialog.Selected()->SQL, QStringLiteral("select 1"));
    }
}

// At its default size the dialog shows its connection list in the tool bar,
// however long a connection's name; the list drops down with the name whole,
// and Escape closes the list, not the dialog.
TEST_F(SQLHistoryDialog, TheConnectionListDropsDownInTheToolBarAndEscapeClosesIt)
{
    const QString name = QStringLiteral(
        "orders of the northern warehouses and the southern shops, copy kept for the audits");
    auto *entry = DatabaseDescriptions().Add(std::make_unique<TDovDatabaseDescription>());
    entry->DatabaseName = name;
    // The list of connections is global, so the guard empties it even when an ASSERT leaves the
    // test early. It is declared before the dialog, which is thus destroyed while its entry still
    // exists.
    const auto removeEntry = qScopeGuard([] { DatabaseDescriptions().Clear(); });
    TdlgSQLHistory dialog(&History, entry);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QComboBox *connections = dialog.Connections();
    EXPECT_EQ(dialog.width(), 640);
    ASSERT_TRUE(connections->isVisible()) << "the list is in the tool bar's overflow";
    QTest::mouseClick(connections, Qt::LeftButton);
    QAbstractItemView *list = connections->view();
    ASSERT_TRUE(list->isVisible());
    const QModelIndex item = list->model()->index(connections->findText(name), 0);
    // An item drawn narrower than its size hint would have its name shortened, so the row must be
    // at least that wide.
    EXPECT_GE(list->visualRect(item).width(), list->sizeHintForIndex(item).width())
        << "the name is cut in the list";
    KeepPicture(&dialog, QStringLiteral("sqlhistory-connections.png"));
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());
    EXPECT_TRUE(dialog.isVisible());
    QTest::keyClick(dialog.Grid(), Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(SQLHistoryDialog, TheSQLPanelKeepsItsHeight)
{
    // The height is kept outside the block so that the first dialog is closed and destroyed before
    // the stored value is read.
    int kept = 0;
    {
        TdlgSQLHistory dialog(&History, nullptr);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        TSQLTextPanel *panel = dialog.SQLPanel();
        auto *splitter = qobject_cast<QSplitter *>(panel->parentWidget());
        ASSERT_TRUE(splitter);
        const int before = panel->height();
        // QSplitter numbers its handles by the widget they precede, and handle 0 is always hidden,
        // so 1 is the one between the first two widgets.
        QSplitterHandle *handle = splitter->handle(1);
        const QPoint grip = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, grip);
        // The panel lies below the handle, so moving up by 60 pixels makes it 60 pixels higher.
        QTest::mouseMove(handle, grip - QPoint(0, 60));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, grip - QPoint(0, 60));
        kept = panel->height();
        EXPECT_EQ(kept, before + 60);
        QTest::keyClick(dialog.Grid(), Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
    }
    const std::unique_ptr<TCustomIniFile> store = Test.Profile->CreateIniFile();
    EXPECT_EQ(store->ReadString(QStringLiteral("dlgSQLHistory"), QStringLiteral("dpSQL.Height"),
                                QString()),
              QString::number(kept));
    TdlgSQLHistory again(&History, nullptr);
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    // The stored height is 60 more than the first dialog opened with, so a dialog that ignored it
    // and opened at that earlier height would fail here.
    EXPECT_EQ(again.SQLPanel()->height(), kept);
    KeepPicture(&again, QStringLiteral("sqlhistory.png"));
}
