#include "script/engine/prepared.h"

#include "script/engine/scriptcode.h"

#include <algorithm>

std::atomic<quint64> DovMethodsVersion{1};

namespace {

class TPreparer
{
public:
    explicit TPreparer(TDovScriptCode *Code)
        : FCode(Code->PCode.data()), FCount(int(Code->PCode.size())), FSymbols(Code->Symbols)
    {}

    TDovPreparedStep Prepare(int PC, std::vector<TDovCallSite> &Sites) const
    {
        const TDovPCodeRec &op = FCode[PC];
        TDovPreparedStep step;
        step.Kind = DovAloneKind(op.OpCode);
        step.Line = op.Line;
        step.Next = PC + 1;
        switch (op.OpCode) {
        case opLoadVar:
            if (!LoadVariableStep(PC, step) && Is(PC + 1, opStoreVar, op.Line)) {
                // "Result <- VAR a; Result -> VAR b": a copy.
                StoreStep(PC + 1, step);
                step.Kind = skCopy;
                step.Left = op.Operand.Int;
                ++step.Count;
            }
            break;
        case opPushResult:
            if (!IntegerStep(PC, step) && !IndexedStep(PC, step)) {
                // The push of a value and an integer step on a variable.
                TDovPreparedStep after = step;
                if (Is(PC + 1, opLoadVar, op.Line) && LoadVariableStep(PC + 1, after) &&
                    IntegerKind(after.Kind) && !(after.Flags & sfAlsoAppend)) {
                    step = after;
                    step.Flags |= sfPushFirst;
                    ++step.Count;
                }
            }
            // For the push alone, when the operands call for it.
            if (ResultReplaced(PC))
                step.Flags |= sfResultReplaced;
            break;
        case opStoreVar:
            StoreStep(PC, step);
            break;
        case opInc:
        case opDec:
            if (Is(PC + 1, opJump, op.Line)) {
                step.Kind = skCountJump;
                step.Count = 2;
                step.Next = FCode[PC + 1].Operand.Int;
            }
            break;
        case opNot:
            if (Is(PC + 1, opJumpIfNot, op.Line)) {
                step.Kind = skNotJump;
                step.Count = 2;
                step.Target = FCode[PC + 1].Operand.Int;
                step.Next = PC + 2;
            }
            break;
        case opCall:
            step.Right = int(Sites.size());
            Sites.emplace_back();
            break;
        case opBegin:
            if (SetsSymbols(op))
                step.Flags |= sfSetsSymbols;
            break;
        default:
            if (IntegerOperation(op.OpCode) && Is(PC + 1, opStoreVar, op.Line)) {
                // The operation on two integers and the store of its result.
                StoreStep(PC + 1, step);
                step.Kind = skOperateStore;
                step.Operation = op.OpCode;
                ++step.Count;
            }
            break;
        }
        return step;
    }

private:
    static bool IntegerKind(quint8 Kind) { return Kind >= skIntegerStep && Kind <= skIntegerStore; }

    // The load of a variable at PC that starts an integer step, an indexed
    // access at the variable's value or an append to the variable.
    bool LoadVariableStep(int PC, TDovPreparedStep &Step) const
    {
        const TDovPCodeRec &op = FCode[PC];
        if (!Is(PC + 1, opPushResult, op.Line))
            return false;
        if (IntegerStep(PC + 1, Step) || IndexedStep(PC + 1, Step)) {
            Step.Flags |= sfLeftVariable;
            Step.Left = op.Operand.Int;
            ++Step.Count;
            // "s := s + t" reads as an integer step until the variables
            // turn out to hold texts.
            TDovPreparedStep append;
            if (IntegerKind(Step.Kind) && AppendStep(PC, append) &&
                (append.Flags & sfRightVariable))
                Step.Flags |= sfAlsoAppend | (append.Flags & sfResultReplaced);
            return true;
        }
        return AppendStep(PC, Step);
    }

    bool Is(int PC, quint8 OpCode, quint16 Line) const
    {
        return OnLine(PC, Line) && FCode[PC].OpCode == OpCode;
    }

    bool OnLine(int PC, quint16 Line) const
    {
        return PC >= 0 && PC < FCount && FCode[PC].Line == Line;
    }

    // Whether the instruction after PC, on the same line, sets the
    // accumulator without reading it.
    bool ResultReplaced(int PC) const
    {
        if (!OnLine(PC + 1, FCode[PC].Line))
            return false;
        switch (FCode[PC + 1].OpCode) {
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

    static bool PlainLoad(quint8 OpCode)
    {
        return OpCode == opLoadStr || OpCode == opLoadInt || OpCode == opLoadDouble ||
               OpCode == opLoadBool || OpCode == opLoadNull || OpCode == opLoadVar;
    }

    static bool IntegerOperation(quint8 OpCode)
    {
        switch (OpCode) {
        case opPlus:
        case opMinus:
        case opMul:
        case opLess:
        case opLessOrEqual:
        case opGreater:
        case opGreaterOrEqual:
        case opEqual:
        case opNotEqual:
            return true;
        default:
            return false;
        }
    }

    // PUSH RESULT at PC; a load of an integer; an operation on the two; and
    // a conditional jump on its outcome or a push of it.
    bool IntegerStep(int PC, TDovPreparedStep &Step) const
    {
        if (PC + 2 >= FCount || FCode[PC].OpCode != opPushResult)
            return false;
        const quint16 line = FCode[PC].Line;
        const TDovPCodeRec &load = FCode[PC + 1];
        const TDovPCodeRec &operation = FCode[PC + 2];
        if (load.Line != line || operation.Line != line || !IntegerOperation(operation.OpCode))
            return false;
        if (load.OpCode != opLoadVar && load.OpCode != opLoadInt)
            return false;
        if (load.OpCode == opLoadVar)
            Step.Flags |= sfRightVariable;
        Step.Kind = skIntegerStep;
        Step.Right = load.Operand.Int;
        Step.Operation = operation.OpCode;
        Step.Count = 3;
        Step.Next = PC + 3;
        // A comparison gives a Boolean, on which a conditional jump decides
        // directly.
        const quint8 tail = OnLine(PC + 3, line) ? FCode[PC + 3].OpCode : quint8(opNop);
        if (((tail == opJumpIf || tail == opJumpIfNot) && operation.OpCode >= opGreater) ||
            tail == opPushResult) {
            Step.Kind = tail == opPushResult ? skIntegerPush : skIntegerJump;
            Step.Tail = tail;
            Step.Target = FCode[PC + 3].Operand.Int;
            ++Step.Count;
            ++Step.Next;
        } else if (tail == opStoreVar) {
            // The store of the result, as a store step.
            TDovPreparedStep store;
            StoreStep(PC + 3, store);
            Step.Kind = skIntegerStore;
            Step.Tail = tail;
            Step.Target = store.Target;
            Step.Count = quint8(Step.Count + store.Count);
            Step.Next = store.Next;
            Step.ThenExit = store.ThenExit;
        }
        return true;
    }

    // PUSH RESULT at PC with an index in the accumulator, and the indexed
    // read of a variable, or the load of a value and the indexed write.
    bool IndexedStep(int PC, TDovPreparedStep &Step) const
    {
        if (PC + 1 >= FCount || FCode[PC].OpCode != opPushResult)
            return false;
        const quint16 line = FCode[PC].Line;
        int access = PC + 1;
        quint8 kind = skIndexedRead;
        if (FCode[access].OpCode != opLoadArray && FCode[access].OpCode != opLoadArrayByRef) {
            if (!PlainLoad(FCode[access].OpCode) || FCode[access].Line != line)
                return false;
            ++access;
            kind = skIndexedWrite;
            if (access >= FCount ||
                (FCode[access].OpCode != opStoreArray && FCode[access].OpCode != opStoreArrayByRef))
                return false;
        }
        const TDovPCodeRec &op = FCode[access];
        if (op.ParamCount != 1 || op.Line != line)
            return false;
        Step.Kind = kind;
        Step.Right = PC + 1;
        if (op.OpCode == opLoadArrayByRef || op.OpCode == opStoreArrayByRef)
            Step.Flags |= sfByRef;
        Step.Target = op.Operand.Int;
        Step.Count = quint8(access - PC + 1);
        Step.Next = access + 1;
        return true;
    }

    // "s := s + x" for the variable s loaded at PC.
    bool AppendStep(int PC, TDovPreparedStep &Step) const
    {
        if (PC + 4 >= FCount)
            return false;
        const TDovPCodeRec &variable = FCode[PC];
        const TDovPCodeRec &load = FCode[PC + 2];
        const quint16 line = variable.Line;
        if (!Is(PC + 1, opPushResult, line) || !Is(PC + 3, opPlus, line) ||
            !Is(PC + 4, opStoreVar, line) || FCode[PC + 4].Operand.Int != variable.Operand.Int ||
            load.Line != line)
            return false;
        if (load.OpCode == opLoadVar) {
            Step.Flags |= sfRightVariable;
            Step.Right = load.Operand.Int;
        } else if (load.OpCode == opLoadStr) {
            Step.Right = PC + 2;
        } else {
            return false;
        }
        Step.Kind = skAppend;
        Step.Target = variable.Operand.Int;
        Step.Count = 5;
        Step.Next = PC + 5;
        if (ResultReplaced(PC + 4))
            Step.Flags |= sfResultReplaced;
        return true;
    }

    // A store, the jump after it, the load of the same variable where the
    // jump (or the store) leads, and EXIT after them.
    void StoreStep(int PC, TDovPreparedStep &Step) const
    {
        const TDovPCodeRec &store = FCode[PC];
        if (ResultReplaced(PC))
            Step.Flags |= sfResultReplaced;
        int next = PC + 1;
        if (Is(next, opJump, store.Line)) {
            Step.Count = 2;
            next = FCode[next].Operand.Int;
        }
        if (next >= 0 && Is(next, opLoadVar, store.Line) &&
            FCode[next].Operand.Int == store.Operand.Int) {
            Step.Flags |= sfReload;
            ++Step.Count;
            ++next;
        }
        if (Is(next, opExit, store.Line)) {
            Step.ThenExit = true;
            ++Step.Count;
        }
        if (Step.Count > 1)
            Step.Kind = skStore;
        Step.Target = store.Operand.Int;
        Step.Next = next;
    }

    // Whether BEGIN sets any slot: an out parameter's variable, or a constant.
    bool SetsSymbols(const TDovPCodeRec &Begin) const
    {
        const int count = std::min(int(Begin.ParamCount), FSymbols.Count());
        for (int i = 0; i < count; ++i) {
            const quint8 kind = FSymbols.Items(i)->Kind;
            if (kind == skConstant || kind == skOutParam)
                return true;
        }
        return false;
    }

    const TDovPCodeRec *FCode;
    int FCount;
    const TSymbols &FSymbols;
};

} // namespace

void PrepareCode(TDovScriptCode *Code)
{
    TDovPreparedCode &prepared = Code->Prepared;
    const TPreparer preparer(Code);
    const std::size_t count = Code->PCode.size();
    prepared.Steps.resize(count + 1);
    prepared.Sites.clear();
    // Every place a step goes on to lies in the code or is its end.
    const auto within = [count](qint32 PC) {
        return quint64(quint32(PC)) < count ? PC : qint32(count);
    };
    for (std::size_t pc = 0; pc < count; ++pc) {
        TDovPreparedStep &step = prepared.Steps[pc];
        step = preparer.Prepare(int(pc), prepared.Sites);
        step.Next = within(step.Next);
        if (step.Kind == skIntegerJump || step.Kind == skNotJump)
            step.Target = within(step.Target);
    }
    prepared.End = int(count);
    TDovPreparedStep &end = prepared.Steps[count];
    end = TDovPreparedStep();
    end.Kind = DovAloneKind(DovOpCodeCount);
    end.Line = DovEndLine;
}
