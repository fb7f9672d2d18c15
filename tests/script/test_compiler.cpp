// The compiler base, its registry and the Pascal-syntax front end.
#include "scriptsupport.h"

namespace {

// What a compile reported. All zeros and an empty message mean that the text compiled.
struct TCompileResult
{
    int ErrorCode = 0;
    int Line = 0;
    int Position = 0;
    QString Message;
};

// Compiles a text and turns a compile error into a result that can be compared field by field.
// Errors of other types are not caught and fail the calling test.
TCompileResult CompileText(const QString &Text, bool Expression = false)
{
    DovPascalCompiler();
    TDovScriptCode code;
    code.SetIsExpression(Expression);
    code.SetCode(Text);
    TCompileResult result;
    try {
        code.Compile();
    } catch (const EDovScriptCompileError &E) {
        result.ErrorCode = E.ErrorCode;
        result.Line = E.Line;
        result.Position = E.Position;
        result.Message = E.Message();
        // A failed compile must leave neither instructions nor the compiled mark behind, so every
        // error case that passes through here checks this too.
        EXPECT_TRUE(code.PCode.empty());
        EXPECT_FALSE(code.GetCompiled());
    }
    return result;
}

// Compiles a text and gives one line for each instruction, so that a test can compare the
// generated code itself and not just its outcome. Jump targets in the listing count these lines
// from 0.
QStringList Listing(const QString &Text, bool Expression)
{
    DovPascalCompiler();
    TDovScriptCode code;
    code.SetIsExpression(Expression);
    code.SetCode(Text);
    code.Compile();
    QStringList lines;
    for (const TDovPCodeRec &rec : code.PCode)
        lines.append(rec.ListingText());
    return lines;
}

} // namespace

TEST(Compiler, Literals)
{
    // Character codes may be decimal or hexadecimal: #$41 is 65, the letter A, and #66 is B.
    // Neighbouring string parts join into one value, with or without blanks between them, and a
    // doubled quote stands for a single one.
    const struct
    {
        const char *Text;
        TVariant Expected;
    } cases[] = {
        {"$FF", 255},        {"#65", "A"},           {"#$41#66", "AB"},
        {"'it''s'", "it's"}, {"'a' 'b' #67", "abC"}, {"1.25", 1.25},
        {"12", 12},          {"true", true},         {"(1 + 2) * 3", 9},
    };
    for (const auto &c : cases) {
        const TVariant value = RunScript(QString::fromUtf8(c.Text), true);
        // The type is compared as well as the value, so 12 has to be an integer and 1.25 a
        // floating-point number even if == converts between them.
        EXPECT_EQ(value.Type(), c.Expected.Type()) << c.Text;
        EXPECT_TRUE(value == c.Expected) << c.Text;
    }
    EXPECT_TRUE(VarIsNull(RunScript(QStringLiteral("null"), true)));
    // $ff is the integer 0 followed by the identifier ff, which an
    // expression leaves unread.
    EXPECT_EQ(Listing(QStringLiteral("$ff"), true), QStringList({"Result <- INT 0", "EXIT"}));
}

// Compile errors: code, line, position and message; the place is that of the
// token read when the error is found (the end of the text after its last
// character), not of the blanks before it.
TEST(Compiler, Errors)
{
    // Lines and positions count from 1. In the first case "procedure P; begin x := " fills 24
    // characters, so the number starts at 25. An unclosed comment or string is reported where it
    // opens, not where the text ends. A missing label is known only once everything is read, hence
    // position 38 for a text of 37 characters; break outside a loop is reported the same way, as
    // the label BREAK0.
    const struct
    {
        const char *Text;
        int Code;
        int Line;
        int Position;
        const char *Message;
    } cases[] = {
        {"procedure P; begin x := 1.2.3 end;", 1005, 1, 25,
         "Error compiling P. Invalid number format: 1.2.3 at line 1, pos 25"},
        {"procedure P; begin { never closed\nend;", 1004, 1, 20,
         "Error compiling P. Unexpected end of script at line 1, pos 20"},
        {"procedure P; begin Foo() end;", 1002, 1, 24,
         "Error compiling P. Syntax Error: ) at line 1, pos 24"},
        {"procedure P; begin with x do y end;", 1002, 1, 20,
         "Error compiling P. Syntax Error: with at line 1, pos 20"},
        {"procedure P; begin\n) end;", 1002, 2, 1,
         "Error compiling P. Syntax Error: ) at line 2, pos 1"},
        {"procedure P; begin\r\n) end;", 1002, 2, 1,
         "Error compiling P. Syntax Error: ) at line 2, pos 1"},
        {"procedure P; var a: Integer; b: Integer; begin end;", 1002, 1, 30,
         "Error compiling P. Syntax Error: b at line 1, pos 30"},
        {"procedure P; begin x := 'a\tb' end;", 1006, 1, 25,
         "Error compiling P. Unterminated string at line 1, pos 25"},
        {"procedure P; begin x := 'abc", 1006, 1, 25,
         "Error compiling P. Unterminated string at line 1, pos 25"},
        {"procedure P(a, a); begin end;", 1003, 1, 17,
         "Error compiling P. Identifier redeclared: a at line 1, pos 17"},
        {"procedure P; const c = x; begin end;", 1007, 1, 24,
         "Error compiling P. Constant expected: x at line 1, pos 24"},
        {"procedure P; begin L: ; L: ; end;", 1008, 1, 28,
         "Error compiling P. Label redeclared: L at line 1, pos 28"},
        {"procedure P; begin goto Nowhere; end;", 1015, 1, 38,
         "Error compiling P. Label not found: NOWHERE at line 1, pos 38"},
        {"procedure P; begin break end;", 1015, 1, 30,
         "Error compiling P. Label not found: BREAK0 at line 1, pos 30"},
        {"procedure P; begin Foo(1) := 2 end;", 1009, 1, 27,
         "Error compiling P. Assignable expression expected to the left of ':=' at line 1, pos 27"},
        {"procedure P; begin x := a[1] := 2 end;", 1010, 1, 30,
         "Error compiling P. Assignment in expressions is not supported at line 1, pos 30"},
        {"procedure P(1); begin end;", 1012, 1, 13,
         "Error compiling P. Invalid parameter: 1 at line 1, pos 13"},
        {"procedure P; var i; begin for i := 1 upto 2 do ; end;", 1013, 1, 38,
         "Error compiling P. To or downto keywords expected: upto at line 1, pos 38"},
        {"procedure P(out o); begin for o := 1 to 2 do ; end;", 1014, 1, 33,
         "Error compiling P. Loop variable must be a local variable or an input parameter: o at "
         "line 1, pos 33"},
        {"procedure P; const c = 1; begin c := 2 end;", 1016, 1, 40,
         "Error compiling P. Variable not found or cannot be assigned to: c at line 1, pos 40"},
        {"procedure P; begin x := @y end;", 1016, 1, 28,
         "Error compiling P. Variable not found or cannot be assigned to: y at line 1, pos 28"},
        {"procedure P; begin raise; end;", 1002, 1, 25,
         "Error compiling P. Syntax Error: ; at line 1, pos 25"},
        {"procedure P; begin try x := 1 end; end;", 1002, 1, 31,
         "Error compiling P. Syntax Error: end at line 1, pos 31"},
        // A code without a name has an empty name in the message.
        {"procedure; begin ) end;", 1002, 1, 18,
         "Error compiling . Syntax Error: ) at line 1, pos 18"},
        {"1 +", 1002, 1, 4, "Error compiling . Syntax Error at line 1, pos 4"},
    };
    for (const auto &c : cases) {
        // The last case is an expression, while the others are whole procedures, and the compiler
        // has to be told which one it gets.
        const bool expression = QByteArray(c.Text) == "1 +";
        const TCompileResult result = CompileText(QString::fromUtf8(c.Text), expression);
        EXPECT_EQ(result.ErrorCode, c.Code) << c.Text;
        EXPECT_EQ(result.Line, c.Line) << c.Text;
        EXPECT_EQ(result.Position, c.Position) << c.Text;
        EXPECT_EQ(result.Message, QString::fromUtf8(c.Message)) << c.Text;
    }
}

TEST(Compiler, LineEndsCountAlike)
{
    // The stray bracket is in the third column of the fourth line, and all three variants have to
    // report exactly that place.
    const QString lf = QStringLiteral("procedure P;\nbegin\n  x := 1;\n  ) end;");
    QString crlf = lf;
    crlf.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    QString loneCr = lf;
    loneCr.replace(QStringLiteral("x :="), QStringLiteral("x\r :="));
    for (const QString &text : {lf, crlf, loneCr}) {
        const TCompileResult result = CompileText(text);
        EXPECT_EQ(result.Line, 4);
        EXPECT_EQ(result.Position, 3);
    }
}

TEST(Compiler, DeepNestingIsRefused)
{
    // Brackets, blocks and unary minus signs each nest in their own way, so each needs its own
    // proof that 500 levels are refused.
    const QString deep =
        QString(500, QLatin1Char('(')) + QStringLiteral("1") + QString(500, QLatin1Char(')'));
    EXPECT_EQ(CompileText(deep, true).ErrorCode, TDovPasCompiler::ceNestedTooDeeply);
    QString statements = QStringLiteral("procedure P; begin ");
    // The blocks are never closed, so the depth error has to come up before the compiler reaches
    // the end of the text and misses an end.
    for (int i = 0; i < 500; ++i)
        statements += QStringLiteral("begin ");
    EXPECT_EQ(CompileText(statements).ErrorCode, TDovPasCompiler::ceNestedTooDeeply);
    EXPECT_EQ(CompileText(QString(500, QLatin1Char('-')) + QStringLiteral("1"), true).ErrorCode,
              TDovPasCompiler::ceNestedTooDeeply);
    // A nest within the limit compiles.
    const QString fine =
        QString(50, QLatin1Char('(')) + QStringLiteral("1") + QString(50, QLatin1Char(')'));
    // Shows that the limit does not get in the way of ordinary code: 50 levels compile and run.
    EXPECT_EQ(RunScript(fine, true).ToInteger(), 1);
}

// Sources nested a thousand and a hundred thousand deep, in each form that
// nests: the compiler stops at the depth it keeps with its own error, which
// names where it stopped.
class DeepSources : public testing::TestWithParam<int>
{
};

TEST_P(DeepSources, AreRefusedWithTheirPlace)
{
    const int depth = GetParam();
    // Builds each source at the depth of the current parameter, so both depths go through the same
    // forms.
    const auto repeated = [depth](const QString &Text) { return Text.repeated(depth); };
    const QString expressions[] = {
        repeated(QStringLiteral("(")) + QStringLiteral("1") + repeated(QStringLiteral(")")),
        repeated(QStringLiteral("-")) + QStringLiteral("1"),
        repeated(QStringLiteral("not ")) + QStringLiteral("true"),
        repeated(QStringLiteral("Abs(")) + QStringLiteral("1") + repeated(QStringLiteral(")")),
    };
    for (const QString &text : expressions) {
        const TCompileResult result = CompileText(text, true);
        EXPECT_EQ(result.ErrorCode, TDovPasCompiler::ceNestedTooDeeply)
            << text.left(20).toStdString();
        // Only the fixed part of the message is compared, because the position where the limit is
        // reached differs from form to form.
        EXPECT_TRUE(result.Message.contains(
            QStringLiteral("Statements or expressions nested too deeply at line 1, pos ")))
            << result.Message.toStdString();
        EXPECT_GT(result.Position, 0);
    }
    // Covers the forms that nest through statements, and in the last one indexes within indexes,
    // a[a[...0]]. They need a procedure around them, which the loop below adds.
    const QString statements[] = {
        repeated(QStringLiteral("begin ")) + repeated(QStringLiteral("end; ")),
        repeated(QStringLiteral("if true then ")) + QStringLiteral("a := 1;"),
        repeated(QStringLiteral("while false do ")) + QStringLiteral("a := 1;"),
        repeated(QStringLiteral("try ")) + QStringLiteral("a := 1;") +
            repeated(QStringLiteral(" finally end;")),
        QStringLiteral("a := ") + repeated(QStringLiteral("a[")) + QStringLiteral("0") +
            repeated(QStringLiteral("]")) + u';',
    };
    for (const QString &body : statements) {
        const QString text =
            QStringLiteral("procedure P; var a; begin ") + body + QStringLiteral(" end;");
        EXPECT_EQ(CompileText(text).ErrorCode, TDovPasCompiler::ceNestedTooDeeply)
            << body.left(20).toStdString();
    }
}

// The larger depth could overflow the stack of a parser that recursed without a limit, and that
// would end the whole test program instead of failing one check.
INSTANTIATE_TEST_SUITE_P(Depths, DeepSources, testing::Values(1000, 100000));

TEST(Compiler, Registry)
{
    DovPascalCompiler();
    // Names are matched without regard to case, and an empty name gives the Pascal compiler.
    EXPECT_EQ(FindCompiler(QStringLiteral("pascal")), DovPascalCompiler());
    EXPECT_EQ(FindCompiler(QString()), DovPascalCompiler());
    try {
        FindCompiler(QStringLiteral("Basic"));
        // Reached only when no error was raised; it records the failure and leaves the test.
        FAIL();
    } catch (const EDovScriptError &E) {
        EXPECT_EQ(E.Message(), QStringLiteral("Compiler not found for Basic"));
    }
    TDovScriptCode code;
    code.SetLanguage(QStringLiteral("Basic"));
    code.SetCode(QStringLiteral("procedure P; begin end;"));
    // Setting an unknown language is accepted; the error comes when the code is compiled.
    EXPECT_THROW(code.Compile(), EDovScriptError);
    {
        // The inner block ends the life of this compiler before the last check. If its destruction
        // did not take it out of the registry, the registry would keep a pointer to a dead object.
        TDovCompiler other;
        RegisterCompiler(QStringLiteral("Basic"), &other);
        EXPECT_EQ(FindCompiler(QStringLiteral("BASIC")), &other);
    }
    // A compiler leaves the registry with its destruction.
    EXPECT_THROW(FindCompiler(QStringLiteral("Basic")), EDovScriptError);
}

TEST(Compiler, StubTexts)
{
    DovPascalCompiler();
    TDovScriptCode code;
    code.SetCode(QStringLiteral("procedure Calc(a, b; out c; var d; const e); begin end;"));
    code.Compile();
    // This flag, not the keyword in the source, is what the test sets to choose between a
    // procedure stub and a function stub; the function stub also gets a line that sets Result to
    // NULL.
    code.SetReturnsValue(false);
    EXPECT_EQ(code.GetStubText(),
              QStringLiteral("procedure Calc(a, b;  out c;  var d);\r\nbegin\r\nend;"));
    TDovScriptCode first;
    first.SetCode(QStringLiteral("function Get(var v; x); begin end;"));
    first.Compile();
    first.SetReturnsValue(true);
    EXPECT_EQ(first.GetStubText(),
              QStringLiteral("function Get( var v, x);\r\nbegin\r\n  Result := NULL;\r\nend;"));
    TDovScriptCode bare;
    // Code that was never compiled has just its script name to offer, so the stub is a procedure
    // without parameters.
    bare.SetScriptName(QStringLiteral("Empty"));
    EXPECT_EQ(bare.GetStubText(), QStringLiteral("procedure Empty;\r\nbegin\r\nend;"));
    TDovScriptCode expression;
    expression.SetIsExpression(true);
    // An expression has no header to write, so its stub is empty.
    EXPECT_EQ(expression.GetStubText(), QString());
}

TEST(Compiler, ShortCircuitCode)
{
    EXPECT_EQ(Listing(QStringLiteral("a or b"), true),
              QStringList({"Result <- METHOD a (0 params)", "JUMP IF RESULT TO 5", "PUSH RESULT",
                           "Result <- METHOD b (0 params)", "OR", "EXIT"}));
    // BEGIN 1 of 2 stands for one parameter among two variables: x is VAR 0 and y is VAR 1. An
    // indexed read pushes the object and then the index. A write pushes the same two and leaves
    // the value to store in Result, so the order of these lines matters.
    EXPECT_EQ(Listing(QStringLiteral("procedure P(x); var y; begin y := x.Items[1]; "
                                     "x.Items[2] := y; y := @x end;"),
                      false),
              QStringList({"BEGIN 1 of 2", "Result <- VAR 0", "PUSH RESULT", "Result <- INT 1",
                           "PUSH RESULT", "Result <- OBJ. ARRAY PROP. Items (1 params)",
                           "Result -> VAR 1", "Result <- VAR 0", "PUSH RESULT", "Result <- INT 2",
                           "PUSH RESULT", "Result <- VAR 1", "Result -> OBJ. PROP Items [1 params]",
                           "Result <- @VAR 0", "Result -> VAR 1", "EXIT"}));
}
