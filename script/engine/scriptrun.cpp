// The instruction loop of the interpreter and the effect of every opcode.
#include "script/engine/script.h"

#include "rtl/text/sysutils.h"
#include "script/engine/introspector.h"
#include "script/engine/scriptcode.h"
#include "script/engine/scripterrors.h"

#include <climits>

namespace {

// Empty equals Null; otherwise the values' own equality; object references
// are equal when they hold the same object.
bool ScriptEquals(const TVariant &A, const TVariant &B)
{
    if (A.Type() == varInteger && B.Type() == varInteger)
        return A.ToInteger() == B.ToInteger();
    const bool aVoid = VarIsEmpty(A) || VarIsNull(A);
    const bool bVoid = VarIsEmpty(B) || VarIsNull(B);
    if (aVoid || bVoid)
        return aVoid && bVoid;
    if (VarIsObject(A) || VarIsObject(B))
        return VarIsObject(A) && VarIsObject(B) && A.ObjectRef() == B.ObjectRef();
    if (A.Type() == varVarRef || B.Type() == varVarRef)
        return A.Type() == B.Type() && A.VarRefSlot() == B.VarRefSlot();
    return A == B;
}

bool BothIntegers(const TVariant &A, const TVariant &B)
{
    return A.Type() == varInteger && B.Type() == varInteger;
}

// The result of integer arithmetic: Integer while it fits, else Int64.
TVariant IntegerValue(qint64 Value)
{
    if (Value >= INT_MIN && Value <= INT_MAX)
        return TVariant(int(Value));
    return TVariant(Value);
}

// Whether a value converts to True, and whether "not" of it does (the rules
// of the variant operations, taken directly for Booleans and integers).
bool IsTrue(const TVariant &V)
{
    if (V.Type() == varInteger)
        return V.ToInteger() != 0;
    return V.ToBoolean();
}

bool IsNotTrue(const TVariant &V)
{
    if (V.Type() == varBoolean)
        return !V.ToBoolean();
    if (V.Type() == varInteger)
        return V.ToInteger() != -1;
    return (~V).ToBoolean();
}

// The integer result of a binary operation on two integers, as the
// instructions give it; false for an opcode that is no such operation.
[[gnu::always_inline]] inline bool IntegerOperation(quint8 OpCode, int Left, int Right,
                                                    TVariant &Result)
{
    switch (OpCode) {
    case opPlus:
        Result = IntegerValue(qint64(Left) + Right);
        return true;
    case opMinus:
        Result = IntegerValue(qint64(Left) - Right);
        return true;
    case opMul:
        Result = IntegerValue(qint64(Left) * Right);
        return true;
    case opLess:
        Result = TVariant(Left < Right);
        return true;
    case opLessOrEqual:
        Result = TVariant(Left <= Right);
        return true;
    case opGreater:
        Result = TVariant(Left > Right);
        return true;
    case opGreaterOrEqual:
        Result = TVariant(Left >= Right);
        return true;
    case opEqual:
        Result = TVariant(Left == Right);
        return true;
    case opNotEqual:
        Result = TVariant(Left != Right);
        return true;
    default:
        return false;
    }
}

// Whether the instruction after PC, on the same line, sets the accumulator
// without reading it: the accumulator's value may then move, not be copied.
inline bool NextReplacesResult(const TDovPCodeRec *Code, int Count, int PC)
{
    if (PC + 1 >= Count || Code[PC + 1].Line != Code[PC].Line)
        return false;
    switch (Code[PC + 1].OpCode) {
    case opLoadStr:
    case opLoadInt:
    case opLoadDouble:
    case opLoadBool:
    case opLoadNull:
    case opLoadVar:
    case opInc:
    case opDec:
        return true;
    default:
        return false;
    }
}

} // namespace

[[gnu::always_inline]] inline bool TDovScript::TakeSteps(int N)
{
    if (FStepLimit > 0) {
        if (FSteps + N > FStepLimit)
            return false;
        FSteps += N;
    }
    return true;
}

[[gnu::always_inline]] inline TVariant *TDovScript::FindSlot(int Slot)
{
    const qint64 index = qint64(FState.BP) + Slot + 1;
    if (index < 0 || index >= qint64(FStack.size()))
        return nullptr;
    return &FStack[std::size_t(index)];
}

[[gnu::always_inline]] inline bool TDovScript::RunIntegerStep(const TDovPCodeRec *Code, int Count,
                                                              int PC, int &Next)
{
    // PUSH RESULT, a load of an integer, an operation on the two (and a
    // conditional jump on its outcome): the same effect without the trip
    // through the stack. Only within one line, so that the debug hook sees
    // every line, and only where the push would not have grown the stack.
    if (PC + 2 >= Count || Result.Type() != varInteger || FState.SP + 1 >= int(FStack.size()))
        return false;
    const TDovPCodeRec &load = Code[PC + 1];
    const TDovPCodeRec &operation = Code[PC + 2];
    const quint16 line = Code[PC].Line;
    if (load.Line != line || operation.Line != line)
        return false;
    int right = 0;
    if (load.OpCode == opLoadInt) {
        right = load.Operand.Int;
    } else if (load.OpCode == opLoadVar) {
        const TVariant *slot = FindSlot(load.Operand.Int);
        if (!slot || slot->Type() != varInteger)
            return false;
        right = slot->ToInteger();
    } else {
        return false;
    }
    if (!IntegerOperation(operation.OpCode, Result.ToInteger(), right, Result))
        return false;
    int steps = 3;
    Next = PC + 3;
    if (Next < Count && Code[Next].Line == line) {
        if ((Code[Next].OpCode == opJumpIfNot || Code[Next].OpCode == opJumpIf) &&
            Result.Type() == varBoolean) {
            const bool jump = Result.ToBoolean() == (Code[Next].OpCode == opJumpIf);
            Next = jump ? Code[Next].Operand.Int : Next + 1;
            ++steps;
        } else if (Code[Next].OpCode == opPushResult) {
            // An argument of a call, or the left operand of the next
            // operation: the stack has room for it (checked above).
            Push(Result);
            ++Next;
            ++steps;
        }
    }
    FSteps += steps - 1;
    return true;
}

bool TDovScript::RunIndexedStep(const TDovPCodeRec *Code, int Count, int PC, int &Next)
{
    if (PC + 1 >= Count || FState.SP + 1 >= int(FStack.size()))
        return false;
    const quint16 line = Code[PC].Line;
    const TDovPCodeRec *access = &Code[PC + 1];
    const TDovPCodeRec *load = nullptr;
    if (access->OpCode != opLoadArray && access->OpCode != opLoadArrayByRef) {
        if (PC + 2 >= Count || !LoadsPlainValue(*access))
            return false;
        load = access;
        access = &Code[PC + 2];
        if (access->OpCode != opStoreArray && access->OpCode != opStoreArrayByRef)
            return false;
    }
    if (access->ParamCount != 1 || access->Line != line || (load && load->Line != line))
        return false;
    TVariant *target = FindSlot(access->Operand.Int);
    if (!target)
        return false;
    if (target->Type() == varVarRef &&
        (access->OpCode == opLoadArrayByRef || access->OpCode == opStoreArrayByRef))
        target = &Deref(*target);
    // An object's default member takes its index from the stack.
    if (!VarIsArray(*target) && !VarIsStr(*target))
        return false;
    if (!TakeSteps(load ? 2 : 1))
        return false;
    TVariant index = std::move(Result);
    Next = int(access - Code) + 1;
    if (load) {
        FState.PC = PC + 1;
        RunPlainLoad(*load);
        FState.PC = Next - 1;
        WriteIndexed(*target, index);
    } else {
        FState.PC = Next - 1;
        ReadIndexed(*target, index);
    }
    return true;
}

bool TDovScript::RunAppendStep(const TDovPCodeRec *Code, int Count, int PC, int &Next,
                               TVariant &Variable)
{
    if (PC + 4 >= Count || Code[PC + 4].OpCode != opStoreVar || FState.SP + 1 >= int(FStack.size()))
        return false;
    const TDovPCodeRec &variable = Code[PC];
    const TDovPCodeRec &load = Code[PC + 2];
    const TDovPCodeRec &store = Code[PC + 4];
    const quint16 line = variable.Line;
    if (store.Operand.Int != variable.Operand.Int || Code[PC + 1].OpCode != opPushResult ||
        Code[PC + 3].OpCode != opPlus || Code[PC + 1].Line != line || load.Line != line ||
        Code[PC + 3].Line != line || store.Line != line)
        return false;
    QString copied;
    const QString *right = &load.Name;
    if (load.OpCode != opLoadStr) {
        const TVariant *value = load.OpCode == opLoadVar ? FindSlot(load.Operand.Int) : nullptr;
        if (!value || value->Type() != varString)
            return false;
        copied = value->ToString();
        right = &copied;
    }
    if (!TakeSteps(4))
        return false;
    FState.PC = PC + 3;
    // The accumulator lets go of any copy of the text, so that the text
    // grows in place.
    Result = TVariant();
    QString text = Variable.TakeString();
    if (text.size() + right->size() > MaxStringLength) {
        Variable = TVariant(std::move(text));
        RaiseScriptError(SStringTooLong);
    }
    text += *right;
    Variable = TVariant(std::move(text));
    Next = PC + 5;
    FState.PC = PC + 4;
    if (!NextReplacesResult(Code, Count, PC + 4))
        Result = Variable;
    return true;
}

bool TDovScript::LoadsPlainValue(const TDovPCodeRec &Op)
{
    switch (Op.OpCode) {
    case opLoadStr:
    case opLoadInt:
    case opLoadDouble:
    case opLoadBool:
    case opLoadNull:
        return true;
    case opLoadVar:
        return FindSlot(Op.Operand.Int) != nullptr;
    default:
        return false;
    }
}

void TDovScript::RunPlainLoad(const TDovPCodeRec &Op)
{
    switch (Op.OpCode) {
    case opLoadStr:
        Result = TVariant(Op.Name);
        break;
    case opLoadInt:
        Result = TVariant(Op.Operand.Int);
        break;
    case opLoadDouble:
        Result = TVariant(Op.Operand.Double);
        break;
    case opLoadBool:
        Result = TVariant(Op.Operand.Bool);
        break;
    case opLoadNull:
        Result = Null();
        break;
    default:
        Result = SlotRef(Op.Operand.Int);
    }
}

inline void TDovScript::PushResult(const TDovPCodeRec *Code, int Count, int PC)
{
    if (NextReplacesResult(Code, Count, PC))
        Push(std::move(Result));
    else
        Push(Result);
}

inline bool TDovScript::TakeNextStep(const TDovPCodeRec *Code, int Count, int &PC, quint8 OpCode)
{
    // Only within one line, so that the debug hook sees every line, and only
    // within the budget of instructions, which counts it as a step.
    const int next = PC + 1;
    if (next >= Count || Code[next].OpCode != OpCode || Code[next].Line != Code[PC].Line)
        return false;
    if (!TakeSteps(1))
        return false;
    PC = next;
    FState.PC = next;
    return true;
}

int TDovScript::SlotIndex(int Slot) const
{
    const qint64 index = qint64(FState.BP) + Slot + 1;
    if (index < 0)
        RaiseScriptError(SStackUnderflow);
    if (index >= qint64(FStack.size()))
        RaiseScriptError(SStackOverflow);
    return int(index);
}

TVariant &TDovScript::SlotRef(int Slot)
{
    return FStack[std::size_t(SlotIndex(Slot))];
}

void TDovScript::RunInstructions()
{
    TDovPCodeRec *code = nullptr;
    int count = 0;
    // The program counter lives in a register; FState.PC is kept up to date
    // for calls, errors and the debug hook, and read back only when the
    // running code changes.
    int pc = 0;
    const auto resume = [&](int PC) {
        code = FState.Code->PCode.data();
        count = int(FState.Code->PCode.size());
        pc = PC;
    };
    resume(FState.PC);
    // A called method starts at once with its BEGIN, which on line 0
    // offers no line event.
    const auto startCall = [&] {
        resume(0);
        if (count > 0 && code[0].OpCode == opBegin && code[0].Line == FState.CurrentLine &&
            TakeSteps(1)) {
            FState.PC = 0;
            ExecuteBegin(code[0]);
            pc = 1;
        }
    };
    TVariant left;
    for (;;) {
        if (FTerminated)
            return;
        if (FStepLimit > 0 && ++FSteps > FStepLimit) {
            FTerminated = true;
            return;
        }
        if (unsigned(pc) >= unsigned(count))
            RaiseScriptError(SUnsupportedInstruction);
        FState.PC = pc;
        TDovPCodeRec &op = code[pc];
        if (op.Line != FState.CurrentLine) {
            FState.CurrentLine = op.Line;
            if (OnDebugHook)
                DebugHook(false);
        }
        int next = pc + 1;
        switch (op.OpCode) {
        case opNop:
        case opBreakPoint:
        case opUPlus:
            break;
        case opPlus:
            Pop(left);
            if (VarIsStr(left) && VarIsStr(Result))
                AppendText(left, next < count ? &code[next] : nullptr);
            else if (BothIntegers(left, Result))
                Result = IntegerValue(qint64(left.ToInteger()) + Result.ToInteger());
            else
                Result = left + Result;
            break;
        case opMinus:
            Pop(left);
            if (BothIntegers(left, Result))
                Result = IntegerValue(qint64(left.ToInteger()) - Result.ToInteger());
            else
                Result = left - Result;
            break;
        case opUMinus:
            Result = -Result;
            break;
        case opMul:
            Pop(left);
            if (BothIntegers(left, Result))
                Result = IntegerValue(qint64(left.ToInteger()) * Result.ToInteger());
            else
                Result = left * Result;
            break;
        case opDiv:
            Pop(left);
            Result = left / Result;
            break;
        case opIDiv:
            Pop(left);
            Result = VarDiv(left, Result);
            break;
        case opMod:
            Pop(left);
            Result = VarMod(left, Result);
            break;
        case opGreater:
            Pop(left);
            Result = TVariant(BothIntegers(left, Result) ? left.ToInteger() > Result.ToInteger()
                                                         : left > Result);
            break;
        case opLess:
            Pop(left);
            Result = TVariant(BothIntegers(left, Result) ? left.ToInteger() < Result.ToInteger()
                                                         : left < Result);
            break;
        case opGreaterOrEqual:
            Pop(left);
            Result = TVariant(BothIntegers(left, Result) ? left.ToInteger() >= Result.ToInteger()
                                                         : left >= Result);
            break;
        case opLessOrEqual:
            Pop(left);
            Result = TVariant(BothIntegers(left, Result) ? left.ToInteger() <= Result.ToInteger()
                                                         : left <= Result);
            break;
        case opEqual:
            Pop(left);
            Result = TVariant(ScriptEquals(left, Result));
            break;
        case opNotEqual:
            Pop(left);
            Result = TVariant(!ScriptEquals(left, Result));
            break;
        case opNot:
            if (Result.Type() == varBoolean)
                Result = TVariant(!Result.ToBoolean());
            else
                Result = ~Result;
            if (TakeNextStep(code, count, pc, opJumpIfNot))
                next = IsNotTrue(Result) ? code[pc].Operand.Int : pc + 1;
            break;
        case opAnd:
            Pop(left);
            Result = left & Result;
            break;
        case opOr:
            Pop(left);
            Result = left | Result;
            break;
        case opXor:
            Pop(left);
            Result = left ^ Result;
            break;
        case opLoadStr:
        case opLoadInt:
        case opLoadDouble:
        case opLoadBool:
        case opLoadNull:
            RunPlainLoad(op);
            break;
        case opLoadVar: {
            TVariant &slot = SlotRef(op.Operand.Int);
            if (slot.Type() == varString && RunAppendStep(code, count, pc, next, slot))
                break;
            Result = slot;
            // "Result <- VAR n; PUSH RESULT" runs as one step, and so do
            // the common uses of the value pushed.
            if (TakeNextStep(code, count, pc, opPushResult)) {
                next = pc + 1;
                if (!RunIntegerStep(code, count, pc, next) &&
                    !RunIndexedStep(code, count, pc, next))
                    PushResult(code, count, pc);
            }
            break;
        }
        case opLoadVarByRef: {
            const TVariant &slot = SlotRef(op.Operand.Int);
            Result = slot.Type() == varVarRef ? Deref(slot) : slot;
            break;
        }
        case opLoadArray:
        case opLoadArrayByRef: {
            if (op.ParamCount != 1)
                RaiseScriptError(SMultidimensionalArrays);
            TVariant &slot = SlotRef(op.Operand.Int);
            IndexedRead(op.OpCode == opLoadArrayByRef && slot.Type() == varVarRef ? Deref(slot)
                                                                                  : slot);
            break;
        }
        case opLoadVarAddr:
            Result = TVariant::FromVarRef(SlotIndex(op.Operand.Int));
            break;
        case opCall: {
            // A script method called runs next, from its start.
            bool entered = false;
            if (CallCachedMethod(op, entered)) {
                if (entered) {
                    startCall();
                    continue;
                }
                break;
            }
            if (CallInScope(op, ckCall)) {
                startCall();
                continue;
            }
            break;
        }
        case opCallArray:
            CallInScope(op, ckIndexedRead);
            break;
        case opObjCall:
            if (CallOnObject(op, ckCall)) {
                startCall();
                continue;
            }
            break;
        case opObjCallArray:
            CallOnObject(op, ckIndexedRead);
            break;
        case opStoreVar: {
            TVariant &slot = SlotRef(op.Operand.Int);
            const int store = pc;
            if (TakeNextStep(code, count, pc, opJump))
                next = code[pc].Operand.Int;
            if (unsigned(next) < unsigned(count) && code[next].OpCode == opLoadVar &&
                code[next].Operand.Int == op.Operand.Int && code[next].Line == op.Line &&
                TakeSteps(1)) {
                // "Result -> VAR n; Result <- VAR n": the value stays in
                // Result as well.
                slot = Result;
                FState.PC = next++;
            } else if (next == store + 1 && NextReplacesResult(code, count, store)) {
                slot = std::move(Result);
            } else {
                slot = Result;
            }
            break;
        }
        case opStoreVarByRef: {
            TVariant &slot = SlotRef(op.Operand.Int);
            (slot.Type() == varVarRef ? Deref(slot) : slot) = Result;
            break;
        }
        case opStoreArray:
        case opStoreArrayByRef: {
            if (op.ParamCount != 1)
                RaiseScriptError(SMultidimensionalArrays);
            TVariant &slot = SlotRef(op.Operand.Int);
            IndexedWrite(op.OpCode == opStoreArrayByRef && slot.Type() == varVarRef ? Deref(slot)
                                                                                    : slot);
            break;
        }
        case opStoreProp:
            CallInScope(op, ckAssign);
            break;
        case opStorePropArray:
            CallInScope(op, ckIndexedAssign);
            break;
        case opObjStoreProp:
            CallOnObject(op, ckAssign);
            break;
        case opObjStorePropArray:
            CallOnObject(op, ckIndexedAssign);
            break;
        case opInc:
        case opDec: {
            TVariant &slot = SlotRef(op.Operand.Int);
            Result = slot;
            if (slot.Type() == varInteger)
                slot = IntegerValue(qint64(slot.ToInteger()) + (op.OpCode == opInc ? 1 : -1));
            else
                slot = op.OpCode == opInc ? Result + TVariant(1) : Result - TVariant(1);
            if (TakeNextStep(code, count, pc, opJump))
                next = code[pc].Operand.Int;
            break;
        }
        case opPopResult:
            Pop(Result);
            break;
        case opPushResult:
            if (!RunIntegerStep(code, count, pc, next))
                PushResult(code, count, pc);
            break;
        case opJump:
            next = op.Operand.Int;
            break;
        case opJumpIfNot:
            if (IsNotTrue(Result))
                next = op.Operand.Int;
            break;
        case opJumpIf:
            if (IsTrue(Result))
                next = op.Operand.Int;
            break;
        case opTry:
            Push(TVariant(op.Operand.Int));
            Push(TVariant(FState.TryFrame));
            FState.TryFrame = FState.SP;
            break;
        case opEndTry:
            FState.TryFrame = PopInteger();
            PopInteger();
            break;
        case opRaiseException:
            if (!VarIsEmpty(FState.ExceptionValue))
                throw EVariantException(FState.ExceptionValue);
            break;
        case opRaiseResult:
            throw EVariantException(Result);
        case opClearException:
            FState.ExceptionValue = TVariant();
            break;
        case opLoadException:
            Result = FState.ExceptionValue;
            break;
        case opBegin:
            ExecuteBegin(op);
            break;
        case opExit:
            if (!FState.ScriptCall)
                return;
            // Back in the caller, after its call instruction.
            ReturnFromCall();
            resume(FState.PC + 1);
            continue;
        default:
            RaiseScriptError(SUnsupportedInstruction);
        }
        pc = next;
    }
}

void TDovScript::AppendText(TVariant &Left, const TDovPCodeRec *Next)
{
    const QString right = Result.TakeString();
    QString text = Left.TakeString();
    if (text.size() + right.size() > MaxStringLength)
        RaiseScriptError(SStringTooLong);
    // "s := s + x": the variable is overwritten by the next instruction, so
    // it lets go of its text now and the text grows in place.
    if (Next && Next->OpCode == opStoreVar)
        SlotRef(Next->Operand.Int) = TVariant();
    text += right;
    Result = TVariant(std::move(text));
}

void TDovScript::ExecuteBegin(const TDovPCodeRec &Instruction)
{
    const int paramCount = Instruction.Operand.Int;
    const int bp = FState.SP - paramCount;
    if (paramCount < 0 || bp < -1)
        RaiseScriptError(SStackUnderflow);
    const int sp = bp + Instruction.ParamCount;
    if (sp < FState.SP)
        RaiseScriptError(SStackUnderflow);
    if (sp >= int(FStack.size()))
        Grow(sp);
    FState.BP = bp;
    FState.SP = sp;
    const TSymbols &symbols = FState.Code->Symbols;
    const int count = std::min(int(Instruction.ParamCount), symbols.Count());
    for (int i = 0; i < count; ++i) {
        const TSymbol *symbol = symbols.Items(i);
        TVariant &slot = FStack[std::size_t(bp + i + 1)];
        if (i >= paramCount && symbol->Kind == skConstant)
            slot = symbol->Value;
        else if (i < paramCount && symbol->Kind == skOutParam && slot.Type() == varVarRef)
            Deref(slot) = Null();
    }
}

bool TDovScript::IndexedObjectCall(TVariant &Target, quint8 Kind)
{
    if (!VarIsObject(Target))
        return false;
    QObject *object = Target.ObjectRef();
    if (!object)
        RaiseScriptError(Format(SNilObject, {QStringLiteral("_")}));
    if (!InvokeObjectMember(object, Kind, 1, QStringLiteral("_")))
        RaiseScriptError(Format(SMethodNotFound, {QStringLiteral("_")}));
    TVariant index;
    Pop(index);
    return true;
}

void TDovScript::IndexedRead(TVariant &Target)
{
    if (IndexedObjectCall(Target, ckIndexedRead))
        return;
    TVariant index;
    Pop(index);
    ReadIndexed(Target, index);
}

void TDovScript::ReadIndexed(const TVariant &Target, const TVariant &Index)
{
    if (!ReadIndexedValue(Target, Index, Result))
        RaiseScriptError(SNotAnArray);
}

void TDovScript::IndexedWrite(TVariant &Target)
{
    if (IndexedObjectCall(Target, ckIndexedAssign))
        return;
    TVariant index;
    Pop(index);
    WriteIndexed(Target, index);
}

void TDovScript::WriteIndexed(TVariant &Target, const TVariant &Index)
{
    if (VarIsArray(Target)) {
        const int index = Index.ToInteger();
        if (TVariant *element = Target.MutableVariantElement(index))
            *element = Result;
        else
            Target.PutElement(index, Result);
    } else if (VarIsStr(Target)) {
        QString text = Target.ToString();
        const QString value = DovValueText(Result);
        text[ScriptTextIndex(text, Index)] = value.isEmpty() ? QChar(0) : value.at(0);
        Target = TVariant(text);
    } else {
        RaiseScriptError(SNotAnArray);
    }
}
