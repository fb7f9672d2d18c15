// The system functions: output, values and arrays, strings, numbers, dates
// and the program's arguments.
#include "script/packages/packages.h"

#include "rtl/text/memorybudget.h"
#include "rtl/text/sysutils.h"
#include "script/engine/introspector.h"
#include "script/engine/scripterrors.h"
#include "script/packages/arguments.h"
#include "script/packages/sysfiles.h"

#include <QCoreApplication>

#include <cmath>
#include <cstdio>

namespace {

// Written by TDebugText in place of a variable that is already being written further out.
const QString SCircularReference = QStringLiteral("(circular reference)");
// Written by TDebugText in place of a value that lies too deep.
const QString SDeeperValues = QStringLiteral("...");

// Joins the arguments without a separator and writes them in one go: writeln(1, 'a') prints "1a"
// and a line end. Null and Empty arguments add nothing.
void Output(TDovScript *Script, int Count, bool LineEnd)
{
    // Functions registered with -1 arguments accept a varying number, so they check the number
    // themselves.
    CheckArgCount(Count, 1, 256);
    QString text;
    // Each part is reserved as it is appended, so many long arguments cannot together pass the
    // limit on a text.
    for (int k = 1; k <= Count; ++k)
        AppendReserved(text, StrArg(Script, Count, k));
    if (LineEnd)
        text += QLatin1Char('\n');
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
    // Standard output is usually buffered in blocks when it goes to a file or pipe. Flushing makes
    // the text appear at once, also if the program ends abnormally later.
    std::fflush(stdout);
    // Leaves an Empty result, so that no earlier value in Result passes for this function's.
    Script->Result = TVariant();
}

void Write(TDovScript *Script, quint8, QObject *, int Count)
{
    Output(Script, Count, false);
}

void WriteLn(TDovScript *Script, quint8, QObject *, int Count)
{
    Output(Script, Count, true);
}

// Compares the arguments as variants, from the first to the last. The comparison is strict, so
// among equal values the earliest one is returned, with its own type.
void Extreme(TDovScript *Script, int Count, bool Largest)
{
    CheckArgCount(Count, 2, 256);
    TVariant best = Arg(Script, Count, 1);
    for (int k = 2; k <= Count; ++k) {
        const TVariant value = Arg(Script, Count, k);
        if (Largest ? value > best : value < best)
            best = value;
    }
    Script->Result = best;
}

void Min(TDovScript *Script, quint8, QObject *, int Count)
{
    Extreme(Script, Count, false);
}

void Max(TDovScript *Script, quint8, QObject *, int Count)
{
    Extreme(Script, Count, true);
}

// Converting a double that does not fit into qint64 is undefined in C++, so the value is tested
// first. The bounds lie a little inside the true limit of about 9.223e18, and isfinite is needed
// because NaN would pass both comparisons.
qint64 ToInt64Checked(double Value)
{
    if (!std::isfinite(Value) || Value < -9.2e18 || Value > 9.2e18)
        throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
    return qint64(Value);
}

// Cuts toward zero: 2.7 gives 2 and -2.7 gives -2.
void Trunc(TDovScript *Script, quint8, QObject *, int Count)
{
    Script->Result = TVariant(ToInt64Checked(std::trunc(FloatArg(Script, Count, 1))));
}

// nearbyint follows the rounding mode of the floating point unit, and the rule below is its
// default: 2.5 gives 2 and 3.5 gives 4.
void Round(TDovScript *Script, quint8, QObject *, int Count)
{
    // Halves go to the even neighbour.
    Script->Result = TVariant(ToInt64Checked(std::nearbyint(FloatArg(Script, Count, 1))));
}

void Sin(TDovScript *Script, quint8, QObject *, int Count)
{
    Script->Result = TVariant(std::sin(FloatArg(Script, Count, 1)));
}

void Cos(TDovScript *Script, quint8, QObject *, int Count)
{
    Script->Result = TVariant(std::cos(FloatArg(Script, Count, 1)));
}

// A function and not a branch: the script has evaluated both alternatives before this runs, so
// their side effects and errors happen whichever one is chosen.
void Iff(TDovScript *Script, quint8, QObject *, int Count)
{
    Script->Result =
        Arg(Script, Count, 1).ToBoolean() ? Arg(Script, Count, 2) : Arg(Script, Count, 3);
}

// Also registered as Nvl. Only Null and Empty count as missing; 0 and an empty string are returned
// as they are. Without a second argument the replacement is a zero of the currency type.
void Coalesce(TDovScript *Script, quint8, QObject *, int Count)
{
    CheckArgCount(Count, 1, 2);
    const TVariant value = Arg(Script, Count, 1);
    if (!VarIsNull(value) && !VarIsEmpty(value))
        Script->Result = value;
    else
        Script->Result = Count == 2 ? Arg(Script, Count, 2) : TVariant::FromCurrency(0);
}

void VarToStrFn(TDovScript *Script, quint8, QObject *, int Count)
{
    Script->Result = TVariant(StrArg(Script, Count, 1));
}

// The debugging text of a value that is neither a variable reference nor a
// one-dimensional array.
QString PlainDebugText(const TVariant &Value)
{
    // Objects are tested first, so that a nil reference is named as such and not taken for a
    // missing value.
    if (VarIsObject(Value)) {
        const QObject *object = Value.ObjectRef();
        if (!object)
            return QStringLiteral("nil object");
        // The upper-casing is meant for the hexadecimal digits but covers the whole text, so the
        // word between is put back in lower case afterwards. A TList at address 1a2b3c reads
        // "TLIST at 001A2B3C".
        return QStringLiteral("%1 at %2")
            .arg(QString::fromLatin1(object->metaObject()->className()))
            .arg(quintptr(object), 8, 16, QLatin1Char('0'))
            .toUpper()
            .replace(QStringLiteral(" AT "), QStringLiteral(" at "));
    }
    // The caller has already handled arrays of one dimension, so this describes the others by
    // their number of dimensions.
    if (VarIsArray(Value))
        return QStringLiteral("%1 dimensional array").arg(VarArrayDimCount(Value));
    if (VarIsEmpty(Value))
        return QStringLiteral("Unassigned");
    if (VarIsNull(Value))
        return QStringLiteral("Null");
    return Value.ToString();
}

// The debugging text of a value, written into one text that stays within the
// engine's limit of a text's length.
class TDebugText
{
public:
    // One object serves for one text: the text, the path and the depth build up in it while Write
    // calls itself.
    explicit TDebugText(TDovScript *Script) : FScript(Script) {}

    const QString &Text() const { return FText; }

    // Appends one value and calls itself for the elements of arrays and, through WriteReferenced,
    // for referenced variables. An array of 1 and 2 gives "[1, 2]", and a reference to a variable
    // holding 5 gives "^5".
    void Write(const TVariant &Value)
    {
        // Tested before the kind of the value, so that arrays and references share one limit. It
        // bounds the recursion, and thereby the use of the stack.
        if (FDepth >= MaxDepth) {
            Append(SDeeperValues);
        } else if (Value.Type() == varVarRef) {
            WriteReferenced(Value);
        } else if (VarIsArray(Value) && VarArrayDimCount(Value) == 1) {
            Append(QStringLiteral("["));
            ++FDepth;
            // The bounds are read from the array, which need not start at 0. In an empty array the
            // high bound is below the low one, so the loop is skipped and the text is "[]".
            const int low = VarArrayLowBound(Value, 1);
            for (int i = low; i <= VarArrayHighBound(Value, 1); ++i) {
                if (i > low)
                    Append(QStringLiteral(", "));
                Write(Value[i]);
            }
            --FDepth;
            Append(QStringLiteral("]"));
        } else {
            Append(PlainDebugText(Value));
        }
    }

private:
    // Arrays and references nested deeper than this are left out.
    static constexpr int MaxDepth = 64;

    void Append(const QString &Part) { AppendReserved(FText, Part); }
    // A reference back to a variable whose reference led here closes a
    // cycle, which the text names instead of following it again.
    void WriteReferenced(const TVariant &Reference)
    {
        // Gives null when the reference no longer reaches a variable, for example after the call
        // it was made in has ended. The debugging text then says so instead of failing.
        const TVariant *variable = FScript->FindReferenced(Reference);
        if (!variable) {
            Append(SInvalidVarRef);
        } else if (FPath.contains(variable)) {
            // Variables are compared by address, so two variables with equal values are not
            // mistaken for a cycle.
            Append(SCircularReference);
        } else {
            Append(QStringLiteral("^"));
            // Added before the descent and removed after it, so the path holds just the variables
            // now open. A variable met twice side by side is therefore written twice: with X = 5,
            // an array of two references to it gives "[^5, ^5]".
            FPath.append(variable);
            ++FDepth;
            Write(*variable);
            --FDepth;
            FPath.removeLast();
        }
    }

    TDovScript *FScript;
    QString FText;
    // The variables whose references were followed to reach the value
    // being written.
    QList<const TVariant *> FPath;
    // The number of arrays and references now open; each increment has its decrement after the
    // inner Write.
    int FDepth = 0;
};

void VarToStrEx(TDovScript *Script, quint8, QObject *, int Count)
{
    TDebugText text(Script);
    text.Write(Arg(Script, Count, 1));
    Script->Result = TVariant(text.Text());
}

// Takes the highest index of a zero-based array. -1 is allowed and means an empty array; the limit
// itself is refused, as that index would need one element more than the limit.
void CheckArrayHigh(qint64 High)
{
    if (High < -1 || High >= TDovScript::MaxArrayElements)
        throw EVariantArrayCreateError(QStringLiteral("Error creating variant or safe array"));
}

// The argument is the highest index and not a count: 2 gives the three elements 0 to 2.
void VarArrayCreateFn(TDovScript *Script, quint8, QObject *, int Count)
{
    const int high = IntArg(Script, Count, 1);
    CheckArrayHigh(high);
    Script->Result = VarArrayCreate({0, high}, varVariant);
}

void VarArrayOfFn(TDovScript *Script, quint8, QObject *, int Count)
{
    CheckArgCount(Count, 1, 256);
    QList<TVariant> values;
    for (int k = 1; k <= Count; ++k)
        values.append(Arg(Script, Count, k));
    Script->Result = VarArrayOf(values);
}

// Builds a new array and returns it; the script's own array is not changed, so the result has to
// be assigned. Unlike VarArrayCreate, it takes a count: 5 gives the highest index 4 for an array
// starting at 0.
void VarArrayRedim(TDovScript *Script, quint8, QObject *, int Count)
{
    const TVariant source = Arg(Script, Count, 1);
    // Widened before the subtraction, because the smallest int minus 1 would overflow.
    const qint64 high = qint64(IntArg(Script, Count, 2)) - 1;
    CheckArrayHigh(high);
    const int low = VarArrayLowBound(source, 1);
    TVariant result = VarArrayCreate({low, int(high)}, varVariant);
    // Copies the range that both arrays have. When the array shrinks, the last elements are
    // dropped; when it grows, the new ones stay as VarArrayCreate made them.
    for (int i = low; i <= std::min(int(high), VarArrayHighBound(source, 1)); ++i)
        result.PutElement({i}, source[i]);
    Script->Result = result;
}

// The three object functions below are registered all the same, so a script that calls one gets an
// error that names it.
[[noreturn]] void NotSupported(const char *Function)
{
    RaiseScriptError(Format(SNotSupportedOnPlatform, {QString::fromLatin1(Function)}));
}

void CreateOleObject(TDovScript *, quint8, QObject *, int)
{
    NotSupported("CreateOleObject");
}

void GetActiveOleObject(TDovScript *, quint8, QObject *, int)
{
    NotSupported("GetActiveOleObject");
}

void CreateComObject(TDovScript *, quint8, QObject *, int)
{
    NotSupported("CreateComObject");
}

// Functions of one string giving a string, and of two giving a comparison.
template <QString (*F)(const QString &)> void StringFn(TDovScript *Script, quint8, QObject *, int)
{
    // The number of arguments is written as 1 because the functions made from this template are
    // registered with exactly one.
    const QString text = StrArg(Script, 1, 1);
    // The new text is at least as long as this one.
    ReserveText(text.size());
    Script->Result = TVariant(F(text));
}

template <class R, R (*F)(const QString &, const QString &)>
void Compare2(TDovScript *Script, quint8, QObject *, int)
{
    // The 2 is again the registered number of arguments. R is int for the functions that give an
    // order and bool for those that test equality.
    Script->Result = TVariant(F(StrArg(Script, 2, 1), StrArg(Script, 2, 2)));
}

// A template argument must match the parameter's signature exactly, so this gives Compare2 a
// function with just the two strings. AdjustLineBreaksOf does the same for StringFn.
bool AnsiSameTextOf(const QString &S1, const QString &S2)
{
    return AnsiSameText(S1, S2);
}

QString AdjustLineBreaksOf(const QString &S)
{
    return AdjustLineBreaks(S);
}

// Only the first character of the second argument is the quote. An empty argument becomes the null
// character, as at(0) must not be called on an empty string.
void AnsiQuotedStrFn(TDovScript *Script, quint8, QObject *, int Count)
{
    const QString quote = StrArg(Script, Count, 2);
    Script->Result =
        TVariant(AnsiQuotedStr(StrArg(Script, Count, 1), quote.isEmpty() ? QChar(0) : quote.at(0)));
}

void IsValidIdentFn(TDovScript *Script, quint8, QObject *, int Count)
{
    Script->Result = TVariant(IsValidIdent(StrArg(Script, Count, 1)));
}

void AnsiPosFn(TDovScript *Script, quint8, QObject *, int Count)
{
    Script->Result = TVariant(AnsiPos(StrArg(Script, Count, 1), StrArg(Script, Count, 2)));
}

// Scripts have no flags to pass: each occurrence is replaced and case is ignored, so replacing "a"
// by "x" in "aAb" gives "xxb".
void StringReplaceFn(TDovScript *Script, quint8, QObject *, int Count)
{
    Script->Result = TVariant(StringReplace(StrArg(Script, Count, 1), StrArg(Script, Count, 2),
                                            StrArg(Script, Count, 3), rfReplaceAll | rfIgnoreCase));
}

void WrapTextFn(TDovScript *Script, quint8, QObject *, int Count)
{
    Script->Result = TVariant(WrapText(StrArg(Script, Count, 1), IntArg(Script, Count, 2)));
}

// Takes the count first and uses only the first character of the text: FillStr(3, 'ab') gives
// "aaa". An empty text fills with spaces, and a negative count gives an empty string.
void FillStr(TDovScript *Script, quint8, QObject *, int Count)
{
    const int count = IntArg(Script, Count, 1);
    const QString c = StrArg(Script, Count, 2);
    Script->Result =
        TVariant(StringOfChar(c.isEmpty() ? QLatin1Char(' ') : c.at(0), std::max(count, 0)));
}

// Repeats the whole text, where FillStr repeats one character: RepeatStr(2, 'ab') gives "abab".
// Counts below 1 give an empty string.
void RepeatStr(TDovScript *Script, quint8, QObject *, int Count)
{
    const int count = IntArg(Script, Count, 1);
    const QString s = StrArg(Script, Count, 2);
    if (count < 1) {
        Script->Result = TVariant(QString());
        return;
    }
    // Multiplied in 64 bits, since the product can pass the range of int: 70000 times 70000
    // characters is 4.9 billion. It is reserved before the text is built.
    ReserveText(qint64(count) * s.size());
    Script->Result = TVariant(s.repeated(count));
}

// Counts the characters of the string form, so Length(123) is 3 and Length(Null) is 0.
void LengthFn(TDovScript *Script, quint8, QObject *, int Count)
{
    Script->Result = TVariant(int(StrArg(Script, Count, 1).size()));
}

// Changes the script's variable in place, so the call must pass it as @S. A longer length pads
// with spaces, turning "abc" with 5 into "abc" and two spaces; a shorter one cuts the end, and a
// negative one empties the text.
void SetLengthFn(TDovScript *Script, quint8, QObject *, int Count)
{
    TVariant &target = RefArg(Script, Count, 1, "SetLength");
    const int length = IntArg(Script, Count, 2);
    QString text = DovValueText(target);
    // The text shares the variable's data, so resizing makes a whole new one.
    ReserveText(std::max(length, 0));
    text.resize(std::max(length, 0), QLatin1Char(' '));
    // The variable holds a string afterwards, also if it held a number before.
    target = TVariant(text);
    Script->Result = TVariant();
}

// Removes characters from the variable itself and returns the new text as well. Positions start at
// 1: index 2 and count 3 turn "abcdef" into "aef".
void DeleteFn(TDovScript *Script, quint8, QObject *, int Count)
{
    TVariant &target = RefArg(Script, Count, 1, "Delete");
    const int index = IntArg(Script, Count, 2);
    const int count = IntArg(Script, Count, 3);
    QString text = DovValueText(target);
    // A position outside the text or a count below 1 removes nothing and is no error. A count that
    // runs past the end removes up to the end.
    if (index >= 1 && index <= text.size() && count > 0)
        text.remove(index - 1, count);
    // Stored even if nothing was removed, so the variable becomes a string in either case.
    target = TVariant(text);
    Script->Result = target;
}

void CopyFn(TDovScript *Script, quint8, QObject *, int Count)
{
    Script->Result = TVariant(
        Copy(StrArg(Script, Count, 1), IntArg(Script, Count, 2), IntArg(Script, Count, 3)));
}

void IsDelimiterFn(TDovScript *Script, quint8, QObject *, int Count)
{
    Script->Result = TVariant(
        IsDelimiter(StrArg(Script, Count, 1), StrArg(Script, Count, 2), IntArg(Script, Count, 3)));
}

void LastDelimiterFn(TDovScript *Script, quint8, QObject *, int Count)
{
    Script->Result = TVariant(LastDelimiter(StrArg(Script, Count, 1), StrArg(Script, Count, 2)));
}

// Goes through 64 bits, so values beyond the range of int keep their digits.
void IntToStrFn(TDovScript *Script, quint8, QObject *, int Count)
{
    Script->Result = TVariant(IntToStr(Arg(Script, Count, 1).ToInt64()));
}

void IntToHexFn(TDovScript *Script, quint8, QObject *, int Count)
{
    // The number of digits comes from the script and is held within 0 to 32, which bounds the
    // padding.
    Script->Result = TVariant(
        IntToHex(Arg(Script, Count, 1).ToInt64(), std::clamp(IntArg(Script, Count, 2), 0, 32)));
}

void StrToIntFn(TDovScript *Script, quint8, QObject *, int Count)
{
    Script->Result = TVariant(StrToInt(StrArg(Script, Count, 1)));
}

void StrToIntDefFn(TDovScript *Script, quint8, QObject *, int Count)
{
    Script->Result = TVariant(StrToIntDef(StrArg(Script, Count, 1), IntArg(Script, Count, 2)));
}

// Passing Count as the position picks the last argument, so with several arguments the ones before
// it are not used. CurrToStr is registered with this function too.
void FloatToStrFn(TDovScript *Script, quint8, QObject *, int Count)
{
    CheckArgCount(Count, 1, 255);
    Script->Result = TVariant(FloatToStr(FloatArg(Script, Count, Count)));
}

void FormatFloatFn(TDovScript *Script, quint8, QObject *, int Count)
{
    Script->Result = TVariant(FormatFloat(StrArg(Script, Count, 1), FloatArg(Script, Count, 2)));
}

void StrToFloatFn(TDovScript *Script, quint8, QObject *, int Count)
{
    Script->Result = TVariant(StrToFloat(StrArg(Script, Count, 1)));
}

// The text is read as a double and then turned into currency, so it accepts and refuses the same
// texts as StrToFloat.
void StrToCurrFn(TDovScript *Script, quint8, QObject *, int Count)
{
    Script->Result = TVariant::FromCurrency(StrToFloat(StrArg(Script, Count, 1)));
}

// With one argument it gives the plain string form. With two, the type of the value decides how
// the format is read: as a date format, a number format, or a Format string with the value's text
// as its one argument, so 'Name: %s' suits a string.
void FormatVar(TDovScript *Script, quint8, QObject *, int Count)
{
    CheckArgCount(Count, 1, 2);
    const TVariant value = Arg(Script, Count, 1);
    if (Count == 1) {
        Script->Result = TVariant(DovValueText(value));
        return;
    }
    const QString format = StrArg(Script, Count, 2);
    // Dates are tested before numbers, so that a date cannot reach the number format.
    if (value.Type() == varDate)
        Script->Result = TVariant(FormatDateTime(format, value.ToDate()));
    else if (VarIsNumeric(value))
        Script->Result = TVariant(FormatFloat(
            format, value.Type() == varBoolean ? (value.ToBoolean() ? 1 : 0) : value.ToDouble()));
    else
        Script->Result = TVariant(Format(format, {DovValueText(value)}));
}

// Dates

void EncodeDateFn(TDovScript *Script, quint8, QObject *, int Count)
{
    Script->Result = TVariant::FromDate(
        EncodeDate(IntArg(Script, Count, 1), IntArg(Script, Count, 2), IntArg(Script, Count, 3)));
}

void EncodeTimeFn(TDovScript *Script, quint8, QObject *, int Count)
{
    Script->Result =
        TVariant::FromDate(EncodeTime(IntArg(Script, Count, 1), IntArg(Script, Count, 2),
                                      IntArg(Script, Count, 3), IntArg(Script, Count, 4)));
}

void DayOfWeekFn(TDovScript *Script, quint8, QObject *, int Count)
{
    Script->Result = TVariant(DayOfWeek(Arg(Script, Count, 1).ToDate()));
}

// The current date and the two functions after it take no arguments; they are wrapped as dates so
// that a script gets a date and not a bare number.
void DateFn(TDovScript *Script, quint8, QObject *, int)
{
    Script->Result = TVariant::FromDate(Date());
}

void TimeFn(TDovScript *Script, quint8, QObject *, int)
{
    Script->Result = TVariant::FromDate(Time());
}

void NowFn(TDovScript *Script, quint8, QObject *, int)
{
    Script->Result = TVariant::FromDate(Now());
}

void IncMonthFn(TDovScript *Script, quint8, QObject *, int Count)
{
    Script->Result =
        TVariant::FromDate(IncMonth(Arg(Script, Count, 1).ToDate(), IntArg(Script, Count, 2)));
}

void IsLeapYearFn(TDovScript *Script, quint8, QObject *, int Count)
{
    Script->Result = TVariant(IsLeapYear(IntArg(Script, Count, 1)));
}

template <QString (*F)(TDateTime, const TFormatSettings &)>
void DateTextFn(TDovScript *Script, quint8, QObject *, int Count)
{
    // The settings are passed explicitly, because a function given as a template argument cannot
    // use default parameters. They are asked for at each call.
    Script->Result = TVariant(F(Arg(Script, Count, 1).ToDate(), DefaultFormatSettings()));
}

template <TDateTime (*F)(const QString &, const TFormatSettings &)>
void TextDateFn(TDovScript *Script, quint8, QObject *, int Count)
{
    // The reverse of DateTextFn, with the same settings, so both directions go by the same
    // formats.
    Script->Result = TVariant::FromDate(F(StrArg(Script, Count, 1), DefaultFormatSettings()));
}

// The format comes first and the date second, the other way round from FormatVar.
void FormatDateTimeFn(TDovScript *Script, quint8, QObject *, int Count)
{
    Script->Result =
        TVariant(FormatDateTime(StrArg(Script, Count, 1), Arg(Script, Count, 2).ToDate()));
}

// The program

void ParamStr(TDovScript *Script, quint8, QObject *, int Count)
{
    const QStringList arguments = QCoreApplication::arguments();
    const int index = IntArg(Script, Count, 1);
    // Index 0 is the program itself. An index outside the list gives an empty string and no error.
    Script->Result =
        TVariant(index >= 0 && index < arguments.size() ? arguments.at(index) : QString());
}

void ParamCount(TDovScript *Script, quint8, QObject *, int)
{
    // The program's own name is not counted, so a start with two arguments gives 2 and ParamStr(2)
    // is the last. The lower limit covers an empty list, which would otherwise give -1.
    Script->Result =
        TVariant(int(std::max<qsizetype>(QCoreApplication::arguments().size() - 1, 0)));
}

} // namespace

void TDovPkgSysUtils::Register()
{
    // Runs once for the whole program, as in TDovPkgClasses.
    static const bool registered = [] {
        RegisterEngineIntrospectors();
        // The members go to the same system scope as CreateList and its companions, so the names
        // of both packages share one space.
        TDovCustomIntrospector *f =
            TDovCustomIntrospector::Create(&TDovSystemScope::staticMetaObject);
        // The last argument is the number of arguments a call must have. With -1 it is open, and a
        // function registered so has to call CheckArgCount, as Arg computes positions from the
        // count.
        f->AddMethod(QStringLiteral("write"), Write, -1);
        f->AddMethod(QStringLiteral("writeln"), WriteLn, -1);
        f->AddMethod(QStringLiteral("Min"), Min, -1);
        f->AddMethod(QStringLiteral("Max"), Max, -1);
        f->AddMethod(QStringLiteral("Trunc"), Trunc, 1);
        f->AddMethod(QStringLiteral("Round"), Round, 1);
        f->AddMethod(QStringLiteral("Sin"), Sin, 1);
        f->AddMethod(QStringLiteral("Cos"), Cos, 1);
        f->AddMethod(QStringLiteral("iff"), Iff, 3);
        f->AddMethod(QStringLiteral("Coalesce"), Coalesce, -1);
        f->AddMethod(QStringLiteral("Nvl"), Coalesce, -1);
        f->AddMethod(QStringLiteral("VarToStr"), VarToStrFn, 1);
        f->AddMethod(QStringLiteral("VarToStrEx"), VarToStrEx, 1);
        f->AddMethod(QStringLiteral("VarArrayCreate"), VarArrayCreateFn, 1);
        f->AddMethod(QStringLiteral("VarArrayOf"), VarArrayOfFn, -1);
        f->AddMethod(QStringLiteral("VarArrayRedim"), VarArrayRedim, 2);
        f->AddMethod(QStringLiteral("CreateOleObject"), CreateOleObject, 1);
        f->AddMethod(QStringLiteral("GetActiveOleObject"), GetActiveOleObject, 1);
        f->AddMethod(QStringLiteral("CreateComObject"), CreateComObject, 1);
        f->AddMethod(QStringLiteral("ParamStr"), ParamStr, 1);
        f->AddMethod(QStringLiteral("ParamCount"), ParamCount, 0);
        // Those that reach outside the script: the program's output, its
        // command line and other programs' objects.
        f->Guard({QStringLiteral("write"), QStringLiteral("writeln"),
                  QStringLiteral("ParamStr"), QStringLiteral("ParamCount"),
                  QStringLiteral("CreateOleObject"), QStringLiteral("GetActiveOleObject"),
                  QStringLiteral("CreateComObject")});
        // Each of these names gets its own instance of the template, with the library function
        // built in, so no separate wrapper is needed.
        f->AddMethod(QStringLiteral("UpperCase"), StringFn<UpperCase>, 1);
        f->AddMethod(QStringLiteral("LowerCase"), StringFn<LowerCase>, 1);
        f->AddMethod(QStringLiteral("AnsiUpperCase"), StringFn<AnsiUpperCase>, 1);
        f->AddMethod(QStringLiteral("AnsiLowerCase"), StringFn<AnsiLowerCase>, 1);
        f->AddMethod(QStringLiteral("CompareStr"), Compare2<int, CompareStr>, 2);
        f->AddMethod(QStringLiteral("CompareText"), Compare2<int, CompareText>, 2);
        f->AddMethod(QStringLiteral("AnsiCompareStr"), Compare2<int, AnsiCompareStr>, 2);
        f->AddMethod(QStringLiteral("AnsiCompareText"), Compare2<int, AnsiCompareText>, 2);
        f->AddMethod(QStringLiteral("SameText"), Compare2<bool, SameText>, 2);
        f->AddMethod(QStringLiteral("AnsiSameStr"), Compare2<bool, AnsiSameStr>, 2);
        f->AddMethod(QStringLiteral("AnsiSameText"), Compare2<bool, AnsiSameTextOf>, 2);
        f->AddMethod(QStringLiteral("Trim"), StringFn<Trim>, 1);
        f->AddMethod(QStringLiteral("TrimLeft"), StringFn<TrimLeft>, 1);
        f->AddMethod(QStringLiteral("TrimRight"), StringFn<TrimRight>, 1);
        f->AddMethod(QStringLiteral("QuotedStr"), StringFn<QuotedStr>, 1);
        f->AddMethod(QStringLiteral("AnsiQuotedStr"), AnsiQuotedStrFn, 2);
        f->AddMethod(QStringLiteral("AdjustLineBreaks"), StringFn<AdjustLineBreaksOf>, 1);
        f->AddMethod(QStringLiteral("IsValidIdent"), IsValidIdentFn, 1);
        f->AddMethod(QStringLiteral("AnsiPos"), AnsiPosFn, 2);
        f->AddMethod(QStringLiteral("StringReplace"), StringReplaceFn, 3);
        f->AddMethod(QStringLiteral("WrapText"), WrapTextFn, 2);
        f->AddMethod(QStringLiteral("FillStr"), FillStr, 2);
        f->AddMethod(QStringLiteral("RepeatStr"), RepeatStr, 2);
        f->AddMethod(QStringLiteral("Length"), LengthFn, 1);
        f->AddMethod(QStringLiteral("SetLength"), SetLengthFn, 2);
        f->AddMethod(QStringLiteral("Delete"), DeleteFn, 3);
        f->AddMethod(QStringLiteral("Copy"), CopyFn, 3);
        f->AddMethod(QStringLiteral("IsDelimiter"), IsDelimiterFn, 3);
        f->AddMethod(QStringLiteral("LastDelimiter"), LastDelimiterFn, 2);
        f->AddMethod(QStringLiteral("IntToStr"), IntToStrFn, 1);
        f->AddMethod(QStringLiteral("IntToHex"), IntToHexFn, 2);
        f->AddMethod(QStringLiteral("StrToInt"), StrToIntFn, 1);
        f->AddMethod(QStringLiteral("StrToIntDef"), StrToIntDefFn, 2);
        f->AddMethod(QStringLiteral("FloatToStr"), FloatToStrFn, -1);
        f->AddMethod(QStringLiteral("CurrToStr"), FloatToStrFn, -1);
        f->AddMethod(QStringLiteral("FormatFloat"), FormatFloatFn, 2);
        f->AddMethod(QStringLiteral("FormatCurr"), FormatFloatFn, 2);
        f->AddMethod(QStringLiteral("StrToFloat"), StrToFloatFn, 1);
        f->AddMethod(QStringLiteral("StrToCurr"), StrToCurrFn, 1);
        f->AddMethod(QStringLiteral("FormatVar"), FormatVar, -1);
        f->AddMethod(QStringLiteral("EncodeDate"), EncodeDateFn, 3);
        f->AddMethod(QStringLiteral("EncodeTime"), EncodeTimeFn, 4);
        f->AddMethod(QStringLiteral("DayOfWeek"), DayOfWeekFn, 1);
        f->AddMethod(QStringLiteral("Date"), DateFn, 0);
        f->AddMethod(QStringLiteral("Time"), TimeFn, 0);
        f->AddMethod(QStringLiteral("Now"), NowFn, 0);
        f->AddMethod(QStringLiteral("IncMonth"), IncMonthFn, 2);
        f->AddMethod(QStringLiteral("IsLeapYear"), IsLeapYearFn, 1);
        f->AddMethod(QStringLiteral("DateToStr"), DateTextFn<DateToStr>, 1);
        f->AddMethod(QStringLiteral("TimeToStr"), DateTextFn<TimeToStr>, 1);
        f->AddMethod(QStringLiteral("DateTimeToStr"), DateTextFn<DateTimeToStr>, 1);
        f->AddMethod(QStringLiteral("StrToDate"), TextDateFn<StrToDate>, 1);
        f->AddMethod(QStringLiteral("StrToTime"), TextDateFn<StrToTime>, 1);
        f->AddMethod(QStringLiteral("StrToDateTime"), TextDateFn<StrToDateTime>, 1);
        f->AddMethod(QStringLiteral("FormatDateTime"), FormatDateTimeFn, 2);
        // Adds the file functions to the same introspector, inside the block that runs once.
        RegisterFileFunctions(f);
        return true;
    }();
    Q_UNUSED(registered);
}

TDovPkgSysUtils::TDovPkgSysUtils(TComponent *AOwner) : TComponent(AOwner)
{
    Register();
}
