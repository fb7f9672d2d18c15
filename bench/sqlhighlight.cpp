// Highlighting a 100,000-line SQL script in a plain text editor's document:
// from scratch with the SQL highlighter, against a QSyntaxHighlighter with a
// trivial rule set (four regular expressions: a few keywords, numbers,
// strings, "--" comments) on the same text; the scanner alone; and one
// keystroke in the middle of the highlighted script, in a line and as an
// opening brace that turns the following lines into a comment.
#include "tools/sqleditor/sqlhighlighter.h"
#include "tools/sqleditor/syntaxhighlighter.h"

#include <QApplication>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

QApplication &App()
{
    static int argc = 1;
    static char name[] = "bench_sqlhighlight";
    static char *argv[] = {name, nullptr};
    static QApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

constexpr int ScriptLines = 100000;

// A script of tables, inserts, queries and comments of both engines' kinds,
// ScriptLines lines long.
const QString &Script()
{
    static const QString script = [] {
        const QStringList pattern = {
            QStringLiteral("-- table %1 of the order history"),
            QStringLiteral("CREATE TABLE ORDER_%1 ("),
            QStringLiteral("  ID INTEGER NOT NULL PRIMARY KEY,"),
            QStringLiteral("  CUSTOMER_NAME VARCHAR(80) DEFAULT 'it''s new',"),
            QStringLiteral("  AMOUNT NUMERIC(15, 2), CREATED TIMESTAMP,"),
            QStringLiteral("  NOTE BLOB SUB_TYPE TEXT /* memo */"),
            QStringLiteral(");"),
            QStringLiteral("{ Firebird keeps the generator"),
            QStringLiteral("  beside the table %1 }"),
            QStringLiteral(
                "INSERT INTO ORDER_%1 (ID, CUSTOMER_NAME, AMOUNT) VALUES (%1, 'Name %1', 12.50);"),
            QStringLiteral("SELECT COUNT(*), MAX(AMOUNT), UPPER(CUSTOMER_NAME) FROM ORDER_%1"),
            QStringLiteral("  WHERE AMOUNT BETWEEN 1..10 AND CREATED > CAST('2024-01-01' AS DATE)"),
            QStringLiteral("  GROUP BY CUSTOMER_NAME ORDER BY 1; // sorted"),
            QStringLiteral(
                "ALTER TABLE #tmp_%1 ADD CONSTRAINT FK_%1 FOREIGN KEY (ID) REFERENCES ORDER_%1;"),
            QStringLiteral("UPDATE Straße_%1 SET имя = 'x' WHERE ID = - 1;"),
            QStringLiteral(""),
        };
        QStringList lines;
        lines.reserve(ScriptLines);
        for (int i = 0; lines.size() < ScriptLines; ++i)
            for (const QString &line : pattern)
                if (lines.size() < ScriptLines)
                    lines.append(line.contains(u"%1") ? line.arg(i) : line);
        return lines.join(u'\n');
    }();
    return script;
}

// The baseline: the rule-per-regular-expression highlighter of Qt's own
// example, with four rules.
class TTrivialHighlighter : public QSyntaxHighlighter
{
public:
    explicit TTrivialHighlighter(QTextDocument *Document) : QSyntaxHighlighter(Document)
    {
        QTextCharFormat keyword;
        keyword.setForeground(Qt::blue);
        QTextCharFormat number;
        number.setForeground(Qt::darkBlue);
        QTextCharFormat string;
        string.setForeground(Qt::blue);
        QTextCharFormat comment;
        comment.setForeground(Qt::gray);
        comment.setFontItalic(true);
        FRules = {
            {QRegularExpression(QStringLiteral("\\b(SELECT|FROM|WHERE|INSERT|INTO|VALUES|CREATE|"
                                               "TABLE|UPDATE|SET)\\b"),
                                QRegularExpression::CaseInsensitiveOption),
             keyword},
            {QRegularExpression(QStringLiteral("\\b[0-9]+\\b")), number},
            {QRegularExpression(QStringLiteral("'[^']*'")), string},
            {QRegularExpression(QStringLiteral("--.*$")), comment},
        };
    }

protected:
    void highlightBlock(const QString &Text) override
    {
        for (const auto &[expression, format] : FRules) {
            auto matches = expression.globalMatch(Text);
            while (matches.hasNext()) {
                const QRegularExpressionMatch match = matches.next();
                setFormat(int(match.capturedStart()), int(match.capturedLength()), format);
            }
        }
    }

private:
    std::vector<std::pair<QRegularExpression, QTextCharFormat>> FRules;
};

// A fresh document laid out as a plain text editor lays it out.
std::unique_ptr<QTextDocument> NewDocument()
{
    auto document = std::make_unique<QTextDocument>();
    document->setDocumentLayout(new QPlainTextDocumentLayout(document.get()));
    document->setPlainText(Script());
    return document;
}

template <class Attach> void HighlightFromScratch(benchmark::State &State, Attach AttachTo)
{
    App();
    for (auto _ : State) {
        State.PauseTiming();
        auto document = NewDocument();
        State.ResumeTiming();
        QSyntaxHighlighter *highlighter = AttachTo(document.get());
        highlighter->rehighlight();
        State.PauseTiming();
        document.reset();
        State.ResumeTiming();
    }
    State.SetItemsProcessed(State.iterations() * ScriptLines);
}

void BM_HighlightScript_SQL(benchmark::State &State)
{
    HighlightFromScratch(State, [](QTextDocument *Document) {
        return CreateSyntaxHighlighter(skSQL, Document, false);
    });
}
BENCHMARK(BM_HighlightScript_SQL)->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_HighlightScript_TrivialRules(benchmark::State &State)
{
    HighlightFromScratch(State,
                         [](QTextDocument *Document) { return new TTrivialHighlighter(Document); });
}
BENCHMARK(BM_HighlightScript_TrivialRules)->Unit(benchmark::kMillisecond)->MinTime(3);

// The scanner alone over the script's lines, without a document: its share of
// the highlighting above.
void BM_ScanScript(benchmark::State &State)
{
    const QStringList lines = Script().split(u'\n');
    TSynHighlighterCustomSQL scanner;
    for (auto _ : State) {
        scanner.ResetRange();
        int tokens = 0;
        for (int i = 0; i < lines.size(); ++i)
            for (scanner.SetLine(lines[i], i); !scanner.GetEol(); scanner.Next())
                ++tokens;
        benchmark::DoNotOptimize(tokens);
    }
    State.SetItemsProcessed(State.iterations() * ScriptLines);
}
BENCHMARK(BM_ScanScript)->Unit(benchmark::kMillisecond);

// One keystroke in the middle of the highlighted script in an editor shown
// and scrolled there, as a user types (the editor's layout included, its
// painting not); every other iteration takes the character back out again.
// Highlight false: the same editor without a highlighter, for comparison.
// Line: the line typed into, counted from the middle of the script.
void Keystroke(benchmark::State &State, const QString &Character, bool Highlight = true,
               int Line = 1)
{
    App();
    QPlainTextEdit editor;
    editor.resize(1000, 800);
    editor.setPlainText(Script());
    if (Highlight)
        CreateSyntaxHighlighter(skSQL, editor.document(), false);
    editor.show();
    QTextCursor cursor(editor.document()->findBlockByNumber(ScriptLines / 2 + Line));
    cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 6);
    editor.setTextCursor(cursor);
    editor.centerCursor();
    QApplication::processEvents();
    bool typed = false;
    for (auto _ : State) {
        if (typed)
            cursor.deletePreviousChar();
        else
            cursor.insertText(Character);
        typed = !typed;
    }
}

void BM_Keystroke_InALine(benchmark::State &State)
{
    Keystroke(State, QStringLiteral("x"));
}
BENCHMARK(BM_Keystroke_InALine)->Unit(benchmark::kMicrosecond);

void BM_Keystroke_OpeningBrace(benchmark::State &State)
{
    Keystroke(State, QStringLiteral("{"));
}
BENCHMARK(BM_Keystroke_OpeningBrace)->Unit(benchmark::kMicrosecond);

void BM_Keystroke_NoHighlighter(benchmark::State &State)
{
    Keystroke(State, QStringLiteral("x"), false);
}
BENCHMARK(BM_Keystroke_NoHighlighter)->Unit(benchmark::kMicrosecond);

// In the widest line of the script: taking a character out of the widest line
// makes the editor's layout measure every line again to find the new widest,
// with a highlighter or without.
void BM_Keystroke_WidestLine(benchmark::State &State)
{
    Keystroke(State, QStringLiteral("x"), State.range(0) != 0, 13);
}
BENCHMARK(BM_Keystroke_WidestLine)
    ->ArgName("highlighted")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMicrosecond);

} // namespace
