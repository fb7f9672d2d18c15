// The standard packages: lists, string lists, collections, streams and
// iterators; the system functions and constants.
#include "hostobjects.h"
#include "scriptsupport.h"
#include "tests/support/testpaths.h"

#include "rtl/objects/collection.h"
#include "script/engine/unit.h"
#include "script/packages/packages.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Runs short script texts through one script object and compares what comes back, value or error
// message, with a written expectation. A text goes through Eval, which compiles and executes it,
// and ExpectValues and Error are both built on Eval: the first for texts that must give a value,
// the second for texts that must fail. A host object or a unit can be passed as the scope, whose
// members the text then calls by bare name. Limits and the restricted mode are set on the shared
// script object, so they hold for the later calls of the same test, while the next test starts
// with a new fixture.
class TPackageFixture : public ::testing::Test
{
protected:
    // The packages are registered before a test runs a script, since the texts call their
    // functions and classes by name. The step limit ends a script that would loop on; a test with
    // longer loops raises it for itself.
    TPackageFixture()
    {
        TDovPkgClasses::Register();
        TDovPkgSysUtils::Register();
        DovPascalCompiler();
        Script.SetStepLimit(1000000);
    }

    // Gives the value of one text. The code object lives only for this call, but objects the
    // script makes and does not free belong to the script object and outlast it. Script exceptions
    // pass through to the caller.
    TVariant Eval(const QString &Text, QObject *Scope = nullptr)
    {
        TDovScriptCode code;
        code.SetCode(Text);
        // Only a text that starts with lower-case "function" or "procedure" is compiled as a whole
        // method. Anything else is an expression, so a leading blank or a capital F would send a
        // method down the wrong path.
        code.SetIsExpression(!Text.startsWith(QLatin1String("function")) &&
                             !Text.startsWith(QLatin1String("procedure")));
        TVariant value;
        Script.Execute(&code, Scope, value);
        return value;
    }

    // Gives the message of the exception a text raises, or an empty text if it runs through.
    // Comparing with a non-empty message therefore also fails when the expected exception does not
    // come.
    QString Error(const QString &Text, QObject *Scope = nullptr)
    {
        try {
            Eval(Text, Scope);
        } catch (const Exception &E) {
            return E.Message();
        }
        return QString();
    }

    // Checks each pair of text and expected value in order, on the same script and scope, so a
    // case sees what earlier ones changed in the scope object.
    void ExpectValues(const QList<QPair<const char *, TVariant>> &Cases, QObject *Scope = nullptr)
    {
        for (const auto &c : Cases) {
            TVariant value;
            try {
                value = Eval(QString::fromUtf8(c.first), Scope);
            } catch (const Exception &E) {
                // An exception is noted as a failure of this case alone and the loop goes on, so
                // one broken text does not hide the results of the rest.
                ADD_FAILURE() << c.first << ": " << E.Message().toStdString();
                continue;
            }
            // The type is compared apart from the value, so a case must state the exact one: a sum
            // of Trunc and Round is expected as a qint64, a sum of Min and Max as a plain int.
            EXPECT_EQ(value.Type(), c.second.Type()) << c.first;
            EXPECT_TRUE(value == c.second)
                << c.first << " gave " << DovValueText(value).toStdString();
        }
    }

    // Owns the objects that scripts create and leave unfreed; they go when the test's fixture
    // goes.
    TDovScript Script;
};

} // namespace

TEST_F(TPackageFixture, Lists)
{
    // Setting Count to 3 on an empty list fills it with nil, so l[2] is not assigned. In the last
    // case the iterator starts on the first of two items; two calls of Next move past the end,
    // Current is nil, and Assigned adds 0 to the count of 2.
    ExpectValues({
        {"function F; var l; begin l := CreateList; l.Add(l); l.Add(nil); result := l.Count; "
         "l.Free end;",
         2},
        {"function F; var l; begin l := CreateList; l.Count := 3; result := Assigned(l[2]); "
         "l.Free end;",
         false},
        {"function F; var l; begin l := CreateList; l.Add(nil); l.Insert(0, l); l.Delete(1); "
         "result := l[0].ClassName; l.Free end;",
         "TList"},
        {"function F; var l, s; begin l := CreateList; s := CreateStringList; l.Add(s); l[0] "
         ":= nil; result := Assigned(l[0]); s.Free; l.Free end;",
         false},
        {"function F; var l, i; begin l := CreateList; l.Add(l); l.Add(l); i := l.GetIterator; "
         "result := i.Count; i.Next; i.Next; result := result + Assigned(i.Current); i.Free; "
         "l.Free end;",
         2},
    });
    // The list is empty, so even index 0 is out of range. The finally part frees the list and the
    // error still reaches the caller.
    EXPECT_EQ(Error("function F; var l; begin l := CreateList; try result := l[0] finally "
                    "l.Free end end;"),
              QStringLiteral("List index out of bounds (0)"));
}

TEST_F(TPackageFixture, FreeFreesOnlyWhatTheScriptMade)
{
    // A list that is freed is gone; one that is not stays until the script
    // object ends.
    QPointer<QObject> kept;
    {
        // A script of its own instead of the fixture's, because the test has to see what happens
        // when the script object is destroyed at the end of this block.
        TDovScript script;
        TDovScriptCode code;
        code.SetCode(QStringLiteral("function F; var a, b; begin a := CreateList; b := "
                                    "CreateList; a.Free; result := b end;"));
        TVariant value;
        script.Execute(&code, nullptr, value);
        // The QPointer turns null by itself when the list is destroyed, which makes the check
        // after the block possible without touching a dead object.
        kept = VarToObject(value);
        ASSERT_TRUE(kept);
        // A freed object reads as nil afterwards.
        TVariant freed;
        TDovScriptCode again;
        again.SetCode(QStringLiteral("function G; var a; begin a := CreateList; a.Free; result "
                                     ":= Assigned(a) end;"));
        script.Execute(&again, nullptr, freed);
        EXPECT_FALSE(freed.ToBoolean());
    }
    EXPECT_FALSE(kept);
    THostItem host;
    // The host lives on the C++ stack, so a script that deleted it would corrupt the test. The
    // refusal rests on who created the object.
    EXPECT_EQ(Error(QStringLiteral("procedure P; begin Self.Free end;"), &host),
              QStringLiteral("Cannot free THostItem: the object was not created by the script"));
    // Without a scope object a bare Free has nothing to act on, and the general invocation error
    // comes instead of the one about ownership.
    EXPECT_EQ(Error(QStringLiteral("procedure P; begin Free end;")),
              QStringLiteral("Unable to invoke method or property Free in this manner"));
}

TEST_F(TPackageFixture, StringLists)
{
    // A missing name reads as empty text in Values, so the first case joins "2", nothing, "a=1"
    // and "b=2". In the second, two lines become w, x, y, Delete(1) leaves w, y, and assigning the
    // unknown name k appends a line, which makes 3. Text ends every line with CR LF, the last one
    // too.
    ExpectValues({
        {"function F; var s; begin s := CreateStringList; s.Add('a=1'); s.Add('b=2'); result "
         ":= s.Values['b'] + s.Values['c'] + s[0] + s.Strings[1]; s.Free end;",
         "2a=1b=2"},
        {"function F; var s; begin s := CreateStringList; s.Text := 'x' #13#10 'y'; s.Insert(0, "
         "'w'); s.Delete(1); s.Values['k'] := 'v'; result := s.Count + 0; s.Free end;",
         3},
        {"function F; var s; begin s := CreateStringList; s.Add('p'); s[0] := 'q'; result := "
         "s.Text; s.Clear; result := result + IntToStr(s.Count); s.Free end;",
         "q\r\n0"},
        {"function F; var s, i; begin s := CreateStringList; s.Add('k=v'); i := s.GetIterator; "
         "result := i.Item + i.Key + i.Value; i.Free; s.Free end;",
         "k=vkv"},
    });
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("lines.txt"));
    // The pointer from qPrintable stays valid only until the end of this whole statement, so the
    // call has to be made within it. Clear between saving and loading ensures that "one" can only
    // come from the file.
    ExpectValues({{qPrintable(QStringLiteral("function F; var s; begin s := CreateStringList; "
                                             "s.Add('one'); s.SaveToFile('%1'); s.Clear; "
                                             "s.LoadFromFile('%1'); result := s[0]; s.Free end;")
                                  .arg(file)),
                   "one"}});
}

TEST_F(TPackageFixture, Collections)
{
    TOwnedCollection items(nullptr, &TCollectionItem::staticMetaObject);
    THostItem host;
    host.SetData(ObjectToVar(&items));
    // Two Adds and an Insert make three items and Delete(2) leaves two, so the result is 2 * 10
    // plus the iterator's count of 2, which is 22.
    ExpectValues({{"function F; var c, i; begin c := Data; c.Add; c.Add; c.Insert(0); "
                   "c.Delete(2); i := c.GetIterator; result := c.Count * 10 + i.Count; i.Free "
                   "end;",
                   22}},
                 &host);
    // Counted from C++ to show that the script changed this very collection and not a copy of it.
    EXPECT_EQ(items.Count(), 2);
    // The order matters: the first text needs the two items left from above, and the second clears
    // them.
    ExpectValues({{"function F; begin result := Data[1].ClassName end;", "TCollectionItem"},
                  {"function F; begin Data.Clear; result := Data.Count end;", 0}},
                 &host);
}

TEST_F(TPackageFixture, Streams)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("s.txt"));
    // WriteLine puts out "one" and CR LF, 5 bytes. Write takes 3 bytes of "twothree", and of "x"
    // only the 1 byte there is although 10 are asked for: 5 + 3 + 1 = 9. The reading text below
    // depends on this content.
    const QString write = QStringLiteral(
        "function F; var f; begin f := CreateFileStream('%1', fmCreate); f.WriteLine('one'); "
        "f.Write('twothree', 3); f.Write('x', 10); result := f.Size; f.Free end;");
    EXPECT_TRUE(Eval(write.arg(file)) == TVariant(qint64(9)));
    // Read overwrites the first 3 characters of b and keeps the rest, so "12345" becomes "two45".
    // The last ReadLine gives "x", although no line end follows it.
    const QString read = QStringLiteral(
        "function F; var f, b; begin f := CreateFileStream('%1', fmOpenRead); result := "
        "f.ReadLine; b := '12345'; f.Read(@b, 3); result := result + '|' + b + '|' + "
        "f.ReadLine; f.Free end;");
    EXPECT_EQ(Eval(read.arg(file)).ToString(), QStringLiteral("one|two45|x"));
    // A lone line feed does not end a line.
    QFile lf(dir.filePath(QStringLiteral("lf.txt")));
    ASSERT_TRUE(lf.open(QIODevice::WriteOnly));
    lf.write("a\nb\n");
    // Closed before the script opens the file, so that the written bytes have left the buffer.
    lf.close();
    EXPECT_EQ(Eval(QStringLiteral("function F; var f; begin f := CreateFileStream('%1', 0); "
                                  "result := f.ReadLine; f.Free end;")
                       .arg(lf.fileName()))
                  .ToString(),
              QStringLiteral("a\nb\n"));
    EXPECT_EQ(Error(QStringLiteral("function F; var f; begin f := CreateFileStream('%1', 0); "
                                   "try f.Read('x', 1) finally f.Free end end;")
                        .arg(file)),
              QStringLiteral("Read needs a variable reference (@Buffer)"));
    // Only the start of the message is compared; what follows it is left open.
    EXPECT_TRUE(Error(QStringLiteral("function F; begin CreateFileStream('%1', 0) end;")
                          .arg(dir.filePath(QStringLiteral("missing"))))
                    .startsWith(QStringLiteral("Cannot open file")));
}

TEST_F(TPackageFixture, ComponentIterator)
{
    THostItem host;
    auto *a = new THostItem(&host);
    a->SetName(QStringLiteral("A"));
    auto *b = new THostItem(&host);
    b->SetName(QStringLiteral("B"));
    // Current is A at first. Next moves on and returns the item it reaches, hence B; another Next
    // passes the end and leaves Current nil, which gives "0".
    ExpectValues({{"function F; var i; begin i := GetIterator; result := i.Current.Name + "
                   "i.Next.Name; i.Next; result := result + iff(Assigned(i.Current), '1', '0'); "
                   "i.Free end;",
                   "AB0"}},
                 &host);
}

TEST_F(TPackageFixture, SystemFunctions)
{
    // Round takes halves to the even neighbour: -2 + 2 + 4 is 4. Length counts a number's text, so
    // 3 + 2 is 5. StringReplace ignores case and replaces all matches. LastDelimiter finds the
    // second dot at 4 and AnsiPos the c at 3, together 7. DayOfWeek counts from Sunday as 1.
    // IncMonth holds the day within the shorter month, so January 31 becomes February 29 in 2024.
    ExpectValues({
        {"Nvl(null)", TVariant::FromCurrency(0)},
        {"Nvl(5)", 5},
        {"function F; var e; begin result := Coalesce(e, 'x') end;", "x"},
        {"Nvl(null, 'd')", "d"},
        {"iff(1 = 1, 'a', 'b')", "a"},
        {"Min(3, 1, 2) + Max(3, 9)", 10},
        {"Trunc(-2.7) + Round(2.5) + Round(3.5)", TVariant(qint64(4))},
        {"FillStr(3, '')", "   "},
        {"FillStr(2, 'xy')", "xx"},
        {"RepeatStr(3, 'ab') + RepeatStr(0, 'z')", "ababab"},
        {"Length('abc') + Length(12)", 5},
        {"Copy('abcdef', 2, 3)", "bcd"},
        {"UpperCase('abé') + LowerCase('X')", "ABéx"},
        {"Trim('  a  ') + QuotedStr('it''s')", "a'it''s'"},
        {"AnsiPos('c', 'abc') + LastDelimiter('.', 'a.b.c')", 7},
        {"StringReplace('aXbx', 'x', '-')", "a-b-"},
        {"IntToStr(42) + IntToHex(255, 4)", "4200FF"},
        {"StrToIntDef('z', 7) + StrToInt('5')", 12},
        {"SameText('ABC', 'abc')", true},
        {"CompareText('a', 'B') < 0", true},
        {"IsValidIdent('a1') and not IsValidIdent('1a')", true},
        {"VarToStrEx(true)", "True"},
        {"VarToStrEx(nil)", "nil object"},
        {"VarToStrEx(null) + VarToStrEx(VarArrayOf(1, 'a'))", "Null[1, a]"},
        {"function F; var e; begin result := VarToStrEx(e) + VarToStrEx(@e) end;",
         "Unassigned^Unassigned"},
        {"DayOfWeek(EncodeDate(2024, 1, 7))", 1},
        {"IsLeapYear(2024)", true},
        {"FormatDateTime('yyyy-mm-dd', EncodeDate(2024, 2, 29))", "2024-02-29"},
        {"FormatDateTime('yyyy-mm-dd', IncMonth(EncodeDate(2024, 1, 31), 1))", "2024-02-29"},
        {"FormatFloat('0.00', 2.5)", "2.50"},
        {"FormatVar(3, '000') + FormatVar('x', '[%s]')", "003[x]"},
        {"ChangeFileExt('a/b.txt', '.dov') + ExtractFileName('/x/y.z')", "a/b.dovy.z"},
        {"faAnyFile + fmCreate", 65598},
        {"AdjustLineBreaks('a' #10 'b')", "a\r\nb"},
    });
    // VarArrayCreate of 2 has three elements; VarArrayRedim to 5 gives five.
    const TVariant created = Eval(QStringLiteral("VarArrayCreate(2)"));
    // The argument of VarArrayCreate is the highest index, counted from 0, whereas VarArrayRedim
    // takes the number of elements.
    EXPECT_EQ(VarArrayHighBound(created, 1), 2);
    const TVariant redim = Eval(QStringLiteral("VarArrayRedim(VarArrayOf(1, 2, 3), 5)"));
    EXPECT_EQ(VarArrayHighBound(redim, 1), 4);
    // The old elements survive the change of size.
    EXPECT_EQ(redim[2].ToInteger(), 3);
    // Delete changes the variable behind @s and also returns the new text. Removing 3 characters
    // from position 2 of "abcdef" leaves "aef", and s, read afterwards, holds the same.
    EXPECT_EQ(Eval(QStringLiteral("function F; var s; begin s := 'abcdef'; result := "
                                  "Delete(@s, 2, 3) + s end;"))
                  .ToString(),
              QStringLiteral("aefaef"));
    // The added length is filled with blanks; the bar makes them visible in the result.
    EXPECT_EQ(Eval(QStringLiteral("function F; var s; begin s := 'ab'; SetLength(@s, 4); "
                                  "result := s + '|' end;"))
                  .ToString(),
              QStringLiteral("ab  |"));
    // iff evaluates both branches before the call.
    EXPECT_EQ(Error(QStringLiteral("iff(true, 1, 1 div 0)")), QStringLiteral("Division by zero"));
    EXPECT_EQ(Error(QStringLiteral("StrToInt('x')")),
              QStringLiteral("'x' is not a valid integer value"));
    // A wrong number of arguments gives the same general message as a call without a fitting
    // object.
    EXPECT_EQ(Error(QStringLiteral("Trim(1, 2)")),
              QStringLiteral("Unable to invoke method or property Trim in this manner"));
    EXPECT_EQ(Error(QStringLiteral("CreateOleObject('Word.Application')")),
              QStringLiteral("CreateOleObject is not supported on this platform"));
    EXPECT_EQ(Error(QStringLiteral("FileSetAttr('x', faHidden)")),
              QStringLiteral("FileSetAttr is not supported on this platform"));
    EXPECT_EQ(Error(QStringLiteral("RepeatStr(100000000, 'ab')")),
              QStringLiteral("String too long"));
    // The text doubles each round, so 28 rounds would already give 268,435,456 characters, more
    // than the 200,000,000 refused just above. The length check thus ends the loop long before the
    // step limit does.
    EXPECT_EQ(Error(QStringLiteral("function F; var s; begin s := 'x'; while true do s := s + s "
                                   "end;")),
              QStringLiteral("String too long"));
    EXPECT_EQ(Error(QStringLiteral("SetLength('x', 2)")),
              QStringLiteral("SetLength needs a variable reference (@)"));
}

TEST_F(TPackageFixture, IndexesAndAppendsThroughVariables)
{
    // The squares 0, 1, 4, 9 and 16 without the 4 add up to 26. Texts are indexed from 1, and an
    // assigned "xyz" gives only its first character, so "abc" becomes "axc". In the last case a[2]
    // takes a copy of a as it is at that moment, so c still has "x" after a[1] becomes "z"; an
    // array stored in itself makes no cycle.
    ExpectValues({
        {"function F; var a, i, s; begin a := VarArrayCreate(4); for i := 0 to 4 do a[i] := i * "
         "i; s := 0; for i := 0 to 4 do if not (a[i] = 4) then s := s + a[i]; result := s end;",
         26},
        {"function F; var l, i; begin l := CreateList; l.Add(nil); l.Add(l); i := 1; result := "
         "l[i].ClassName; l[i] := nil; result := result + VarToStrEx(Assigned(l[i])); l.Free "
         "end;",
         "TListFalse"},
        {"function F; var s, i; begin s := 'abc'; i := 2; s[i] := 'xyz'; result := s + s[i] "
         "end;",
         "axcx"},
        // A text that another variable holds too is copied before it grows.
        {"function F; var s, t, i; begin s := ''; t := 'ab'; for i := 1 to 3 do s := s + t; t "
         ":= s; s := s + s; result := s + '|' + t end;",
         "abababababab|ababab"},
        // An array that another variable holds too is copied before it changes.
        {"function F; var a, b, c, i; begin a := VarArrayCreate(2); i := 1; a[i] := 'x'; b := "
         "a; b[i] := 'y'; a[i + 1] := a; c := a[i + 1]; a[i] := 'z'; result := a[i] + b[i] + "
         "c[i] end;",
         "zyx"},
    });
    // For a text of 3 characters the valid indexes are 1 to 3, so both 4 and 0 fail.
    // VarArrayCreate(1) allows 0 and 1, so 5 and -1 fail, with another message than for texts.
    const struct
    {
        const char *Text;
        const char *Message;
    } errors[] = {
        {"function F; var s, i; begin s := 'abc'; i := 4; result := s[i] end;",
         "String index out of range: 4"},
        {"procedure P; var s, i; begin s := 'abc'; i := 0; s[i] := 'x' end;",
         "String index out of range: 0"},
        {"procedure P; var a, i; begin a := VarArrayCreate(1); i := 5; a[i] := 1 end;",
         "Variant or safe array index out of bounds"},
        {"function F; var a, i; begin a := VarArrayCreate(1); i := -1; result := a[i] end;",
         "Variant or safe array index out of bounds"},
        {"procedure P; var s, i, x; begin s := 5; i := 1; x := s[i] end;",
         "Variable is not an array"},
    };
    for (const auto &c : errors)
        EXPECT_EQ(Error(QString::fromUtf8(c.Text)), QString::fromUtf8(c.Message)) << c.Text;
}

TEST_F(TPackageFixture, Files)
{
    QTemporaryDir dir;
    QFile a(dir.filePath(QStringLiteral("a.txt")));
    ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    a.write("12345");
    a.close();
    QFile b(dir.filePath(QStringLiteral("b.txt")));
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    b.close();
    const QString folder = dir.path();
    // The loop runs while the code is 0. The final "0" shows that FindClose has cleared the
    // variable r; the sizes are those of the 5 bytes in a.txt and the empty b.txt.
    const QString search = QStringLiteral(
        "function F; var r, code; begin result := ''; code := FindFirst('%1/*.txt', faAnyFile, "
        "@r); while code = 0 do begin result := result + r.Name + IntToStr(r.Size) + ';'; code "
        ":= FindNext(@r) end; FindClose(@r); result := result + iff(Assigned(r), '1', '0') end;");
    EXPECT_EQ(Eval(search.arg(folder)).ToString(), QStringLiteral("a.txt5;b.txt0;0"));
    // The variable starts as 5, so that the last check proves that a search without a match clears
    // it instead of leaving it alone.
    const QString none = QStringLiteral(
        "function F; var r; begin r := 5; result := FindFirst('%1/*.none', faAnyFile, @r) <> 0; "
        "result := result and not Assigned(r) end;");
    EXPECT_TRUE(Eval(none.arg(folder)).ToBoolean());
    EXPECT_TRUE(Eval(QStringLiteral("FileExists('%1') and not FileExists('%2')")
                         .arg(a.fileName(), folder + QStringLiteral("/c")))
                    .ToBoolean());
    // Other attribute bits may be set as well, so only this one is compared.
    EXPECT_EQ(Eval(QStringLiteral("FileGetAttr('%1')").arg(folder)).ToInteger() & 16, 16);
    // Relies on the left operand being evaluated first: DeleteFile names the file that RenameFile
    // has just produced.
    EXPECT_TRUE(Eval(QStringLiteral("RenameFile('%1', '%2') and DeleteFile('%2')")
                         .arg(b.fileName(), folder + QStringLiteral("/c.txt")))
                    .ToBoolean());
    // Folders are divided by semicolons and tried in turn; one that does not exist is passed over.
    EXPECT_EQ(Eval(QStringLiteral("FileSearch('a.txt', '/nowhere;%1')").arg(folder)).ToString(),
              folder + QStringLiteral("/a.txt"));
    // The folder of the base file is x, so the way to the target goes up one level and then into
    // y.
    EXPECT_EQ(Eval(QStringLiteral("ExtractRelativePath('%1/x/base.txt', '%1/y/z.txt')").arg(folder))
                  .ToString(),
              QStringLiteral("../y/z.txt"));
}

// The macro file of the worked case: one method Up in the unit "Macros".
TEST_F(TPackageFixture, MacroFileUnit)
{
    QByteArray bytes = QByteArray::fromHex("0201");
    // A text is stored as the byte 6, one byte for its length and then its characters: "Up" gives
    // 6, 2, U, p. With a single length byte a text can have at most 255 bytes.
    const auto shortString = [](const QByteArray &Text) {
        return QByteArray(1, 6) + char(Text.size()) + Text;
    };
    // The reader takes the fields by position, so their order is fixed: the unit's name and
    // language, and after the next byte the method's name, language and code.
    bytes += shortString("Macros") + shortString("Pascal") + char(1);
    bytes += shortString("Up") + shortString("Pascal") +
             shortString("function Up(s); begin result := UpperCase(s) end;");
    bytes += char(0);
    // The buffer works on the byte array itself and not on a copy, so the array must stay alive
    // and unchanged until the unit has been read.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TDovUnit unit;
    unit.LoadFromStream(&buffer);
    // With the unit as scope, its method can be called by name like a built-in function.
    EXPECT_EQ(Eval(QStringLiteral("Up('a')"), &unit).ToString(), QStringLiteral("A"));
}

TEST_F(TPackageFixture, SampleMacroFile)
{
    TDovUnit unit;
    unit.LoadFromFile(TestPaths::Built("SourceFolder") +
                      QStringLiteral("/script/samples/Macros.dov"));
    EXPECT_EQ(unit.GetUnitName(), QStringLiteral("Macros"));
    EXPECT_EQ(Eval(QStringLiteral("Up('abc')"), &unit).ToString(), QStringLiteral("ABC"));
    // The macro splits its text at the comma and quotes each part.
    EXPECT_EQ(Eval(QStringLiteral("QuoteList('a,b')"), &unit).ToString(),
              QStringLiteral("'a', 'b'"));
}

// A restricted run refuses the guarded members to the code that is not
// trusted, also on objects that trusted code made; the trusted methods it
// calls may use them, until their text changes.
TEST_F(TPackageFixture, OnlyTrustedCodeCallsGuardedMembersInARestrictedRun)
{
    Script.SetRestricted(true);
    TDovUnit unit;
    TDovScriptCode *count = unit.AddMethod(QStringLiteral("Count"));
    count->SetCode(QStringLiteral("function Count; begin result := CreateStringList.Count end;"));
    // The mark is set after the code, because setting the code takes it away again.
    count->SetTrusted(true);
    TDovScriptCode *make = unit.AddMethod(QStringLiteral("MakeList"));
    make->SetCode(QStringLiteral("function MakeList; begin result := CreateStringList end;"));
    make->SetTrusted(true);
    const QString refused = QStringLiteral("%1 is not allowed in a script from another user's "
                                           "document");
    // The expression itself has no mark, yet Count may create the list on its behalf: the empty
    // list's 0 plus 1 is 1.
    EXPECT_EQ(Eval(QStringLiteral("Count + 1"), &unit).ToInteger(), 1);
    // The same creation written directly in the expression is refused, and the message names the
    // member.
    EXPECT_EQ(Error(QStringLiteral("CreateStringList.Count"), &unit),
              refused.arg(QStringLiteral("CreateStringList")));
    // MakeList may create the list, but the call of SaveToFile stands in the unmarked expression.
    // What counts is the calling code, not the origin of the object.
    EXPECT_EQ(Error(QStringLiteral("MakeList.SaveToFile('x')"), &unit),
              refused.arg(QStringLiteral("SaveToFile")));
    // The new text calls another guarded member, so the refusal below shows that the mark went
    // with the old text.
    count->SetCode(QStringLiteral("function Count; begin result := CreateList.Count end;"));
    EXPECT_EQ(Error(QStringLiteral("Count"), &unit), refused.arg(QStringLiteral("CreateList")));
    // Guarded members are open to all code again once the restriction is lifted on the same script
    // object.
    Script.SetRestricted(false);
    EXPECT_EQ(Eval(QStringLiteral("CreateStringList.Count"), &unit).ToInteger(), 0);
}

// Values that would not fit the memory of a run are refused before they are
// made; the budget here is small, so that the cases stay quick.
TEST_F(TPackageFixture, HostileValuesAreRefusedBeforeTheyAreMade)
{
    // The budget is 8,388,608 bytes. At two bytes for a UTF-16 character, the 10,000 * 500
    // characters of the first case would need 10,000,000. The texts passed to the functions fit by
    // themselves, as with the 3,000,000 characters for UpperCase, so it is the result or the sum
    // that goes over.
    Script.SetMemoryLimit(8 * 1024 * 1024);
    const char *cases[] = {
        "StringReplace(RepeatStr(10000, 'a'), 'a', RepeatStr(500, 'b'))",
        "function F; var a, i; begin a := VarArrayCreate(10); "
        "for i := 0 to 10 do a[i] := VarArrayCreate(200000) end;",
        // Texts held together, each small enough on its own.
        "function F; var a, i, s; begin s := RepeatStr(250000, 'x'); a := VarArrayCreate(100); "
        "for i := 0 to 100 do a[i] := s + 'y' end;",
        // Copies of an array made as a copy changes.
        "function F; var a, b, c, i; begin a := VarArrayCreate(100000); b := VarArrayCreate(10); "
        "for i := 0 to 10 do begin c := a; c[0] := i; b[i] := c end end;",
        "FormatVar('x', RepeatStr(100, '%0:4194304s'))",
        "FormatVar('x', RepeatStr(100, '%0:-4194304s'))",
        "FormatDateTime(RepeatStr(500000, 'c '), 1)",
        "QuotedStr(RepeatStr(1200000, ''''))",
        "AdjustLineBreaks(RepeatStr(1500000, #10))",
        "WrapText(RepeatStr(1000000, 'a '), 1)",
        "function F; var s; begin s := RepeatStr(750000, 'x'); "
        "result := VarToStrEx(VarArrayOf(s, s, s, s, s)) end;",
        "function F; var s; begin SetLength(@s, 5000000) end;",
        "UpperCase(RepeatStr(3000000, 'x'))",
        "FormatFloat(RepeatStr(1500000, '0') + ',', 1)",
        "function F; var s; begin s := RepeatStr(1500000, 'x'); write(s, s, s, s) end;",
    };
    for (const char *text : cases)
        EXPECT_EQ(Error(QString::fromUtf8(text)), QStringLiteral("Out of memory")) << text;
}

TEST_F(TPackageFixture, ValuesTooLongForOneValueAreRefused)
{
    // A limit of 0 turns the memory budget off, which leaves only the length limit of a single
    // text. The 34,000,000 characters from RepeatStr are still accepted; doubling each quote or
    // turning each LF into CR LF makes at least 68,000,000, which is refused. The first case asks
    // for 5 * 16,777,216 = 83,886,080.
    Script.SetMemoryLimit(0);
    const char *cases[] = {
        "FormatVar('x', RepeatStr(5, '%0:16777216s'))",
        "QuotedStr(RepeatStr(34000000, ''''))",
        "AdjustLineBreaks(RepeatStr(34000000, #10))",
    };
    for (const char *text : cases)
        EXPECT_EQ(Error(QString::fromUtf8(text)), QStringLiteral("String too long")) << text;
}

TEST_F(TPackageFixture, MemoryGivenUpServesAgain)
{
    // Each new value takes the place of the one before it.
    Script.SetMemoryLimit(8 * 1024 * 1024);
    // The appending case alone makes 4 * 1,000,000 rounds, more than the fixture's step limit
    // allows.
    Script.SetStepLimit(50000000);
    // One array or text fits the budget but fifty do not, so these cases pass only if the memory
    // of a replaced value is given back during the run.
    ExpectValues({{"function F; var a, i; begin for i := 1 to 50 do a := VarArrayCreate(100000); "
                   "a[99999] := 7; result := a[99999] end;",
                   7},
                  {"function F; var s, i; begin for i := 1 to 50 do s := RepeatStr(1500000, 'x'); "
                   "result := Length(s) end;",
                   1500000},
                  // Texts built again and again, by appending.
                  {"function F; var s, i, j; begin for j := 1 to 4 do begin s := ''; "
                   "for i := 1 to 1000000 do s := s + 'x' end; result := Length(s) end;",
                   1000000}});
}

TEST_F(TPackageFixture, OutOfRangeNumbersAreRefused)
{
    // The lowest 32-bit integer is written as -2147483647 - 1, since 2147483648 alone does not fit
    // that type. Month and size arithmetic on such extremes would overflow if it were done before
    // the range check.
    const struct
    {
        const char *Text;
        // The expected message; it shares its name with the fixture's method, which the loop below
        // calls.
        const char *Error;
    } cases[] = {
        {"VarArrayRedim(VarArrayOf(1), -2147483647 - 1)", "Error creating variant or safe array"},
        {"IncMonth(1, 2147483647)", "Invalid argument to date encode"},
        {"IncMonth(1, -2147483647 - 1)", "Invalid argument to date encode"},
        {"FormatDateTime('mmm', 1000000000000.0)", "Invalid date: 1e+12"},
        {"DayOfWeek(-1000000000000.0 * 1000000000000.0)", "Invalid date: -1e+24"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Error(QString::fromUtf8(c.Text)), QString::fromUtf8(c.Error)) << c.Text;
    // Thirteen months back from January 2000 is December 1998, so the year is borrowed twice. One
    // month forward, day 31 becomes 29, as 2000 is a leap year.
    ExpectValues({{"FormatDateTime('yyyy-mm', IncMonth(EncodeDate(2000, 1, 31), -13))", "1998-12"},
                  {"FormatDateTime('yyyy-mm-dd', IncMonth(EncodeDate(2000, 1, 31), 1))",
                   "2000-02-29"}});
}
