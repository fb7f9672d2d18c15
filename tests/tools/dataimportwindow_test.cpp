// The data import window in real widgets: the preview of a file, a column
// type with its test colour, the mapping for a new table and the script
// handed to the script editor, which runs on each engine's connection; files
// that are not well-formed CSV, read as they are and told in the log.
#include "rtl/data/dataset.h"
#include "rtl/objects/component.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "tools/console/sqlutils.h"
#include "tools/import/dataimportwindow.h"

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStringEncoder>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "enginedatabases.h"
#include "tests/support/errors.h"
#include "tests/support/testpaths.h"

namespace {

TEST(DataImportWindow, PreviewMappingAndScript)
{
    static TComponent Owner;
    LoadEngineProfiles(&Owner, TestPaths::Dbdefs());
    QTemporaryDir Dir;
    const QString File = Dir.filePath("prices.csv");
    QFile Out(File);
    ASSERT_TRUE(Out.open(QIODevice::WriteOnly));
    Out.write("ITEM,PRICE\r\nTea,1.5\r\nCake,abc\r\n");
    Out.close();
    TDatabaseSchema Schema;
    Schema.SetTargetDB("SQLite");
    TfrmDataImport Window;
    QString Script;
    QStringList Asked;
    Window.Host.Schema = [&] { return &Schema; };
    Window.Host.OpenScript = [&](const QString &Text) { Script = Text; };
    Window.Host.Ask = [&](QMessageBox::Icon, const QString &Text, QMessageBox::StandardButtons) {
        Asked.append(Text);
        return QMessageBox::Yes;
    };
    Window.Preview(File);
    EXPECT_EQ(Window.NewTableName()->text(), "prices");
    ASSERT_EQ(Window.PreviewGrid()->columnCount(), 2);
    ASSERT_EQ(Window.PreviewGrid()->rowCount(), 3);
    Window.SetColumnType(1, ctNumeric);
    EXPECT_EQ(Window.PreviewGrid()->horizontalHeaderItem(1)->text(), "Numeric");
    EXPECT_EQ(Window.PreviewGrid()->item(1, 1)->foreground().color(), QColor(Qt::red));
    Window.ShowMapping();
    ASSERT_EQ(Window.FieldGrid()->rowCount(), 2);
    EXPECT_EQ(Window.FieldGrid()->item(1, 4)->text(), "[PRICE]");
    Window.CommitAfter()->setValue(1);
    ASSERT_TRUE(Window.Generate());
    EXPECT_TRUE(Script.startsWith("CREATE TABLE \"prices\"(")) << Script.toStdString();
    EXPECT_TRUE(Script.contains("VALUES ('Tea', 1.5);\nCOMMIT;\n")) << Script.toStdString();
    EXPECT_TRUE(Script.contains("VALUES ('Cake', NULL);\nCOMMIT;\n")) << Script.toStdString();
    EXPECT_TRUE(Window.LogMemo()->toPlainText().contains("Import finished with 1 error(s)"));
    Window.resize(800, 500);
    if (qEnvironmentVariableIsSet("IMPORT_SHOTS"))
        Window.grab().save(qEnvironmentVariable("IMPORT_SHOTS") + "/dataimport.png");
}

// A window over the open schema of SQLite whose scripts are kept.
struct TImportFixture
{
    TImportFixture()
    {
        static TComponent Owner;
        static const bool Loaded = (LoadEngineProfiles(&Owner, TestPaths::Dbdefs()), true);
        (void)Loaded;
        Schema.SetTargetDB("SQLite");
        Window.Host.Schema = [this] { return &Schema; };
        Window.Host.OpenScript = [this](const QString &Text) { Script = Text; };
    }
    QString Write(const QByteArray &Bytes)
    {
        const QString File = Dir.filePath("people.csv");
        QFile Out(File);
        Out.open(QIODevice::WriteOnly);
        Out.write(Bytes);
        return File;
    }
    // The VALUES of each INSERT of the script.
    QStringList Inserted() const
    {
        static const QRegularExpression Insert(
            QStringLiteral("VALUES \\((.*?)\\);\\n(?=INSERT|COMMIT)"),
            QRegularExpression::DotMatchesEverythingOption);
        QStringList Values;
        for (const QRegularExpressionMatch &Match : Insert.globalMatch(Script))
            Values.append(Match.captured(1));
        return Values;
    }
    // The log's text with its lines, which the log wraps, run together.
    QString Logged() const { return Window.LogMemo()->toPlainText().simplified(); }

    QTemporaryDir Dir;
    TDatabaseSchema Schema;
    TfrmDataImport Window;
    QString Script;
};

QByteArray Utf16(const char *Text)
{
    QStringEncoder Encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    return Encoder.encode(QString::fromLatin1(Text));
}

template <std::size_t N> QByteArray Bytes(const char (&Text)[N])
{
    return QByteArray(Text, N - 1);
}

QByteArray Lines(int Count)
{
    QByteArray Text;
    for (int I = 1; I <= Count; ++I)
        Text += "Name " + QByteArray::number(I) + ",City\r\n";
    return Text;
}

// The INSERT values of the Lines.
QStringList Rows(int Count)
{
    QStringList Values;
    for (int I = 1; I <= Count; ++I)
        Values.append(QStringLiteral("'Name %1', 'City'").arg(I));
    return Values;
}

struct THostileCase
{
    const char *Name;
    QByteArray Bytes;
    int PreviewRows; // with the names row
    QStringList Inserted;
    QStringList Report; // what the preview and the script's run log
    QString Stopped;    // the message that stops the script's run, if any
};

// Each file reads as it always has; the log tells how much of it was read,
// where a quoted value ran on and where the data stopped. A well-formed file
// gets no more than the closing line.
TEST(DataImportWindow, HostileFilesAreReadAndTold)
{
    const THostileCase Cases[] = {
        {"well-formed",
         "NAME,CITY\r\n\"Smith\",\"Paris\"\r\nAnn,\"Rome, Lazio\"\r\n",
         3,
         {"'Smith', 'Paris'", "'Ann', 'Rome, Lazio'"},
         {},
         {}},
        {"text after a closing quote",
         "NAME,CITY\r\n\"Smith\" ,\"Paris\"\r\n\"abc\"def,x\r\n",
         3,
         {"'Smith ', 'Paris'", "'abcdef', 'x'"},
         {"3 line(s) of the file read as 2 row(s).",
          "Text follows the closing quote of 2 value(s), the first on line 2; it was kept "
          "with the quoted text."},
         {}},
        {"blanks before an opening quote",
         "NAME,CITY\r\n\"Jones\", \"Rome\"\r\nAnn,\t \"Oslo\"\r\n",
         3,
         {"'Jones', ' \"Rome\"'", "'Ann', '\t \"Oslo\"'"},
         {"3 line(s) of the file read as 2 row(s).",
          "2 value(s) begin with blanks and then a quote, the first on line 2; they were read "
          "as text, with their blanks and quotes."},
         {}},
        {"a quoted value over two lines",
         "NAME,CITY\r\n\"two\r\nlines\",Oslo\r\n",
         2,
         {"'two' || char(13) || '\nlines', 'Oslo'"},
         {"3 line(s) of the file read as 1 row(s).",
          "1 quoted value(s) run past the end of their line, the first from line 2 to line 3."},
         {}},
        {"a quote never closed",
         "NAME,CITY\r\n" + Lines(13) + "\"broken,x\r\n" + Lines(1000),
         15,
         Rows(13) << QString("'broken,x\r\n" + QString::fromLatin1(Lines(1000)) + "', NULL")
                         .replace(u'\r', QStringLiteral("' || char(13) || '")),
         {"1015 line(s) of the file read as 14 row(s).",
          "The quoted value that starts on line 15 has no closing quote: it runs to the end "
          "of the file, taking in 1000 more line(s)."},
         {}},
        {"a NUL byte",
         Bytes("NAME,CITY\r\nAnn,Rome\r\nB\0b,Oslo\r\nCid,Nice\r\n"),
         3,
         {"'Ann', 'Rome'", "'B', NULL"},
         {"3 line(s) of the file read as 2 row(s).",
          "The data stops at a NUL byte on line 3 (byte 23 of 41); the rest of the file was "
          "not read."},
         {}},
        {"Latin-1 text",
         "NAME,CITY\r\nM\xfcller,Wien\r\n",
         2,
         {},
         {"2 line(s) of the file read as 1 row(s).",
          "1 value(s) hold bytes that are not UTF-8, the first on line 2; they are shown with "
          "replacement characters and are not imported."},
         "Row 2, column 1 of the file holds bytes that are not UTF-8; nothing was imported. "
         "Save the file as UTF-8 text and import it again."},
        {"bytes FF FE inside a value",
         "NAME,CITY\r\nAnn,Rome\r\nBo,\xff\xfe\r\n",
         3,
         {},
         {"3 line(s) of the file read as 2 row(s).",
          "1 value(s) hold bytes that are not UTF-8, the first on line 3; they are shown with "
          "replacement characters and are not imported."},
         "Row 3, column 2 of the file holds bytes that are not UTF-8; nothing was imported. "
         "Save the file as UTF-8 text and import it again."},
        {"UTF-16 text",
         Utf16("NAME,CITY\r\nAnn,Rome\r\n"),
         1,
         {},
         {"1 line(s) of the file read as 0 row(s).",
          "The file is UTF-16LE text, but it is read as UTF-8.",
          "The data stops at a NUL byte on line 1 (byte 4 of 44); the rest of the file was "
          "not read.",
          "1 value(s) hold bytes that are not UTF-8, the first on line 1; they are shown with "
          "replacement characters and are not imported."},
         {}},
    };
    for (const THostileCase &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TImportFixture Import;
        const QString File = Import.Write(Case.Bytes);
        Import.Window.Preview(File);
        EXPECT_EQ(Import.Window.PreviewGrid()->rowCount(), Case.PreviewRows);
        EXPECT_EQ(Import.Logged(), Case.Report.join(u' '));
        if (Case.PreviewRows < 2)
            continue; // no columns to map
        Import.Window.ShowMapping();
        if (!Case.Stopped.isEmpty()) {
            // Nothing is written: no value takes the place of bytes it cannot read.
            EXPECT_EQ(ErrorOf([&] { Import.Window.Generate(); }), Case.Stopped);
            EXPECT_TRUE(Import.Script.isEmpty());
            EXPECT_TRUE(Import.Logged().contains(Case.Stopped)) << Import.Logged().toStdString();
            continue;
        }
        ASSERT_TRUE(Import.Window.Generate());
        EXPECT_EQ(Import.Inserted(), Case.Inserted);
        const QString Closing =
            Case.Report.isEmpty()
                ? QStringLiteral("Import finished successfully")
                : QStringLiteral("Import finished with %1 warning(s)").arg(Case.Report.size() - 1);
        EXPECT_EQ(Import.Logged(),
                  (QStringList{QStringLiteral("Import data from file %1 started").arg(File)} +
                   Case.Report + QStringList{Closing})
                      .join(u' '));
    }
}

// A pipe named as the CSV file is refused before it is read, which could
// wait for a writer or never end.
TEST(DataImportWindow, PipeIsNoFile)
{
    TImportFixture Import;
    const QByteArray Pipe = Import.Dir.filePath("pipe.csv").toLocal8Bit();
    ASSERT_EQ(mkfifo(Pipe.constData(), 0600), 0);
    // A writer that gives a whole file once a reader opens the pipe.
    std::thread Writer([&Pipe] {
        const int Fd = open(Pipe.constData(), O_WRONLY);
        if (Fd >= 0) {
            (void)!write(Fd, "A,B\r\n1,2\r\n", 10);
            close(Fd);
        }
    });
    EXPECT_EQ(ErrorOf([&] { Import.Window.Preview(QString::fromLocal8Bit(Pipe)); }),
              QStringLiteral("Cannot open file \"%1\". Not a regular file")
                  .arg(QString::fromLocal8Bit(Pipe)));
    // Lets the writer go when the pipe was never opened.
    const int Reader = open(Pipe.constData(), O_RDONLY | O_NONBLOCK);
    Writer.join();
    close(Reader);
}

// A file generated by the window runs on a connection of the open schema's
// engine as the SQL console runs a script: no statement fails, and every row
// is there for the next connection, with a commit inside the rows and one
// at their end.
class DataImportRun : public testing::TestWithParam<const char *>
{
protected:
    static void SetUpTestSuite() { LoadEngineProfiles(nullptr, TestPaths::Dbdefs()); }

    // The script the window generates for a CSV file as a user makes it: the
    // column Numeric (if any) numeric, the other columns 80 long, a commit
    // every CommitAfter rows.
    QString GenerateScript(const QByteArray &Csv, int Numeric, int CommitAfter)
    {
        const QString File = FDatabases.Folder.filePath("goods.csv");
        QFile Out(File);
        EXPECT_TRUE(Out.open(QIODevice::WriteOnly));
        Out.write(Csv);
        Out.close();
        TDatabaseSchema Schema;
        Schema.SetTargetDB(FDatabases.Engine);
        TfrmDataImport Window;
        QString Script;
        Window.Host.Schema = [&] { return &Schema; };
        Window.Host.OpenScript = [&](const QString &Text) { Script = Text; };
        Window.Host.Ask = [](QMessageBox::Icon, const QString &Text, QMessageBox::StandardButtons) {
            ADD_FAILURE() << Text.toStdString();
            return QMessageBox::Yes;
        };
        Window.show();
        Window.Preview(File);
        if (Numeric >= 0)
            Window.SetColumnType(Numeric, ctNumeric);
        const auto Click = [&Window](const QString &Caption) {
            for (QPushButton *Button : Window.findChildren<QPushButton *>())
                if (Button->text() == Caption)
                    QTest::mouseClick(Button, Qt::LeftButton);
        };
        Click(QStringLiteral("Next"));
        // The new table's text columns need a size on some engines.
        QTableWidget *Fields = Window.FieldGrid();
        for (int Row = 0; Row < Fields->rowCount(); ++Row) {
            if (Row == Numeric)
                continue;
            const QPoint Size = Fields->visualRect(Fields->model()->index(Row, 2)).center();
            QTest::mouseClick(Fields->viewport(), Qt::LeftButton, {}, Size);
            QTest::keyClick(Fields, Qt::Key_F2);
            // The editor of the cell; that of the cell before may wait to be deleted.
            QLineEdit *Editor = nullptr;
            for (QLineEdit *Line : Fields->viewport()->findChildren<QLineEdit *>())
                if (Line->isVisible())
                    Editor = Line;
            EXPECT_TRUE(Editor);
            if (!Editor)
                return QString();
            QTest::keyClicks(Editor, "80");
            QTest::keyClick(Editor, Qt::Key_Return);
            // The editor hands its text over once the event loop runs.
            QCoreApplication::processEvents();
        }
        if (CommitAfter > 0) {
            QTest::mouseDClick(Window.CommitAfter()->findChild<QLineEdit *>(), Qt::LeftButton);
            QTest::keyClicks(Window.CommitAfter(), QString::number(CommitAfter));
        }
        Click(QStringLiteral("Generate"));
        EXPECT_EQ(Window.CommitAfter()->value(), CommitAfter);
        if (qEnvironmentVariableIsSet("IMPORT_SHOTS"))
            Window.grab().save(QStringLiteral("%1/dataimport-%2.png")
                                   .arg(qEnvironmentVariable("IMPORT_SHOTS"), FDatabases.Engine));
        return Script;
    }
    // Runs a script on a new database (named Name) as the SQL console runs
    // one, after the statements of Prepare on a connection of its own; no
    // statement may fail.
    TDovDatabaseDescription *RunScript(const QString &Script,
                                       const QString &Name = QStringLiteral("shop"),
                                       const QStringList &Prepare = {})
    {
        TDovDatabaseDescription *Entry = FDatabases.Make(Name);
        for (const QString &Statement : Prepare)
            Entry->ExecuteSQL(Statement);
        Entry->SetConnected(false);
        QString Status;
        ExecuteSQLScript(Entry, Script, nullptr, Status,
                         [&Script](TDovDatabaseDescription *, const QString &Message, int) {
                             ADD_FAILURE() << Message.toStdString() << "\n" << Script.toStdString();
                             return false;
                         });
        Entry->SetConnected(false);
        return Entry;
    }

    // The new databases of the engine that a script of the window must read
    // alike, by name, with the statements that prepare each: on PostgreSQL
    // one with standard_conforming_strings on (the server's default) and one
    // with it off, where a backslash in '...' escapes the next character.
    QList<std::pair<QString, QStringList>> Databases(const QStringList &Prepare = {}) const
    {
        QList<std::pair<QString, QStringList>> Result{{QStringLiteral("shop"), Prepare}};
        if (FDatabases.Engine == QStringLiteral("PostgreSQL"))
            Result.append({QStringLiteral("shop_off"),
                           QStringList{QStringLiteral("ALTER DATABASE shop_off SET "
                                                      "standard_conforming_strings = off")} +
                               Prepare});
        return Result;
    }
    // The first column of each row of a query, as text.
    static QStringList Column(TDovDatabaseDescription *Entry, const QString &SQL)
    {
        std::unique_ptr<TDataSet> Rows;
        Entry->ExecuteSQL(SQL, &Rows);
        QStringList Read;
        if (Rows)
            for (Rows->First(); !Rows->Eof(); Rows->Next())
                Read.append(Rows->Fields(0)->AsString());
        return Read;
    }
    // A CSV field holding Text in quotes.
    static QByteArray Quoted(const QString &Text)
    {
        return '"' + QString(Text).replace(u'"', QStringLiteral("\"\"")).toUtf8() + '"';
    }

    TEngineDatabases FDatabases{QString::fromLatin1(GetParam())};
};

TEST_P(DataImportRun, ScriptRunsWithEveryRowCommitted)
{
    constexpr int Rows = 25;
    QByteArray Csv("ITEM,PRICE\r\n");
    for (int I = 1; I <= Rows; ++I)
        Csv += QStringLiteral("Item %1,%1.5\r\n").arg(I).toUtf8();
    const QString Script = GenerateScript(Csv, 1, 10);
    ASSERT_FALSE(Script.isEmpty());
    TDovDatabaseDescription *Entry = RunScript(Script);
    std::unique_ptr<TDataSet> Count;
    Entry->ExecuteSQL(QStringLiteral("SELECT COUNT(*), SUM(\"PRICE\") FROM \"goods\""), &Count);
    ASSERT_TRUE(Count);
    Count->First();
    EXPECT_EQ(Count->Fields(0)->AsInteger(), Rows);
    EXPECT_DOUBLE_EQ(Count->Fields(1)->AsFloat(), Rows * (Rows + 1) / 2 + Rows * 0.5);
}

// Quoted values with line breaks reach the database as the file holds them,
// also when the script went through an editor, as it does on its way from
// the window to the SQL console: CR LF stays CR LF, a lone CR or LF stays.
TEST_P(DataImportRun, LineBreaksInQuotedValuesReachTheDatabaseByteForByte)
{
    const QStringList Notes = {QStringLiteral("two\r\nlines"), QStringLiteral("lone\rreturn"),
                               QStringLiteral("lone\nfeed"), QStringLiteral("\r\n")};
    QByteArray Csv("NOTE,ID\r\n");
    for (int I = 0; I < Notes.size(); ++I)
        Csv += '"' + Notes[I].toUtf8() + "\"," + QByteArray::number(I) + "\r\n";
    const QString Script = GenerateScript(Csv, 1, 0);
    ASSERT_FALSE(Script.isEmpty());
    QPlainTextEdit Editor;
    Editor.setPlainText(Script);
    TDovDatabaseDescription *Entry = RunScript(Editor.toPlainText());
    std::unique_ptr<TDataSet> Rows;
    Entry->ExecuteSQL(QStringLiteral("SELECT \"NOTE\" FROM \"goods\" ORDER BY \"ID\""), &Rows);
    ASSERT_TRUE(Rows);
    QStringList Read;
    for (Rows->First(); !Rows->Eof(); Rows->Next())
        Read.append(Rows->Fields(0)->AsString());
    EXPECT_EQ(Read, Notes);
}

// Backslashes and quotes in any order reach the database as the file holds
// them, also where the server reads a backslash in '...' as an escape.
TEST_P(DataImportRun, BackslashesAndQuotesReachTheDatabaseByteForByte)
{
    const QStringList Notes = {
        QStringLiteral("it\\'s"),     QStringLiteral("say \\\"hi\\\""),
        QStringLiteral("trailing\\"), QStringLiteral("\\x41"),
        QStringLiteral("\\0"),        QStringLiteral("two \\\\ and 'quotes'"),
        QStringLiteral("cr\r\\"),     QStringLiteral("crlf\\\r\n"),
    };
    QByteArray Csv("NOTE,ID\r\n");
    for (int I = 0; I < Notes.size(); ++I)
        Csv += Quoted(Notes[I]) + ',' + QByteArray::number(I) + "\r\n";
    const QString Script = GenerateScript(Csv, 1, 0);
    ASSERT_FALSE(Script.isEmpty());
    for (const auto &[Name, Prepare] : Databases()) {
        SCOPED_TRACE(Name.toStdString());
        TDovDatabaseDescription *Entry = RunScript(Script, Name, Prepare);
        EXPECT_EQ(Column(Entry, QStringLiteral("SELECT \"NOTE\" FROM \"goods\" ORDER BY \"ID\"")),
                  Notes);
        Entry->SetConnected(false);
    }
}

// A row of a file from elsewhere whose first value is a backslash, made to
// end the quote of a server that reads it as an escape, arrives as written
// and runs nothing.
TEST_P(DataImportRun, ValueEndingInABackslashRunsNoSQL)
{
    const QString Tail = QStringLiteral(", (SELECT current_user)); DROP TABLE victim; --");
    const QString Script = GenerateScript("A,B\r\n\\," + Quoted(Tail) + "\r\n", -1, 0);
    ASSERT_FALSE(Script.isEmpty());
    for (const auto &[Name, Prepare] :
         Databases({QStringLiteral("CREATE TABLE victim (x INTEGER)"),
                    QStringLiteral("INSERT INTO victim VALUES (1)")})) {
        SCOPED_TRACE(Name.toStdString());
        TDovDatabaseDescription *Entry = RunScript(Script, Name, Prepare);
        EXPECT_EQ(Column(Entry, QStringLiteral("SELECT \"A\" FROM \"goods\"")),
                  QStringList{QStringLiteral("\\")});
        EXPECT_EQ(Column(Entry, QStringLiteral("SELECT \"B\" FROM \"goods\"")), QStringList{Tail});
        EXPECT_EQ(Column(Entry, QStringLiteral("SELECT x FROM victim")), QStringList{"1"});
        Entry->SetConnected(false);
    }
}

// Text that reads as a number, in a column of the default type "General",
// keeps its zeros in a text field: 007 stays 007.
TEST_P(DataImportRun, TextThatLooksLikeANumberKeepsItsZeros)
{
    const QStringList Codes = {QStringLiteral("007"), QStringLiteral("0042"),
                               QStringLiteral("1.50"), QStringLiteral("+1")};
    QByteArray Csv("CODE,ID\r\n");
    for (int I = 0; I < Codes.size(); ++I)
        Csv += Codes[I].toUtf8() + ',' + QByteArray::number(I) + "\r\n";
    const QString Script = GenerateScript(Csv, 1, 0);
    ASSERT_FALSE(Script.isEmpty());
    TDovDatabaseDescription *Entry = RunScript(Script);
    EXPECT_EQ(Column(Entry, QStringLiteral("SELECT \"CODE\" FROM \"goods\" ORDER BY \"ID\"")),
              Codes);
}

INSTANTIATE_TEST_SUITE_P(Engines, DataImportRun,
                         testing::Values("SQLite", "Firebird", "PostgreSQL"));

} // namespace
