// Variable references that refer to themselves or to each other, and
// references to a variable of a call that has ended.
#include "scriptsupport.h"

#include "script/engine/unit.h"
#include "script/packages/packages.h"

namespace {

// Gives a variable of its own call away.
const char *const LeakMethod = "function Leak; var x; begin x := 7; result := @x end;";
// Called with a reference, the assignment goes through v to the variable behind it: SetIt(@s)
// leaves 1 in s, which Show(@s) then gives as "^1".
const char *const SetItMethod = "procedure SetIt(var v); begin v := 1 end;";
// The call fills its own variable y before it reads v. A reference left over from an ended call
// could otherwise still find the old 7 in a slot nobody has used since.
const char *const ShowMethod =
    "function Show(v); var y; begin y := 'other'; result := VarToStrEx(v) end;";

// The text of what the method Test gives in a unit with the helpers above,
// or the message of the error it raises.
QString RunTest(const char *Test)
{
    DovPascalCompiler();
    TDovPkgSysUtils::Register();
    TDovUnit unit;
    // The helpers and Test share a unit made for this one run. Their syntax checks stand outside
    // the try below, so an exception from one of them leaves RunTest instead of passing for a
    // result.
    for (const char *text : {LeakMethod, SetItMethod, ShowMethod, Test}) {
        TDovScriptCode *method = unit.AddMethod(QString());
        method->SetCode(QString::fromUtf8(text));
        method->CheckSyntax();
    }
    TDovScript script;
    script.SetStepLimit(10000000);
    try {
        TVariant value;
        // Evaluation and the conversion to text share one try: a bad reference may show up in
        // either, and both give the message as the result.
        script.Evaluate(QStringLiteral("Test"), &unit, value);
        return DovValueText(value);
    } catch (const Exception &E) {
        return E.Message();
    }
}

} // namespace

TEST(VariableReferences, CyclesAndEndedCallsGiveATextOrAnError)
{
    // A "^" stands for each reference followed: with a := @b and b := @a two are followed before a
    // comes round again. In the nesting case 100 arrays round a 1 would take 201 characters in
    // full, so 131 shows that the text is cut. In the doubling case seven rounds turn 1,000,000
    // characters into 128,000,000 and more.
    const struct
    {
        const char *Name;
        const char *Test;
        const char *Expected;
    } cases[] = {
        {"a variable referring to itself",
         "function Test; var r; begin r := @r; result := VarToStrEx(r) end;",
         "^(circular reference)"},
        {"two variables referring to each other",
         "function Test; var a, b; begin a := @b; b := @a; result := VarToStrEx(a) end;",
         "^^(circular reference)"},
        {"an array holding a reference to its own variable",
         "function Test; var a; begin a := VarArrayOf(1, @a); result := VarToStrEx(a) end;",
         "[1, ^[1, (circular reference)]]"},
        {"a chain and a variable referred to twice are no cycle",
         "function Test; var a, b, c; begin c := 5; b := @c; a := @b; "
         "result := VarToStrEx(a) + ' ' + VarToStrEx(VarArrayOf(@c, @c)) end;",
         "^^5 [^5, ^5]"},
        {"a variable of an ended call",
         "function Test; var r; begin r := Leak; result := VarToStrEx(r) end;",
         "Invalid variable reference"},
        {"a variable of an ended call, its slot now another call's",
         "function Test; begin result := Show(Leak) end;", "Invalid variable reference"},
        {"written through as a var parameter",
         "function Test; begin SetIt(Leak); result := 'written' end;",
         "Invalid variable reference"},
        {"given to a function that writes into the variable",
         "function Test; var r; begin r := Leak; SetLength(r, 2); result := 'written' end;",
         "Invalid variable reference"},
        {"references to variables of two calls are not the same",
         "function Test; begin result := Leak = Leak end;", "False"},
        {"a live reference still reads and writes its variable",
         "function Test; var s; begin SetIt(@s); result := Show(@s) end;", "^1"},
        {"arrays nested deeper than shown",
         "function Test; var a, i; begin a := 1; for i := 1 to 100 do a := VarArrayOf(a); "
         "result := Length(VarToStrEx(a)) end;",
         "131"},
        {"arrays holding the same array twice over, longer than any text",
         "function Test; var a, i; begin a := RepeatStr(1000000, 'x'); for i := 1 to 7 do "
         "a := VarArrayOf(a, a); result := VarToStrEx(a) end;",
         "String too long"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RunTest(c.Test), QString::fromUtf8(c.Expected)) << c.Name;
}
