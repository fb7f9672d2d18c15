/*
 * Runs the SQL lexer over short scripts and compares what it gives with tables of expected tokens,
 * statements, positions and errors. Two helpers do the reading: one calls NextToken until tkEnd,
 * the other NextStatement until it returns false. The text comes from a string or from a stream
 * with a tiny buffer, whose refills must not change a result. Settings such as the delimiter,
 * comment markers, literal prefixes and PostgreSQL readings belong to one lexer and are set before
 * its first read, though directives and SET TERM lines in the script change some of them on the
 * way. Saved states must bring position and settings back together.
 */
#include "sql/sqllexer.h"

#include "rtl/text/exceptions.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QStringList>

#include <ostream>
#include <utility>
#include <vector>

namespace {

using Token = std::pair<int, QString>;
using Tokens = std::vector<Token>;

// The kinds get short names for the tables below. A character that is a token by itself, such as
// "," or "(", has its own character code as its kind and so needs no constant.
constexpr int Word = TSQLLexer::tkWord;
// Quoted names and words with a "." in them: "t.*", "a." and even "1.5" are of this kind, while a
// bare "a" is a Word.
constexpr int Name = TSQLLexer::tkName;
constexpr int String = TSQLLexer::tkString;
constexpr int Comment = TSQLLexer::tkComment;
// Which text has this kind depends on the delimiter in force: with "," as the delimiter, "a;b,c"
// gives ";" as a plain character and "," as Delim.
constexpr int Delim = TSQLLexer::tkDelimiter;
// Its text is empty. The line break that ends a "--" comment gives no such token: "-- note\nx"
// goes from the comment straight to x.
constexpr int Eol = TSQLLexer::tkEndOfLine;

// Every token up to the end of input (not included); a runaway lexer fails.
Tokens ReadTokens(TSQLLexer &Lexer)
{
    Tokens result;
    // The guard turns an endless loop into a failure. The longest input read this way, in
    // TextsThatDifferInOneCharacterKeepTheirOwn, has 1,380 tokens, well below it; a longer one
    // would need a higher limit.
    for (int guard = 0; guard < 10000; ++guard) {
        const int kind = Lexer.NextToken();
        if (kind == TSQLLexer::tkEnd)
            return result;
        result.emplace_back(kind, Lexer.TokenText());
    }
    // ADD_FAILURE marks the test as failed but does not leave the function, so the caller still
    // gets the tokens read so far.
    ADD_FAILURE() << "the lexer does not reach the end of input";
    return result;
}

// Every statement up to the end; a runaway lexer fails.
QStringList ReadStatements(TSQLLexer &Lexer)
{
    QStringList result;
    QString text;
    for (int guard = 0; guard < 10000; ++guard) {
        // The end shows in the return value alone. An empty text is no sign of it, since "SELECT
        // 1;;SELECT 2" has an empty statement in the middle.
        if (!Lexer.NextStatement(text))
            return result;
        result.append(text);
    }
    ADD_FAILURE() << "the lexer does not reach the end of input";
    return result;
}

// An empty Delimiter leaves the lexer at ";". Note the order: CreateFromString takes the markers
// before the delimiter, the reverse of this function.
QStringList Statements(const QString &Script, const QString &Delimiter = {},
                       const QString &Markers = {})
{
    auto lexer = TSQLLexer::CreateFromString(Script, Markers, Delimiter);
    return ReadStatements(*lexer);
}

// A lexer over a stream of its own with a small buffer, so that refills fall
// inside tokens and line ends.
struct StreamLexer
{
    // BufferSize sets how soon a refill comes. CharSize is the number of bytes in a character
    // unit: the tests pass UTF-8 with 1 and UTF-16 with 2.
    explicit StreamLexer(const QByteArray &Data, int BufferSize, int CharSize = 1,
                         const QString &Delimiter = {})
    {
        // The data must be set before the buffer is opened, because QBuffer ignores setData while
        // it is open.
        Buffer.setData(Data);
        Buffer.open(QIODevice::ReadOnly);
        Lexer = std::make_unique<TSQLLexer>(&Buffer, QString(), Delimiter, CharSize, BufferSize);
    }
    // Declared before Lexer, and so destroyed after it: the lexer is given a pointer to this
    // buffer.
    QBuffer Buffer;
    std::unique_ptr<TSQLLexer> Lexer;
};

// One input with the delimiter in force and the tokens it must give, the end token left out.
struct TokenCase
{
    const char *Input;
    const char *Delimiter;
    Tokens Expected;
};

TEST(SQLLexerTokens, KindsAndTexts)
{
    // A delimiter of signs is split off the end of a word, as in "END^", but "a^b" under ";" stays
    // whole and "^^" is not two "^". A delimiter made of letters must be a whole word in either
    // case, and the token has the delimiter's own spelling: "go" comes back as "GO". The
    // characters "-" and "/", which can start a comment, also start a new word, so "a-b" gives "a"
    // and "-b" while "a+b*c<>@d" stays one word. Line ends inside strings and comments come back
    // as a single "\r".
    const std::vector<TokenCase> cases = {
        {"SELECT a, b FROM t;",
         ";",
         {{Word, "SELECT"},
          {Word, "a"},
          {',', ","},
          {Word, "b"},
          {Word, "FROM"},
          {Word, "t"},
          {Delim, ";"}}},
        {"a;b", ";", {{Word, "a"}, {Delim, ";"}, {Word, "b"}}},
        {"a;b,c", ",", {{Word, "a"}, {';', ";"}, {Word, "b"}, {Delim, ","}, {Word, "c"}}},
        {"END^", "^", {{Word, "END"}, {Delim, "^"}}},
        {"END!!", "!!", {{Word, "END"}, {Delim, "!!"}}},
        {"a^b", ";", {{Word, "a^b"}}},
        {"^^ x", "^", {{Word, "^^"}, {Word, "x"}}},
        {"select 1 go", "GO", {{Word, "select"}, {Word, "1"}, {Delim, "GO"}}},
        {"XGO", "GO", {{Word, "XGO"}}},
        {"(x = 1)", "=", {{'(', "("}, {Word, "x"}, {Delim, "="}, {Word, "1"}, {')', ")"}}},
        {R"("a""b")", ";", {{Name, R"("a""b")"}}},
        {"[a]]", ";", {{Name, "[a]"}, {']', "]"}}},
        {"[a b] `c``d`", ";", {{Name, "[a b]"}, {Name, "`c``d`"}}},
        {"'it''s' 'x'", ";", {{String, "'it''s'"}, {String, "'x'"}}},
        {"#1# #abc", ";", {{String, "#1#"}, {String, "#abc"}}},
        {"schema.table.column", ";", {{Name, "schema.table.column"}}},
        {R"("s"."t".[c])", ";", {{Name, R"("s"."t".[c])"}}},
        {"t.* a..b", ";", {{Name, "t.*"}, {Name, "a..b"}}},
        {"a.(b)", ";", {{Name, "a."}, {'(', "("}, {Word, "b"}, {')', ")"}}},
        {"a.'b' c. d", ";", {{Name, "a."}, {String, "'b'"}, {Name, "c."}, {Word, "d"}}},
        {"1.5", ";", {{Name, "1.5"}}},
        {"a+b*c<>@d", ";", {{Word, "a+b*c<>@d"}}},
        {"-5 a-b", ";", {{Word, "-5"}, {Word, "a"}, {Word, "-b"}}},
        {"x/y", ";", {{Word, "x"}, {Word, "/y"}}},
        {"-- note\nx", ";", {{Comment, " note"}, {Word, "x"}}},
        {"/* a\nb */x//c", ";", {{Comment, " a\rb "}, {Word, "x"}, {Comment, "c"}}},
        {"/* open", ";", {{Comment, " open"}}},
        {"a\r\nb\n\rc", ";", {{Word, "a"}, {Eol, ""}, {Word, "b"}, {Eol, ""}, {Word, "c"}}},
        {"'a\r\nb'", ";", {{String, "'a\rb'"}}},
        {"Größe 'ü'", ";", {{Word, "Größe"}, {String, "'ü'"}}},
        {" \t\x01 x", ";", {{Word, "x"}}},
    };
    for (const TokenCase &Case : cases) {
        // The empty markers argument keeps the default comment markers, on which the comment cases
        // rely. Turning comments off takes SetCommentChars with an empty text.
        auto lexer = TSQLLexer::CreateFromString(QString::fromUtf8(Case.Input), {},
                                                 QString::fromUtf8(Case.Delimiter));
        EXPECT_EQ(ReadTokens(*lexer), Case.Expected) << Case.Input;
    }
}

TEST(SQLLexerTokens, LiteralPrefixesJoinTheirString)
{
    // A prefix joins only a quote that follows it directly, in either case: n'x''y' is one string,
    // but N 'z' gives a word and a string, and the N at the end of the input stays a word.
    auto lexer = TSQLLexer::CreateFromString("N'abc' n'x''y' N 'z' X'0A' N");
    lexer->SetLiteralPrefixes("N,X");
    EXPECT_EQ(ReadTokens(*lexer), (Tokens{{String, "N'abc'"},
                                          {String, "n'x''y'"},
                                          {Word, "N"},
                                          {String, "'z'"},
                                          {String, "X'0A'"},
                                          {Word, "N"}}));
    EXPECT_EQ(lexer->LiteralPrefixes(), QStringList({"N", "X"}));
}

TEST(SQLLexerTokens, StartsAndLines)
{
    auto lexer = TSQLLexer::CreateFromString("ab  'c'\n\nd.e\r\n f");
    struct Expect
    {
        int Kind;
        qint64 Start;
        int Line;
    };
    const std::vector<Expect> expected = {{Word, 0, 1}, {String, 4, 1}, {Eol, 7, 1},
                                          {Name, 9, 2}, {Eol, 12, 2},   {Word, 15, 3}};
    for (const Expect &e : expected) {
        // A wrong kind stops the test here, since the positions after it would belong to other
        // tokens.
        ASSERT_EQ(lexer->NextToken(), e.Kind);
        EXPECT_EQ(lexer->TokenStart(), e.Start);
        EXPECT_EQ(lexer->Line(), e.Line);
    }
    // The column is that of the next character to read: the blank is in column 1 and f in column
    // 2, so after f it is 3.
    EXPECT_EQ(lexer->Column(), 3);
    EXPECT_EQ(lexer->NextToken(), TSQLLexer::tkEnd);
    // The end token starts at the length of the text, and asking again gives the end once more.
    EXPECT_EQ(lexer->TokenStart(), 16);
    EXPECT_EQ(lexer->NextToken(), TSQLLexer::tkEnd);
}

TEST(SQLLexerTokens, LineEndsCountOnceForEachPair)
{
    struct Case
    {
        const char *Input;
        int Line;
    };
    const std::vector<Case> cases = {
        {"a\n\nb", 2},   {"a\r\n\r\nb", 3}, {"a\n\rb", 2},        {"a\r\rb", 2},
        {"a\n\n\nb", 3}, {"a\rb", 2},       {"-- x\n\nb", 2},     {"/*\n\n*/b", 2},
        {"'\n'\nb", 3},  {"a\r\n\nb", 3},   {"[x\r\n\r\ny]b", 3}, {"a\n \nb", 3},
    };
    for (const Case &c : cases) {
        // With a buffer of one byte the two halves of a pair come from different refills, so the
        // lexer has to remember the first half across a refill.
        for (const int bufferSize : {1, 2, 3, 1024}) {
            StreamLexer s(c.Input, bufferSize);
            Tokens all = ReadTokens(*s.Lexer);
            // back() on an empty vector is undefined, so the test has to stop before the next
            // line.
            ASSERT_FALSE(all.empty());
            EXPECT_EQ(all.back().second, "b") << c.Input;
            // Every input ends with b, so the line after the end has been read is still the line
            // of b.
            EXPECT_EQ(s.Lexer->Line(), c.Line) << c.Input << " buffer " << bufferSize;
        }
    }
}

TEST(SQLLexerTokens, UnterminatedQuotesRaiseWithThePosition)
{
    struct Case
    {
        const char *Input;
        int Line;
        int Column;
    };
    const std::vector<Case> cases = {
        {"x 'abc", 1, 7}, {"\"ab", 1, 4}, {"a\n[b\nc", 3, 2},
        {"`", 1, 2},      {"N'x", 1, 4},  {"a.\"b", 1, 5},
    };
    for (const Case &c : cases) {
        auto lexer = TSQLLexer::CreateFromString(c.Input);
        // Needed for "N'x", where the open quote belongs to a prefixed string; the other inputs do
        // not depend on it.
        lexer->SetLiteralPrefixes("N");
        try {
            ReadTokens(*lexer);
            // Reached only when the lexer accepted the open quote.
            ADD_FAILURE() << "no error for " << c.Input;
        } catch (const EDatabaseError &e) {
            EXPECT_EQ(e.Message(), SUnexpectedEndOfToken);
            EXPECT_EQ(lexer->Line(), c.Line) << c.Input;
            EXPECT_EQ(lexer->Column(), c.Column) << c.Input;
        }
        // Reading on after the error reaches the end and stays there.
        EXPECT_EQ(lexer->NextToken(), TSQLLexer::tkEnd);
        QString text;
        EXPECT_FALSE(lexer->NextStatement(text));
    }
}

TEST(SQLLexerComments, MarkersAreConfigurable)
{
    struct Case
    {
        const char *Markers;
        const char *Input;
        Tokens Expected;
    };
    const std::vector<Case> cases = {
        // A comment start character that begins no comment begins a word.
        {"#;(*,*)",
         "# x\n(* y *)z(a)",
         {{Comment, " x"}, {Comment, " y "}, {Word, "z"}, {Word, "(a"}, {')', ")"}}},
        {"{,};REM", "{a}REM b\nc", {{Comment, "a"}, {Comment, " b"}, {Word, "c"}}},
        {"REM", "RE x R", {{Word, "RE"}, {Word, "x"}, {Word, "R"}}},
        {"\"a;b\"", "a;bc a;d", {{Comment, "c a;d"}}},
        {" -- ; \"<!--,-->\" ;",
         "<!-- x --><y --z",
         {{Comment, " x "}, {Word, "<y"}, {Comment, "z"}}},
        {"--", "/* x */", {{Word, "/*"}, {Word, "x"}, {Word, "*/"}}},
        {"/*,*/", "/**/a/*/", {{Comment, ""}, {Word, "a"}, {Comment, "/"}}},
        {"---", "--- a\n-- b", {{Comment, " a"}, {Word, "--"}, {Word, "b"}}},
    };
    for (const Case &c : cases) {
        auto lexer = TSQLLexer::CreateFromString(QString::fromUtf8(c.Input));
        lexer->SetCommentChars(c.Markers);
        EXPECT_EQ(ReadTokens(*lexer), c.Expected) << c.Markers << " / " << c.Input;
    }
}

TEST(SQLLexerComments, DefaultAndEmptyMarkers)
{
    auto Default = TSQLLexer::CreateFromString("--a\n/*b*///c");
    EXPECT_EQ(Default->CommentChars(), TSQLLexer::DefaultCommentChars);
    EXPECT_EQ(ReadTokens(*Default), (Tokens{{Comment, "a"}, {Comment, "b"}, {Comment, "c"}}));

    auto none = TSQLLexer::CreateFromString("--a /*b*/");
    // Without markers "-" and "/" no longer start a word of their own, and both texts stay whole.
    none->SetCommentChars("");
    EXPECT_EQ(ReadTokens(*none), (Tokens{{Word, "--a"}, {Word, "/*b*/"}}));
}

TEST(SQLLexerStatements, SplitAtTheDelimiter)
{
    struct Case
    {
        const char *Script;
        const char *Delimiter;
        QStringList Expected;
    };
    // Comments and line ends before a statement are dropped, those inside it are kept, and blanks
    // before the delimiter are cut off. A line comment that begins with GO ends a statement too,
    // even while the delimiter is ";": "-- GO now" parts SELECT 1 from SELECT 2. An empty
    // statement is given only if something follows it, so "a;;" gives just "a" and ";" gives
    // nothing.
    const std::vector<Case> cases = {
        {"SELECT 1; SELECT 2;", "", {"SELECT 1", "SELECT 2"}},
        {"SELECT 1;\r\nSELECT 2\r\n", "", {"SELECT 1", "SELECT 2"}},
        {"SELECT 1;;SELECT 2", "", {"SELECT 1", "", "SELECT 2"}},
        {"\n\n  -- lead\n/* c */ SELECT /* inner */ 1 ;", "", {"SELECT /* inner */ 1"}},
        {"INSERT INTO t VALUES (';', 'a''b');", "", {"INSERT INTO t VALUES (';', 'a''b')"}},
        {"SELECT \"a;b\" FROM [c;d]; x", "", {"SELECT \"a;b\" FROM [c;d]", "x"}},
        {"SELECT 1 -- ; not here\n;", "", {"SELECT 1 -- ; not here"}},
        {"SELECT 1\nGO\nSELECT 2\ngo\n", "GO", {"SELECT 1", "SELECT 2"}},
        {"CREATE PROCEDURE p AS BEGIN x; y; END^ SELECT 1^",
         "^",
         {"CREATE PROCEDURE p AS BEGIN x; y; END", "SELECT 1"}},
        {"SELECT 1\n-- GO now\nSELECT 2;", "", {"SELECT 1", "SELECT 2"}},
        {"-- GO\nSELECT 2;", "", {"SELECT 2"}},
        {"", "", {}},
        {"  \n\n-- only a comment\n", "", {}},
        {";", "", {}},
        {"a;;", "", {"a"}},
        {"a;\n", "", {"a"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Statements(QString::fromUtf8(c.Script), c.Delimiter), c.Expected) << c.Script;
}

// Scripts written by hand split as the engines' own shells split them: a
// trigger body holds its ";" up to "; END;", and (with dollar quoting) a
// dollar-quoted PostgreSQL body is one string.
TEST(SQLLexerStatements, TriggerBodiesAndDollarQuotesHoldTheirDelimiters)
{
    struct Case
    {
        const char *Script;
        bool DollarQuoting;
        QStringList Expected;
    };
    // The END that closes a trigger must come after a ";". In the second case the "end;" of the
    // CASE follows a 2, so the body goes on to the "end;" after the raise call. An "end;" in a
    // string or a comment does not count, and outside CREATE TRIGGER the statements BEGIN and END
    // split as usual. A dollar quote closes only at its own tag: the "$$;" inside $body$ is text.
    const std::vector<Case> cases = {
        {"CREATE TRIGGER t AFTER INSERT ON a BEGIN\n  UPDATE b SET x = 1;\n  DELETE FROM c;\n"
         "END;\nSELECT 1;",
         false,
         {"CREATE TRIGGER t AFTER INSERT ON a BEGIN\n  UPDATE b SET x = 1;\n  DELETE FROM c;\nEND",
          "SELECT 1"}},
        {"create temp trigger t before delete on a when old.x > 0 begin select case when 1 then 2 "
         "end; select raise(abort, 'no'); end; select 2",
         false,
         {"create temp trigger t before delete on a when old.x > 0 begin select case when 1 then 2 "
          "end; select raise(abort, 'no'); end",
          "select 2"}},
        {"CREATE TRIGGER IF NOT EXISTS t AFTER UPDATE ON a FOR EACH ROW BEGIN\n"
         "  INSERT INTO log VALUES ('end;'); -- END;\nEND;",
         false,
         {"CREATE TRIGGER IF NOT EXISTS t AFTER UPDATE ON a FOR EACH ROW BEGIN\n"
          "  INSERT INTO log VALUES ('end;'); -- END;\nEND"}},
        // Without a BEGIN body a trigger ends at its first delimiter.
        {"CREATE TRIGGER t BEFORE INSERT ON a FOR EACH ROW EXECUTE FUNCTION f(); SELECT 1;",
         true,
         {"CREATE TRIGGER t BEFORE INSERT ON a FOR EACH ROW EXECUTE FUNCTION f()", "SELECT 1"}},
        {"CREATE TABLE begin_end (x INTEGER); BEGIN; END;",
         false,
         {"CREATE TABLE begin_end (x INTEGER)", "BEGIN", "END"}},
        {"CREATE FUNCTION f() RETURNS int AS $$ SELECT 1; $$ LANGUAGE sql; SELECT 2;",
         true,
         {"CREATE FUNCTION f() RETURNS int AS $$ SELECT 1; $$ LANGUAGE sql", "SELECT 2"}},
        {"CREATE FUNCTION g() RETURNS trigger AS $body$\nBEGIN\n  x := '$$;';\n  RETURN NEW;\n"
         "END;\n$body$ LANGUAGE plpgsql;\nDO $$BEGIN PERFORM 1; END$$;",
         true,
         {"CREATE FUNCTION g() RETURNS trigger AS $body$\nBEGIN\n  x := '$$;';\n  RETURN NEW;\n"
          "END;\n$body$ LANGUAGE plpgsql",
          "DO $$BEGIN PERFORM 1; END$$"}},
        // Positional parameters and names with "$" are no dollar quotes.
        {"PREPARE p AS SELECT $1; SELECT RDB$RELATION_NAME FROM RDB$RELATIONS;",
         true,
         {"PREPARE p AS SELECT $1", "SELECT RDB$RELATION_NAME FROM RDB$RELATIONS"}},
        // Without dollar quoting the body's ";" ends the statement.
        {"SELECT $$a;b$$;", false, {"SELECT $$a", "b$$"}},
    };
    for (const Case &c : cases) {
        auto lexer = TSQLLexer::CreateFromString(QString::fromUtf8(c.Script));
        // Set before the first read, because it decides whether a "$$" opens a string that hides
        // the delimiters in it.
        lexer->SetDollarQuoting(c.DollarQuoting);
        EXPECT_EQ(ReadStatements(*lexer), c.Expected) << c.Script;
    }
}

// Read as PostgreSQL reads them (E'' strings with backslash escapes, nested
// block comments, dollar quotes), scripts split where the server ends its
// statements, whatever the quotes, comments and line ends hide; without
// those readings an engine's own rules hold.
TEST(SQLLexerStatements, PostgreSQLReadingSplitsWhereTheServerDoes)
{
    struct Case
    {
        const char *Script;
        // Switches dollar quotes, backslash escapes and nested comments on or off together.
        bool PostgreSQL;
        QStringList Expected;
    };
    const std::vector<Case> cases = {
        {"SELECT E'\\''; DROP TABLE t; SELECT 'x'",
         true,
         {"SELECT E'\\''", "DROP TABLE t", "SELECT 'x'"}},
        {"select e'a\\\\'; select 2", true, {"select e'a\\\\'", "select 2"}},
        {"SELECT E'it''s\\n;'; SELECT 2", true, {"SELECT E'it''s\\n;'", "SELECT 2"}},
        // Only the word E makes such a string.
        {"SELECT CASE WHEN a THEN 1 ELSE'\\' END; SELECT 2",
         true,
         {"SELECT CASE WHEN a THEN 1 ELSE'\\' END", "SELECT 2"}},
        {"SELECT 'a\\'; SELECT 2", true, {"SELECT 'a\\'", "SELECT 2"}},
        {"SELECT U&'\\0027;'; SELECT U&\"a;\\0027\"",
         true,
         {"SELECT U&'\\0027;'", "SELECT U&\"a;\\0027\""}},
        // A "--" comment ends at a CR, at an LF or at both.
        {"SELECT 1 -- x\r; SELECT 2", true, {"SELECT 1 -- x", "SELECT 2"}},
        {"SELECT 1 -- x\r\n; SELECT 2", true, {"SELECT 1 -- x", "SELECT 2"}},
        {"SELECT 1 /* a /* b */ ; */; SELECT 2", true, {"SELECT 1 /* a /* b */ ; */", "SELECT 2"}},
        {"SELECT 1 /* a /* b */ ' */ ; SELECT 2; -- '",
         true,
         {"SELECT 1 /* a /* b */ ' */", "SELECT 2"}},
        {"SELECT 1 /*/ ; */; SELECT 2", true, {"SELECT 1 /*/ ; */", "SELECT 2"}},
        {"SELECT $q$ -- ; $q$; SELECT $$ /* $$; SELECT 3 -- */",
         true,
         {"SELECT $q$ -- ; $q$", "SELECT $$ /* $$", "SELECT 3 -- */"}},
        {"SELECT 1 AS \"a;b\"; SELECT 2", true, {"SELECT 1 AS \"a;b\"", "SELECT 2"}},
        // Other engines nest no comments and escape nothing.
        {"SELECT 1 /* a /* b */ ; */; SELECT 2",
         false,
         {"SELECT 1 /* a /* b */", "*/", "SELECT 2"}},
    };
    for (const Case &c : cases) {
        // One function applies the settings to both lexers below, so that the string and the
        // stream are read by the same rules.
        const auto statements = [&c](TSQLLexer &Lexer) {
            Lexer.SetDollarQuoting(c.PostgreSQL);
            Lexer.SetEscapeStrings(c.PostgreSQL);
            Lexer.SetNestedComments(c.PostgreSQL);
            return ReadStatements(Lexer);
        };
        const QString script = QString::fromUtf8(c.Script);
        // The temporary lexer lives until the end of the whole expression, long enough for the
        // lambda to read it through a reference.
        EXPECT_EQ(statements(*TSQLLexer::CreateFromString(script)), c.Expected) << c.Script;
        // The same through a small buffer, refilled inside the tokens.
        StreamLexer stream(script.toUtf8(), 4);
        EXPECT_EQ(statements(*stream.Lexer), c.Expected) << c.Script;
    }
    // The escaped quote leaves the string open, so the rest of the script, with its ";", is
    // swallowed and the end comes inside the string.
    auto unclosed = TSQLLexer::CreateFromString(QStringLiteral("SELECT E'\\'; SELECT 2"));
    // Without this call '\' would be a closed string and nothing would raise.
    unclosed->SetEscapeStrings(true);
    QString text;
    EXPECT_THROW(unclosed->NextStatement(text), EDatabaseError);
}

TEST(SQLLexerStatements, UnterminatedDollarQuoteRaises)
{
    auto lexer = TSQLLexer::CreateFromString(QStringLiteral("SELECT $x$ never closed;"));
    // Without dollar quoting $x$ is ordinary text, and the ";" would end the statement normally.
    lexer->SetDollarQuoting(true);
    QString text;
    EXPECT_THROW(lexer->NextStatement(text), EDatabaseError);
}

TEST(SQLLexerStatements, EndStaysAtFalse)
{
    auto lexer = TSQLLexer::CreateFromString("SELECT 1;");
    QString text;
    ASSERT_TRUE(lexer->NextStatement(text));
    EXPECT_EQ(text, "SELECT 1");
    EXPECT_FALSE(lexer->NextStatement(text));
    // The text is emptied when there is no statement, so the one before is not left behind in the
    // caller's variable.
    EXPECT_TRUE(text.isEmpty());
    EXPECT_FALSE(lexer->NextStatement(text));
}

TEST(SQLLexerStatements, SetTermChangesTheDelimiter)
{
    // The SET TERM lines change the delimiter and are not given as statements. Each ends at the
    // delimiter still in force, which is why the second one is written with "^" last: "set term ;
    // ^".
    const QString script = "CREATE TABLE t (a INTEGER);\n"
                           "SET TERM ^ ;\n"
                           "CREATE TRIGGER tr FOR t AS BEGIN new.a = 1; END^\n"
                           "set term ; ^\n"
                           "SELECT 1 FROM t;\n";
    auto lexer = TSQLLexer::CreateFromString(script);
    // The phrase is empty by default, so the lexer has to be told which words introduce such a
    // line.
    lexer->SetSetTermPhrase("SET TERM");
    EXPECT_EQ(ReadStatements(*lexer),
              QStringList({"CREATE TABLE t (a INTEGER)",
                           "CREATE TRIGGER tr FOR t AS BEGIN new.a = 1; END", "SELECT 1 FROM t"}));
    EXPECT_EQ(lexer->Delimiter(), ";");
}

TEST(SQLLexerStatements, SetTermPhraseMatchesWholeWordsOnly)
{
    struct Case
    {
        const char *Script;
        QStringList Expected;
        // The delimiter that must be in force after the last statement has been read.
        const char *Delimiter;
    };
    // In the case with everything on one line, "SET TERM ^;" ends at the old ";", SELECT 1 ends at
    // "^", "SET TERM ;^" ends at that "^", and SELECT 2 ends at ";" again. The phrase counts only
    // at the start of a statement, after any comments, and only as whole words: "SET TERMINAL ^"
    // and "SELECT SET TERM ^" remain statements.
    const std::vector<Case> cases = {
        // Only partly matched: an ordinary statement.
        {"SET TERMINAL ^; x;", {"SET TERMINAL ^", "x"}, ";"},
        {"SET x; y;", {"SET x", "y"}, ";"},
        // Not at the start of a statement.
        {"SELECT SET TERM ^ ; x;", {"SELECT SET TERM ^", "x"}, ";"},
        // The statement ends at the present delimiter, as isql reads it: a
        // statement after it on the same line is read with the new one.
        {"SET TERM ^ ; SELECT 1 FROM RDB$DATABASE^", {"SELECT 1 FROM RDB$DATABASE"}, "^"},
        {"SET TERM !! ; more words\nx!!", {"more words\nx"}, "!!"},
        {"SET TERM ^;SELECT 1 FROM RDB$DATABASE^ SET TERM ;^ SELECT 2;",
         {"SELECT 1 FROM RDB$DATABASE", "SELECT 2"},
         ";"},
        // Line ends and comments before the present delimiter, and after it.
        {"SET TERM ^\n;\nx^", {"x"}, "^"},
        {"SET TERM ^ /* ; */ -- ;\n ; x^", {"x"}, "^"},
        {"SET  TERM ^ ; -- switch\nx^", {"x"}, "^"},
        {"/* c */ SET TERM ^ ;\nx^", {"x"}, "^"},
        // A directive named the terminator already: the line changes nothing.
        {"-- ## delimiter: ^;\nSET TERM ^ ;\nx;y^\nSET TERM ; ^\nz;", {"x;y", "z"}, ";"},
        // Phrase at the end of the input.
        {"SET TERM ^", {}, "^"},
        // The present delimiter right after the new one ends the line.
        {"SET TERM ^;\nx;y^\nSET TERM ;^\nz;", {"x;y", "z"}, ";"},
        // The terminator as written: "$$" is no quote without dollar quoting.
        {"SET TERM $$ ;\nx;y$$", {"x;y"}, "$$"},
    };
    for (const Case &c : cases) {
        auto lexer = TSQLLexer::CreateFromString(c.Script);
        // Given in lower case, so the match with the "SET TERM" of the scripts has to ignore case.
        // It ignores the number of blanks as well, as "SET  TERM" shows.
        lexer->SetSetTermPhrase("set term");
        EXPECT_EQ(ReadStatements(*lexer), c.Expected) << c.Script;
        EXPECT_EQ(lexer->Delimiter(), c.Delimiter) << c.Script;
    }
}

// Text between the new terminator and the present delimiter, which isql
// passes over without a word, raises a clear error; the new delimiter holds.
TEST(SQLLexerStatements, SetTermStatementsWithOtherTextRaise)
{
    // The new terminator is not followed by ";" on its line, so the SET TERM statement runs on to
    // the ";" after SELECT 1 and takes that text in.
    auto lexer = TSQLLexer::CreateFromString(
        "SET TERM ^\nSELECT 1 FROM RDB$DATABASE;\nSELECT 2 FROM RDB$DATABASE^");
    lexer->SetSetTermPhrase("SET TERM");
    QString text;
    try {
        lexer->NextStatement(text);
        ADD_FAILURE() << "no error";
    } catch (const EDatabaseError &error) {
        EXPECT_EQ(error.Message(), "SET TERM ^ followed by \"SELECT 1 FROM RDB$DATABASE\" before "
                                   "\";\": that text is not run; statements now end with \"^\"");
    }
    // The error comes once. Reading goes on behind the ";" with "^" already in force, so SELECT 2
    // is the next statement.
    EXPECT_EQ(ReadStatements(*lexer), QStringList({"SELECT 2 FROM RDB$DATABASE"}));
    EXPECT_EQ(lexer->Delimiter(), "^");
}

// A set-terminator line that names no terminator, or one that the lexer
// would never read as the end of a statement, raises a clear error once the
// line is passed over: the delimiter stays, and the statements after the
// line are all read.
TEST(SQLLexerStatements, SetTermLinesWithoutAUsableTerminatorRaise)
{
    struct Case
    {
        const char *Script;
        // Makes "$$" a quote and thereby unusable as a terminator. With it off "$$" is accepted,
        // as the last case of SetTermPhraseMatchesWholeWordsOnly shows.
        bool DollarQuoting;
        QString Error;
    };
    const QString without = "SET TERM without a new terminator: statements still end with \";\"";
    // The marker %1 stands here twice, and one call of arg replaces both.
    const QString unreadable = "SET TERM %1: a script reads %1 as a quoted text or a comment, "
                               "never as the end of a statement; statements still end with \";\"";
    // Only the line itself is passed over. A lone ' or an open \"^ must not run on as a quoted
    // text into the next lines, or CREATE PROCEDURE would be lost with it.
    const std::vector<Case> cases = {
        {"SET TERM\nCREATE PROCEDURE P AS BEGIN END;\nSELECT 1;", false, without},
        {"SET TERM -- switch\nCREATE PROCEDURE P AS BEGIN END;\nSELECT 1;", false,
         unreadable.arg("--")},
        {"set term 'x' ;\nCREATE PROCEDURE P AS BEGIN END;\nSELECT 1;", false,
         unreadable.arg("'x'")},
        {"SET TERM ' ;\nCREATE PROCEDURE P AS BEGIN END;\nSELECT 1;", false, unreadable.arg("'")},
        {"SET TERM \"^ ;\nCREATE PROCEDURE P AS BEGIN END;\nSELECT 1;", false,
         unreadable.arg("\"^")},
        {"SET TERM $$ ;\nCREATE PROCEDURE P AS BEGIN END;\nSELECT 1;", true, unreadable.arg("$$")},
    };
    for (const Case &c : cases) {
        auto lexer = TSQLLexer::CreateFromString(c.Script);
        lexer->SetSetTermPhrase("SET TERM");
        lexer->SetDollarQuoting(c.DollarQuoting);
        QString text;
        try {
            lexer->NextStatement(text);
            ADD_FAILURE() << "no error: " << c.Script;
        } catch (const EDatabaseError &error) {
            EXPECT_EQ(error.Message(), c.Error) << c.Script;
        }
        // The same lexer goes on after the error, and both statements still split at the old ";".
        EXPECT_EQ(ReadStatements(*lexer),
                  QStringList({"CREATE PROCEDURE P AS BEGIN END", "SELECT 1"}))
            << c.Script;
        EXPECT_EQ(lexer->Delimiter(), ";") << c.Script;
    }
}

TEST(SQLLexerDirectives, CommentDirectivesSetTheLexer)
{
    struct Case
    {
        const char *Script;
        QStringList Expected;
    };
    // A directive counts in a comment before a statement and takes effect from there on. Values
    // may be quoted, which lets the marker list "#;{,}" hold a ";". That list replaces the old
    // markers, so "--x" is then a statement of its own. The blanks in " GO " are trimmed, and the
    // delimiter "(" splits "x (y) z" into "x" and "y) z".
    const std::vector<Case> cases = {
        {"SELECT 1;\n-- ## delimiter: ^;\nSELECT 2; SELECT 3^", {"SELECT 1", "SELECT 2; SELECT 3"}},
        {"-- ## setterm: SET TERM;\nSET TERM !! ;\nx; y!!", {"x; y"}},
        {"-- ## TargetDB: X; Delimiter: \"^\";\na;b^\nc^", {"a;b", "c"}},
        {"-- ## Comments: \"#;{,}\";\n# c\n{ d }SELECT 1;--x", {"SELECT 1", "--x"}},
        {"/* ##DELIMITER : \" GO \" ; */ a; b GO c", {"a; b", "c"}},
        // Empty and odd delimiters: the statement runs to the end.
        {"-- ## delimiter: ;\na; b; c", {"a; b; c"}},
        {"-- ## delimiter: \"a b\";\na b; a b", {"a b; a b"}},
        {"-- ## delimiter: \"'\";\nx 'a' y", {"x 'a' y"}},
        {"-- ## delimiter: \"--\";\nx -- y\nz", {"x -- y\nz"}},
        {"-- ## delimiter: (;\nx (y) z", {"x", "y) z"}},
        // A directive inside a statement stays part of its text.
        {"a /* ## delimiter: ^; */ b; c^", {"a /* ## delimiter: ^; */ b; c"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Statements(QString::fromUtf8(c.Script)), c.Expected) << c.Script;
}

TEST(SQLLexerDirectives, UnknownNamesGoToTheEvent)
{
    auto lexer = TSQLLexer::CreateFromString(
        "-- ## TargetDB: Firebird; Delimiter: \"^\"; ASSERT: \"SELECT 1\";\nSELECT 1^");
    QStringList Received;
    // The handler gets the whole text of the directive comment, not the single item that the lexer
    // does not know.
    lexer->OnDirective = [&](TSQLLexer *Sender, const QString &Text) {
        EXPECT_EQ(Sender, lexer.get());
        Received.append(Text);
    };
    EXPECT_EQ(ReadStatements(*lexer), QStringList({"SELECT 1"}));
    const QString whole = "TargetDB: Firebird; Delimiter: \"^\"; ASSERT: \"SELECT 1\";";
    // Two names are unknown, TargetDB and ASSERT, so the same text arrives twice. The Delimiter
    // item between them is still applied, as the last check shows.
    EXPECT_EQ(Received, QStringList({whole, whole}));
    EXPECT_EQ(lexer->Delimiter(), "^");
}

TEST(SQLLexerDirectives, ItemsAreParsed)
{
    struct Case
    {
        const char *Directives;
        const char *Delimiter;
        const char *SetTerm;
        // How many items have a name the lexer does not know; each of them calls the event once.
        int Events;
    };
    // Text between a closing quote and the ";" is ignored, and so is text between a quoted name
    // and its colon. An unclosed quote takes the rest of the line. Blanks inside quotes are kept,
    // as in "SET  TERM" with two. In "a; b: c; ;" the items a and b raise the event, with or
    // without a colon, and the blank item does not.
    const std::vector<Case> cases = {
        {"delimiter: ^", "^", "", 0},
        {"  Delimiter:\"!!\"junk; setterm : \"SET  TERM\" ;", "!!", "SET  TERM", 0},
        {"\"delimiter\" x: $ ; y", "$", "", 1},
        {"delimiter: \"unclosed", "unclosed", "", 0},
        {"a; b: c; ;", ";", "", 2},
        {"", ";", "", 0},
    };
    for (const Case &c : cases) {
        // The directives are handed over directly, so the lexer needs no script. A fresh one for
        // each case starts with ";" and an empty phrase.
        auto lexer = TSQLLexer::CreateFromString("");
        int events = 0;
        lexer->OnDirective = [&](TSQLLexer *, const QString &) { ++events; };
        lexer->HandleDirectives(c.Directives);
        EXPECT_EQ(lexer->Delimiter(), c.Delimiter) << c.Directives;
        EXPECT_EQ(lexer->SetTermPhrase(), c.SetTerm) << c.Directives;
        EXPECT_EQ(events, c.Events) << c.Directives;
    }
}

TEST(SQLLexerState, SaveAndRestoreReadsTheSameAgain)
{
    const QByteArray script = "a \"b\"\n-- c\n x.y; SET TERM ^ ;\n'd' e^ f";
    for (const int bufferSize : {1, 3, 1024}) {
        StreamLexer s(script, bufferSize);
        TSQLLexer &lexer = *s.Lexer;
        lexer.NextToken();
        lexer.NextToken();
        // Taken after the second token, the quoted name. Reading on to the end then moves the
        // buffer far past this place, so with sizes 1 and 3 the restored lexer has to fetch the
        // bytes from the stream again.
        const TSQLLexerState state = lexer.SaveState();
        const Tokens first = ReadTokens(lexer);
        lexer.RestoreState(state);
        // The state holds the current token as well as the place: its kind, text, start and line
        // are back before anything new is read.
        EXPECT_EQ(lexer.TokenKind(), Name);
        EXPECT_EQ(lexer.TokenText(), "\"b\"");
        EXPECT_EQ(lexer.TokenStart(), 2);
        EXPECT_EQ(lexer.Line(), 1);
        EXPECT_EQ(ReadTokens(lexer), first);
    }
}

TEST(SQLLexerState, RestoreBringsBackDelimiterAndPhrase)
{
    // The first line sets the delimiter to "^", and the directive before z empties the phrase.
    // Both settings therefore differ at the end from those at the start, and the restore has
    // something to undo.
    auto lexer = TSQLLexer::CreateFromString("SET TERM ^ ;\nx;y^\n-- ## setterm: ;\nz^");
    lexer->SetSetTermPhrase("SET TERM");
    const TSQLLexerState start = lexer->SaveState();
    const QStringList all = ReadStatements(*lexer);
    EXPECT_EQ(all, QStringList({"x;y", "z"}));
    EXPECT_EQ(lexer->Delimiter(), "^");
    EXPECT_TRUE(lexer->SetTermPhrase().isEmpty());
    lexer->RestoreState(start);
    EXPECT_EQ(lexer->Delimiter(), ";");
    EXPECT_EQ(lexer->SetTermPhrase(), "SET TERM");
    // Reading again gives the same only if the delimiter is back at ";": the SET TERM line needs
    // it to end.
    EXPECT_EQ(ReadStatements(*lexer), all);
}

// Each saved state brings back the delimiter and set-terminator phrase it was
// saved with, whatever was set between and in whichever order the states are
// restored, and the token after it reads as it did.
TEST(SQLLexerState, EachStateBringsBackItsOwnDelimiterAndPhrase)
{
    // A saved state with the two settings it was taken under and the token that must follow it.
    struct Saved
    {
        QString Delimiter;
        QString Phrase;
        TSQLLexerState State;
        Token Next;
    };
    // State and Next are filled in by the loop below, after the settings of the entry have been
    // applied.
    std::vector<Saved> saved = {{";", "", {}, {}},
                                {"^", "SET TERM", {}, {}},
                                {"!!", "SET TERM", {}, {}},
                                {"^", "", {}, {}}};
    auto lexer = TSQLLexer::CreateFromString("a ; b ^ c !! d ^ e");
    for (Saved &s : saved) {
        lexer->SetDelimiter(s.Delimiter);
        lexer->SetSetTermPhrase(s.Phrase);
        s.State = lexer->SaveState();
        // A braced list is evaluated from left to right, so the token is read before its text is
        // fetched.
        s.Next = {lexer->NextToken(), lexer->TokenText()};
    }
    // The second state has "^" as its delimiter, so the ";" after a is a plain character. The
    // fourth has "^" too and meets the "^" after b, which is therefore a delimiter.
    EXPECT_EQ(saved[1].Next, (Token{';', ";"}));
    EXPECT_EQ(saved[3].Next, (Token{Delim, "^"}));
    // Each state is restored twice, backwards, forwards and right after itself, so none may depend
    // on the one restored before it.
    for (const size_t i : {3, 0, 2, 1, 1, 3, 0, 2}) {
        lexer->RestoreState(saved[i].State);
        EXPECT_EQ(lexer->Delimiter(), saved[i].Delimiter) << i;
        EXPECT_EQ(lexer->SetTermPhrase(), saved[i].Phrase) << i;
        EXPECT_EQ(Token(lexer->NextToken(), lexer->TokenText()), saved[i].Next) << i;
    }
}

TEST(SQLLexerState, TextAndPositions)
{
    auto lexer = TSQLLexer::CreateFromString("SELECT\r\n x");
    // The position starts at 1 although the offsets of GetText start at 0; at the end of these ten
    // characters it is 10.
    EXPECT_EQ(lexer->GetPosition(), 1);
    // The arguments are a start and an end that is not included. A start below 0 counts as 0, so
    // (-4, 2) gives "SE", and an end at or before the start gives an empty text. The text is raw:
    // "\r\n" stays as it is.
    EXPECT_EQ(lexer->GetText(0, 6), "SELECT");
    EXPECT_EQ(lexer->GetText(3, 10), "ECT\r\n x");
    EXPECT_EQ(lexer->GetText(5, 5), "");
    EXPECT_EQ(lexer->GetText(7, 3), "");
    EXPECT_EQ(lexer->GetText(-4, 2), "SE");
    // Reading goes on where it was after the text was fetched.
    EXPECT_EQ(ReadTokens(*lexer), (Tokens{{Word, "SELECT"}, {Eol, ""}, {Word, "x"}}));
    EXPECT_EQ(lexer->GetPosition(), 10);
}

TEST(SQLLexerState, StreamsOfTwoByteCharacters)
{
    const QString script = "SELECT 'ä' -- ü\r\n;x^";
    // utf16() points at two-byte units, so the byte count is twice the size. The constructor
    // copies the bytes.
    QByteArray data(reinterpret_cast<const char *>(script.utf16()), script.size() * 2);
    StreamLexer s(data, 4, 2, "^");
    const TSQLLexerState start = s.Lexer->SaveState();
    EXPECT_EQ(ReadTokens(*s.Lexer), (Tokens{{Word, "SELECT"},
                                            {String, "'ä'"},
                                            {Comment, " ü"},
                                            {';', ";"},
                                            {Word, "x"},
                                            {Delim, "^"}}));
    // The restored lexer now reads by statements: the ";" is plain text under "^", and the comment
    // and its "\r\n" stay in the statement.
    s.Lexer->RestoreState(start);
    EXPECT_EQ(ReadStatements(*s.Lexer), QStringList({"SELECT 'ä' -- ü\r\n;x"}));
    // Offsets count characters here, not bytes: the string starts after the seven characters of
    // "SELECT " and ends before 10.
    EXPECT_EQ(s.Lexer->GetText(7, 10), "'ä'");

    QBuffer buffer;
    buffer.open(QIODevice::ReadOnly);
    // The constructor itself refuses a character size of 3, before anything is read.
    EXPECT_THROW({ TSQLLexer Lexer(&buffer, {}, {}, 3); }, EDatabaseError);
}

// A token with everything the lexer tells about its place. The default comparison covers all
// fields, so a text that is right at a wrong column still fails.
struct ReadToken
{
    int Kind;
    QString Text;
    qint64 Start;
    int Line;
    int Column;
    bool operator==(const ReadToken &) const = default;
};

// Lets a failed comparison print the tokens in readable form, for example "40 x @15 3:3" with the
// kind first.
std::ostream &operator<<(std::ostream &Out, const ReadToken &Token)
{
    return Out << Token.Kind << " " << Token.Text.toStdString() << " @" << Token.Start << " "
               << Token.Line << ":" << Token.Column;
}

// Unlike ReadTokens this keeps the end token, so the position at the end of the input is compared
// too.
std::vector<ReadToken> ReadTokensAt(TSQLLexer &Lexer)
{
    std::vector<ReadToken> result;
    for (int guard = 0; guard < 10000; ++guard) {
        const int kind = Lexer.NextToken();
        result.push_back(
            {kind, Lexer.TokenText(), Lexer.TokenStart(), Lexer.Line(), Lexer.Column()});
        if (kind == TSQLLexer::tkEnd)
            return result;
    }
    ADD_FAILURE() << "the lexer does not reach the end of input";
    return result;
}

// Words are read in runs straight from the buffer where they can be: a word
// cut by a refill, running into a non-ASCII letter, a "." or a string, or
// read again after going back, gives the same texts and positions as one
// read a character at a time (buffer size 1).
TEST(SQLLexerState, WordRunsReadAsSingleCharacters)
{
    const QByteArray script = "CREATE TABLE abcdefgh(Größe INT, naïve x_1.y N'a' Nx'b' "
                              "\"q\"\"r\"\r\n  words\tthat\r\rspan  the buffer\n"
                              "a--c\r\nend^ x; /*\r\n*/ tail";
    // A buffer of one byte leaves no room for a run of characters, so this reading serves as the
    // measure for the others.
    StreamLexer single(script, 1, 1, "^");
    single.Lexer->SetLiteralPrefixes("N");
    const std::vector<ReadToken> expected = ReadTokensAt(*single.Lexer);
    // A few tokens are checked against fixed values first. Otherwise a mistake shared by all
    // buffer sizes would go unnoticed.
    EXPECT_EQ(expected.front(), (ReadToken{Word, "CREATE", 0, 1, 7}));
    EXPECT_EQ(expected[3], (ReadToken{'(', "(", 21, 1, 23}));
    EXPECT_EQ(expected[4].Text, "Größe");
    EXPECT_EQ(expected[7].Text, "naïve");
    // Start and column count bytes in a UTF-8 stream. Before x_1.y stand 39 characters, but "ö",
    // "ß" and "ï" take two bytes each, which gives 42; five more bytes lead to column 48.
    EXPECT_EQ(expected[8], (ReadToken{Name, "x_1.y", 42, 1, 48}));
    EXPECT_EQ(expected[9].Text, "N'a'");
    // Nx begins with the prefix N but is not the prefix, so it stays a word and the 'b' after it
    // is a string of its own.
    EXPECT_EQ(expected[10].Text, "Nx");
    // The sizes differ so that the cuts fall at different places in the words, also between the
    // two bytes of a letter such as "ö".
    for (const int bufferSize : {2, 3, 4, 5, 6, 7, 8, 11, 1024}) {
        StreamLexer s(script, bufferSize, 1, "^");
        s.Lexer->SetLiteralPrefixes("N");
        EXPECT_EQ(ReadTokensAt(*s.Lexer), expected) << bufferSize;
    }
    // Going back to each token in turn reads the rest the same again.
    StreamLexer s(script, 7, 1, "^");
    s.Lexer->SetLiteralPrefixes("N");
    // Each round reads token i, then everything after it, and goes back to just behind token i, so
    // the next round starts at the right place. The end token is left out because nothing follows
    // it.
    for (size_t i = 0; i + 1 < expected.size(); ++i) {
        s.Lexer->NextToken();
        const TSQLLexerState state = s.Lexer->SaveState();
        const std::vector<ReadToken> rest = ReadTokensAt(*s.Lexer);
        ASSERT_EQ(rest,
                  std::vector<ReadToken>(expected.begin() + qsizetype(i) + 1, expected.end()));
        s.Lexer->RestoreState(state);
    }
}

// Token texts recur, and the lexer shares the ones it met lately: texts of
// every length up to past the shared ones that differ in one character only,
// repeated, words and quoted names alike, keep their own text.
TEST(SQLLexerState, TextsThatDifferInOneCharacterKeepTheirOwn)
{
    QStringList texts;
    // Each length has the plain text and one variant for each position: for 3 these are aaa, baa,
    // aba and aab. Over all 20 lengths that makes 230 texts.
    for (int length = 1; length <= 20; ++length) {
        const QString base(length, u'a');
        texts.append(base);
        for (int at = 0; at < length; ++at) {
            QString changed = base;
            changed[at] = u'b';
            texts.append(changed);
        }
    }
    Tokens expected;
    QString script;
    // In the second round each text comes back after all the others have been read, when a mix-up
    // with a similar one would show.
    for (int round = 0; round < 2; ++round) {
        for (const QString &text : texts) {
            script += text + u' ' + u'"' + text + u'"' + u'\n';
            // Each line of the script gives three tokens: the bare word, the same text in quotes
            // as a name, and the line end with its empty text.
            expected.insert(expected.end(),
                            {{Word, text}, {Name, u'"' + text + u'"'}, {Eol, QString()}});
        }
    }
    auto lexer = TSQLLexer::CreateFromString(script);
    EXPECT_EQ(ReadTokens(*lexer), expected);
    // The same script with two-byte characters, so that the texts are also checked when they come
    // from UTF-16 data.
    QByteArray wide(reinterpret_cast<const char *>(script.utf16()), script.size() * 2);
    StreamLexer s(wide, 64, 2);
    EXPECT_EQ(ReadTokens(*s.Lexer), expected);
}

// Every prefix of a script full of edge cases, read with several buffer
// sizes, ends without hanging or crashing; only cut-off quotes and the SET
// TERM line cut after its phrase raise, every buffer size gives the same
// statements, and every statement but the last one read is the same as in
// the whole script.
TEST(SQLLexerRobustness, EveryPrefixOfATrickyScript)
{
    const QByteArray script = "-- ## TargetDB: X; Delimiter: \"^\"; setterm: SET TERM;\r\n"
                              "CREATE TABLE \"t\"\"x\" ([a]] INT, `b` VARCHAR(10))^\n\r"
                              "SET TERM ; ^\n"
                              "INSERT INTO s.t.c VALUES (N'x''y', #1#, 'a\r\nb');;\n"
                              "/* multi\n line */ SELECT a.(b) -5 FROM x.\"y\".[z]\n"
                              "-- GO here\n"
                              "-- ## comments: \"#;{,}\"; delimiter: ;\n"
                              "# hash\n{ brace }SELECT 1 { open";
    // The last statement keeps its comment although the comment never closes. The empty one comes
    // from the ";;" and the break before "-- GO here" from that comment, with ";" in force since
    // SET TERM.
    const QStringList whole = {"CREATE TABLE \"t\"\"x\" ([a]] INT, `b` VARCHAR(10))",
                               "INSERT INTO s.t.c VALUES (N'x''y', #1#, 'a\r\nb')", "",
                               "SELECT a.(b) -5 FROM x.\"y\".[z]", "SELECT 1 { open"};
    // The directive in the first line made "^" the delimiter, so the message for the cut SET TERM
    // line names "^" and not the default.
    const QString cutSetTerm = SSetTermWithoutTerminator.arg("SET TERM", "^");
    int errors = 0;
    // Runs from the empty text to the whole script, both included.
    for (qsizetype length = 0; length <= script.size(); ++length) {
        const QByteArray prefix = script.left(length);
        QStringList reference;
        QString referenceError;
        // The size 1024 must come first: it holds any of the prefixes at once and gives the result
        // that the smaller sizes are compared with.
        for (const int bufferSize : {1024, 1, 2, 5}) {
            StreamLexer s(prefix, bufferSize);
            s.Lexer->SetLiteralPrefixes("N");
            QStringList result;
            QString error;
            try {
                // If this throws, nothing is assigned and result stays empty, so for a prefix that
                // raises it is the error text that tells the buffer sizes apart.
                result = ReadStatements(*s.Lexer);
            } catch (const EDatabaseError &e) {
                error = e.Message();
                EXPECT_TRUE(error == SUnexpectedEndOfToken || error == cutSetTerm)
                    << length << " " << error.toStdString();
            }
            if (bufferSize == 1024) {
                reference = result;
                referenceError = error;
                // Counted for one buffer size only, so each prefix adds at most one to the sum
                // checked at the end.
                errors += error.isEmpty() ? 0 : 1;
                // Must stop the test on failure, since the loop below uses the same index in both
                // lists.
                ASSERT_LE(result.size(), whole.size()) << length;
                // The last statement is left out because the cut may have shortened it.
                for (qsizetype i = 0; i + 1 < result.size(); ++i)
                    EXPECT_EQ(result[i], whole[i]) << length;
            } else {
                EXPECT_EQ(result, reference) << length << " buffer " << bufferSize;
                EXPECT_EQ(error, referenceError) << length << " buffer " << bufferSize;
            }

            // A second lexer reads the same prefix by tokens. SET TERM lines have no meaning
            // there, so an open quote is the one error allowed.
            StreamLexer t(prefix, bufferSize);
            try {
                ReadTokens(*t.Lexer);
            } catch (const EDatabaseError &e) {
                EXPECT_EQ(e.Message(), SUnexpectedEndOfToken) << length;
            }
        }
    }
    // Only cuts inside quoted names and strings raise: "t""x" after 1, 2, 4
    // and 5 characters, [a]] after 1 and 2, `b` after 1 and 2, 'x''y' after
    // 1, 2, 4 and 5, the string with a line end after 1 to 5, "y" and [z]
    // after 1 and 2; and SET TERM with or without the blank after it.
    EXPECT_EQ(errors, 4 + 2 + 2 + 4 + 5 + 2 + 2 + 2);
    // The whole script once more from a string, without a stream or a chosen buffer size.
    auto lexer = TSQLLexer::CreateFromString(QString::fromUtf8(script));
    lexer->SetLiteralPrefixes("N");
    EXPECT_EQ(ReadStatements(*lexer), whole);
}

} // namespace
