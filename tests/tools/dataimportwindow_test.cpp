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
         {}},
        {"text after a closing quote",
         "NAME,CITY\r\n\"Smith\" ,\"Paris\"\r\n\"abc\"def,x\r\n",
         3,
         {"'Smith ', 'Paris'", "'abcdef', 'x'"},
         {"3 line(s) of the file read as 2 row(s).",
          "Text follows the closing quote of 2 value(s), the first on line 2; it was kept "
          "with the quoted text."}},
        {"blanks before an opening quote",
         "NAME,CITY\r\n\"Jones\", \"Rome\"\r\nAnn,\t \"Oslo\"\r\n",
         3,
         {"'Jones', ' \"Rome\"'", "'Ann', '\t \"Oslo\"'"},
         {"3 line(s) of the file read as 2 row(s).",
          "2 value(s) begin with blanks and then a quote, the first on line 2; they were read "
          "as text, with their blanks and quotes."}},
        {"a quoted value over two lines",
         "NAME,CITY\r\n\"two\r\nlines\",Oslo\r\n",
         2,
         {"'two' || char(13) || '\nlines', 'Oslo'"},
         {"3 line(s) of the file read as 1 row(s).",
          "1 quoted value(s) run past the end of their line, the first from line 2 to line 3."}},
        {"a quote never closed",
         "NAME,CITY\r\n" + Lines(13) + "\"broken,x\r\n" + Lines(1000),
         15,
         Rows(13) << QString("'broken,x\r\n" + QString::fromLatin1(Lines(1000)) + "', NULL")
                         .replace(u'\r', QStringLiteral("' || char(13) || '")),
         {"1015 line(s) of the file read as 14 row(s).",
          "The quoted value that starts on line 15 has no closing quote: it runs to the end "
          "of the file, taking in 1000 more line(s)."}},
        {"a NUL byte",
         Bytes("NAME,CITY\r\nAnn,Rome\r\nB\0b,Oslo\r\nCid,Nice\r\n"),
         3,
         {"'Ann', 'Rome'", "'B', NULL"},
         {"3 line(s) of the file read as 2 row(s).",
          "The data stops at a NUL byte on line 3 (byte 23 of 41); the rest of the file was "
          "not read."}},
        {"Latin-1 text",
         "NAME,CITY\r\nM\xfcller,Wien\r\n",
         2,
         {"'M\uFFFDller', 'Wien'"},
         {"2 line(s) of the file read as 1 row(s).",
          "1 value(s) hold bytes that are not UTF-8, the first on line 2; those bytes were "
          "replaced."}},
        {"UTF-16 text",
         Utf16("NAME,CITY\r\nAnn,Rome\r\n"),
         1,
         {},
         {"1 line(s) of the file read as 0 row(s).",
          "The file is UTF-16LE text, but it is read as UTF-8.",
          "The data stops at a NUL byte on line 1 (byte 4 of 44); the rest of the file was "
          "not read.",
          "1 value(s) hold bytes that are not UTF-8, the first on line 1; those bytes were "
          "replaced."}},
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
    // column Numeric (if any) numeric, the first text column 40 long, a
    // commit every CommitAfter rows.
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
        // The new table's text column needs a size on some engines.
        QTableWidget *Fields = Window.FieldGrid();
        const QPoint Size = Fields->visualRect(Fields->model()->index(0, 2)).center();
        QTest::mouseClick(Fields->viewport(), Qt::LeftButton, {}, Size);
        QTest::keyClick(Fields, Qt::Key_F2);
        auto *Editor = Fields->viewport()->findChild<QLineEdit *>();
        EXPECT_TRUE(Editor);
        if (!Editor)
            return QString();
        QTest::keyClicks(Editor, "40");
        QTest::keyClick(Editor, Qt::Key_Return);
        // The editor hands its text over once the event loop runs.
        QCoreApplication::processEvents();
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
    // Runs a script on a new database as the SQL console runs one; no
    // statement may fail.
    TDovDatabaseDescription *RunScript(const QString &Script)
    {
        TDovDatabaseDescription *Entry = FDatabases.Make(QStringLiteral("shop"));
        QString Status;
        ExecuteSQLScript(Entry, Script, nullptr, Status,
                         [&Script](TDovDatabaseDescription *, const QString &Message, int) {
                             ADD_FAILURE() << Message.toStdString() << "\n" << Script.toStdString();
                             return false;
                         });
        Entry->SetConnected(false);
        return Entry;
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

INSTANTIATE_TEST_SUITE_P(Engines, DataImportRun,
                         testing::Values("SQLite", "Firebird", "PostgreSQL"));

} // namespace
