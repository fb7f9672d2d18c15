// The instruction loop of the interpreter, the effect of every opcode and
// the frames of script method calls.
#include "script/engine/script.h"

#include "rtl/text/sysutils.h"
#include "script/engine/introspector.h"
#include "script/engine/prepared.h"
#include "script/engine/scriptcode.h"
#include "script/engine/scripterrors.h"
#include "script/engine/varref.h"

#include <climits>
#include <cmath>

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

// Sets the result of integer arithmetic: Integer while it fits, else Int64.
void SetIntegerValue(TVariant &Target, qint64 Value)
{
    if (Value >= INT_MIN && Value <= INT_MAX)
        Target = int(Value);
    else
        Target = TVariant(Value);
}

// Asks the budget for Added more characters after Text: a text that another
// value shares is copied whole to grow.
void ReserveAppend(const QString &Text, qsizetype Added)
{
    ReserveText(Text.size() + Added, Text.isDetached() ? Added : Text.size() + Added);
}

// The next value of a loop counter. A counter too large for one more to
// change it (past the range of Int64, where the result is a Double) moves to
// the next Double, so that the loop still passes its end.
TVariant NextCount(const TVariant &Counter, bool Up)
{
    TVariant next = Up ? Counter + TVariant(1) : Counter - TVariant(1);
    if (VarIsNumeric(next) && next.Type() != varBoolean && next == Counter)
        next = TVariant(std::nextafter(next.ToDouble(), Up ? HUGE_VAL : -HUGE_VAL));
    return next;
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
        SetIntegerValue(Result, qint64(Left) + Right);
        return true;
    case opMinus:
        SetIntegerValue(Result, qint64(Left) - Right);
        return true;
    case opMul:
        SetIntegerValue(Result, qint64(Left) * Right);
        return true;
    case opLess:
        Result = Left < Right;
        return true;
    case opLessOrEqual:
        Result = Left <= Right;
        return true;
    case opGreater:
        Result = Left > Right;
        return true;
    case opGreaterOrEqual:
        Result = Left >= Right;
        return true;
    case opEqual:
        Result = Left == Right;
        return true;
    case opNotEqual:
        Result = Left != Right;
        return true;
    default:
        return false;
    }
}

} // namespace

[[gnu::always_inline]] inline bool TDovScript::TakeSteps(int N)
{
    if (FStepChecks) {
        if (FSteps + N > FNextCheck)
            return false;
        FSteps += N;
    }
    return true;
}

[[gnu::always_inline]] inline TVariant *TDovScript::FindSlot(int Slot)
{
    // A negative index compares as a large one.
    const quint64 index = quint64(qint64(FState->BP) + Slot + 1);
    if (index >= quint64(FStackSize))
        return nullptr;
    return &FStack[std::size_t(index)];
}

template <quint8 Kind>
[[gnu::always_inline]] inline bool TDovScript::RunIntegerStep(const TDovPreparedStep &Step, int &PC)
{
    // The same effect as the instructions one by one, without the trip
    // through the stack; any other operands run them one by one.
    int left = 0;
    if (Step.Flags & sfLeftVariable) {
        const TVariant *slot = FindSlot(Step.Left);
        if (!slot)
            return false;
        if (slot->Type() != varInteger)
            return (Step.Flags & sfAlsoAppend) && slot->Type() == varString &&
                   RunAppendStep(Step.Left, Step.Right, true, Step.Flags & sfResultReplaced, PC);
        left = slot->ToInteger();
    } else {
        if (Result.Type() != varInteger)
            return false;
        left = Result.ToInteger();
    }
    int right = Step.Right;
    if (Step.Flags & sfRightVariable) {
        const TVariant *slot = FindSlot(Step.Right);
        if (!slot || slot->Type() != varInteger)
            return false;
        right = slot->ToInteger();
    }
    TVariant *store = nullptr;
    if (Kind == skIntegerStore && !(store = FindSlot(Step.Target)))
        return false;
    // Where a push would grow the stack, it runs on its own.
    const int pushes = ((Step.Flags & sfPushFirst) ? 1 : 0) + (Kind == skIntegerPush ? 1 : 0);
    if (pushes > 0 && FState->SP + pushes >= FStackSize)
        return false;
    if (!TakeSteps(Step.Count - 1))
        return false;
    // The value pushed first is replaced by the load of the variable. The
    // pushes have room (made sure of above).
    if (Step.Flags & sfPushFirst)
        FStack[std::size_t(++FState->SP)] = std::move(Result);
    IntegerOperation(Step.Operation, left, right, Result);
    PC = Step.Next;
    if (Kind == skIntegerPush) {
        FStack[std::size_t(++FState->SP)] = Result;
    } else if (Kind == skIntegerStore) {
        *store = Result;
        FState->PC = PC - 1;
    } else if (Kind == skIntegerJump && Result.ToBoolean() == (Step.Tail == opJumpIf)) {
        PC = Step.Target;
    }
    return true;
}

bool TDovScript::RunIndexedStep(const TDovPreparedStep &Step, const TDovPCodeRec *Code, int &PC)
{
    const TVariant *index = &Result;
    if (Step.Flags & sfLeftVariable) {
        index = FindSlot(Step.Left);
        if (!index)
            return false;
    }
    TVariant *target = FindSlot(Step.Target);
    if (!target || FState->SP + 1 >= FStackSize)
        return false;
    const bool write = Step.Kind == skIndexedWrite;
    if (write && Code[Step.Right].OpCode == opLoadVar && !FindSlot(Code[Step.Right].Operand.Int))
        return false;
    if ((Step.Flags & sfByRef) && target->Type() == varVarRef)
        target = &Deref(*target);
    // An object's default member takes its index from the stack.
    if (!VarIsArray(*target) && !VarIsStr(*target))
        return false;
    if (!TakeSteps(Step.Count - 1))
        return false;
    PC = Step.Next;
    if (write && index->Type() == varInteger) {
        const int indexValue = index->ToInteger();
        FState->PC = Step.Right;
        RunPlainLoad(Code[Step.Right]);
        FState->PC = PC - 1;
        // Found after the load: the value may be the array itself.
        if (TVariant *element = target->VariantElementToWrite(indexValue))
            *element = Result;
        else
            WriteIndexed(*target, TVariant(indexValue));
    } else if (write) {
        const TVariant indexValue = *index;
        FState->PC = Step.Right;
        RunPlainLoad(Code[Step.Right]);
        FState->PC = PC - 1;
        WriteIndexed(*target, indexValue);
    } else {
        FState->PC = PC - 1;
        if (index->Type() == varInteger) {
            if (const TVariant *element = target->VariantElement(index->ToInteger())) {
                Result = *element;
                return true;
            }
        }
        ReadIndexed(*target, *index);
    }
    return true;
}

bool TDovScript::RunAppendStep(int Variable, int Right, bool RightVariable, bool ResultReplaced,
                               int &PC)
{
    TVariant *variable = FindSlot(Variable);
    if (!variable || variable->Type() != varString || FState->SP + 1 >= FStackSize)
        return false;
    QString copied;
    const QString *right = RightVariable ? nullptr : &FState->Code->PCode[std::size_t(Right)].Name;
    if (RightVariable) {
        const TVariant *value = FindSlot(Right);
        if (!value || value->Type() != varString)
            return false;
        // A copy: the variable appended may be the one appended to.
        copied = value->ToString();
        right = &copied;
    }
    // The load of s, PUSH RESULT, the load of x, PLUS and the store.
    if (!TakeSteps(4))
        return false;
    const int store = PC + 4;
    FState->PC = store - 1;
    // The accumulator lets go of any copy of the text, so that the text
    // grows in place.
    Result = TVariant();
    QString text = variable->TakeString();
    try {
        ReserveAppend(text, right->size());
    } catch (...) {
        *variable = TVariant(std::move(text));
        throw;
    }
    text += *right;
    *variable = TVariant(std::move(text));
    FState->PC = store;
    PC = store + 1;
    if (!ResultReplaced)
        Result = *variable;
    return true;
}

void TDovScript::RunPlainLoad(const TDovPCodeRec &Op)
{
    switch (Op.OpCode) {
    case opLoadStr:
        Result = TVariant(Op.Name);
        break;
    case opLoadInt:
        Result = Op.Operand.Int;
        break;
    case opLoadDouble:
        Result = TVariant(Op.Operand.Double);
        break;
    case opLoadBool:
        Result = Op.Operand.Bool;
        break;
    case opLoadNull:
        Result = Null();
        break;
    default:
        Result = SlotRef(Op.Operand.Int);
    }
}

void TDovScript::RunCount(const TDovPCodeRec &Op)
{
    TVariant &slot = SlotRef(Op.Operand.Int);
    Result = slot;
    if (slot.Type() == varInteger)
        SetIntegerValue(slot, qint64(slot.ToInteger()) + (Op.OpCode == opInc ? 1 : -1));
    else
        slot = NextCount(Result, Op.OpCode == opInc);
}

// ---------------------------------------------------------------------------
// Frames of script method calls, entered and left in the instruction loop

bool TDovScript::ReadyToEnter(TDovScriptCode *Code)
{
    if (!Code->GetCompiled())
        Code->Compile();
    if (Code->PCode.empty())
        return false;
    if (FState->Code && FDepth + 1 >= FMaxDepth)
        RaiseScriptError(SStackOverflow);
    return true;
}

bool TDovScript::EnterCall(TDovScriptCode *Code, QObject *ScopeObject, int CallEnd)
{
    if (!ReadyToEnter(Code))
        return false;
    SaveState();
    try {
        StartState(Code, ScopeObject);
    } catch (...) {
        LeaveCode();
        throw;
    }
    FState->ScriptCall = true;
    FState->CallEnd = CallEnd;
    return true;
}

void TDovScript::ReturnFromCall()
{
    const int callEnd = FState->CallEnd;
    try {
        LeaveCode(callEnd);
        if (FTerminated)
            RaiseScriptError(FStopMessage);
    } catch (...) {
        RestoreStack(std::min(callEnd, FState->SP));
        throw;
    }
    // Left at callEnd already, unless the caller's stack ended below it.
    if (FState->SP != callEnd)
        RestoreStack(callEnd);
}

bool TDovScript::SaveState()
{
    if (!FState->Code)
        return false;
    PushState();
    return true;
}

void TDovScript::PushState()
{
    if (FDepth + 1 >= FStateCount) {
        FStates.resize(std::size_t(FStateCount) + StateStep);
        FStateCount = int(FStates.size());
        FState = &FStates[std::size_t(FDepth)];
    }
    const int sp = FState->SP;
    ++FDepth;
    ++FState;
    // Its exception value is Empty: a state left lets go of its own.
    FState->SP = sp;
    FState->TraceMode = FTraceInto;
}

void TDovScript::SetRegisters(TDovScriptCode *Code, QObject *ScopeObject, bool ScriptCall,
                              int CallEnd)
{
    if (Code->Prepared.Steps.empty())
        PrepareCode(Code);
    FState->Code = Code;
    FState->ScriptCall = ScriptCall;
    FState->CallEnd = CallEnd;
    // A nested run has try frames of its own: the caller's handlers lie in
    // the caller's code.
    FState->TryFrame = -1;
    FState->PC = 0;
    FState->CurrentLine = 0;
    FState->ScopeObject = ScopeObject;
    FState->BP = FState->SP;
    StartFrame();
}

void TDovScript::StartState(TDovScriptCode *Code, QObject *ScopeObject)
{
    SetRegisters(Code, ScopeObject, false, -1);
    if (Code->ParentCode()) {
        int found = -1;
        for (int d = FDepth - 1; d >= 0 && found < 0; --d) {
            if (FStates[std::size_t(d)].Code == Code->ParentCode())
                found = d;
        }
        if (found < 0)
            RaiseScriptError(SParentNotFound);
        FState->BP = FStates[std::size_t(found)].BP;
        FState->Frame = FStates[std::size_t(found)].Frame;
        FState->ScopeObject = FStates[std::size_t(found)].ScopeObject;
    }
}

void TDovScript::LeaveCode(int StackEnd)
{
    const int remembered = FState->SP;
    if (FDepth < 1) {
        ResetState();
    } else {
        if (!VarIsEmpty(FState->ExceptionValue))
            FState->ExceptionValue = TVariant();
        --FDepth;
        --FState;
    }
    const int restored = FState->SP;
    // The slots of the code left, and those of the state's own above
    // StackEnd, are let go of in one pass.
    const int end = StackEnd >= -1 && StackEnd <= restored ? StackEnd : restored;
    const int last = std::min(remembered, FStackSize - 1);
    TVariant *const stack = FStack.data();
    for (int i = std::max(end + 1, 0); i <= last; ++i)
        stack[i].Clear();
    if (remembered < restored || restored < -1)
        RaiseScriptError(Format(SIncorrectStackRestoration, {remembered, restored}));
    FState->SP = end;
}

bool TDovScript::CallRemembered(const TDovCallSite &Site, const TDovPCodeRec &Instruction)
{
    if (!Site.Method || Site.Scope != FState->ScopeObject ||
        Site.Version != DovMethodsVersion.load(std::memory_order_relaxed))
        return false;
    // The method is compiled, has p-code and no parent code: it had when
    // remembered, and no method has changed since.
    const int planned = FState->SP - Instruction.ParamCount;
    if (FDepth + 1 >= FMaxDepth) {
        RestoreStack(std::min(planned, FState->SP));
        RaiseScriptError(SStackOverflow);
    }
    PushState();
    try {
        SetRegisters(Site.Method, Site.Scope, true, planned);
    } catch (...) {
        LeaveCode();
        RestoreStack(std::min(planned, FState->SP));
        throw;
    }
    return true;
}

// ---------------------------------------------------------------------------

int TDovScript::SlotIndex(int Slot) const
{
    const qint64 index = qint64(FState->BP) + Slot + 1;
    if (index < 0)
        RaiseScriptError(SStackUnderflow);
    if (index >= FStackSize)
        RaiseScriptError(SStackOverflow);
    return int(index);
}

TVariant TDovScript::SlotReference(int Slot) const
{
    const int index = SlotIndex(Slot);
    if (index > VarRefSlotMask)
        RaiseScriptError(SStackOverflow);
    return MakeVarRef(index, FState->Frame);
}

TVariant &TDovScript::SlotRef(int Slot)
{
    return FStack[std::size_t(SlotIndex(Slot))];
}

[[gnu::always_inline]] inline bool TDovScript::RunSequence(const TDovPreparedStep &Step,
                                                           TDovPCodeRec *Code, int &PC)
{
    switch (Step.Kind) {
    case skIntegerStep:
        return RunIntegerStep<skIntegerStep>(Step, PC);
    case skIntegerJump:
        return RunIntegerStep<skIntegerJump>(Step, PC);
    case skIntegerPush:
        return RunIntegerStep<skIntegerPush>(Step, PC);
    case skIntegerStore:
        return RunIntegerStep<skIntegerStore>(Step, PC);
    case skIndexedRead:
    case skIndexedWrite:
        return RunIndexedStep(Step, Code, PC);
    case skAppend:
        return RunAppendStep(Step.Target, Step.Right, Step.Flags & sfRightVariable,
                             Step.Flags & sfResultReplaced, PC);
    case skStore:
        if (TakeSteps(Step.Count - 1)) {
            // The value stays in Result as well.
            SlotRef(Step.Target) = Result;
            PC = Step.Next;
            FState->PC = PC - 1;
            return true;
        }
        return false;
    case skCountJump:
        if (TakeSteps(1)) {
            RunCount(Code[PC]);
            PC = Step.Next;
            FState->PC = PC;
            return true;
        }
        return false;
    case skCopy: {
        const TVariant *from = FindSlot(Step.Left);
        TVariant *to = FindSlot(Step.Target);
        if (from && to && TakeSteps(Step.Count - 1)) {
            Result = *from;
            *to = Result;
            PC = Step.Next;
            FState->PC = PC - 1;
            return true;
        }
        return false;
    }
    case skOperateStore: {
        TVariant *to = FindSlot(Step.Target);
        if (to && FState->SP >= 0 && FStack[std::size_t(FState->SP)].Type() == varInteger &&
            Result.Type() == varInteger && TakeSteps(Step.Count - 1)) {
            const int leftValue = FStack[std::size_t(FState->SP)].ToInteger();
            FStack[std::size_t(FState->SP--)].Clear();
            IntegerOperation(Step.Operation, leftValue, Result.ToInteger(), Result);
            *to = Result;
            PC = Step.Next;
            FState->PC = PC - 1;
            return true;
        }
        return false;
    }
    case skNotJump:
        if (TakeSteps(1)) {
            RunNot();
            PC = IsNotTrue(Result) ? Step.Target : Step.Next;
            return true;
        }
        return false;
    default:
        // Every other kind is an opcode, which the loop runs alone.
        __builtin_unreachable();
    }
}

[[gnu::flatten]] void TDovScript::RunInstructions()
{
    TDovPCodeRec *code = nullptr;
    const TDovPreparedStep *steps = nullptr;
    int count = 0;
    // The program counter lives in a register; FState->PC is kept up to date
    // for calls, errors and the debug hook, and read back only when the
    // running code changes.
    int pc = 0;
    // Any place outside the code is its end, whose step is refused; the
    // steps themselves go on only within the code or to its end.
    const auto within = [&](int PC) { return unsigned(PC) < unsigned(count) ? PC : count; };
    const auto resume = [&](TDovScriptCode *Code, int PC) {
        code = Code->PCode.data();
        steps = Code->Prepared.Steps.data();
        count = Code->Prepared.End;
        pc = within(PC);
    };
    resume(FState->Code, FState->PC);
    // A called method starts at once with its BEGIN, which on line 0, the
    // line a state starts on, offers no line event.
    const auto startCall = [&](TDovScriptCode *Code) {
        resume(Code, 0);
        // (The step of an empty code's end is no BEGIN.)
        if (steps[0].Kind == opBegin && steps[0].Line == 0 && TakeSteps(1)) {
            FState->PC = 0;
            ExecuteBegin(code[0], steps[0].Flags);
            pc = 1;
        }
    };
    // EXIT: back in the caller, after its call instruction; false at the
    // end of the code that Run entered.
    const auto leave = [&] {
        if (!FState->ScriptCall)
            return false;
        ReturnFromCall();
        resume(FState->Code, FState->PC + 1);
        return true;
    };
    TVariant left;
    for (;;) {
        if (FStepChecks) {
            if (FTerminated)
                return;
            if (++FSteps > FNextCheck && !WithinLimits())
                return;
        }
        FState->PC = pc;
        const TDovPreparedStep &step = steps[pc];
        if (step.Line != FState->CurrentLine) {
            if (pc == count)
                RaiseScriptError(SUnsupportedInstruction);
            FState->CurrentLine = step.Line;
            if (OnDebugHook)
                DebugHook(false);
        }
        // The sequence prepared to run as one step here, when its operands
        // allow; otherwise the instruction alone, whose opcode is the kind
        // of its step.
        quint8 handler = step.Kind;
        if (handler >= skIntegerStep) {
            if (!RunSequence(step, code, pc)) {
                handler = code[pc].OpCode;
            } else if (!step.ThenExit || (FStepChecks && FTerminated)) {
                continue;
            } else {
                // The EXIT that ends the sequence, counted with it, runs at
                // once: it is on the same line.
                FState->PC = pc;
                if (!leave())
                    return;
                continue;
            }
        }
        TDovPCodeRec &op = code[pc];
        int next = pc + 1;
        switch (handler) {
        case opNop:
        case opBreakPoint:
        case opUPlus:
            break;
        case opPlus:
            Pop(left);
            if (BothIntegers(left, Result))
                SetIntegerValue(Result, qint64(left.ToInteger()) + Result.ToInteger());
            else if (VarIsStr(left) && VarIsStr(Result))
                AppendText(left, next < count ? &code[next] : nullptr);
            else
                Result = left + Result;
            break;
        case opMinus:
            Pop(left);
            if (BothIntegers(left, Result))
                SetIntegerValue(Result, qint64(left.ToInteger()) - Result.ToInteger());
            else
                Result = left - Result;
            break;
        case opUMinus:
            Result = -Result;
            break;
        case opMul:
            Pop(left);
            if (BothIntegers(left, Result))
                SetIntegerValue(Result, qint64(left.ToInteger()) * Result.ToInteger());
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
            RunNot();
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
        case opLoadVar:
            RunPlainLoad(op);
            break;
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
            Result = SlotReference(op.Operand.Int);
            break;
        case opCall: {
            // A script method called runs next, from its start.
            TDovCallSite &site = FState->Code->Prepared.Sites[std::size_t(steps[pc].Right)];
            if (CallRemembered(site, op)) {
                startCall(site.Method);
                continue;
            }
            if (CallInScope(op, ckCall, &site)) {
                startCall(FState->Code);
                continue;
            }
            break;
        }
        case opCallArray:
            CallInScope(op, ckIndexedRead, nullptr);
            break;
        case opObjCall:
            if (CallOnObject(op, ckCall)) {
                startCall(FState->Code);
                continue;
            }
            break;
        case opObjCallArray:
            CallOnObject(op, ckIndexedRead);
            break;
        case opStoreVar:
            if (step.Flags & sfResultReplaced)
                SlotRef(op.Operand.Int) = std::move(Result);
            else
                SlotRef(op.Operand.Int) = Result;
            break;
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
            CallInScope(op, ckAssign, nullptr);
            break;
        case opStorePropArray:
            CallInScope(op, ckIndexedAssign, nullptr);
            break;
        case opObjStoreProp:
            CallOnObject(op, ckAssign);
            break;
        case opObjStorePropArray:
            CallOnObject(op, ckIndexedAssign);
            break;
        case opInc:
        case opDec:
            RunCount(op);
            break;
        case opPopResult:
            Pop(Result);
            break;
        case opPushResult:
            if (step.Flags & sfResultReplaced)
                Push(std::move(Result));
            else
                Push(Result);
            break;
        case opJump:
            next = within(op.Operand.Int);
            break;
        case opJumpIfNot:
            if (IsNotTrue(Result))
                next = within(op.Operand.Int);
            break;
        case opJumpIf:
            if (IsTrue(Result))
                next = within(op.Operand.Int);
            break;
        case opTry:
            Push(TVariant(op.Operand.Int));
            Push(TVariant(FState->TryFrame));
            FState->TryFrame = FState->SP;
            break;
        case opEndTry:
            FState->TryFrame = PopInteger();
            PopInteger();
            break;
        case opRaiseException:
            if (!VarIsEmpty(FState->ExceptionValue))
                throw EVariantException(FState->ExceptionValue);
            break;
        case opRaiseResult:
            throw EVariantException(Result);
        case opClearException:
            FState->ExceptionValue = TVariant();
            break;
        case opLoadException:
            Result = FState->ExceptionValue;
            break;
        case opBegin:
            ExecuteBegin(op, step.Flags);
            break;
        case opExit:
            if (!leave())
                return;
            continue;
        default:
            RaiseScriptError(SUnsupportedInstruction);
        }
        pc = next;
    }
}

void TDovScript::RunNot()
{
    if (Result.Type() == varBoolean)
        Result = TVariant(!Result.ToBoolean());
    else
        Result = ~Result;
}

void TDovScript::AppendText(TVariant &Left, const TDovPCodeRec *Next)
{
    const QString right = Result.TakeString();
    QString text = Left.TakeString();
    ReserveAppend(text, right.size());
    // "s := s + x": the variable is overwritten by the next instruction, so
    // it lets go of its text now and the text grows in place.
    if (Next && Next->OpCode == opStoreVar)
        SlotRef(Next->Operand.Int) = TVariant();
    text += right;
    Result = TVariant(std::move(text));
}

void TDovScript::ExecuteBegin(const TDovPCodeRec &Instruction, quint8 Flags)
{
    const int paramCount = Instruction.Operand.Int;
    const int bp = FState->SP - paramCount;
    if (paramCount < 0 || bp < -1)
        RaiseScriptError(SStackUnderflow);
    const int sp = bp + Instruction.ParamCount;
    if (sp < FState->SP)
        RaiseScriptError(SStackUnderflow);
    if (sp >= FStackSize)
        Grow(sp);
    FState->BP = bp;
    FState->SP = sp;
    StartFrame();
    if (!(Flags & sfSetsSymbols))
        return;
    const TSymbols &symbols = FState->Code->Symbols;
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
        Target.PutElement(Index.ToInteger(), Result);
    } else if (VarIsStr(Target)) {
        QString text = Target.ToString();
        const QString value = DovValueText(Result);
        text[ScriptTextIndex(text, Index)] = value.isEmpty() ? QChar(0) : value.at(0);
        Target = TVariant(text);
    } else {
        RaiseScriptError(SNotAnArray);
    }
}
