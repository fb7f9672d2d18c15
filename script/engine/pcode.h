// The p-code of the script engine: one fixed-size instruction record for an
// accumulator machine with a stack of variants, and the instruction set.
#pragma once

#include "script/engine/export.h"

#include <QString>

class QObject;
struct QMetaObject;
class TDovIntrospector;

// Opcodes, by number. The effect of each is carried out by TDovScript::Run.
enum TDovOpCode : quint8 {
    opNop = 0,
    opBreakPoint = 1,
    opPlus = 2,
    opUPlus = 3,
    opMinus = 4,
    opUMinus = 5,
    opMul = 6,
    opDiv = 7,
    opIDiv = 8,
    opMod = 9,
    opGreater = 10,
    opLess = 11,
    opGreaterOrEqual = 12,
    opLessOrEqual = 13,
    opEqual = 14,
    opNotEqual = 15,
    opNot = 16,
    opAnd = 17,
    opOr = 18,
    opXor = 19,
    opLoadStr = 20,
    opLoadInt = 21,
    opLoadDouble = 22,
    opLoadBool = 23,
    opLoadNull = 24,
    opLoadVar = 25,
    opLoadVarByRef = 26,
    opLoadArray = 27,
    opLoadArrayByRef = 28,
    opLoadVarAddr = 29,
    opCall = 30,
    opCallArray = 31,
    opObjCall = 32,
    opObjCallArray = 33,
    opStoreVar = 34,
    opStoreVarByRef = 35,
    opStoreArray = 36,
    opStoreArrayByRef = 37,
    opStoreProp = 38,
    opStorePropArray = 39,
    opObjStoreProp = 40,
    opObjStorePropArray = 41,
    opInc = 42,
    opDec = 43,
    opPopResult = 44,
    opPushResult = 45,
    opWithResult = 46,
    opWithEnd = 47,
    opJump = 48,
    opJumpIfNot = 49,
    opJumpIf = 50,
    opTry = 51,
    opEndTry = 52,
    opRaiseException = 53,
    opRaiseResult = 54,
    opClearException = 55,
    opLoadException = 56,
    opBegin = 57,
    opExit = 58,
};
inline constexpr int DovOpCodeCount = 59;

// Call kinds of a member access by name.
enum TDovCallKind : quint8 { ckCall = 0, ckIndexedRead = 1, ckAssign = 2, ckIndexedAssign = 3 };

// One instruction. The operand is an integer (slot, jump target, literal), a
// double or a Boolean as the opcode needs. The cache fields are filled by the
// interpreter the first time a member access runs and never change what the
// instruction means: they hold the introspector and member that served the
// object (and its class) last time.
struct ORVANE_SCRIPT_ENGINE_EXPORT TDovPCodeRec
{
    quint8 OpCode = opNop;
    QString Name;
    quint8 ParamCount = 0;
    quint16 Line = 0;
    union {
        qint32 Int;
        double Double;
        bool Bool;
    } Operand{0};
    TDovIntrospector *CachedIntrospector = nullptr;
    qintptr CachedMemberId = 0;
    const QObject *CachedObject = nullptr;
    const QMetaObject *CachedClass = nullptr;

    // The listing text of the opcode with its placeholders filled in
    // ("Result <- INT 5"); "Unsupported instruction" for an unknown opcode.
    QString ListingText() const;
};

// The listing text of an opcode with its placeholders (%0:s the name, %1:d
// the parameter count, %2:d the integer operand, %4:f the double operand,
// %5:s the Boolean operand); empty for an unknown opcode.
ORVANE_SCRIPT_ENGINE_EXPORT QString DovOpCodeText(int OpCode);
