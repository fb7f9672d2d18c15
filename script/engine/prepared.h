// The interpreter's prepared form of a code: one step record beside each
// p-code instruction, telling the instruction loop which common sequence
// starting there it may run as one step, with the operands it needs. The
// sequences are found once per compilation, when the code is first run,
// never at every step; the p-code itself, its listing and its stored form
// stay as they are.
#pragma once

#include "script/engine/export.h"

#include "script/engine/pcode.h"

#include <QtGlobal>

#include <atomic>
#include <vector>

class QObject;
class TDovScriptCode;

// The kinds of step that run a sequence. A step of any other kind is the
// instruction alone, and its kind is the instruction's opcode.
enum TDovStepKind : quint8 {
    // [[PUSH RESULT;] Result <- VAR Left;] PUSH RESULT; Result <- INT/VAR
    // Right; an integer operation [and a conditional jump on it, PUSH
    // RESULT, or a store as skStore].
    skIntegerStep = 64,
    // The same, with the conditional jump, PUSH RESULT or the store (the
    // kind that Tail names).
    skIntegerJump,
    skIntegerPush,
    skIntegerStore,
    // [Result <- VAR Index;] PUSH RESULT; [a load of the value;] the indexed
    // read or write of a variable with one index.
    skIndexedRead,
    skIndexedWrite,
    // Result <- VAR s; PUSH RESULT; Result <- STR/VAR x; PLUS; Result -> VAR s.
    skAppend,
    // Result -> VAR n [; JUMP] [; Result <- VAR n] [; EXIT].
    skStore,
    // INC/DEC n; JUMP.
    skCountJump,
    // NOT; JUMP IF NOT.
    skNotJump,
    // Result <- VAR a; a store as skStore.
    skCopy,
    // An integer operation; a store as skStore.
    skOperateStore,
};

// The kind of a step that is its instruction alone: the opcode, or for an
// opcode that no instruction has, one that the loop refuses as well.
static_assert(DovOpCodeCount < skIntegerStep);
inline quint8 DovAloneKind(quint8 OpCode)
{
    return OpCode < DovOpCodeCount ? OpCode : quint8(DovOpCodeCount);
}

// Flags of a step.
enum TDovStepFlag : quint8 {
    // The left operand (or the index) is the variable Left, not the
    // accumulator.
    sfLeftVariable = 0x01,
    // The right operand (or the appended text) is the variable Right.
    sfRightVariable = 0x02,
    // The instruction after the step, on the same line, sets the accumulator
    // without reading it: the accumulator's value may move, not be copied.
    sfResultReplaced = 0x04,
    // A store: the load of the same variable after it is part of the step.
    sfReload = 0x08,
    // An indexed access of a variable reference (the ByRef instructions).
    sfByRef = 0x10,
    // BEGIN: parameters or constants to set (out parameters, constants).
    sfSetsSymbols = 0x20,
    // An integer step that is also "s := s + t" for two variables: an
    // append when they hold texts.
    sfAlsoAppend = 0x40,
    // PUSH RESULT before the step (on a variable).
    sfPushFirst = 0x80,
};

struct TDovPreparedStep
{
    quint8 Kind = opNop;
    quint8 Flags = 0;
    // The integer operation, or what follows it: a conditional jump's or
    // PUSH RESULT's opcode (opNop for nothing).
    quint8 Operation = 0;
    quint8 Tail = 0;
    // EXIT follows the sequence on the same line, counted with it: the loop
    // runs it next without a step of its own.
    bool ThenExit = false;
    // Instructions the step covers (counted against the instruction budget).
    quint8 Count = 1;
    // The line of the instruction (and of the whole sequence).
    quint16 Line = 0;
    // Slots of the frame (the left operand or index, the right operand, the
    // variable stored or indexed), a literal, the call site of a call.
    qint32 Left = 0;
    qint32 Right = 0;
    qint32 Target = 0;
    // Where the loop goes on after the step.
    qint32 Next = 0;
};

// What a call instruction called last time: a script method of the scope
// object, as long as no script method has changed since.
struct TDovCallSite
{
    QObject *Scope = nullptr;
    TDovScriptCode *Method = nullptr;
    quint64 Version = 0;
};

// The line of the step after the last instruction, which no instruction
// has in practice: the loop finds there that it has left the code.
inline constexpr quint16 DovEndLine = 0xFFFF;

struct TDovPreparedCode
{
    // One step for each instruction, and one more for the code's end, which
    // is refused as an unsupported instruction; none until the code is
    // prepared.
    std::vector<TDovPreparedStep> Steps;
    std::vector<TDovCallSite> Sites;
    // The number of instructions, which is the index of the end's step.
    int End = 0;
};

// Fills Code->Prepared from its p-code. Code that changes the p-code in
// place prepares it again afterwards.
ORVANE_SCRIPT_ENGINE_EXPORT void PrepareCode(TDovScriptCode *Code);

// Changes whenever a script method that a call may have remembered is
// reset, renamed or destroyed.
ORVANE_SCRIPT_ENGINE_EXPORT extern std::atomic<quint64> DovMethodsVersion;
