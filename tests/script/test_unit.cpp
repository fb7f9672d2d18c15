// Script units and their file (the macro file).
#include "scriptsupport.h"

#include "script/engine/introspector.h"
#include "script/engine/unit.h"

#include <QBuffer>
#include <QTemporaryDir>

namespace {

QByteArray ShortString(const QByteArray &Text)
{
    // A byte of value 6, the length in one byte, then the text: U becomes 06 01 55. The single
    // length byte limits a text to 255 bytes.
    return QByteArray(1, 6) + char(Text.size()) + Text;
}

// A unit file: format 1, the names, and the methods as name, language, code.
QByteArray UnitFile(const QByteArray &Name, const QByteArray &Language,
                    const QList<QByteArrayList> &Methods)
{
    QByteArray bytes = QByteArray::fromHex("0201") + ShortString(Name) + ShortString(Language);
    // The method list has no count. A byte of value 1 opens it and a byte of value 0 closes it, so
    // an empty list is just those two bytes.
    bytes += char(1);
    for (const QByteArrayList &method : Methods) {
        for (const QByteArray &text : method)
            bytes += ShortString(text);
    }
    bytes += char(0);
    return bytes;
}

// The buffer has to be open for reading before the unit gets it. Read errors pass through, which
// the tests of damaged files rely on.
void Load(TDovUnit &Unit, const QByteArray &Bytes)
{
    QBuffer buffer;
    buffer.setData(Bytes);
    buffer.open(QIODevice::ReadOnly);
    Unit.LoadFromStream(&buffer);
}

// Runs an expression that consists of the method's name, so the method is looked up in the unit as
// for a call from a script. A name that is not found raises EDovScriptError. The step limit ends a
// script that would never finish.
TVariant CallMethod(TDovUnit &Unit, const QString &Name)
{
    TDovScript script;
    script.SetStepLimit(100000);
    TDovScriptCode caller;
    caller.SetIsExpression(true);
    caller.SetCode(Name);
    TVariant value;
    script.Execute(&caller, &Unit, value);
    return value;
}

} // namespace

TEST(Unit, EmptyListGivesNoMethods)
{
    TDovUnit unit;
    // Loading replaces the method list: this method must be gone afterwards.
    unit.AddMethod(QStringLiteral("Old"));
    Load(unit, UnitFile("Macros", "Pascal", {}));
    EXPECT_EQ(unit.GetUnitName(), QStringLiteral("Macros"));
    EXPECT_EQ(unit.GetLanguage(), QStringLiteral("Pascal"));
    EXPECT_EQ(unit.GetMethodCount(), 0);
}

TEST(Unit, MethodsAreFoundByTheirHeaderName)
{
    DovPascalCompiler();
    TDovUnit unit;
    // The names stored in the file differ from those in the headers. A holds function B and
    // answers only to B, in any case. Two methods are called C, and the first one serves the call.
    // D has no name in its header, and E breaks off after the plus sign.
    Load(unit, UnitFile("U", "",
                        {{"A", "Pascal", "function B; begin result := 'b' end;"},
                         {"C", "", "function C; begin result := 'first' end;"},
                         {"C2", "", "function C; begin result := 'second' end;"},
                         {"D", "", "function; begin result := 'nameless' end;"},
                         {"E", "", "function E; begin result := 1 +  end;"}}));
    // Methods that cannot be called still count; only the lookup by name passes over them.
    ASSERT_EQ(unit.GetMethodCount(), 5);
    EXPECT_EQ(unit.IndexOfMethod(QStringLiteral("A")), -1);
    EXPECT_EQ(unit.IndexOfMethod(QStringLiteral("b")), 0);
    EXPECT_EQ(CallMethod(unit, QStringLiteral("B")).ToString(), QStringLiteral("b"));
    EXPECT_EQ(CallMethod(unit, QStringLiteral("C")).ToString(), QStringLiteral("first"));
    EXPECT_EQ(unit.IndexOfMethod(QStringLiteral("D")), -1);
    // A method that does not compile cannot be called.
    EXPECT_EQ(unit.IndexOfMethod(QStringLiteral("E")), -1);
    try {
        CallMethod(unit, QStringLiteral("E"));
        FAIL();
    } catch (const EDovScriptError &E) {
        EXPECT_EQ(E.Message(), QStringLiteral("Method not found. Method: E"));
    }
}

TEST(Unit, DamagedFilesKeepWhatWasRead)
{
    TDovUnit unit;
    QByteArray bytes = UnitFile("U", "", {{"A", "", "procedure A; begin end;"}});
    // Removes the closing zero byte, so the reader still expects a method name and meets an
    // integer instead. Method A was complete before that point and stays in the unit.
    bytes.chop(1);
    bytes += char(2); // an integer where a method name is expected
    bytes += char(5);
    EXPECT_THROW(Load(unit, bytes), EReadError);
    EXPECT_EQ(unit.GetMethodCount(), 1);
    // This file ends after the unit name, where the language should follow. The next one begins
    // with the string marker where the integer with the format number belongs.
    EXPECT_THROW(Load(unit, QByteArray::fromHex("0201") + ShortString("U")), EReadError);
    EXPECT_THROW(Load(unit, QByteArray::fromHex("0602")), EReadError);
}

TEST(Unit, AddMethodGivesAnEmptyProcedure)
{
    DovPascalCompiler();
    TDovUnit unit;
    TDovScriptCode *method = unit.AddMethod(QStringLiteral("Hello"));
    // The generated text uses \r\n line ends. The method is found afterwards through the name in
    // this header, without regard to case.
    EXPECT_EQ(method->GetCode(), QStringLiteral("procedure Hello;\r\nbegin\r\nend;"));
    EXPECT_EQ(unit.IndexOfMethod(QStringLiteral("hello")), 0);
}

TEST(Unit, WrittenFilesReadBack)
{
    DovPascalCompiler();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Macros.dov"));
    TDovUnit unit;
    unit.SetUnitName(QStringLiteral("Macros"));
    unit.SetLanguage(QStringLiteral("Pascal"));
    // The umlaut and the sharp s check that text outside ASCII comes through the file unchanged,
    // both in the code and in the value of the call.
    unit.AddMethod(QStringLiteral("Greet"))
        ->SetCode(QStringLiteral("function Greet; begin result := 'Grüße' end;"));
    unit.SaveToFile(file);
    TDovUnit read;
    read.LoadFromFile(file);
    EXPECT_EQ(read.GetUnitName(), QStringLiteral("Macros"));
    ASSERT_EQ(read.GetMethodCount(), 1);
    EXPECT_EQ(read.GetMethod(0)->GetScriptName(), QStringLiteral("Greet"));
    EXPECT_EQ(CallMethod(read, QStringLiteral("Greet")).ToString(), QStringLiteral("Grüße"));
    // The writer writes exactly the format the reader takes.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TDovUnit plain;
    plain.SetUnitName(QStringLiteral("U"));
    // The code need not compile, since it is only written here. The stored name A is the one given
    // to AddMethod, as the text x has no header to take it from.
    plain.AddMethod(QStringLiteral("A"))->SetCode(QStringLiteral("x"));
    plain.GetMethod(0)->SetLanguage(QStringLiteral("Pascal"));
    plain.SaveToStream(&buffer);
    // Compared byte by byte with the hand-built file. The unit's language was never set and is
    // written as an empty string, not left out.
    EXPECT_EQ(buffer.data(), UnitFile("U", "", {{"A", "Pascal", "x"}}));
    EXPECT_THROW(read.LoadFromFile(dir.filePath(QStringLiteral("missing.dov"))), EFOpenError);
}

TEST(Unit, CallsFollowMethodsChangedBetweenRuns)
{
    // A call remembers the method that served it last time; a method changed,
    // renamed or given other parameters since is found and checked again.
    DovPascalCompiler();
    TDovUnit unit;
    TDovScriptCode *caller = unit.AddMethod(QStringLiteral("Twice"));
    caller->SetCode(QStringLiteral("function Twice; begin result := Part + Part end;"));
    TDovScriptCode *part = unit.AddMethod(QStringLiteral("Part"));
    TDovScript script;
    script.SetStepLimit(100000);
    // Gives Part new code and runs the same caller in the same script object, so whatever the call
    // remembered from the previous run is still there. Returns the value as text, or the message
    // if the run failed.
    const auto run = [&](const char *PartText) {
        part->SetCode(QString::fromLatin1(PartText));
        TVariant value;
        try {
            script.Execute(caller, &unit, value);
        } catch (const EDovScriptError &E) {
            return E.Message();
        }
        // At -1 the stack is empty. A failed run leaves the lambda before this line, so the stack
        // is checked once more after the failures below.
        EXPECT_EQ(script.State().SP, -1);
        return DovValueText(value);
    };
    EXPECT_EQ(run("function Part; begin result := 1 end;"), QStringLiteral("2"));
    EXPECT_EQ(run("function Part; begin result := 20 end;"), QStringLiteral("40"));
    // The method keeps its place in the unit but is now called Other, so the remembered one must
    // not serve the call to Part.
    EXPECT_EQ(run("function Other; begin result := 3 end;"),
              QStringLiteral("Method not found. Method: Part"));
    EXPECT_EQ(run("function Part(x); begin result := x end;"),
              QStringLiteral("Not enough actual parameters"));
    EXPECT_EQ(script.State().SP, -1);
    // After two failed runs the same script and caller work again, and the new result is a string:
    // ab + ab gives abab.
    EXPECT_EQ(run("function Part; begin result := 'ab' end;"), QStringLiteral("abab"));
}

TEST(Unit, EvaluatingKeepsRememberedCalls)
{
    // A code no call has remembered (an evaluated expression, a method only
    // run from the host) comes and goes without making calls look their
    // methods up again; a remembered method's reset does.
    DovPascalCompiler();
    TDovUnit unit;
    TDovScriptCode *caller = unit.AddMethod(QStringLiteral("Twice"));
    caller->SetCode(QStringLiteral("function Twice; begin result := Part + Part end;"));
    TDovScriptCode *part = unit.AddMethod(QStringLiteral("Part"));
    part->SetCode(QStringLiteral("function Part; begin result := 1 end;"));
    TDovScript script;
    TVariant value;
    // This run makes the calls in Twice remember Part. Without it no method would be remembered,
    // and the reset of Part at the end would have nothing to show.
    script.Execute(caller, &unit, value);
    const quint64 version = DovMethodsVersion.load();
    script.Evaluate(QStringLiteral("2 + 3"), &unit, value);
    EXPECT_EQ(DovValueText(value), QStringLiteral("5"));
    // Twice was started only from here and never called by a script, so renaming and resetting it
    // leaves the version as it was.
    caller->SetScriptName(QStringLiteral("Twice2"));
    caller->Reset();
    EXPECT_EQ(DovMethodsVersion.load(), version);
    part->Reset();
    EXPECT_NE(DovMethodsVersion.load(), version);
}

TEST(Unit, CallsFollowMethodsChangedDuringARun)
{
    // A host function gives a method new code while a loop calls it: the
    // next call finds and compiles it again.
    DovPascalCompiler();
    // Static so that the handler below can use it without a capture. It points into this test's
    // unit, so ChangePart may only be called while that unit exists.
    static TDovScriptCode *part = nullptr;
    // The registration outlives the test. The static initialiser runs once per process, so
    // repeating the test does not add ChangePart again.
    static const bool registered = [] {
        TDovCustomIntrospector::Create(&TDovSystemScope::staticMetaObject)
            ->AddMethod(
                QStringLiteral("ChangePart"),
                [](TDovScript *, quint8, QObject *, int) {
                    part->SetCode(QStringLiteral("function Part; begin result := 20 end;"));
                },
                0);
        return true;
    }();
    Q_UNUSED(registered);
    TDovUnit unit;
    TDovScriptCode *caller = unit.AddMethod(QStringLiteral("Sum"));
    // The first pass adds 1 and then changes Part, so the second pass adds 20 and the sum is 21. A
    // call that kept using the old code would give 2.
    caller->SetCode(QStringLiteral("function Sum; var i, s; begin s := 0; for i := 1 to 2 do "
                                   "begin s := s + Part; ChangePart end; result := s end;"));
    part = unit.AddMethod(QStringLiteral("Part"));
    part->SetCode(QStringLiteral("function Part; begin result := 1 end;"));
    TDovScript script;
    TVariant value;
    script.Execute(caller, &unit, value);
    EXPECT_EQ(DovValueText(value), QStringLiteral("21"));
    EXPECT_EQ(script.State().SP, -1);
}
