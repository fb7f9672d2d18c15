// SQL macro expansion through the program's script host: a text of many
// insertions (the time should grow in step with their number), and runaway
// macros that the host's limits end (each should end within about a second).
#include "script/scripting/scripting.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void BM_MacroInsertions(benchmark::State &State)
{
    QTemporaryDir folder;
    TdmScripting scripting(nullptr, folder.path(), QString());
    QStringList text;
    for (int i = 0; i < State.range(0); ++i)
        text << QStringLiteral("-- $$INSERT_MACRO 'a' + #13#10 + 'b'") << QStringLiteral("old")
             << QStringLiteral("-- $$INSERT_MACRO_END");
    for (auto _ : State) {
        // ExpandMacros rewrites the list it is given, so each iteration starts from a new copy of
        // the unexpanded text.
        QStringList lines = text;
        const QStringList errors = scripting.ExpandMacros(lines);
        // Each insertion goes in as three lines, and 'a' + #13#10 + 'b' makes two lines in place
        // of "old", so four come out: 10,000 insertions turn 30,000 lines into 40,000.
        if (!errors.isEmpty() || lines.size() != text.size() / 3 * 4)
            State.SkipWithError("the insertions failed");
    }
}

// A runaway macro of a document from elsewhere, to its end.
void RunawayMacro(benchmark::State &State, const char *Definition)
{
    QTemporaryDir folder;
    TdmScripting scripting(nullptr, folder.path(), QString());
    const QStringList text = {QStringLiteral("-- $$DEFINE_MACRO"),
                              QStringLiteral("-- ") + QString::fromLatin1(Definition),
                              QStringLiteral("-- $$DEFINE_MACRO_END"),
                              QStringLiteral("-- $$INSERT_MACRO Main"),
                              QStringLiteral("-- $$INSERT_MACRO_END")};
    for (auto _ : State) {
        QStringList lines = text;
        // Exactly one error is expected, for the macro that was stopped; an empty list would mean
        // that Main ran to its end.
        if (scripting.ExpandMacros(lines).size() != 1)
            State.SkipWithError("the macro was not ended");
    }
}

void BM_RunawayRecursiveHandler(benchmark::State &State)
{
    // Each level catches the error that ends its inner call and calls Main again, so a limit on
    // depth alone would still leave calls that double with every level.
    RunawayMacro(State, "procedure Main; begin try Main except Main end end;");
}

void BM_RunawayRaisingLoop(benchmark::State &State)
{
    // The handler swallows each error inside the loop, so a raised error does not end the macro by
    // itself.
    RunawayMacro(State, "procedure Main; begin while true do try raise 'x' except end end;");
}

void BM_RunawayPlainLoop(benchmark::State &State)
{
    RunawayMacro(State, "procedure Main; var i; begin i := 0; while true do i := i + 1 end;");
}

void BM_RunawayLongTexts(benchmark::State &State)
{
    // Each pass is a single call over a long text, so the time goes into the text functions while
    // few script statements run.
    RunawayMacro(State, "procedure Main; var s; begin s := RepeatStr(10000000, 'x'); "
                        "while true do s := StringReplace(s, 'x', 'y') end;");
}

} // namespace

BENCHMARK(BM_MacroInsertions)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
// One iteration is enough for the runaway macros, as each runs until the host stops it.
BENCHMARK(BM_RunawayRecursiveHandler)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RunawayRaisingLoop)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RunawayPlainLoop)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RunawayLongTexts)->Unit(benchmark::kMillisecond)->Iterations(1);
