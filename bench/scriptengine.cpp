// The script engine against python3 and lua5.4 on the same three programs:
// recursive Fibonacci of 27, a sieve of the primes up to 1,000,000, and a
// 1 MB text built by appending one character at a time. The other
// interpreters time the program themselves, so their start-up is left out.
#include "rtl/data/variant.h"
#include "script/engine/script.h"
#include "script/engine/scriptcode.h"
#include "script/engine/unit.h"
#include "script/packages/packages.h"
#include "script/pascal/pascalcompiler.h"

#include <QProcess>

#include <benchmark/benchmark.h>

namespace {

// Times three small programs in the script engine and in two interpreters run as child processes.
// RunScript compiles a script once and times only its execution, while RunExternal starts a new
// process for each pass and reports the time that process printed. The argument of the Python and
// Lua benchmarks picks the program and also the result it must give, so PythonPrograms,
// LuaPrograms and Expected must keep the same order.
const char *const ScriptFib =
    "function Fib(n); begin if n < 2 then result := n else result := Fib(n - 1) + Fib(n - 2) "
    "end;";
// Crossing out starts at i * i, as smaller multiples have a smaller factor and are already out.
// For n = 10, 2 crosses out 4, 6, 8 and 10, and 3 crosses out 9, which leaves 2, 3, 5 and 7, a
// count of 4. The square reaches about 10^12 here, more than 32 bits hold.
const char *const ScriptSieve =
    "function Sieve(n); var a, i, j, count; begin a := VarArrayCreate(n); for i := 0 to n do "
    "a[i] := false; count := 0; for i := 2 to n do if not a[i] then begin count := count + 1; "
    "j := i * i; while j <= n do begin a[j] := true; j := j + i end end; result := count end;";
const char *const ScriptText =
    "function Text(n); var s, i; begin s := ''; for i := 1 to n do s := s + 'x'; result := "
    "Length(s) end;";

const char *const PythonPrograms[] = {
    "def fib(n):\n    return n if n < 2 else fib(n - 1) + fib(n - 2)\n"
    "def run():\n    return fib(27)\n",
    "def run():\n    n = 1000000\n    a = [False] * (n + 1)\n    count = 0\n"
    "    for i in range(2, n + 1):\n        if not a[i]:\n            count += 1\n"
    "            j = i * i\n            while j <= n:\n                a[j] = True\n"
    "                j += i\n    return count\n",
    "def run():\n    s = ''\n    for i in range(1048576):\n        s = s + 'x'\n    return "
    "len(s)\n",
};
// Appended to a program, so each program must define run() and end with a line break. The time is
// taken around run() alone.
const char *const PythonTimer = "import time\nt = time.perf_counter()\nr = run()\n"
                                "print(time.perf_counter() - t, r)\n";

const char *const LuaPrograms[] = {
    "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end\n"
    "local function run() return fib(27) end\n",
    "local function run() local n = 1000000 local a = {} for i = 0, n do a[i] = false end "
    "local count = 0 for i = 2, n do if not a[i] then count = count + 1 local j = i * i "
    "while j <= n do a[j] = true j = j + i end end end return count end\n",
    "local function run() local s = '' for i = 1, 1048576 do s = s .. 'x' end return #s end\n",
};
// os.clock gives the processor time used, where Python's perf_counter gives elapsed time.
const char *const LuaTimer = "local t = os.clock() local r = run() print(os.clock() - t, r)\n";

const long long Expected[] = {196418, 78498, 1048576};

void RunScript(benchmark::State &State, const char *Text, const TVariant &Argument)
{
    DovPascalCompiler();
    TDovPkgSysUtils::Register();
    TDovScript script;
    TDovUnit unit;
    unit.AddMethod(QString())->SetCode(QString::fromLatin1(Text));
    TDovScriptCode *method = unit.GetMethod(0);
    // Compiled before the loop, so the passes measure execution only.
    method->Compile();
    for (auto _ : State) {
        TVariant value;
        script.ExecuteWithParams(method, Argument, &unit, value);
        benchmark::DoNotOptimize(value);
    }
}

// Runs a program of another interpreter that prints its own time and result.
void RunExternal(benchmark::State &State, const QString &Program, const QStringList &Arguments,
                 const QString &Source, int Index)
{
    for (auto _ : State) {
        QProcess process;
        // The source goes as one argument without a shell, so its quotes and line breaks need no
        // escaping.
        process.start(Program, Arguments + QStringList{Source});
        // Lua copies the whole text at each append: the 1 MB text takes it
        // many minutes, which the run does not wait for.
        if (!process.waitForFinished(60000)) {
            // Returning destroys the QProcess, which kills an interpreter that is still running.
            State.SkipWithError("the interpreter did not finish within 60 s");
            return;
        }
        if (process.exitCode() != 0) {
            State.SkipWithError("the interpreter did not run");
            return;
        }
        // Lua's print puts a tab between the values and Python's a space. Simplifying makes both
        // one space and drops the final line break, so "0.05\t196418\n" becomes the two parts 0.05
        // and 196418.
        const QStringList output =
            QString::fromUtf8(process.readAllStandardOutput()).simplified().split(u' ');
        if (output.size() != 2 || output.at(1).toLongLong() != Expected[Index]) {
            State.SkipWithError("the interpreter gave another result");
            return;
        }
        // Both timers print seconds, the unit SetIterationTime takes.
        State.SetIterationTime(output.at(0).toDouble());
    }
}

void BM_ScriptFib27(benchmark::State &State)
{
    RunScript(State, ScriptFib, TVariant(27));
}

void BM_ScriptSieve(benchmark::State &State)
{
    RunScript(State, ScriptSieve, TVariant(1000000));
}

void BM_ScriptText1MB(benchmark::State &State)
{
    RunScript(State, ScriptText, TVariant(1048576));
}

void BM_Python(benchmark::State &State)
{
    const int index = int(State.range(0));
    RunExternal(State, QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c")},
                QString::fromLatin1(PythonPrograms[index]) + QString::fromLatin1(PythonTimer),
                index);
}

void BM_Lua(benchmark::State &State)
{
    const int index = int(State.range(0));
    RunExternal(State, QStringLiteral("/usr/bin/lua5.4"), {QStringLiteral("-e")},
                QString::fromLatin1(LuaPrograms[index]) + QString::fromLatin1(LuaTimer), index);
}

} // namespace

BENCHMARK(BM_ScriptFib27)->Unit(benchmark::kMillisecond);
// Without UseManualTime the reported time would be that of the whole pass, with the start of the
// process in it.
BENCHMARK(BM_Python)
    ->Name("BM_PythonFib27")
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lua)->Name("BM_LuaFib27")->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptSieve)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Python)
    ->Name("BM_PythonSieve")
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lua)->Name("BM_LuaSieve")->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptText1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Python)
    ->Name("BM_PythonText1MB")
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lua)->Name("BM_LuaText1MB")->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);
