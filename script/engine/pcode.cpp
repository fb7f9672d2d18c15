/*
 * Turns p-code instructions into readable listing lines. A table indexed by opcode number holds
 * one text pattern per instruction; DovOpCodeText looks the pattern up, and
 * TDovPCodeRec::ListingText fills it from the record's name, parameter count and operand. Nothing
 * here changes the record or runs it.
 */
#include "script/engine/pcode.h"

#include "rtl/text/sysutils.h"

#include <array>

namespace {

// The position in the table is the opcode's number, so the order must follow TDovOpCode exactly: a
// swapped pair still compiles but mislabels listings. The placeholder numbers are argument
// positions in ListingText's Format call.
constexpr std::array<const char *, DovOpCodeCount> OpCodeTexts = {
    "NOP",
    "+ BREAK POINT AT %2:d",
    "PLUS",
    "UPLUS",
    "MINUS",
    "UMINUS",
    "MUL",
    "DIV",
    "IDIV",
    "MOD",
    "GREATER THEN",
    "LESS THEN",
    "GR.OR EQ.",
    "LESS OR EQ.",
    "EQUAL",
    "NOT EQUAL",
    "NOT",
    "AND",
    "OR",
    "XOR",
    "Result <- STR %0:s",
    "Result <- INT %2:d",
    "Result <- DOUBLE %4:f",
    "Result <- BOOL %5:s",
    "Result <- NULL",
    "Result <- VAR %2:d",
    "Result <- VAR BY REF %2:d",
    "Result <- ARRAY %2:d [%1:d params]",
    "Result <- ARRAY BY REF %2:d [%1:d params]",
    "Result <- @VAR %2:d",
    "Result <- METHOD %0:s (%1:d params)",
    "Result <- ARRAY %0:s (%1:d params)",
    "Result <- OBJ. METHOD %0:s (%1:d params)",
    "Result <- OBJ. ARRAY PROP. %0:s (%1:d params)",
    "Result -> VAR %2:d",
    "Result -> VAR BY REF %2:d",
    "Result -> ARRAY %2:d [%1:d]",
    "Result -> ARRAY BY REF %2:d [%1:d]",
    "Result -> PROP %0:s (%1:d params)",
    "Result -> PROP %0:s [%1:d params]",
    "Result -> OBJ. PROP %0:s (%1:d params)",
    "Result -> OBJ. PROP %0:s [%1:d params]",
    "INC %2:d",
    "DEC %2:d",
    "POP RESULT",
    "PUSH RESULT",
    "WITH RESULT",
    "WITH END",
    "JUMP %2:d",
    "JUMP IF NOT RESULT TO %2:d",
    "JUMP IF RESULT TO %2:d",
    "TRY %2:d",
    "END TRY",
    "RAISE (Exception)",
    "RAISE (Result)",
    "CLEAR Exception",
    "Result := Exception",
    "BEGIN %2:d of %1:d",
    "EXIT",
};

} // namespace

QString DovOpCodeText(int OpCode)
{
    if (OpCode < 0 || OpCode >= DovOpCodeCount)
        return QString();
    return QString::fromLatin1(OpCodeTexts[std::size_t(OpCode)]);
}

QString TDovPCodeRec::ListingText() const
{
    // No table entry is empty, so an empty text can only mean an opcode outside the table, here 59
    // to 255.
    const QString text = DovOpCodeText(OpCode);
    if (text.isEmpty())
        return QStringLiteral("Unsupported instruction");
    // Only the operand that the opcode uses is meaningful; the others are
    // shown as the zero they would be.
    const bool isDouble = OpCode == opLoadDouble;
    const bool isBool = OpCode == opLoadBool;
    // The operand is a union, so Int is read only when neither the double nor the Boolean is in
    // use.
    const qint64 integer = isDouble || isBool ? 0 : Operand.Int;
    const double real = isDouble ? Operand.Double : 0.0;
    const QString boolean =
        isBool ? (Operand.Bool ? QStringLiteral("True") : QStringLiteral("False")) : QString();
    // The constant 0 fills position 3, which no pattern uses, and keeps the double at %4 and the
    // Boolean at %5. For example, opBegin with Int 1 and ParamCount 3 gives "BEGIN 1 of 3".
    return Format(text, {Name, int(ParamCount), integer, 0, real, boolean});
}
