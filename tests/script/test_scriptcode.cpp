// Script code, p-code listing, symbols and the engine's own variant kinds.
#include "scriptsupport.h"

#include <QObject>

TEST(ScriptCode, SettingTheSameCodeKeepsThePCode)
{
    // The result is dropped: the call stands before the first Compile for its effect alone.
    DovPascalCompiler();
    TDovScriptCode code;
    code.SetCode(QStringLiteral("procedure P; begin end;"));
    code.Compile();
    ASSERT_TRUE(code.GetCompiled());
    const std::size_t size = code.PCode.size();
    // Setting equal text counts as no change, so the compiled state and the p-code survive.
    code.SetCode(QStringLiteral("procedure P; begin end;"));
    EXPECT_TRUE(code.GetCompiled());
    EXPECT_EQ(code.PCode.size(), size);
    // The only difference is a trailing space. The texts are compared exactly, so this is new
    // code, and the p-code and symbols of the old one are thrown away.
    code.SetCode(QStringLiteral("procedure P; begin end; "));
    EXPECT_FALSE(code.GetCompiled());
    EXPECT_TRUE(code.PCode.empty());
    EXPECT_EQ(code.Symbols.Count(), 0);
}

TEST(ScriptCode, LanguageAndExpressionChangesReset)
{
    DovPascalCompiler();
    TDovScriptCode code;
    code.SetCode(QStringLiteral("1"));
    code.SetIsExpression(true);
    // Sets the flag without compiling, so each reset below can be seen on its own. It has to be
    // set again before the second change, because the first one cleared it.
    code.SetCompiled(true);
    ASSERT_TRUE(code.GetCompiled());
    code.SetLanguage(QStringLiteral("pascal"));
    EXPECT_FALSE(code.GetCompiled());
    code.SetCompiled(true);
    code.SetIsExpression(false);
    EXPECT_FALSE(code.GetCompiled());
}

TEST(ScriptCode, DescriptionFallsBackToTheName)
{
    TDovScriptCode code;
    // No description is set yet, so the name stands in for it until SetDescription gives one.
    code.SetScriptName(QStringLiteral("Twice"));
    EXPECT_EQ(code.GetDescription(), QStringLiteral("Twice"));
    code.SetDescription(QStringLiteral("Doubles"));
    EXPECT_EQ(code.GetDescription(), QStringLiteral("Doubles"));
}

TEST(ScriptCode, CompileTakesNameDescriptionAndSymbolsInOrder)
{
    DovPascalCompiler();
    TDovScriptCode code;
    // The comment in front of the header becomes the description. The header mixes parameter
    // kinds, and the declarations put two variables under one type and two constants under one
    // const.
    code.SetCode(
        QStringLiteral("{ Adds things }\nfunction Add(a, b: Integer; out c; var d; const e);\n"
                       "var x, y: String;\nconst k = 'a' 'b'; n = 5;\nbegin end;"));
    code.Compile();
    EXPECT_EQ(code.GetScriptName(), QStringLiteral("Add"));
    EXPECT_EQ(code.GetDescription(), QStringLiteral("Adds things"));
    // Parameters come first in header order, then the local declarations, and the function's
    // result last. A const parameter has the same kind as a declared constant, so e, k and n are
    // alike here.
    const QList<QPair<QString, int>> expected = {
        {"a", skInParam},  {"b", skInParam},      {"c", skOutParam}, {"d", skVarParam},
        {"e", skConstant}, {"x", skVariable},     {"y", skVariable}, {"k", skConstant},
        {"n", skConstant}, {"result", skVariable}};
    ASSERT_EQ(code.Symbols.Count(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(code.Symbols.Items(i)->Name, expected[i].first);
        EXPECT_EQ(code.Symbols.Items(i)->Kind, expected[i].second);
    }
    // Index 1 is b and index 6 is y, the last names of their lists. In the source the type stands
    // once, after the whole list.
    EXPECT_EQ(code.Symbols.Items(1)->TypeName, QStringLiteral("Integer"));
    EXPECT_EQ(code.Symbols.Items(6)->TypeName, QStringLiteral("String"));
    // Two string literals side by side are joined, so 'a' 'b' is stored as ab.
    EXPECT_EQ(code.Symbols.Items(7)->Value.ToString(), QStringLiteral("ab"));
    EXPECT_TRUE(VarIsNull(code.Symbols.Items(5)->Value));
    // BEGIN: 5 parameters, 10 symbols.
    EXPECT_EQ(code.PCode.front().ListingText(), QStringLiteral("BEGIN 5 of 10"));
}

TEST(ScriptCode, CheckSyntaxReadsOnlyTheHeader)
{
    DovPascalCompiler();
    TDovScriptCode code;
    // The body is no valid Pascal on purpose: the check succeeds because it stops after the
    // header. It fills in the name and the parameter x but does not mark the code as compiled.
    code.SetCode(QStringLiteral("procedure Run(x); begin this is not pascal end;"));
    code.CheckSyntax();
    EXPECT_EQ(code.GetScriptName(), QStringLiteral("Run"));
    EXPECT_EQ(code.Symbols.Count(), 1);
    EXPECT_FALSE(code.GetCompiled());
}

TEST(ScriptCode, ListingTexts)
{
    // The texts are compared letter by letter, so GREATER THEN has to stay spelled this way. The
    // last entry has an instruction code without a text of its own and gets the general answer.
    const struct
    {
        quint8 OpCode;
        QString Name;
        int ParamCount;
        int Int;
        QString Listing;
    } cases[] = {
        {opNop, {}, 0, 0, "NOP"},
        {opLoadStr, "abc", 0, 0, "Result <- STR abc"},
        {opLoadInt, {}, 0, -5, "Result <- INT -5"},
        {opLoadArray, {}, 1, 3, "Result <- ARRAY 3 [1 params]"},
        {opObjCall, "Add", 2, 0, "Result <- OBJ. METHOD Add (2 params)"},
        {opStorePropArray, "Items", 1, 0, "Result -> PROP Items [1 params]"},
        {opJumpIfNot, {}, 0, 7, "JUMP IF NOT RESULT TO 7"},
        {opGreater, {}, 0, 0, "GREATER THEN"},
        {opExit, {}, 0, 0, "EXIT"},
        {59, {}, 0, 0, "Unsupported instruction"},
    };
    for (const auto &c : cases) {
        TDovPCodeRec rec;
        rec.OpCode = c.OpCode;
        rec.Name = c.Name;
        rec.ParamCount = quint8(c.ParamCount);
        rec.Operand.Int = c.Int;
        EXPECT_EQ(rec.ListingText(), c.Listing) << int(c.OpCode);
    }
    // The loop above fills in only the integer operand, so the double and boolean operands get
    // records of their own. A double is listed with two decimals, 1.5 as 1.50.
    TDovPCodeRec real;
    real.OpCode = opLoadDouble;
    real.Operand.Double = 1.5;
    EXPECT_EQ(real.ListingText(), QStringLiteral("Result <- DOUBLE 1.50"));
    TDovPCodeRec boolean;
    boolean.OpCode = opLoadBool;
    boolean.Operand.Bool = true;
    EXPECT_EQ(boolean.ListingText(), QStringLiteral("Result <- BOOL True"));
}

TEST(ScriptCode, ObjectReferences)
{
    // Deleted by hand further down, because the test needs the object to die while two variants
    // still refer to it.
    auto *object = new QObject;
    const TVariant ref = ObjectToVar(object);
    EXPECT_TRUE(VarIsObject(ref));
    EXPECT_EQ(VarToObject(ref), object);
    const TVariant copy = ref;
    delete object;
    // A destroyed object reads as nil, never as a dangling pointer.
    EXPECT_EQ(VarToObject(copy), nullptr);
    EXPECT_FALSE(VarIsObject(TVariant(5)));
    try {
        // A variant of another kind raises an error; nil is the answer for a reference whose
        // object is gone.
        VarToObject(TVariant(5));
        FAIL();
    } catch (const EDovScriptError &E) {
        EXPECT_EQ(E.Message(), QStringLiteral("Variant is not an object"));
    }
    // Neither kind converts to anything else.
    EXPECT_THROW(ref.ToInteger(), EVariantTypeCastError);
    EXPECT_THROW(TVariant::FromVarRef(3).ToString(), EVariantTypeCastError);
    EXPECT_THROW(ref[0], EVariantNotArrayError);
    EXPECT_EQ(VarArrayDimCount(ref), 0);
}

// The machine's rules for equality, conditional jumps and indexes.
TEST(ScriptCode, MachineRules)
{
    // Some results depend on the order of evaluation. 7 div 2 + 7 mod 2 * 10 is 3 + 1 * 10, so 13.
    // 5 or 2 gives the left operand 5, not the bitwise 7. not 1 is -2, so the jump is taken, while
    // not -1 is 0. Storing 'xyz' into s[1] keeps only its first character, which gives xbc.
    const struct
    {
        const char *Text;
        TVariant Expected;
    } cases[] = {
        // An Empty (an unassigned variable) equals Null; Null is not 0.
        {"function F; var e; begin result := e = null end;", true},
        {"function F; begin result := null = 0 end;", false},
        {"function F; begin result := null <> 0 end;", true},
        {"function F; var e; begin result := e <> null end;", false},
        // JUMP IF NOT jumps when "not Result" holds: 1 jumps, -1 does not.
        {"function F; begin if 1 then result := 'then' else result := 'else' end;", "else"},
        {"function F; begin if -1 then result := 'then' else result := 'else' end;", "then"},
        {"function F; begin if false then result := 'then' else result := 'else' end;", "else"},
        // JUMP IF RESULT: any non-zero integer is true.
        {"function F; begin result := 5 or 2 end;", 5},
        {"function F; begin result := 0 or 2 end;", 2},
        {"function F; begin result := true and false end;", false},
        {"function F; var s; begin s := 'abc'; result := s[2] end;", "b"},
        {"function F; var s; begin s := 'abc'; s[1] := 'xyz'; result := s end;", "xbc"},
        {"function F; begin result := not 5 end;", -6},
        {"function F; begin result := not false end;", true},
        {"function F; begin result := 7 div 2 + 7 mod 2 * 10 end;", 13},
        {"function F; begin result := 7 / 2 end;", 3.5},
        {"function F; begin result := -(2 - 5) end;", 3},
        {"function F; begin result := 'a' + 'b' = 'ab' end;", true},
        {"function F; begin result := 6 xor 3 end;", 5},
        {"function F; begin result := 3 >= 3 end;", true},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.Text);
        TVariant value;
        // Caught inside the loop, so a script that fails is reported with its text and the other
        // cases still run.
        try {
            value = RunScript(text);
        } catch (const Exception &E) {
            ADD_FAILURE() << c.Text << ": " << E.Message().toStdString();
            continue;
        }
        // The type is checked beside the value, so a result of 3 held as a double would not pass
        // where the integer 3 is expected.
        EXPECT_EQ(value.Type(), c.Expected.Type()) << c.Text;
        EXPECT_TRUE(value == c.Expected) << c.Text << " gave " << DovValueText(value).toStdString();
    }
}

TEST(ScriptCode, IndexesOutsideAStringAreRefused)
{
    // String indexes run from 1 to the length, so for 'abc' 4 is just past the end and 0 just
    // before the start. The first script reads and the second writes, and both are refused with
    // the index in the message.
    EXPECT_EQ(RunError("procedure P; var s; begin s := 'abc'; s := s[4] end;"),
              QStringLiteral("String index out of range: 4"));
    EXPECT_EQ(RunError("procedure P; var s; begin s := 'abc'; s[0] := 'x' end;"),
              QStringLiteral("String index out of range: 0"));
    // An integer cannot be indexed at all, so the message is about the variable and not about the
    // range.
    EXPECT_EQ(RunError("procedure P; var s; begin s := 5; s := s[1] end;"),
              QStringLiteral("Variable is not an array"));
}
