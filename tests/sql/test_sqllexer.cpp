#include "sql/sqllexer.h"

#include "rtl/exceptions.h"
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

constexpr int Word = TSQLLexer::tkWord;
constexpr int Name = TSQLLexer::tkName;
constexpr int String = TSQLLexer::tkString;
constexpr int Comment = TSQLLexer::tkComment;
constexpr int Delim = TSQLLexer::tkDelimiter;
constexpr int Eol = TSQLLexer::tkEndOfLine;

// Every token up to the end of input (not included); a runaway lexer fails.
Tokens ReadTokens(TSQLLexer &Lexer)
{
    Tokens Result;
    for (int Guard = 0; Guard < 10000; ++Guard) {
        const int Kind = Lexer.NextToken();
        if (Kind == TSQLLexer::tkEnd)
            return Result;
        Result.emplace_back(Kind, Lexer.TokenText());
    }
    ADD_FAILURE() << "the lexer does not reach the end of input";
    return Result;
}

// Every statement up to the end; a runaway lexer fails.
QStringList ReadStatements(TSQLLexer &Lexer)
{
    QStringList Result;
    QString Text;
    for (int Guard = 0; Guard < 10000; ++Guard) {
        if (!Lexer.NextStatement(Text))
            return Result;
        Result.append(Text);
    }
    ADD_FAILURE() << "the lexer does not reach the end of input";
    return Result;
}

QStringList Statements(const QString &Script, const QString &Delimiter = {},
                       const QString &Markers = {})
{
    auto Lexer = TSQLLexer::CreateFromString(Script, Markers, Delimiter);
    return ReadStatements(*Lexer);
}

// A lexer over a stream of its own with a small buffer, so that refills fall
// inside tokens and line ends.
struct StreamLexer
{
    explicit StreamLexer(const QByteArray &Data, int BufferSize, int CharSize = 1,
                         const QString &Delimiter = {})
    {
        Buffer.setData(Data);
        Buffer.open(QIODevice::ReadOnly);
        Lexer = std::make_unique<TSQLLexer>(&Buffer, QString(), Delimiter, CharSize, BufferSize);
    }
    QBuffer Buffer;
    std::unique_ptr<TSQLLexer> Lexer;
};

struct TokenCase
{
    const char *Input;
    const char *Delimiter;
    Tokens Expected;
};

TEST(SQLLexerTokens, KindsAndTexts)
{
    const std::vector<TokenCase> Cases = {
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
    for (const TokenCase &Case : Cases) {
        auto Lexer = TSQLLexer::CreateFromString(QString::fromUtf8(Case.Input), {},
                                                 QString::fromUtf8(Case.Delimiter));
        EXPECT_EQ(ReadTokens(*Lexer), Case.Expected) << Case.Input;
    }
}

TEST(SQLLexerTokens, LiteralPrefixesJoinTheirString)
{
    auto Lexer = TSQLLexer::CreateFromString("N'abc' n'x''y' N 'z' X'0A' N");
    Lexer->SetLiteralPrefixes("N,X");
    EXPECT_EQ(ReadTokens(*Lexer), (Tokens{{String, "N'abc'"},
                                          {String, "n'x''y'"},
                                          {Word, "N"},
                                          {String, "'z'"},
                                          {String, "X'0A'"},
                                          {Word, "N"}}));
    EXPECT_EQ(Lexer->LiteralPrefixes(), QStringList({"N", "X"}));
}

TEST(SQLLexerTokens, StartsAndLines)
{
    auto Lexer = TSQLLexer::CreateFromString("ab  'c'\n\nd.e\r\n f");
    struct Expect
    {
        int Kind;
        qint64 Start;
        int Line;
    };
    const std::vector<Expect> Expected = {{Word, 0, 1}, {String, 4, 1}, {Eol, 7, 1},
                                          {Name, 9, 2}, {Eol, 12, 2},   {Word, 15, 3}};
    for (const Expect &E : Expected) {
        ASSERT_EQ(Lexer->NextToken(), E.Kind);
        EXPECT_EQ(Lexer->TokenStart(), E.Start);
        EXPECT_EQ(Lexer->Line(), E.Line);
    }
    EXPECT_EQ(Lexer->Column(), 3);
    EXPECT_EQ(Lexer->NextToken(), TSQLLexer::tkEnd);
    EXPECT_EQ(Lexer->TokenStart(), 16);
    EXPECT_EQ(Lexer->NextToken(), TSQLLexer::tkEnd);
}

TEST(SQLLexerTokens, LineEndsCountOnceForEachPair)
{
    struct Case
    {
        const char *Input;
        int Line;
    };
    const std::vector<Case> Cases = {
        {"a\n\nb", 2},   {"a\r\n\r\nb", 3}, {"a\n\rb", 2},        {"a\r\rb", 2},
        {"a\n\n\nb", 3}, {"a\rb", 2},       {"-- x\n\nb", 2},     {"/*\n\n*/b", 2},
        {"'\n'\nb", 3},  {"a\r\n\nb", 3},   {"[x\r\n\r\ny]b", 3}, {"a\n \nb", 3},
    };
    for (const Case &C : Cases) {
        for (const int BufferSize : {1, 2, 3, 1024}) {
            StreamLexer S(C.Input, BufferSize);
            Tokens All = ReadTokens(*S.Lexer);
            ASSERT_FALSE(All.empty());
            EXPECT_EQ(All.back().second, "b") << C.Input;
            EXPECT_EQ(S.Lexer->Line(), C.Line) << C.Input << " buffer " << BufferSize;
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
    const std::vector<Case> Cases = {
        {"x 'abc", 1, 7}, {"\"ab", 1, 4}, {"a\n[b\nc", 3, 2},
        {"`", 1, 2},      {"N'x", 1, 4},  {"a.\"b", 1, 5},
    };
    for (const Case &C : Cases) {
        auto Lexer = TSQLLexer::CreateFromString(C.Input);
        Lexer->SetLiteralPrefixes("N");
        try {
            ReadTokens(*Lexer);
            ADD_FAILURE() << "no error for " << C.Input;
        } catch (const EDatabaseError &E) {
            EXPECT_EQ(E.Message(), SUnexpectedEndOfToken);
            EXPECT_EQ(Lexer->Line(), C.Line) << C.Input;
            EXPECT_EQ(Lexer->Column(), C.Column) << C.Input;
        }
        // Reading on after the error reaches the end and stays there.
        EXPECT_EQ(Lexer->NextToken(), TSQLLexer::tkEnd);
        QString Text;
        EXPECT_FALSE(Lexer->NextStatement(Text));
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
    const std::vector<Case> Cases = {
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
    for (const Case &C : Cases) {
        auto Lexer = TSQLLexer::CreateFromString(QString::fromUtf8(C.Input));
        Lexer->SetCommentChars(C.Markers);
        EXPECT_EQ(ReadTokens(*Lexer), C.Expected) << C.Markers << " / " << C.Input;
    }
}

TEST(SQLLexerComments, DefaultAndEmptyMarkers)
{
    auto Default = TSQLLexer::CreateFromString("--a\n/*b*///c");
    EXPECT_EQ(Default->CommentChars(), TSQLLexer::DefaultCommentChars);
    EXPECT_EQ(ReadTokens(*Default), (Tokens{{Comment, "a"}, {Comment, "b"}, {Comment, "c"}}));

    auto None = TSQLLexer::CreateFromString("--a /*b*/");
    None->SetCommentChars("");
    EXPECT_EQ(ReadTokens(*None), (Tokens{{Word, "--a"}, {Word, "/*b*/"}}));
}

TEST(SQLLexerStatements, SplitAtTheDelimiter)
{
    struct Case
    {
        const char *Script;
        const char *Delimiter;
        QStringList Expected;
    };
    const std::vector<Case> Cases = {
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
    for (const Case &C : Cases)
        EXPECT_EQ(Statements(QString::fromUtf8(C.Script), C.Delimiter), C.Expected) << C.Script;
}

TEST(SQLLexerStatements, EndStaysAtFalse)
{
    auto Lexer = TSQLLexer::CreateFromString("SELECT 1;");
    QString Text;
    ASSERT_TRUE(Lexer->NextStatement(Text));
    EXPECT_EQ(Text, "SELECT 1");
    EXPECT_FALSE(Lexer->NextStatement(Text));
    EXPECT_TRUE(Text.isEmpty());
    EXPECT_FALSE(Lexer->NextStatement(Text));
}

TEST(SQLLexerStatements, SetTermChangesTheDelimiter)
{
    const QString Script = "CREATE TABLE t (a INTEGER);\n"
                           "SET TERM ^ ;\n"
                           "CREATE TRIGGER tr FOR t AS BEGIN new.a = 1; END^\n"
                           "set term ; ^\n"
                           "SELECT 1 FROM t;\n";
    auto Lexer = TSQLLexer::CreateFromString(Script);
    Lexer->SetSetTermPhrase("SET TERM");
    EXPECT_EQ(ReadStatements(*Lexer),
              QStringList({"CREATE TABLE t (a INTEGER)",
                           "CREATE TRIGGER tr FOR t AS BEGIN new.a = 1; END", "SELECT 1 FROM t"}));
    EXPECT_EQ(Lexer->Delimiter(), ";");
}

TEST(SQLLexerStatements, SetTermPhraseMatchesWholeWordsOnly)
{
    struct Case
    {
        const char *Script;
        QStringList Expected;
        const char *Delimiter;
    };
    const std::vector<Case> Cases = {
        // Only partly matched: an ordinary statement.
        {"SET TERMINAL ^; x;", {"SET TERMINAL ^", "x"}, ";"},
        {"SET x; y;", {"SET x", "y"}, ";"},
        // Not at the start of a statement.
        {"SELECT SET TERM ^ ; x;", {"SELECT SET TERM ^", "x"}, ";"},
        // The rest of the line is passed over, also a comment ending it.
        {"SET TERM !! ; ignored words\nx!!", {"x"}, "!!"},
        {"SET  TERM ^ ; -- switch\nx^", {"x"}, "^"},
        {"/* c */ SET TERM ^ ;\nx^", {"x"}, "^"},
        // Phrase at the end of the input.
        {"SET TERM", {}, ";"},
        {"SET TERM ^", {}, "^"},
        // No token after the phrase on its line: the delimiter stays.
        {"SET TERM\nx;", {"x"}, ";"},
    };
    for (const Case &C : Cases) {
        auto Lexer = TSQLLexer::CreateFromString(C.Script);
        Lexer->SetSetTermPhrase("set term");
        EXPECT_EQ(ReadStatements(*Lexer), C.Expected) << C.Script;
        EXPECT_EQ(Lexer->Delimiter(), C.Delimiter) << C.Script;
    }
}

TEST(SQLLexerDirectives, CommentDirectivesSetTheLexer)
{
    struct Case
    {
        const char *Script;
        QStringList Expected;
    };
    const std::vector<Case> Cases = {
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
    for (const Case &C : Cases)
        EXPECT_EQ(Statements(QString::fromUtf8(C.Script)), C.Expected) << C.Script;
}

TEST(SQLLexerDirectives, UnknownNamesGoToTheEvent)
{
    auto Lexer = TSQLLexer::CreateFromString(
        "-- ## TargetDB: Firebird; Delimiter: \"^\"; ASSERT: \"SELECT 1\";\nSELECT 1^");
    QStringList Received;
    Lexer->OnDirective = [&](TSQLLexer *Sender, const QString &Text) {
        EXPECT_EQ(Sender, Lexer.get());
        Received.append(Text);
    };
    EXPECT_EQ(ReadStatements(*Lexer), QStringList({"SELECT 1"}));
    const QString Whole = "TargetDB: Firebird; Delimiter: \"^\"; ASSERT: \"SELECT 1\";";
    EXPECT_EQ(Received, QStringList({Whole, Whole}));
    EXPECT_EQ(Lexer->Delimiter(), "^");
}

TEST(SQLLexerDirectives, ItemsAreParsed)
{
    struct Case
    {
        const char *Directives;
        const char *Delimiter;
        const char *SetTerm;
        int Events;
    };
    const std::vector<Case> Cases = {
        {"delimiter: ^", "^", "", 0},
        {"  Delimiter:\"!!\"junk; setterm : \"SET  TERM\" ;", "!!", "SET  TERM", 0},
        {"\"delimiter\" x: $ ; y", "$", "", 1},
        {"delimiter: \"unclosed", "unclosed", "", 0},
        {"a; b: c; ;", ";", "", 2},
        {"", ";", "", 0},
    };
    for (const Case &C : Cases) {
        auto Lexer = TSQLLexer::CreateFromString("");
        int Events = 0;
        Lexer->OnDirective = [&](TSQLLexer *, const QString &) { ++Events; };
        Lexer->HandleDirectives(C.Directives);
        EXPECT_EQ(Lexer->Delimiter(), C.Delimiter) << C.Directives;
        EXPECT_EQ(Lexer->SetTermPhrase(), C.SetTerm) << C.Directives;
        EXPECT_EQ(Events, C.Events) << C.Directives;
    }
}

TEST(SQLLexerState, SaveAndRestoreReadsTheSameAgain)
{
    const QByteArray Script = "a \"b\"\n-- c\n x.y; SET TERM ^ ;\n'd' e^ f";
    for (const int BufferSize : {1, 3, 1024}) {
        StreamLexer S(Script, BufferSize);
        TSQLLexer &Lexer = *S.Lexer;
        Lexer.NextToken();
        Lexer.NextToken();
        const TSQLLexerState State = Lexer.SaveState();
        const Tokens First = ReadTokens(Lexer);
        Lexer.RestoreState(State);
        EXPECT_EQ(Lexer.TokenKind(), Name);
        EXPECT_EQ(Lexer.TokenText(), "\"b\"");
        EXPECT_EQ(Lexer.TokenStart(), 2);
        EXPECT_EQ(Lexer.Line(), 1);
        EXPECT_EQ(ReadTokens(Lexer), First);
    }
}

TEST(SQLLexerState, RestoreBringsBackDelimiterAndPhrase)
{
    auto Lexer = TSQLLexer::CreateFromString("SET TERM ^ ;\nx;y^\n-- ## setterm: ;\nz^");
    Lexer->SetSetTermPhrase("SET TERM");
    const TSQLLexerState Start = Lexer->SaveState();
    const QStringList All = ReadStatements(*Lexer);
    EXPECT_EQ(All, QStringList({"x;y", "z"}));
    EXPECT_EQ(Lexer->Delimiter(), "^");
    EXPECT_TRUE(Lexer->SetTermPhrase().isEmpty());
    Lexer->RestoreState(Start);
    EXPECT_EQ(Lexer->Delimiter(), ";");
    EXPECT_EQ(Lexer->SetTermPhrase(), "SET TERM");
    EXPECT_EQ(ReadStatements(*Lexer), All);
}

TEST(SQLLexerState, TextAndPositions)
{
    auto Lexer = TSQLLexer::CreateFromString("SELECT\r\n x");
    EXPECT_EQ(Lexer->GetPosition(), 1);
    EXPECT_EQ(Lexer->GetText(0, 6), "SELECT");
    EXPECT_EQ(Lexer->GetText(3, 10), "ECT\r\n x");
    EXPECT_EQ(Lexer->GetText(5, 5), "");
    EXPECT_EQ(Lexer->GetText(7, 3), "");
    EXPECT_EQ(Lexer->GetText(-4, 2), "SE");
    // Reading goes on where it was after the text was fetched.
    EXPECT_EQ(ReadTokens(*Lexer), (Tokens{{Word, "SELECT"}, {Eol, ""}, {Word, "x"}}));
    EXPECT_EQ(Lexer->GetPosition(), 10);
}

TEST(SQLLexerState, StreamsOfTwoByteCharacters)
{
    const QString Script = "SELECT 'ä' -- ü\r\n;x^";
    QByteArray Data(reinterpret_cast<const char *>(Script.utf16()), Script.size() * 2);
    StreamLexer S(Data, 4, 2, "^");
    const TSQLLexerState Start = S.Lexer->SaveState();
    EXPECT_EQ(ReadTokens(*S.Lexer), (Tokens{{Word, "SELECT"},
                                            {String, "'ä'"},
                                            {Comment, " ü"},
                                            {';', ";"},
                                            {Word, "x"},
                                            {Delim, "^"}}));
    S.Lexer->RestoreState(Start);
    EXPECT_EQ(ReadStatements(*S.Lexer), QStringList({"SELECT 'ä' -- ü\r\n;x"}));
    EXPECT_EQ(S.Lexer->GetText(7, 10), "'ä'");

    QBuffer Buffer;
    Buffer.open(QIODevice::ReadOnly);
    EXPECT_THROW({ TSQLLexer Lexer(&Buffer, {}, {}, 3); }, EDatabaseError);
}

// Every prefix of a script full of edge cases, read with several buffer
// sizes, ends without hanging or crashing; only cut-off quotes raise, every
// buffer size gives the same statements, and every statement but the last
// one read is the same as in the whole script.
TEST(SQLLexerRobustness, EveryPrefixOfATrickyScript)
{
    const QByteArray Script = "-- ## TargetDB: X; Delimiter: \"^\"; setterm: SET TERM;\r\n"
                              "CREATE TABLE \"t\"\"x\" ([a]] INT, `b` VARCHAR(10))^\n\r"
                              "SET TERM ; ^\n"
                              "INSERT INTO s.t.c VALUES (N'x''y', #1#, 'a\r\nb');;\n"
                              "/* multi\n line */ SELECT a.(b) -5 FROM x.\"y\".[z]\n"
                              "-- GO here\n"
                              "-- ## comments: \"#;{,}\"; delimiter: ;\n"
                              "# hash\n{ brace }SELECT 1 { open";
    const QStringList Whole = {"CREATE TABLE \"t\"\"x\" ([a]] INT, `b` VARCHAR(10))",
                               "INSERT INTO s.t.c VALUES (N'x''y', #1#, 'a\r\nb')", "",
                               "SELECT a.(b) -5 FROM x.\"y\".[z]", "SELECT 1 { open"};
    int Errors = 0;
    for (qsizetype Length = 0; Length <= Script.size(); ++Length) {
        const QByteArray Prefix = Script.left(Length);
        QStringList Reference;
        QString ReferenceError;
        for (const int BufferSize : {1024, 1, 2, 5}) {
            StreamLexer S(Prefix, BufferSize);
            S.Lexer->SetLiteralPrefixes("N");
            QStringList Result;
            QString Error;
            try {
                Result = ReadStatements(*S.Lexer);
            } catch (const EDatabaseError &E) {
                Error = E.Message();
                EXPECT_EQ(Error, SUnexpectedEndOfToken) << Length;
            }
            if (BufferSize == 1024) {
                Reference = Result;
                ReferenceError = Error;
                Errors += Error.isEmpty() ? 0 : 1;
                ASSERT_LE(Result.size(), Whole.size()) << Length;
                for (qsizetype I = 0; I + 1 < Result.size(); ++I)
                    EXPECT_EQ(Result[I], Whole[I]) << Length;
            } else {
                EXPECT_EQ(Result, Reference) << Length << " buffer " << BufferSize;
                EXPECT_EQ(Error, ReferenceError) << Length << " buffer " << BufferSize;
            }

            StreamLexer T(Prefix, BufferSize);
            try {
                ReadTokens(*T.Lexer);
            } catch (const EDatabaseError &E) {
                EXPECT_EQ(E.Message(), SUnexpectedEndOfToken) << Length;
            }
        }
    }
    // Only cuts inside quoted names and strings raise: "t""x" after 1, 2, 4
    // and 5 characters, [a]] after 1 and 2, `b` after 1 and 2, 'x''y' after
    // 1, 2, 4 and 5, the string with a line end after 1 to 5, "y" and [z]
    // after 1 and 2.
    EXPECT_EQ(Errors, 4 + 2 + 2 + 4 + 5 + 2 + 2);
    auto Lexer = TSQLLexer::CreateFromString(QString::fromUtf8(Script));
    Lexer->SetLiteralPrefixes("N");
    EXPECT_EQ(ReadStatements(*Lexer), Whole);
}

} // namespace
