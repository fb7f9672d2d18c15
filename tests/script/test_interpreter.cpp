// The interpreter: entry points, stack, nested executions, try frames, calls
// by name, limits.
#include "hostobjects.h"
#include "scriptsupport.h"

#include "script/engine/introspector.h"
#include "script/engine/unit.h"

namespace {

// A unit of the given methods and a script to run them, with a step limit.
class TUnitFixture : public ::testing::Test
{
protected:
    // The result of DovPascalCompiler() is dropped, so it is called for its effect alone, before a
    // method gets its text. The finite step limit turns a script that would never end into an
    // error instead of a hanging test run; tests that need another limit set it again.
    TUnitFixture()
    {
        DovPascalCompiler();
        Script.SetStepLimit(10000000);
    }

    // The methods are added without a name and found later by the name in their text, so the two
    // must agree. The order counts as well: the first text becomes method 0, which EvaluateInScope
    // fetches by index.
    void AddMethods(const QStringList &Texts)
    {
        for (const QString &text : Texts)
            Unit.AddMethod(QString())->SetCode(text);
    }

    // Runs the method of the unit named Name with the arguments.
    TVariant Call(const QString &Name, const TVariant &Params = TVariant())
    {
        const int index = Unit.IndexOfMethod(Name);
        EXPECT_GE(index, 0) << Name.toStdString();
        TVariant value;
        Script.ExecuteWithParams(Unit.GetMethod(index), Params, &Unit, value);
        // These checks run after a script that ended normally: the stack is empty (SP is -1) and
        // no execution is left open. An exception leaves Call before them, so tests that expect
        // errors check the state themselves.
        EXPECT_EQ(Script.State().SP, -1);
        EXPECT_EQ(Script.Depth(), 0);
        return value;
    }

    // Gives the message of the error that ended the method, or an empty text if it ran to its end,
    // so a comparison with QString() means "no error". The method's value is dropped. Engine
    // errors and values raised by a script are both caught here through their common base.
    QString CallError(const QString &Name)
    {
        try {
            Call(Name);
        } catch (const Exception &E) {
            return E.Message();
        }
        return QString();
    }

    // Google Test builds a new fixture for each test, so methods, tags, limits and debug hooks set
    // in one test do not reach the next.
    TDovScript Script;
    TDovUnit Unit;
};

} // namespace

TEST_F(TUnitFixture, TwiceOf21)
{
    // A method can set its value through "result" or through its own name. Caller combines both
    // kinds: Twice(21) gives 42 and Twice2(1) gives 2, 44 together.
    AddMethods({"function Twice(x); begin result := x * 2 end;",
                "function Twice2(x); begin Twice2 := x * 2 end;",
                "function Twice3(x); begin twice3 := x * 2 end;",
                "function Caller; begin result := Twice(21) + Twice2(1) end;"});
    EXPECT_EQ(Call("Twice", 21).ToInteger(), 42);
    EXPECT_EQ(Call("Twice2", 21).ToInteger(), 42);
    // Another case is an assignment to a member of that name.
    TDovScriptCode alone;
    alone.SetCode(QStringLiteral("function Twice3(x); begin twice3 := x * 2 end;"));
    TVariant value;
    try {
        // Where Call passes the unit, this run passes nullptr, so there is no object that could
        // have a member twice3 and the assignment fails. The message spells the name as the body
        // does, not as the heading does.
        Script.ExecuteWithParams(&alone, 21, nullptr, value);
        // FAIL() returns from the test, so a run that raises nothing cannot pass unnoticed.
        FAIL();
    } catch (const EDovScriptError &E) {
        EXPECT_EQ(E.Message(), QStringLiteral("Method not found. Method: twice3"));
    }
    // A call from another method leaves the caller's stack as it was.
    EXPECT_EQ(Call("Caller").ToInteger(), 44);
}

TEST_F(TUnitFixture, Programs)
{
    // All the texts go into one unit because they call each other: Downs and WhileLoop use
    // IntText, and IntText uses the unit's Chr. Text indexes start at 1, so for the digit 3 the
    // code is 51 and digits[51 - 47] is the fourth character, '3'.
    AddMethods({
        "function Fact(n); begin if n <= 1 then result := 1 else result := n * Fact(n - 1) end;",
        "function Fib(n); begin if n < 2 then result := n else result := Fib(n - 1) + Fib(n - 2) "
        "end;",
        // A loop with break and continue: the sum of the odd numbers below 10.
        "function Odds; var i; begin result := 0; for i := 1 to 100 do begin if i >= 10 then "
        "break; if i mod 2 = 0 then continue; result := result + i end end;",
        "function WhileLoop; var i; begin i := 0; result := ''; while true do begin i := i + 1; "
        "if i > 5 then break; if i = 3 then continue; result := result + IntText(i) end end;",
        "function IntText(i); begin result := '' + Chr(48 + i) end;",
        "function Chr(code); const digits = '0123456789'; begin result := digits[code - 47] end;",
        "function Repeats; var i; begin i := 0; result := 0; repeat i := i + 1; if i = 2 then "
        "continue; result := result + i until i >= 4 end;",
        "function Downs; var i; begin result := ''; for i := 3 downto 1 do result := result + "
        "IntText(i) end;",
        "function Gotos; var i; begin i := 0; again: i := i + 1; if i < 5 then goto again; "
        "result := i end;",
        // try/finally inside try/except: the finally part runs, the except
        // part sees the raised value.
        "function Nested; var log; begin log := ''; try try log := log + 'a'; raise 'boom'; log "
        ":= log + 'x' finally log := log + 'f' end except log := log + 'e:' + exception end; "
        "result := log end;",
        "function Builder; var s, i; begin s := ''; for i := 1 to 5 do s := s + '*'; result := "
        "s end;",
        // A text that grows in place leaves its other holders as they were.
        "function Shared; var s, t, i; begin s := 'a'; for i := 1 to 3 do begin t := s; s := s "
        "+ 'b' end; result := t + '|' + s end;",
        "function Doubles; var s, i; begin s := 'x'; for i := 1 to 3 do s := s + s; result := s "
        "end;",
        "procedure AddTwo(var x); begin x := x + 2 end;",
        "function UseVar; var v; begin v := 40; AddTwo(@v); result := v end;",
        "function Probe(out o); begin result := o; o := 9 end;",
        "function UseOut; var v, r; begin v := 5; r := Probe(@v); result := (r = null) and (v = "
        "9) end;",
        // The end value of a for loop is evaluated before every round.
        "function MovingEnd; var i, n; begin n := 3; result := 0; for i := 1 to n do begin "
        "result := result + 1; if i = 1 then n := 5 end end;",
        // A break in a while loop inside a for loop leaves only the while loop.
        "function InnerBreak; var i, j; begin result := 0; for i := 1 to 3 do begin j := 0; "
        "while true do begin j := j + 1; if j = 2 then break end; result := result + j end end;",
        "function Exits; begin result := 1; exit; result := 2 end;",
        "function Consts; const a = 2; b = 'x'; c = 1.5; d = true; e = null; begin result := "
        "(a = 2) and (b = 'x') and (c = 1.5) and d and (e = null) end;",
        "function Eval; var x; begin x := 20; result := Evaluate('x + 1') end;",
        "function Invokes; begin result := Invoke(3, 'Twice') end;",
        "function Twice(x); begin result := x * 2 end;",
        "function Selfish; begin result := Self.ClassName + ClassName end;",
    });
    // Some of the values traced: Odds adds 1, 3, 5, 7 and 9. In Repeats "continue" goes on to the
    // "until" test, so 1, 3 and 4 are added, giving 8. In Shared t takes "abb" just before the
    // last append makes s "abbb". Doubles goes from 1 to 2, 4 and 8 characters. InnerBreak adds 2
    // in each of three rounds. In UseOut the out parameter reads as null on entry although v was
    // 5, and the 9 written to it reaches v.
    const struct
    {
        const char *Name;
        TVariant Expected;
    } cases[] = {
        {"Fact", 3628800},
        {"Odds", 25},
        {"WhileLoop", "1245"},
        {"Repeats", 8},
        {"Downs", "321"},
        {"Gotos", 5},
        {"Nested", "afe:boom"},
        {"Builder", "*****"},
        {"Shared", "abb|abbb"},
        {"Doubles", "xxxxxxxx"},
        {"UseVar", 42},
        {"UseOut", true},
        {"MovingEnd", 5},
        {"InnerBreak", 6},
        {"Exits", 1},
        {"Consts", true},
        {"Eval", 21},
        {"Invokes", 6},
        {"Selfish", "TDovUnitTDovUnit"},
    };
    for (const auto &c : cases) {
        const QString name = QString::fromLatin1(c.Name);
        TVariant value;
        try {
            // Fact is the one case of the table with an argument, and 10! is 3628800. The others
            // get a null variant, which stands for no arguments.
            value = Call(name, name == QLatin1String("Fact") ? TVariant(10) : TVariant());
        } catch (const Exception &E) {
            ADD_FAILURE() << c.Name << ": " << E.Message().toStdString();
            // An error is recorded under the case's name and the loop goes on, so one broken
            // program does not hide the results of those after it.
            continue;
        }
        EXPECT_TRUE(value == c.Expected) << c.Name << " gave " << DovValueText(value).toStdString();
    }
    // The two-way recursion makes 1973 calls for Fib(15), with one call's value kept while the
    // other runs. A value lost or left over on the shared stack would change the sum.
    EXPECT_EQ(Call("Fib", 15).ToInteger(), 610);
}

TEST(Interpreter, StackHolds1024Values)
{
    TDovScript script;
    for (int i = 0; i < 1024; ++i)
        script.Push(TVariant(i));
    EXPECT_EQ(script.StackSize(), 1024);
    // GetArg counts from the top of the stack, starting at 1: the last value pushed, 1023, is
    // argument 1 and the first, 0, is argument 1024. Positions outside that range, such as 0 and
    // 1025, give null and raise nothing.
    EXPECT_EQ(script.GetArg(1).ToInteger(), 1023);
    EXPECT_EQ(script.GetArg(1024).ToInteger(), 0);
    EXPECT_TRUE(VarIsNull(script.GetArg(1025)));
    EXPECT_TRUE(VarIsNull(script.GetArg(0)));
    try {
        // The refused push must leave the stack as it was: the 1024 pops below still succeed, the
        // last one yields the first value pushed, and one more finds the stack empty.
        script.Push(TVariant(1024));
        FAIL();
    } catch (const EDovScriptError &E) {
        EXPECT_EQ(E.Message(), QStringLiteral("Stack overflow"));
    }
    TVariant value;
    for (int i = 0; i < 1024; ++i)
        script.Pop(value);
    EXPECT_EQ(value.ToInteger(), 0);
    try {
        script.Pop(value);
        FAIL();
    } catch (const EDovScriptError &E) {
        EXPECT_EQ(E.Message(), QStringLiteral("Stack underflow"));
    }
}

TEST_F(TUnitFixture, LimitsEndRunawayScripts)
{
    // Each text runs away in its own manner: an empty loop, recursion without and with locals, a
    // loop that handles its errors, and loops around a text append and an indexed assignment. The
    // last two check that these operations count as steps too.
    AddMethods({"procedure Forever; begin while true do ; end;", "procedure Deep; begin Deep end;",
                "function Wide(n); var a, b, c, d, e, f, g, h; begin result := Wide(n + 1) end;",
                "procedure StartWide; begin Wide(1) end;",
                "procedure Caught; begin while true do try Deep except end end;",
                "procedure Appends; var s; begin s := ''; while true do s := s + 'x' end;",
                "procedure Indexes; var s, i; begin s := 'abc'; i := 2; while true do s[i] := "
                "s[i] end;"});
    // The limit is low to keep the test short, yet high enough for Deep and StartWide to fill up
    // first. Steps are counted afresh for each run: Deep could not get as far as its overflow if
    // it inherited the count that Forever has used up.
    Script.SetStepLimit(20000);
    // The message states the limit, so the number here must match the one set above.
    const QString stopped =
        QStringLiteral("Process stopped for taking too long: it ran more than 20000 steps");
    EXPECT_EQ(CallError("Forever"), stopped);
    // Recursion ends with "Stack overflow": by depth without locals, by the
    // stack with them.
    EXPECT_EQ(CallError("Deep"), QStringLiteral("Stack overflow"));
    // Wide has eight locals, so the 1024 places of the stack hold at most 128 nested calls of it.
    EXPECT_EQ(CallError("StartWide"), QStringLiteral("Stack overflow"));
    // A script that catches the errors still ends at the limit.
    EXPECT_EQ(CallError("Caught"), stopped);
    // The text grows with each round, so without the limit this loop would go on until memory ran
    // out.
    EXPECT_EQ(CallError("Appends"), stopped);
    EXPECT_EQ(CallError("Indexes"), stopped);
    // The same script runs again afterwards.
    EXPECT_EQ(CallError("Forever"), stopped);
}

TEST_F(TUnitFixture, Exceptions)
{
    // The texts raise from three sources: a value raised by the script, a member that cannot be
    // found, and access through nil. Tag without an object in front belongs to the unit that the
    // methods run on.
    AddMethods({"procedure Raise42; begin raise 42 end;",
                "function CatchHost; begin try Missing(1) except result := exception end end;",
                "procedure FinallyHost; begin try Missing finally Tag := 7 end end;",
                "procedure NilCall; begin nil.Foo end;",
                "procedure NilCall2; var o; begin o := nil; o.Foo := 1 end;",
                "function Reraise; begin try raise 'first' except raise exception + '!' end end;",
                "procedure Bad; begin Twice(1, 2) end;",
                "function Twice(x); begin result := x * 2 end;"});
    try {
        Call("Raise42");
        FAIL();
    } catch (const EVariantException &E) {
        EXPECT_EQ(E.Message(), QStringLiteral("42"));
        // The raised value travels with the exception in its own type, so the host gets the
        // integer 42 back, while Message() holds it as text.
        EXPECT_EQ(E.Value.Type(), varInteger);
        EXPECT_EQ(E.Value.ToInteger(), 42);
    }
    EXPECT_EQ(Call("CatchHost").ToString(), QStringLiteral("Method not found. Method: Missing"));
    try {
        Call("FinallyHost");
        FAIL();
    } catch (const EVariantException &E) {
        // The error did not start as a raised value, but after passing the finally part it arrives
        // as EVariantException, with its message unchanged.
        EXPECT_EQ(E.Message(), QStringLiteral("Method not found. Method: Missing"));
    }
    // Tag is 7 although the error went on to the host: the finally part ran on the way out.
    EXPECT_EQ(Unit.GetTag(), 7);
    EXPECT_EQ(CallError("NilCall"),
              QStringLiteral("Error accessing a field or method Foo of nil object"));
    // A nil held in a variable is reported just as the literal nil is, and writing a member just
    // as calling one.
    EXPECT_EQ(CallError("NilCall2"),
              QStringLiteral("Error accessing a field or method Foo of nil object"));
    EXPECT_EQ(CallError("Reraise"), QStringLiteral("first!"));
    EXPECT_EQ(CallError("Bad"), QStringLiteral("Too many actual parameters"));
    // After every error the engine is idle again.
    EXPECT_EQ(Script.State().SP, -1);
    // Code is null when no method is running. Checked here because the errors above left Call
    // before its own checks; a leftover state would make the next run start on top of an
    // unfinished one.
    EXPECT_EQ(Script.State().Code, nullptr);
}

TEST_F(TUnitFixture, EachCallHandlesItsOwnException)
{
    // A method called from a handler neither sees nor changes the
    // caller's exception; a handler of its own keeps its exception apart,
    // also when the same state is used again by the next call.
    AddMethods({"function Catcher; begin try raise 'inner' except result := exception end end;",
                "function Peek; begin if exception = null then result := 'none' else result "
                ":= exception end;",
                "function Handler; begin try raise 'outer' except result := Catcher + ':' + "
                "exception + ':' + Peek + ':' + exception end end;"});
    // Catcher handles its own 'inner' and returns it. After it Handler still sees 'outer', Peek
    // sees null and answers 'none', and Handler sees 'outer' once more.
    EXPECT_EQ(Call("Handler").ToString(), QStringLiteral("inner:outer:none:outer"));
    // Run by itself, Peek finds no exception left over from the run before.
    EXPECT_EQ(Call("Peek").ToString(), QStringLiteral("none"));
}

TEST_F(TUnitFixture, ErrorsLeaveCalledMethodsUpToTheirHandler)
{
    // Inner(5) is six calls deep when it raises at n = 0, and each of those calls holds a local.
    // All of them, and Middle, have to be left before Outer's handler can go on.
    AddMethods({"function Inner(n); var x; begin x := n; if n = 0 then raise 'deep' else result "
                ":= Inner(n - 1) end;",
                "function Middle; begin try result := Inner(5) finally Tag := Tag + 1 end end;",
                "function Outer; var a; begin a := 'kept'; try result := Middle except result := "
                "a + ':' + exception end; result := result + ':' + Again('4') end;",
                "function Again(s); begin result := s + s end;",
                "function Loose; begin result := Middle end;"});
    // 'kept' shows that Outer's local outlived the unwinding, 'deep' is the raised value, and '44'
    // comes from a call made after it, which needs a stack cut back to the right height.
    EXPECT_EQ(Call("Outer").ToString(), QStringLiteral("kept:deep:44"));
    // One error passed through Middle, so its finally part has added 1 just once.
    EXPECT_EQ(Unit.GetTag(), 1);
    // Without a handler the raised value reaches the host, the finally part
    // having run.
    try {
        Call("Loose");
        FAIL();
    } catch (const EVariantException &E) {
        EXPECT_EQ(E.Message(), QStringLiteral("deep"));
    }
    EXPECT_EQ(Unit.GetTag(), 2);
    EXPECT_EQ(Script.State().Code, nullptr);
}

TEST_F(TUnitFixture, DebugHookFollowsCalls)
{
    AddMethods({"procedure Callee;\nbegin\n  Tag := 1;\n  Tag := 2\nend;",
                "procedure Caller;\nbegin\n  Callee; Tag := 3;\n\n  Callee\nend;"});
    QList<QPair<QString, int>> events;
    Script.OnDebugHook = [&events](TDovScript *Sender, bool) {
        events.append({Sender->State().Code->GetScriptName(), Sender->State().CurrentLine});
    };
    // With this option the hook is called when execution comes to a new line, although no
    // breakpoint has been set on any.
    Script.SetDebugOptions(dvoStopOnBreakpoint);
    Call("Caller");
    const QString caller = QStringLiteral("Caller");
    const QString callee = QStringLiteral("Callee");
    // Back in the caller, the rest of its line offers no new event.
    EXPECT_EQ(events,
              (QList<QPair<QString, int>>{
                  {caller, 3}, {callee, 3}, {callee, 4}, {caller, 5}, {callee, 3}, {callee, 4}}));
}

TEST_F(TUnitFixture, DebugHookTerminatesWithoutAStepLimit)
{
    AddMethods(
        {"procedure Spin;\nvar i;\nbegin\n  i := 0;\n  while true do\n    i := i + 1\nend;"});
    // Zero switches the step limit off, so the endless loop can be ended by the hook alone.
    Script.SetStepLimit(0);
    int events = 0;
    Script.OnDebugHook = [&events](TDovScript *Sender, bool) {
        // The tenth event ends the script from inside the hook. The count must still be 10
        // afterwards: once terminated, the script offers no further lines.
        if (++events == 10) {
            Sender->Pause();
            Sender->Terminate();
        }
    };
    Script.SetDebugOptions(dvoStopOnBreakpoint);
    EXPECT_EQ(CallError(QStringLiteral("Spin")), QStringLiteral("Process terminated by user"));
    EXPECT_EQ(events, 10);
}

TEST_F(TUnitFixture, EvaluateInScope)
{
    AddMethods({"function Outer(a); var b; begin b := 10; result := Evaluate('a * b') end;"});
    // An expression evaluated by a running method sees its parameters and locals: a is 4 and b is
    // 10.
    EXPECT_EQ(Call("Outer", 4).ToInteger(), 40);
    TDovScriptCode *outer = Unit.GetMethod(0);
    TVariant value;
    try {
        // Outer has finished, so no execution of it is left to supply the value of b. The scope
        // has to be a method that is still running.
        Script.EvaluateInScope(QStringLiteral("b"), outer, value);
        FAIL();
    } catch (const EDovScriptError &E) {
        EXPECT_EQ(E.Message(), QStringLiteral("Parent process not found"));
    }
    // Evaluate needs no running method; an expression made of literals needs no object either,
    // hence nullptr.
    Script.Evaluate(QStringLiteral("'a' + 'b'"), nullptr, value);
    EXPECT_EQ(value.ToString(), QStringLiteral("ab"));
}

TEST_F(TUnitFixture, DebugHookSeesLinesAndExceptions)
{
    AddMethods({"procedure Lines;\nvar x;\nbegin\n  x := 1;\n  try\n    raise 'x'\n  "
                "except\n  end\nend;"});
    QList<QPair<int, bool>> events;
    Script.OnDebugHook = [&events](TDovScript *Sender, bool Exception) {
        events.append({Sender->State().CurrentLine, Exception});
    };
    Call("Lines");
    // Setting a hook is not enough: without debug options it is not called.
    EXPECT_TRUE(events.isEmpty());
    Script.SetDebugOptions(dvoStopOnException);
    Call("Lines");
    // With the exception option alone, plain lines stay silent and the raise is reported, although
    // the script handles it.
    EXPECT_EQ(events, (QList<QPair<int, bool>>{{6, true}}));
    events.clear();
    Script.SetDebugOptions(dvoStopOnBreakpoint);
    Call("Lines");
    EXPECT_EQ(events,
              (QList<QPair<int, bool>>{{4, false}, {5, false}, {6, false}, {6, true}, {8, false}}));
}

TEST(Interpreter, MalformedPCodeRaisesInsteadOfCrashing)
{
    DovPascalCompiler();
    TDovScript script;
    TDovScriptCode code;
    code.SetCode(QStringLiteral("procedure P; var a; begin a := 1 end;"));
    code.Compile();
    // The compiled code is kept aside and copied back for each case, so exactly one instruction
    // differs from working code at a time.
    const std::vector<TDovPCodeRec> good = code.PCode;
    // Each case puts OpCode and Operand in place of the instruction at Index. The jumps of 1000
    // and -3 leave this short body at either end, and the slot 5000 lies beyond the 1024 places of
    // the stack.
    const struct
    {
        int Index;
        quint8 OpCode;
        qint32 Operand;
        const char *Message;
    } cases[] = {
        {1, opJump, 1000, "Unsupported instruction"},
        {1, opJump, -3, "Unsupported instruction"},
        {1, opLoadVar, -5, "Stack underflow"},
        {1, opStoreVar, 5000, "Stack overflow"},
        {0, opPopResult, 0, "Stack underflow"},
        {1, opEndTry, 0, "Stack underflow"},
        {1, opWithResult, 0, "Unsupported instruction"},
        {1, 200, 0, "Unsupported instruction"},
        // Numbers that the interpreter uses for its own combined steps.
        {1, 64, 0, "Unsupported instruction"},
        {1, 75, 0, "Unsupported instruction"},
        {0, opBegin, 3, "Stack underflow"},
    };
    for (const auto &c : cases) {
        code.PCode = good;
        code.PCode[std::size_t(c.Index)].OpCode = c.OpCode;
        code.PCode[std::size_t(c.Index)].Operand.Int = c.Operand;
        // The code is prepared after the change, so the preparation meets the malformed
        // instruction too. It stands outside the try: it must cope without raising, and the error
        // has to come from the run.
        PrepareCode(&code);
        TVariant value;
        try {
            // Run the altered p-code as it stands (it counts as compiled).
            script.ExecuteWithParams(&code, TVariant(), nullptr, value);
            ADD_FAILURE() << int(c.OpCode);
        } catch (const EDovScriptError &E) {
            EXPECT_EQ(E.Message(), QString::fromLatin1(c.Message)) << int(c.OpCode);
        }
        // The same script object serves all the cases, so each error must leave its stack empty
        // for the next.
        EXPECT_EQ(script.State().SP, -1);
    }
}

TEST(Interpreter, JumpsOutsideTheCodeAreRefused)
{
    DovPascalCompiler();
    TDovScript script;
    TDovScriptCode code;
    // A while loop and a for loop, so that jumps of both loop forms are among the compiled
    // instructions.
    code.SetCode(QStringLiteral(
        "procedure P; var a, b; begin a := 0; while a < 3 do begin b := not b; a := a + 1 end; "
        "for a := 1 to 2 do b := a end;"));
    code.Compile();
    const std::vector<TDovPCodeRec> good = code.PCode;
    // Instructions are numbered from 0 to end - 1, so "end" itself is the first target outside the
    // code.
    const qint32 end = qint32(good.size());
    // Every jump of the loops (some run as part of a combined step), sent to
    // the code's end, past it or before its start.
    int jumps = 0;
    for (std::size_t i = 0; i < good.size(); ++i) {
        // The instruction is read from the untouched copy, since code.PCode still holds the last
        // altered jump of the round before.
        const quint8 opCode = good[i].OpCode;
        if (opCode != opJump && opCode != opJumpIf && opCode != opJumpIfNot)
            continue;
        ++jumps;
        for (const qint32 target : {end, end + 1, -1, -100}) {
            // Restoring the code first keeps one wrong jump in it at a time; otherwise an earlier
            // one could raise the expected error in place of the jump under test.
            code.PCode = good;
            code.PCode[i].Operand.Int = target;
            PrepareCode(&code);
            TVariant value;
            try {
                script.ExecuteWithParams(&code, TVariant(), nullptr, value);
                ADD_FAILURE() << i << " " << target;
            } catch (const EDovScriptError &E) {
                EXPECT_EQ(E.Message(), QStringLiteral("Unsupported instruction"))
                    << i << " " << target;
            }
            EXPECT_EQ(script.State().SP, -1);
        }
    }
    // Guards against a test that checks nothing: if the compiler made no such jumps, the loop
    // above would pass without a single run.
    EXPECT_GE(jumps, 4);
}

TEST(Interpreter, AppendsAVariableWhoseSlotLiesPastTheCode)
{
    DovPascalCompiler();
    TDovScript script;
    TDovScriptCode code;
    // Many locals and a short body: the slot of x is a larger number than
    // the count of instructions.
    QStringList locals;
    // With v0 to v199 declared first, s and x come after 200 other locals.
    for (int i = 0; i < 200; ++i)
        locals << QStringLiteral("v%1").arg(i);
    code.SetCode(QStringLiteral("function F; var %1, s, x; begin s := 'a'; x := 'b'; s := s + x; "
                                "result := s end;")
                     .arg(locals.join(QStringLiteral(", "))));
    code.Compile();
    // The test has a point only while the code is shorter than the slot number of x, so it stops
    // here if the compiler ever makes longer code.
    ASSERT_LT(code.PCode.size(), std::size_t(200));
    TVariant value;
    script.ExecuteWithParams(&code, TVariant(), nullptr, value);
    EXPECT_EQ(value.ToString(), QStringLiteral("ab"));
}

TEST_F(TUnitFixture, ALoopToTheEndOfTheNumbersEnds)
{
    // Up covers mx - 2, mx - 1 and mx, three rounds, and Down the same at the other end. The
    // counter cannot go beyond its last value, so the loop has to stop before stepping further.
    // Past runs for ...990, ...991, ...992 and ...994, four rounds.
    AddMethods({"function Up; var i, n, mx; begin mx := 2147483647; n := 0; "
                "for i := mx - 2 to mx do n := n + 1; result := n end;",
                "function Down; var i, n, mn; begin mn := -2147483647 - 1; n := 0; "
                "for i := mn + 2 downto mn do n := n + 1; result := n end;",
                // Past 2 ** 53 one more is no other Double: the counter goes
                // from 2 ** 53 to the next Double, 2 ** 53 + 2.
                "function Past; var i, n; begin n := 0; "
                "for i := 9007199254740990.0 to 9007199254740994.0 do n := n + 1; result := n end;"});
    // If one of the loops failed to stop, the limit would end it with an error instead of leaving
    // the test to hang.
    Script.SetStepLimit(10000);
    EXPECT_EQ(Call("Up"), TVariant(3));
    EXPECT_EQ(Call("Down"), TVariant(3));
    EXPECT_EQ(Call("Past"), TVariant(4));
}

TEST_F(TUnitFixture, RaisedExceptionsCountAgainstTheStepLimit)
{
    // 100 rounds of a few steps each, every one raising and handling an
    // exception: well within 2000 plain steps, not within 2000 steps once
    // each exception costs its share.
    AddMethods({"procedure Raises; var i; begin for i := 1 to 100 do try raise 'x' except end end;",
                "procedure Plain; var i, n; begin for i := 1 to 100 do n := i end;"});
    Script.SetStepLimit(2000);
    // An empty text means that the loop ran to its end within the limit.
    EXPECT_EQ(CallError("Plain"), QString());
    // To use up 2000 steps in 100 rounds, a round that raises must count for more than 20 steps on
    // average.
    EXPECT_EQ(CallError("Raises"),
              QStringLiteral("Process stopped for taking too long: it ran more than 2000 steps"));
}

TEST_F(TUnitFixture, ATimeLimitEndsAScriptWithoutAStepLimit)
{
    AddMethods({"procedure Forever; begin while true do try raise 'x' except end end;"});
    // With the step limit off, the time limit is the one thing that can end the loop. The script
    // handles an exception in every round, and the error of the limit must still get out to the
    // host.
    Script.SetStepLimit(0);
    Script.SetTimeLimit(50);
    EXPECT_EQ(CallError("Forever"),
              QStringLiteral("Process stopped for taking too long: it ran longer than 50 ms"));
}

TEST(Interpreter, MemoryRunningOutInAHostMemberEndsTheScript)
{
    // The members are registered before the script runs, so that it can find Exhaust on item, the
    // object it runs on. The failure then arises in host code called by the script, and must come
    // back as a script error.
    THostItem::RegisterMembers();
    THostItem item;
    EXPECT_EQ(RunError(QStringLiteral("Exhaust"), true, &item), QStringLiteral("Out of memory"));
}
