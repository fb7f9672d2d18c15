// SQL macro regions, the macro file's place and the program's script host.
#include "scriptsupport.h"

#include "script/engine/unit.h"
#include "script/scripting/macroexpand.h"
#include "script/scripting/schemabindings.h"
#include "script/scripting/scripting.h"
#include "tests/support/testpaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// A script host with no macro file.
class MacroTest : public ::testing::Test
{
protected:
    // ExpandMacros changes the list it is given, so Expand works on its own copy and returns that.
    // FErrors holds the messages of the latest call alone; a test has to look at them before it
    // expands again.
    QStringList Expand(QStringList Lines)
    {
        FErrors = FScripting.ExpandMacros(Lines);
        return Lines;
    }

    // Declared before FScripting because members are set up in this order and FScripting takes the
    // folder's path. The folder is empty and no per-user folder is given, so there is no macro
    // file to find.
    QTemporaryDir FDir;
    TdmScripting FScripting{nullptr, FDir.path(), QString()};
    QStringList FErrors;
};

TEST_F(MacroTest, ReplacesTheLinesBetweenTheMarkers)
{
    // The marker lines stay in the text and only what lies between them is replaced, so the same
    // text can be expanded again later.
    EXPECT_EQ(Expand({"-- $$INSERT_MACRO UpperCase('abc')", "old line", "-- $$INSERT_MACRO_END"}),
              QStringList({"-- $$INSERT_MACRO UpperCase('abc')", "ABC", "-- $$INSERT_MACRO_END"}));
    EXPECT_TRUE(FErrors.isEmpty());
}

TEST_F(MacroTest, AFailedInsertionBecomesAnErrorLine)
{
    // The error takes the place of the value, and the text after the region is kept. The returned
    // message has no "Error: " in front; that prefix belongs to the line in the text.
    EXPECT_EQ(Expand({"-- $$INSERT_MACRO Foo(1)", "old", "-- $$INSERT_MACRO_END", "select 1"}),
              QStringList({"-- $$INSERT_MACRO Foo(1)", "Error: Method not found. Method: Foo",
                           "-- $$INSERT_MACRO_END", "select 1"}));
    EXPECT_EQ(FErrors, QStringList({"Method not found. Method: Foo"}));
}

TEST_F(MacroTest, ExpansionCases)
{
    // Expected is the whole text after expansion. For the indentation case, the four spaces before
    // the first end line go in front of both "a" and "b", while the second end line starts with a
    // tab, so its spaces do not count and "c" gets none. In the case of two definitions, Two calls
    // One, so a later definition can use an earlier one.
    const struct
    {
        const char *Name;
        QStringList Lines;
        QStringList Expected;
    } cases[] = {
        {"no markers", {"select *", "from t"}, {"select *", "from t"}},
        {"end line is the last line",
         {"select 1;", "/* $$INSERT_MACRO 1 + 2 */", "/* $$INSERT_MACRO_END */"},
         {"select 1;", "/* $$INSERT_MACRO 1 + 2 */", "3", "/* $$INSERT_MACRO_END */"}},
        {"empty value, and the line after the end line is still examined",
         {"-- $$INSERT_MACRO ''", "a", "b", "-- $$INSERT_MACRO_END", "-- $$INSERT_MACRO 'x'",
          "-- $$INSERT_MACRO_END"},
         {"-- $$INSERT_MACRO ''", "-- $$INSERT_MACRO_END", "-- $$INSERT_MACRO 'x'", "x",
          "-- $$INSERT_MACRO_END"}},
        {"a blank value inserts nothing",
         {"-- $$INSERT_MACRO '   '", "a", "-- $$INSERT_MACRO_END"},
         {"-- $$INSERT_MACRO '   '", "-- $$INSERT_MACRO_END"}},
        {"indented by the end line's spaces, not its tab",
         {"-- $$INSERT_MACRO 'a' + #13#10 + 'b'", "    -- $$INSERT_MACRO_END",
          "-- $$INSERT_MACRO 'c'", "\t  -- $$INSERT_MACRO_END"},
         {"-- $$INSERT_MACRO 'a' + #13#10 + 'b'", "    a", "    b", "    -- $$INSERT_MACRO_END",
          "-- $$INSERT_MACRO 'c'", "c", "\t  -- $$INSERT_MACRO_END"}},
        {"two definitions, each from its own lines",
         {"-- $$DEFINE_MACRO", "-- function One; begin result := 'one' end;",
          "-- $$DEFINE_MACRO_END", "/* $$DEFINE_MACRO */",
          "/* function Two(x); begin result := x + One end; */", "/* $$DEFINE_MACRO_END */",
          "-- $$INSERT_MACRO Two('two ')", "-- $$INSERT_MACRO_END"},
         {"-- $$DEFINE_MACRO", "-- function One; begin result := 'one' end;",
          "-- $$DEFINE_MACRO_END", "/* $$DEFINE_MACRO */",
          "/* function Two(x); begin result := x + One end; */", "/* $$DEFINE_MACRO_END */",
          "-- $$INSERT_MACRO Two('two ')", "two one", "-- $$INSERT_MACRO_END"}},
        {"a region left open changes nothing",
         {"-- $$INSERT_MACRO 'x'", "old"},
         {"-- $$INSERT_MACRO 'x'", "old"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Expand(c.Lines), c.Expected) << c.Name;
}

// A runaway macro is ended by the limit of its time or steps, and says so.
TEST_F(MacroTest, ARunawayMacroIsEnded)
{
    const QString line =
        Expand({"-- $$DEFINE_MACRO", "-- function Loop; begin while true do ; end;",
                "-- $$DEFINE_MACRO_END", "-- $$INSERT_MACRO Loop", "-- $$INSERT_MACRO_END"})
            .at(4);
    // Which limit is reached first depends on the speed of the machine, so either message will do.
    EXPECT_TRUE(line.startsWith(QStringLiteral("Error: Process stopped for taking too long: it ran "
                                               "longer than 1000 ms")) ||
                line == QStringLiteral("Error: Process stopped for taking too long: it ran more "
                                       "than 10000000 steps"))
        << line.toStdString();
}

// A definition that does not compile is reported, with its line in the text,
// by the insertions after it.
TEST_F(MacroTest, ADefinitionThatDoesNotCompileIsReportedWithItsLine)
{
    // The faulty "1 +;" is the fifth line of the whole text, though the third of its definition.
    // The error has to give the place in the text, where a user would look for it.
    const QStringList lines = Expand(
        {"select 1;", "-- $$DEFINE_MACRO", "-- function Broken;", "-- begin", "--   result := 1 +;",
         "-- end;", "-- $$DEFINE_MACRO_END", "-- $$INSERT_MACRO Broken", "-- $$INSERT_MACRO_END"});
    // One message in all: the definition adds none of its own besides that of the insertion. The
    // checks below read element 0, so the test stops here if there is none.
    ASSERT_EQ(FErrors.size(), 1);
    EXPECT_TRUE(FErrors.at(0).contains(QStringLiteral(" at line 5, pos ")))
        << FErrors.at(0).toStdString();
    // Broken does not exist after the failed compile, but "Method not found" would hide the real
    // cause.
    EXPECT_FALSE(FErrors.at(0).contains(QStringLiteral("Method not found")));
    EXPECT_EQ(lines.at(8), QStringLiteral("Error: ") + FErrors.at(0));
}

TEST_F(MacroTest, AMacroShowingAReferenceToItselfGivesAText)
{
    // r refers to itself, so following the reference to its value would never come to an end. The
    // conversion notices this and puts a fixed text after the "^" of the reference, and it counts
    // as a value, not as an error.
    EXPECT_EQ(
        Expand({"-- $$DEFINE_MACRO",
                "-- function SelfRef; var r; begin r := @r; result := VarToStrEx(r) end;",
                "-- $$DEFINE_MACRO_END", "-- $$INSERT_MACRO SelfRef", "-- $$INSERT_MACRO_END"})
            .at(4),
        QStringLiteral("^(circular reference)"));
    EXPECT_TRUE(FErrors.isEmpty());
}

TEST_F(MacroTest, TheTextsOwnCodeRunsWithoutFileFunctions)
{
    // Whoever wrote the document: its expressions and definitions neither
    // reach files nor make objects.
    const QStringList lines = {"-- $$INSERT_MACRO FileExists('x') or true",
                               "-- $$INSERT_MACRO_END",
                               "-- $$INSERT_MACRO CreateStringList.Count",
                               "-- $$INSERT_MACRO_END",
                               "-- $$DEFINE_MACRO",
                               "-- function Mine; begin result := CreateList.Count end;",
                               "-- $$DEFINE_MACRO_END",
                               "-- $$INSERT_MACRO Mine",
                               "-- $$INSERT_MACRO_END"};
    // The error lines are inserted from the back to the front, so that 8, 3 and 1 are still
    // positions in the unexpanded text: the end markers of the three regions.
    QStringList expected = lines;
    expected.insert(8, "Error: CreateList is not allowed in a script from another user's document");
    expected.insert(3, "Error: CreateStringList is not allowed in a script from another user's "
                       "document");
    expected.insert(1, "Error: FileExists is not allowed in a script from another user's document");
    EXPECT_EQ(Expand(lines), expected);
    // One error for each insertion. The definition of Mine compiles, and the refusal comes when
    // the insertion calls it.
    EXPECT_EQ(FErrors.size(), 3);
}

TEST_F(MacroTest, TheTextsOwnCodeNeitherWritesOutNorTellsWhereTheProgramRuns)
{
    // Each in an expression and in a function of the text's own; a loop of
    // writeln once sent gigabytes to the program's output.
    const char *calls[][2] = {
        {"writeln('x')", "writeln"},
        {"write('x')", "write"},
        {"ExpandFileName('.')", "ExpandFileName"},
        {"ExpandUNCFileName('.')", "ExpandUNCFileName"},
        {"ExtractRelativePath('a/', 'b')", "ExtractRelativePath"},
        {"ParamStr(0)", "ParamStr"},
        {"ParamCount", "ParamCount"},
    };
    // Each pair holds an expression and the name that the refusal must mention. The expression is
    // tried directly and then inside a function, so that wrapping a call in a definition does not
    // get it past the check.
    for (const auto &call : calls) {
        const QString refused = QStringLiteral("Error: %1 is not allowed in a script from "
                                               "another user's document")
                                    .arg(QLatin1String(call[1]));
        const QString expression = QString::fromLatin1(call[0]);
        // value(1) gives an empty text if the list is too short, so a missing line shows up as a
        // failed comparison.
        EXPECT_EQ(Expand({"-- $$INSERT_MACRO " + expression, "-- $$INSERT_MACRO_END"}).value(1),
                  refused)
            << call[0];
        EXPECT_EQ(Expand({"-- $$DEFINE_MACRO",
                          "-- function Mine; begin result := " + expression + " end;",
                          "-- $$DEFINE_MACRO_END", "-- $$INSERT_MACRO Mine",
                          "-- $$INSERT_MACRO_END"})
                      .value(4),
                  refused)
            << call[0];
    }
    // Names alone are no file functions.
    EXPECT_EQ(Expand({"-- $$INSERT_MACRO ExtractFileName('/a/b.sql')", "-- $$INSERT_MACRO_END"})
                  .value(1),
              QStringLiteral("b.sql"));
}

TEST_F(MacroTest, TheWholeTextKeepsItsLineBreaks)
{
    // The text is passed whole, not as lines. The inserted 6 gets the same CR LF as its
    // surroundings, and the line break at the end is kept.
    const TMacroExpansion crlf = FScripting.ExpandMacroText(
        "a\r\n-- $$INSERT_MACRO 2 * 3\r\nold\r\n-- $$INSERT_MACRO_END\r\n");
    EXPECT_EQ(crlf.Text, "a\r\n-- $$INSERT_MACRO 2 * 3\r\n6\r\n-- $$INSERT_MACRO_END\r\n");
    EXPECT_TRUE(crlf.Errors.isEmpty());
    // Here the text has plain line feeds and none at its end; the result must keep both traits,
    // also around the error line.
    const TMacroExpansion lf =
        FScripting.ExpandMacroText("-- $$INSERT_MACRO Bar\n-- $$INSERT_MACRO_END");
    EXPECT_EQ(lf.Text, "-- $$INSERT_MACRO Bar\nError: Method not found. Method: Bar\n"
                       "-- $$INSERT_MACRO_END");
    EXPECT_EQ(lf.Errors.size(), 1);
}

TEST_F(MacroTest, AValueHoldingMarkersIsRefusedAndTheTextStaysTheSame)
{
    // A marker in a value would be taken for a region of its own at the next expansion. The last
    // case joins the marker from two pieces, so the value has to be examined, not the expression.
    // The end marker is reported as $$INSERT_MACRO, with which it begins.
    const struct
    {
        const char *Value;
        const char *Marker;
    } cases[] = {
        {"'x' + #13#10 + '-- $$INSERT_MACRO_END'", "$$INSERT_MACRO"},
        {"'-- $$INSERT_MACRO 1'", "$$INSERT_MACRO"},
        {"'/* $$DEFINE' + '_MACRO */'", "$$DEFINE_MACRO"},
    };
    for (const auto &c : cases) {
        const QString message =
            QStringLiteral("The value of a macro holds the marker %1").arg(c.Marker);
        const QStringList once = Expand(
            {QStringLiteral("-- $$INSERT_MACRO ") + c.Value, "old", "-- $$INSERT_MACRO_END"});
        // The error line itself names the marker, so the second expansion below also checks that
        // this line is not taken for the start of a region.
        EXPECT_EQ(once.at(1), QStringLiteral("Error: ") + message) << c.Value;
        EXPECT_EQ(FErrors, QStringList({message})) << c.Value;
        // Expanded again, the text keeps its lines.
        EXPECT_EQ(Expand(once), once) << c.Value;
    }
}

TEST_F(MacroTest, ManyInsertionsExpandOneAfterAnother)
{
    // The 2000 regions make 6000 lines. One value replaces one old line in each, so number 1999
    // turns its "old" into 3998 and the length stays the same.
    QStringList lines;
    QStringList expected;
    for (int i = 0; i < 2000; ++i) {
        const QString insert = QStringLiteral("-- $$INSERT_MACRO %1 * 2").arg(i);
        lines << insert << QStringLiteral("old") << QStringLiteral("-- $$INSERT_MACRO_END");
        expected << insert << QString::number(i * 2) << QStringLiteral("-- $$INSERT_MACRO_END");
    }
    EXPECT_EQ(Expand(lines), expected);
    EXPECT_TRUE(FErrors.isEmpty());
}

TEST_F(MacroTest, TheInsertionsOfATextTogetherStayWithinTheLengthOfAText)
{
    // Each value is 40 M characters long: the second would take the
    // insertions past what one text may hold.
    // (Without the time limit, which a loaded machine might reach.)
    FScripting.DovScript->SetTimeLimit(0);
    QStringList lines;
    // Both insertions are alike and the first one succeeds, so the second cannot fail for its own
    // length, only for the sum of 80 million characters.
    for (int i = 0; i < 2; ++i)
        lines << "-- $$INSERT_MACRO RepeatStr(40000000, 'x')" << "-- $$INSERT_MACRO_END";
    const QStringList expanded = Expand(lines);
    // Four marker lines and one line for each insertion. Checked before elements 1 and 4 are read.
    ASSERT_EQ(expanded.size(), 6);
    // Only the size and, below, the first 100 characters are compared, so that a failure does not
    // print a text of 40 million characters.
    EXPECT_EQ(expanded.at(1).size(), 40000000);
    EXPECT_EQ(expanded.at(4).left(100), QStringLiteral("Error: String too long"));
}

TEST(MacroComments, StripsOneMarkOfEachKind)
{
    const struct
    {
        const char *Line;
        const char *Text;
    } cases[] = {
        {"  -- abc  ", " abc"},
        {"/* abc */", " abc "},
        {"--/* x */", " x "},
        {"/* a */ b */", " a */ b */"},
        {"*/", ""},
        {"--", ""},
        {"-- */x", " */x"},
        {"plain", "plain"},
    };
    for (const auto &c : cases) {
        QString text;
        StripMacroCommentMarks(QString::fromLatin1(c.Line), text);
        EXPECT_EQ(text, QString::fromLatin1(c.Text)) << c.Line;
    }
}

// The file is written by TDovUnit itself, so it has the format that the script host loads. The
// method is added without a name and is called by the one in its code.
void WriteMacroFile(const QString &Folder, const QString &Code)
{
    TDovUnit unit;
    unit.SetUnitName(QStringLiteral("Macros"));
    unit.AddMethod(QString())->SetCode(Code);
    unit.SaveToFile(QDir(Folder).filePath(QStringLiteral("Macros.dov")));
}

TEST(MacroFile, ThePerUserFileWinsOverTheOneBesideTheProgram)
{
    QTemporaryDir program;
    QTemporaryDir user;
    const QString programFile = program.path() + QStringLiteral("/Macros.dov");
    // No file exists in either folder yet, and the answer is the place beside the program, with or
    // without a slash at the end of the folder. An empty user folder gives the same.
    EXPECT_EQ(MacroFilePath(program.path() + u'/', user.path()), programFile);
    EXPECT_EQ(MacroFilePath(program.path(), QString()), programFile);
    WriteMacroFile(program.path(), QStringLiteral("function Who; begin result := 'program' end;"));
    // Both files define Who with different values, so the expansion below tells which one was
    // loaded.
    WriteMacroFile(user.path(), QStringLiteral("function Who; begin result := 'user' end;"));
    EXPECT_EQ(MacroFilePath(program.path(), user.path() + u'/'),
              user.path() + QStringLiteral("/Macros.dov"));

    // A macro of the file is callable from any text's insertion.
    TdmScripting scripting(nullptr, program.path(), user.path());
    // The macro file is read here and not in the constructor, so this call has to come before an
    // insertion can use the file's macros.
    scripting.DataModuleCreate();
    QStringList lines = {"-- $$INSERT_MACRO Who", "-- $$INSERT_MACRO_END"};
    scripting.ExpandMacros(lines);
    EXPECT_EQ(lines.at(1), QStringLiteral("user"));
}

TEST(MacroFile, TheShippedMacrosRunWithTheirFunctionsAndTheTextsCodeWithout)
{
    QTemporaryDir program;
    // The macros are copied into a folder of their own, so that nothing else beside the program
    // plays a part. Without the file the cases below would prove nothing, hence the assertion.
    ASSERT_TRUE(
        QFile::copy(TestPaths::Built("SourceFolder") + QStringLiteral("/script/samples/Macros.dov"),
                    program.filePath(QStringLiteral("Macros.dov"))));
    TdmScripting scripting(nullptr, program.path(), QString());
    scripting.DataModuleCreate();
    // The first two cases call macros of the file, one within the other in the second. The third
    // calls CreateStringList from the text itself, which stays refused even when a macro file is
    // loaded.
    const struct
    {
        const char *Expression;
        const char *Value;
    } cases[] = {
        {"QuoteList('a,b')", "'a', 'b'"},
        {"Up(QuoteList('x, y'))", "'X', 'Y'"},
        {"CreateStringList.Text",
         "Error: CreateStringList is not allowed in a script from another user's document"},
    };
    for (const auto &c : cases) {
        QStringList lines = {QStringLiteral("-- $$INSERT_MACRO ") + c.Expression,
                             QStringLiteral("-- $$INSERT_MACRO_END")};
        scripting.ExpandMacros(lines);
        EXPECT_EQ(lines.value(1), QString::fromUtf8(c.Value)) << c.Expression;
    }
}

TEST(MacroFile, ItsMacrosStayWithinTheBudget)
{
    QTemporaryDir program;
    // The endless loop is in the macro file this time, not in the text, and the limits must hold
    // for it too.
    WriteMacroFile(program.path(), QStringLiteral("function Loop; begin while true do ; end;"));
    TdmScripting scripting(nullptr, program.path(), QString());
    scripting.DataModuleCreate();
    QStringList lines = {"-- $$INSERT_MACRO Loop", "-- $$INSERT_MACRO_END"};
    scripting.ExpandMacros(lines);
    // The check stops before the part that names the limit, as time or steps may run out first.
    EXPECT_TRUE(
        lines.at(1).startsWith(QStringLiteral("Error: Process stopped for taking too long")))
        << lines.at(1).toStdString();
}

TEST(MacroFile, AnUnreadableFileRaisesAndLeavesTheModuleUsable)
{
    QTemporaryDir program;
    QFile file(program.filePath(QStringLiteral("Macros.dov")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a unit");
    // Closing the file writes its content out before the script host reads it.
    file.close();
    TdmScripting scripting(nullptr, program.path(), QString());
    // The constructor has already finished, so the object still exists after the exception, and
    // the expansion below must work with no macros loaded.
    EXPECT_THROW(scripting.DataModuleCreate(), Exception);
    QStringList lines = {"-- $$INSERT_MACRO 'ok'", "-- $$INSERT_MACRO_END"};
    scripting.ExpandMacros(lines);
    EXPECT_EQ(lines.at(1), QStringLiteral("ok"));
}

TEST(ScriptBindings, FileBreakStartsAnOutputFile)
{
    // Nothing below names this object, but it is built before the script runs and lives until the
    // test ends.
    TdmScripting scripting(nullptr, QString(), QString());
    // The value is a single line: a fixed separator, a space and the file name passed in.
    EXPECT_EQ(RunScript(QStringLiteral("FileBreak('tables.html')"), true),
              TVariant(QStringLiteral("-=-=-=-=-=-=-=-=-=-=-=-=-= tables.html")));
}

} // namespace
