// Reading delimited text and the SQL script made from it: the tokens of the
// reader, conversions by column type, the script with its COMMIT interval,
// and a script that sqlite3 runs into the rows of the file.
#include "rtl/objects/component.h"
#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "tools/import/csvimport.h"
#include "tools/import/csvlexer.h"
#include "ui/log/log.h"

#include <QBuffer>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/errors.h"
#include "tests/support/printers.h"
#include "tests/support/testpaths.h"

namespace {

// Finds a profile by its engine name. Both statics are made on the first call, so the profile
// folder is read once per program, however many tests ask.
TEngineProfilePtr Profile(const QString &Engine = QStringLiteral("SQLite"))
{
    static TComponent Owner;
    static const bool Loaded = [] {
        LoadEngineProfiles(&Owner, TestPaths::Dbdefs());
        return true;
    }();
    (void)Loaded;
    return FindEngineProfile(Engine);
}

// Tokens as "code:value" texts, and what the reader noted.
QStringList Tokens(const QByteArray &Bytes, char Quote = '"', const QString &Separators = ",",
                   TDovLexerFindings *Findings = nullptr)
{
    QBuffer Buffer;
    Buffer.setData(Bytes);
    Buffer.open(QIODevice::ReadOnly);
    TDovCSVLexer Lexer(&Buffer, 4);
    Lexer.QuoteChar = Quote;
    Lexer.SetSeparators(Separators);
    // Quote character and separators are set first, then Reset, and only then is the first token
    // read.
    Lexer.Reset();
    QStringList Result;
    // Token 0 marks the end of the input. Otherwise the code is 1000 for plain text, 1001 for a
    // quoted value, 13 for a line break, and the character's own code for a separator, such as 44
    // for a comma.
    for (int Token = Lexer.NextToken(); Token != 0; Token = Lexer.NextToken())
        Result.append(QStringLiteral("%1:%2").arg(Token).arg(Lexer.Value()));
    // Taken after the loop, because the reader gathers its findings while it goes through the
    // tokens.
    if (Findings)
        *Findings = Lexer.Findings();
    return Result;
}

struct TLexerCase
{
    const char *Bytes;
    // A zero here means that no character quotes, so quotation marks are plain text.
    char Quote;
    QStringList Expected;
};

// An empty field yields no token of its own: "a,,b" shows it as two separators in a row. The
// breaks \n, \r and \r\n each give one token 13, while a break inside quotes stays part of the
// value. A doubled quote inside a quoted value reads as one.
TEST(CsvLexer, TokensOfBytes)
{
    const TLexerCase Cases[] = {
        {"a,\"b,c\"\r\n", '"', {"1000:a", "44:,", "1001:b,c", "13:"}},
        {"'it''s',x", '\'', {"1001:it's", "44:,", "1000:x"}},
        {"\"say \"\"hi\"\"\"", '"', {"1001:say \"hi\""}},
        {"a,,b", '"', {"1000:a", "44:,", "44:,", "1000:b"}},
        {"a\nb\rc\r\nd", '"', {"1000:a", "13:", "1000:b", "13:", "1000:c", "13:", "1000:d"}},
        {"\"two\r\nlines\"", '"', {"1001:two\r\nlines"}},
        {"x\"y", 0, {"1000:x\"y"}},
    };
    for (const TLexerCase &Case : Cases)
        EXPECT_EQ(Tokens(Case.Bytes, Case.Quote), Case.Expected) << Case.Bytes;
}

// A quote opens a quoted value only as its first character: after blanks
// that are no separators it is text, and the reader notes such values.
TEST(CsvLexer, QuotesAfterLeadingBlanksAreTextAndNoted)
{
    const struct
    {
        const char *Bytes;
        char Quote;
        const char *Separators;
        QStringList Expected;
        // Noted counts the values concerned, and FirstLine is the line of the first one, counted
        // from 1, or 0 when there is none. In the third case both values stand behind the first
        // break, which gives 2 and 2.
        int Noted, FirstLine;
    } Cases[] = {
        {"\"Jones\", \"Rome\"", '"', ",", {"1001:Jones", "44:,", "1000: \"Rome\""}, 1, 1},
        {"a,\t 'x'", '\'', ",", {"1000:a", "44:,", "1000:\t 'x'"}, 1, 1},
        {"a\r\n  \"b\",  \"c\"",
         '"',
         ",",
         {"1000:a", "13:", "1000:  \"b\"", "44:,", "1000:  \"c\""},
         2,
         2},
        {"a, \"Rome\"", '"', ", ", {"1000:a", "44:,", "32:,", "1001:Rome"}, 0, 0},
        {"\" a\"", '"', ",", {"1001: a"}, 0, 0},
        {"a \"b\"", '"', ",", {"1000:a \"b\""}, 0, 0},
        {" x \"y\"", '"', ",", {"1000: x \"y\""}, 0, 0},
        {"  ,", '"', ",", {"1000:  ", "44:,"}, 0, 0},
        {" \"x\"", 0, ",", {"1000: \"x\""}, 0, 0},
        {" 'x'", '"', ",", {"1000: 'x'"}, 0, 0},
    };
    for (const auto &Case : Cases) {
        // The cases go on after a failure, so each message has to name the bytes it belongs to.
        SCOPED_TRACE(Case.Bytes);
        TDovLexerFindings Found;
        EXPECT_EQ(Tokens(Case.Bytes, Case.Quote, QString::fromLatin1(Case.Separators), &Found),
                  Case.Expected);
        EXPECT_EQ(Found.QuotesAfterBlanks, Case.Noted);
        EXPECT_EQ(Found.FirstQuoteAfterBlanksLine, Case.FirstLine);
    }
}

TEST(CsvLexer, LineAndPositionOfTokens)
{
    QBuffer Buffer;
    Buffer.setData("ab,c\r\nde");
    Buffer.open(QIODevice::ReadOnly);
    TDovCSVLexer Lexer(&Buffer, 3);
    Lexer.Reset();
    QList<std::pair<int, qint64>> Seen;
    while (Lexer.NextToken() != 0)
        Seen.append({Lexer.Line(), Lexer.Position()});
    const QList<std::pair<int, qint64>> Expected = {{0, 0}, {0, 2}, {0, 3}, {0, 4}, {1, 6}};
    EXPECT_EQ(Seen, Expected);
}

// A general column keeps what reads as a number bare and quotes the rest, whereas a text column
// quotes even 42. An apostrophe inside a quoted value is doubled. Numeric and date columns refuse
// text that does not fit their type, such as the 32nd of January.
TEST(CsvValueFormat, ConvertsByColumnType)
{
    TCsvValueFormat Format;
    // These describe the text being read: "3,25" in a numeric column becomes 3.25. In a general
    // column 12.5 counts as a number with its point all the same.
    Format.SourceDecimalSeparator = u',';
    Format.SourceDateSeparator = u'.';
    // The "/" comes out as "-" in the dates expected below, and DateConvert then takes the
    // finished date at its %s. For 02.01.2024 the column type decides the order: as month, day,
    // year it is 2024-02-01.
    Format.DateFormat = QStringLiteral("yyyy/mm/dd");
    Format.DateConvert = QStringLiteral("CAST ('%s' as DATE)");
    struct
    {
        QString Value;
        int Type;
        bool Ok;
        QString Sql;
    } const Cases[] = {
        {"12.5", ctGeneral, true, "12.5"},
        {"-3e2", ctGeneral, true, "-3e2"},
        {"O'Neil", ctGeneral, true, "'O''Neil'"},
        {"12 apples", ctGeneral, true, "'12 apples'"},
        {"42", ctText, true, "'42'"},
        {"3,25", ctNumeric, true, "3.25"},
        {"abc", ctNumeric, false, ""},
        {"31.12.2024", ctDateDMY, true, "CAST ('2024-12-31' as DATE)"},
        {"2024.02.01", ctDateYMD, true, "CAST ('2024-02-01' as DATE)"},
        {"02.01.2024", ctDateMDY, true, "CAST ('2024-02-01' as DATE)"},
        {"32.01.2024", ctDateDMY, false, ""},
    };
    for (const auto &Case : Cases) {
        QString Sql;
        EXPECT_EQ(Format.Convert(Case.Value, Case.Type, Sql), Case.Ok) << Case.Value.toStdString();
        // After a refused conversion the content of Sql is not part of what is checked.
        if (Case.Ok) {
            EXPECT_EQ(Sql, Case.Sql) << Case.Value.toStdString();
        }
        // Test has to give the same verdict as Convert for the same value and type.
        EXPECT_EQ(Format.Test(Case.Value, Case.Type), Case.Ok) << Case.Value.toStdString();
    }
}

// Writes a file into a temporary folder, describes its import and returns the generated script as
// text. Folder and log are new for each test, so no messages carry over from another one.
class CsvScript : public ::testing::Test
{
protected:
    // Uses one file name throughout, so a second call in a test replaces the first file. The file
    // is closed on return, which puts its bytes in place before the import opens it.
    QString WriteFile(const QByteArray &Bytes)
    {
        const QString Name = Dir.filePath(QStringLiteral("people.csv"));
        QFile File(Name);
        EXPECT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Bytes);
        return Name;
    }
    // Columns describe the file's values by position; Fields describe the table and say through a
    // template such as UPPER([NAME]) what goes into each field. The flag set for ID becomes NOT
    // NULL, and the 40 becomes VARCHAR(40).
    TCsvScriptOptions PeopleOptions(const QByteArray &Bytes)
    {
        TCsvScriptOptions Options;
        Options.FileName = WriteFile(Bytes);
        Options.TableName = QStringLiteral("PEOPLE");
        Options.Columns = {{"ID", ctNumeric}, {"NAME", ctText}};
        Options.Fields = {{"ID", "INTEGER", "", true, "[ID]", ""},
                          {"NAME", "VARCHAR", "40", false, "UPPER([NAME])", ""}};
        return Options;
    }
    // Works in memory. Result is filled when a test asks for the counts, and messages go to the
    // fixture's Log.
    QString Generate(const TCsvScriptOptions &Options, TCsvScriptResult *Result = nullptr,
                     const QString &Engine = QStringLiteral("SQLite"))
    {
        QBuffer Out;
        Out.open(QIODevice::WriteOnly);
        const TCsvScriptResult Run = GenerateCsvScript(Options, *Profile(Engine), &Out, &Log);
        if (Result)
            *Result = Run;
        return QString::fromUtf8(Out.data());
    }
    QTemporaryDir Dir;
    TDovLog Log;
};

// With the interval left at its default, one transaction holds all rows, and CREATE TABLE stands
// before its BEGIN. The numeric 1 goes in bare, while the text Ann is quoted inside the template's
// UPPER.
TEST_F(CsvScript, CommitAtTheEndOnly)
{
    const QString Script = Generate(PeopleOptions("ID,NAME\r\n1,Ann\r\n2,Bob\r\n"));
    EXPECT_EQ(Script, "CREATE TABLE \"PEOPLE\"(\n"
                      "  \"ID\" INTEGER NOT NULL,\n"
                      "  \"NAME\" VARCHAR(40)\n"
                      ");\n"
                      "BEGIN;\n"
                      "INSERT INTO \"PEOPLE\"(\"ID\", \"NAME\") VALUES (1, UPPER('Ann'));\n"
                      "INSERT INTO \"PEOPLE\"(\"ID\", \"NAME\") VALUES (2, UPPER('Bob'));\n"
                      "COMMIT;\n");
}

// The COMMIT after the last row also ends the script: no empty transaction follows it.
TEST_F(CsvScript, CommitAfterEveryRow)
{
    TCsvScriptOptions Options = PeopleOptions("ID,NAME\r\n1,Ann\r\n2,Bob\r\n");
    Options.CommitAfter = 1;
    Options.NewTable = false;
    EXPECT_EQ(Generate(Options),
              "BEGIN;\n"
              "INSERT INTO \"PEOPLE\"(\"ID\", \"NAME\") VALUES (1, UPPER('Ann'));\n"
              "COMMIT;\n"
              "BEGIN;\n"
              "INSERT INTO \"PEOPLE\"(\"ID\", \"NAME\") VALUES (2, UPPER('Bob'));\n"
              "COMMIT;\n");
}

// Firebird's client holds a transaction all along: COMMIT alone ends it,
// also when no row came.
TEST_F(CsvScript, NoBeginWhereTheClientHoldsTheTransaction)
{
    TCsvScriptOptions Options = PeopleOptions("ID,NAME\r\n1,Ann\r\n2,Bob\r\n3,Cy\r\n");
    // Three rows at an interval of 2 give a COMMIT after the second row and a closing one for the
    // third.
    Options.CommitAfter = 2;
    Options.NewTable = false;
    EXPECT_EQ(Generate(Options, nullptr, QStringLiteral("Firebird")),
              "INSERT INTO \"PEOPLE\"(\"ID\", \"NAME\") VALUES (1, UPPER('Ann'));\n"
              "INSERT INTO \"PEOPLE\"(\"ID\", \"NAME\") VALUES (2, UPPER('Bob'));\n"
              "COMMIT;\n"
              "INSERT INTO \"PEOPLE\"(\"ID\", \"NAME\") VALUES (3, UPPER('Cy'));\n"
              "COMMIT;\n");
    Options = PeopleOptions("ID,NAME\r\n");
    Options.NewTable = false;
    EXPECT_EQ(Generate(Options, nullptr, QStringLiteral("Firebird")), "COMMIT;\n");
    // With the same empty file SQLite gets no text at all, since no row came that would open a
    // transaction.
    EXPECT_EQ(Generate(Options), "");
}

// The last line counts as a row without a break behind it, and with HasNames off the first line is
// data too, which makes two rows.
TEST_F(CsvScript, LastLineWithoutBreakAndFirstRowAsData)
{
    TCsvScriptOptions Options = PeopleOptions("1,Ann\n2,Bob");
    Options.NewTable = false;
    Options.Read.HasNames = false;
    TCsvScriptResult Result;
    const QString Script = Generate(Options, &Result);
    EXPECT_EQ(Result.Rows, 2);
    EXPECT_TRUE(Script.contains("VALUES (1, UPPER('Ann'))")) << Script.toStdString();
    EXPECT_TRUE(Script.contains("VALUES (2, UPPER('Bob'))")) << Script.toStdString();
}

// A value that does not convert and an empty field both become NULL, but just the first counts as
// an error: "x1" is the one error here, the empty ID and the empty NAME are none. The NULL goes
// through the template like a value, hence UPPER(NULL).
TEST_F(CsvScript, FailedConversionsAndEmptyFieldsBecomeNull)
{
    TCsvScriptOptions Options = PeopleOptions("ID,NAME\r\nx1,Ann\r\n,Bob\r\n3,\r\n");
    Options.NewTable = false;
    TCsvScriptResult Result;
    const QString Script = Generate(Options, &Result);
    EXPECT_EQ(Result.Errors, 1);
    EXPECT_TRUE(Script.contains("VALUES (NULL, UPPER('Ann'))")) << Script.toStdString();
    EXPECT_TRUE(Script.contains("VALUES (NULL, UPPER('Bob'))")) << Script.toStdString();
    EXPECT_TRUE(Script.contains("VALUES (3, UPPER(NULL))")) << Script.toStdString();
    // Rows count from 1 with the line of names included, and columns from 0, so "x1" in the first
    // data line is at row 2, col 0.
    EXPECT_TRUE(Log.Lines()->Text().contains("Data import error at row: 2, col: 0"));
}

// The steps build on each other, each putting right or adding to the one before. Errors are
// thrown, while warnings come back as a list and do not stop the import.
TEST_F(CsvScript, MappingAndNamesAreChecked)
{
    TCsvScriptOptions Options = PeopleOptions("ID,NAME\r\n1,Ann\r\n");
    // A name of blanks alone counts as empty.
    Options.TableName = QStringLiteral("  ");
    EXPECT_EQ(ErrorOf([&] { CheckCsvMapping(Options); }), "Table name cannot be empty.");
    Options.TableName = QStringLiteral("PEOPLE");
    Options.Fields[1].Name = QString();
    EXPECT_EQ(ErrorOf([&] { CheckCsvMapping(Options); }), "Field name cannot be empty.");
    Options.Fields[1].Name = QStringLiteral("NAME");
    // ID is marked as required, so leaving it without a source brings a warning as long as another
    // field still has one.
    Options.Fields[0].Source.clear();
    EXPECT_EQ(CheckCsvMapping(Options), QStringList{"Warning! Field \"ID\" must have a value."});
    Options.Fields[1].Source.clear();
    EXPECT_EQ(ErrorOf([&] { CheckCsvMapping(Options); }), "No fields are specified for import.");
    // Starts afresh, because the steps above cleared the sources of both fields.
    Options = PeopleOptions("ID,NAME\r\n1,Ann\r\n");
    Options.TableName = QStringLiteral("PEOPLE'); DROP TABLE X; --");
    // The generator checks the table name itself, without a call of CheckCsvMapping before it.
    EXPECT_EQ(ErrorOf([&] { Generate(Options); }),
              "Name PEOPLE'); DROP TABLE X; -- contains illegal characters.");
}

// A bracketed name in a Source stands for the first column of that name
// without regard to case (Unicode case folding, one character at a time);
// other names lose their brackets and all other text stays.
TEST_F(CsvScript, SourceTemplatesFindTheFirstColumnOfTheirName)
{
    // In "[[Name]]" the name runs from the first "[" to the first "]" and is "[Name", which no
    // column has. It loses its own pair of brackets, and the last "]" stays as text, which gives
    // "[Name]". Blanks count as part of a name, so "[ Name ]" finds nothing either.
    const struct
    {
        QString Source;
        QString Sql;
    } Cases[] = {
        {"[name]", "'n1'"},
        {"[NAME]", "'n1'"},
        {"[\u00e4rger]", "'ae'"},
        {"[\u00c4RGER]", "'ae'"},
        {"[]", "'e'"},
        {"[k]", "'k'"},
        {"[\u212a]", "'k'"}, // the Kelvin sign folds to k
        {"[nope]", "nope"},
        {"f([Name], [nope])", "f('n1', nope)"},
        {"a[b", "a[b"},
        {"[[Name]]", "[Name]"},
        {"x]y", "x]y"},
        {"[ Name ]", " Name "},
        {"[Name][K]", "'n1''k'"},
    };
    TCsvScriptOptions Options;
    Options.FileName = WriteFile("a,b,c,d,e\r\nn1,n2,ae,e,k\r\n");
    Options.TableName = QStringLiteral("T");
    Options.NewTable = false;
    // Names are looked up here and not in the file's first line. Name and NAME differ only in
    // case, so both spellings must give n1 and never n2; the fourth column has an empty name,
    // which "[]" finds.
    Options.Columns = {
        {"Name", ctText}, {"NAME", ctText}, {"\u00c4rger", ctText}, {"", ctText}, {"K", ctText}};
    QStringList Names, Values;
    for (const auto &Case : Cases) {
        // Each case becomes a field of its own, F1, F2 and so on, so a single INSERT shows all
        // templates at once.
        const QString Name = QStringLiteral("F%1").arg(Options.Fields.size() + 1);
        Options.Fields.append({Name, "", "", false, Case.Source, ""});
        Names.append(u'"' + Name + u'"');
        Values.append(Case.Sql);
    }
    EXPECT_EQ(Generate(Options), "BEGIN;\nINSERT INTO \"T\"(" + Names.join(", ") + ") VALUES (" +
                                     Values.join(", ") + ");\nCOMMIT;\n");
}

// The third value has no column to belong to. Unlike a failed conversion, which becomes NULL, this
// ends the run with an error; col 2 is the third value, counted from 0.
TEST_F(CsvScript, ValueBeyondTheColumnsStopsTheRun)
{
    const TCsvScriptOptions Options = PeopleOptions("ID,NAME\r\n1,Ann,extra\r\n");
    EXPECT_EQ(ErrorOf([&] { Generate(Options); }), "Data import error at row: 2, col: 2");
}

TEST_F(CsvScript, PreviewReadsNamesAndRows)
{
    TCsvReadOptions Read;
    Read.Separators = QStringLiteral(";");
    const QString File = WriteFile("a;b\n1;2\n3;4\n5;6");
    // The limit of 2 counts data rows: the names come on top as the first entry, and the row 5;6
    // is left out.
    TCsvPreview Preview = ReadCsvPreview(File, Read, 2);
    EXPECT_EQ(Preview.Columns, 2);
    EXPECT_EQ(Preview.Rows, (QList<QStringList>{{"a", "b"}, {"1", "2"}, {"3", "4"}}));
    Read.HasNames = false;
    Preview = ReadCsvPreview(File, Read);
    // Without names in the file the preview makes up its first entry, so the four lines of the
    // file give five.
    EXPECT_EQ(Preview.Rows.first(), (QStringList{"Field1", "Field2"}));
    EXPECT_EQ(Preview.Rows.size(), 5);
}

// Rows of the file, one "|"-joined line each, as sqlite3 lists them.
TEST_F(CsvScript, Sqlite3RunsTheScriptIntoTheSameRows)
{
    QByteArray Csv = "ID,NAME,PRICE,NOTE\r\n";
    QStringList Expected;
    for (int I = 1; I <= 2000; ++I) {
        // The name holds a quotation mark, a comma and an apostrophe: the first two matter to the
        // reader of the file, the last to the SQL literal.
        const QString Name = QStringLiteral("name \"%1\", O'Hara").arg(I);
        // Every seventh note has a line break inside its quotes, so lines of the file and rows of
        // the table do not match in number.
        const QString Note = I % 7 == 0 ? QStringLiteral("line one\nline two") : "plain";
        Csv += QStringLiteral("%1,\"%2\",%3.25,\"%4\"\r\n")
                   .arg(I)
                   .arg(QString(Name).replace("\"", "\"\""))
                   .arg(I)
                   .arg(Note)
                   .toUtf8();
        // Uses the name as it is, without the doubled quotes that the file needs. Row 1 reads
        // 1|name "1", O'Hara|1.25|plain.
        Expected.append(QStringLiteral("%1|%2|%3.25|%4").arg(I).arg(Name).arg(I).arg(Note));
    }
    TCsvScriptOptions Options;
    Options.FileName = WriteFile(Csv);
    Options.TableName = QStringLiteral("ITEMS");
    Options.Columns = {
        {"ID", ctNumeric}, {"NAME", ctText}, {"PRICE", ctNumeric}, {"NOTE", ctGeneral}};
    Options.Fields = {{"ID", "INTEGER", "", true, "[ID]", ""},
                      {"NAME", "VARCHAR", "80", false, "[NAME]", ""},
                      {"PRICE", "DOUBLE", "", false, "[PRICE]", ""},
                      {"NOTE", "TEXT", "", false, "[NOTE]", ""}};
    const QString ScriptFile = Dir.filePath(QStringLiteral("items.sql"));
    {
        // The block closes the file at its end, so the whole script is on disk before sqlite3
        // reads it.
        QFile Out(ScriptFile);
        ASSERT_TRUE(Out.open(QIODevice::WriteOnly));
        const TCsvScriptResult Result = GenerateCsvScript(Options, *Profile(), &Out, &Log);
        EXPECT_EQ(Result.Rows, 2000);
        EXPECT_EQ(Result.Errors, 0);
    }
    QProcess Sqlite;
    Sqlite.setStandardInputFile(ScriptFile);
    // With -bail sqlite3 stops at the first failing statement and returns an error code, so an
    // exit code of 0 means that the whole script ran.
    Sqlite.start(QStringLiteral("sqlite3"),
                 {QStringLiteral("-bail"), Dir.filePath(QStringLiteral("items.db"))});
    ASSERT_TRUE(Sqlite.waitForFinished(60000));
    ASSERT_EQ(Sqlite.exitCode(), 0) << Sqlite.readAllStandardError().toStdString();
    QProcess Query;
    // A second process reads the database file, so it sees just what the script committed.
    Query.start(QStringLiteral("sqlite3"),
                {Dir.filePath(QStringLiteral("items.db")),
                 QStringLiteral("SELECT ID, NAME, PRICE, NOTE FROM ITEMS ORDER BY ID")});
    ASSERT_TRUE(Query.waitForFinished(60000));
    const QString Listed = QString::fromUtf8(Query.readAllStandardOutput());
    // The order by ID is the order in which Expected was filled. A note with a break takes two
    // lines in both texts, which is why they are compared whole and not line by line.
    EXPECT_EQ(Listed, Expected.join(u'\n') + u'\n');
}

} // namespace
