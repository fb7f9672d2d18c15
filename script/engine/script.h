// TDovScript: the interpreter. It runs compiled script code on an accumulator
// (Result) and a stack of variant slots, with nested executions (a script
// method called by name runs on the same stack), try frames, and calls into
// host objects by name through the introspectors.
#pragma once

#include "script/engine/export.h"

#include "rtl/data/variant.h"
#include "rtl/objects/component.h"
#include "script/engine/scriptmemory.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <climits>
#include <functional>
#include <vector>

class TDovIntrospector;
class TDovScriptCode;
struct TDovPCodeRec;
struct TDovPreparedStep;
struct TDovCallSite;

enum TDovDebugOption { dvoStopOnException = 0x1, dvoStopOnBreakpoint = 0x2 };
using TDovDebugOptions = int;

class TDovScript;
// Offered every new source line (Exception False) and every exception that a
// script try frame catches (Exception True).
using TOnDovDebugHook = std::function<void(TDovScript *Sender, bool Exception)>;

// One execution: the running code, its registers and the exception it
// handles. Each state keeps its own while the executions above it run; a
// state above the running one has an Empty exception value, as leaving a
// state lets go of it.
struct TDovScriptState
{
    TDovScriptCode *Code = nullptr;
    QObject *ScopeObject = nullptr;
    int BP = -1;
    int PC = 0;
    int CurrentLine = 0;
    int SP = -1;
    int TryFrame = -1;
    // The number of the frame at BP, which the variable references made in
    // it carry; a code run in its parent's frame has the parent's.
    qint64 Frame = 0;
    // A script method called by a call instruction of the state below it:
    // the instruction loop returns into the caller when it ends, and the
    // caller's stack then ends at CallEnd (its arguments taken off).
    int CallEnd = -1;
    bool TraceMode = false;
    bool ScriptCall = false;
    TVariant ExceptionValue;
};

class ORVANE_SCRIPT_ENGINE_EXPORT TDovScript : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(bool TraceInto READ GetTraceInto WRITE SetTraceInto)
    Q_PROPERTY(bool TraceMode READ GetTraceMode WRITE SetTraceMode)
    Q_PROPERTY(int DebugOptions READ GetDebugOptions WRITE SetDebugOptions)
public:
    // The stack's first size and its growth; a push onto a full stack of
    // MaxStackSize slots overflows.
    static constexpr int StackStep = 32;
    static constexpr int MaxStackSize = 1024;
    // Nested executions (script method calls) deeper than this raise "Stack
    // overflow", so that recursion never exhausts the process's own stack.
    static constexpr int DefaultMaxDepth = 256;
    // Texts longer than this are refused ("String too long"), so that a
    // script cannot take all the memory by doubling a text.
    static constexpr qint64 MaxStringLength = 64 * 1024 * 1024;
    // Arrays of more elements than this are refused ("Error creating
    // variant or safe array").
    static constexpr qint64 MaxArrayElements = 8 * 1024 * 1024;
    // What the values of a run may hold together by default: the texts and
    // arrays of its variables, its stack and its accumulator.
    static constexpr qint64 DefaultMemoryLimit = qint64(1024) * 1024 * 1024;
    // A raised exception costs the run as many steps as this: raising and
    // handling one takes as long as that many plain instructions.
    static constexpr qint64 ExceptionSteps = 100;

    Q_INVOKABLE explicit TDovScript(TComponent *AOwner = nullptr);
    ~TDovScript() override;

    bool GetTraceInto() const { return FTraceInto; }
    void SetTraceInto(bool Value) { FTraceInto = Value; }
    bool GetTraceMode() const { return FState->TraceMode; }
    void SetTraceMode(bool Value) { FState->TraceMode = Value; }
    TDovDebugOptions GetDebugOptions() const { return FDebugOptions; }
    void SetDebugOptions(TDovDebugOptions Value) { FDebugOptions = Value; }
    TOnDovDebugHook OnDebugHook;

    // The accumulator; also what a run returns. Native members return their
    // value here and find the value to assign here.
    TVariant Result;
    // Searched for names after the current scope object.
    QPointer<QObject> GlobalObject;

    // At most this many instructions per outermost execution (0: no limit);
    // a run that reaches it ends with "Process stopped for taking too long".
    qint64 GetStepLimit() const { return FStepLimit; }
    void SetStepLimit(qint64 Value)
    {
        FStepLimit = Value;
        PlanChecks();
    }
    // At most this many milliseconds per outermost execution (0: no limit);
    // a run that takes longer ends as one that reaches its step limit.
    int GetTimeLimit() const { return FTimeLimit; }
    void SetTimeLimit(int Milliseconds)
    {
        FTimeLimit = Milliseconds;
        PlanChecks();
    }
    // At most this many bytes held by the values of an outermost execution
    // at any time (0: no limit); a value that would take more is refused
    // with "Out of memory".
    qint64 GetMemoryLimit() const { return FMemoryLimit; }
    void SetMemoryLimit(qint64 Value) { FMemoryLimit = Value; }
    // The bytes that the values of the running script hold.
    qint64 HeldBytes() const;
    // In a restricted run, code that is not trusted (TDovScriptCode::GetTrusted)
    // may not call the members that reach files, processes or make objects
    // (TDovFieldInfo::Guarded); trusted code that it calls may.
    bool GetRestricted() const { return FRestricted; }
    void SetRestricted(bool Value) { FRestricted = Value; }
    // Whether the running code may not call guarded members.
    bool RunningCodeRestricted() const;
    int GetMaxDepth() const { return FMaxDepth; }
    void SetMaxDepth(int Value) { FMaxDepth = Value; }

    void ResetState();
    void SetStackSize(int N);
    int StackSize() const { return FStackSize; }
    const TDovScriptState &State() const { return *FState; }
    int Depth() const { return FDepth; }

    void Execute(TDovScriptCode *Code, QObject *ScopeObject, TVariant &Value);
    // Params: a variant array whose elements are pushed, a single value, or Empty.
    void ExecuteWithParams(TDovScriptCode *Code, const TVariant &Params, QObject *ScopeObject,
                           TVariant &Value);
    // Runs Code with the frame of the running ParentCode, whose variables it sees.
    void ExecuteInScope(TDovScriptCode *Code, TDovScriptCode *ParentCode, TVariant &Value);
    void Evaluate(const QString &Text, QObject *ScopeObject, TVariant &Value);
    void EvaluateInScope(const QString &Text, TDovScriptCode *ParentCode, TVariant &Value);

    void Push(const TVariant &Value)
    {
        if (FState->SP + 1 >= FStackSize)
            Grow(FState->SP + 1);
        FStack[std::size_t(++FState->SP)] = Value;
    }
    void Push(TVariant &&Value)
    {
        if (FState->SP + 1 >= FStackSize)
            Grow(FState->SP + 1);
        FStack[std::size_t(++FState->SP)] = std::move(Value);
    }
    void Pop(TVariant &Value)
    {
        if (FState->SP < 0)
            RaiseStackUnderflow();
        // Moving leaves the slot Empty.
        Value = std::move(FStack[std::size_t(FState->SP--)]);
    }
    // The N-th value from the top (1 = top); Null outside the stack.
    TVariant GetArg(int N) const;
    // The variable a variable reference points to (a stack slot); raises
    // "Invalid variable reference" once the call that holds it has ended.
    TVariant &Deref(const TVariant &Reference);
    // The same, or null when Reference is no variable reference or its
    // variable has gone.
    TVariant *FindReferenced(const TVariant &Reference);
    // Stores into the variable that Reference points to; raises when it is
    // no variable reference.
    void StoreByRef(const TVariant &Reference, const TVariant &Value);

    // For a debugging front end that holds a script in its debug hook.
    void Pause() { FPaused = true; }
    bool Paused() const { return FPaused; }
    // Ends a paused script; nothing otherwise.
    void Terminate();

    // Objects that scripts create: the script frees them on "Free" (and those
    // left over when it is destroyed); host objects cannot be freed by scripts.
    TVariant AdoptObject(QObject *Object);
    bool OwnsObject(QObject *Object) const;
    void FreeObject(QObject *Object);

    // Calls the member of Object by name with the arguments on the stack;
    // false when no introspector knows it.
    bool InvokeObjectMember(QObject *Object, quint8 CallKind, int ArgCount, const QString &Name);

private:
    // The states' first number and their growth.
    static constexpr int InitialStates = 10;
    static constexpr int StateStep = 5;

    // Compiles Code if needed; false when it has nothing to run. Raises
    // "Stack overflow" when a nested run would go too deep.
    bool ReadyToEnter(TDovScriptCode *Code);
    void EnterCode(TDovScriptCode *Code, const TVariant &Params, QObject *ScopeObject);
    // Keeps the running state below the one to enter; false when nothing
    // runs yet.
    bool SaveState();
    // The registers of Code entered with the stack as it stands.
    void StartState(TDovScriptCode *Code, QObject *ScopeObject);
    // Makes the state above the running one the running one, with the
    // stack as it stands; the registers that SetRegisters sets are left to it.
    void PushState();
    // The registers of a code entered, but for its parent code's frame.
    void SetRegisters(TDovScriptCode *Code, QObject *ScopeObject, bool ScriptCall, int CallEnd);
    // Back to the state below; the stack then ends at StackEnd when that
    // lies within the state's own stack (a caller with the arguments of its
    // call taken off), else where the state left it.
    void LeaveCode(int StackEnd = INT_MAX);
    // A script method called by the running call instruction becomes the
    // current state, to run next in the same loop; false when it has
    // nothing to run.
    bool EnterCall(TDovScriptCode *Code, QObject *ScopeObject, int CallEnd);
    // Back from a called method into its caller, with the arguments taken
    // off; raises the stop message there when stopped.
    void ReturnFromCall();
    // Leaves a called method on an error that it does not handle.
    void UnwindCall();
    // Leaves called methods until one with a try frame; false when the
    // code that Run entered has none either.
    bool FindTryFrame();
    void Run();
    // Runs instructions until EXIT or termination.
    void RunInstructions();
    void HandleException(const TVariant &Value);
    void DebugHook(bool Exception);
    int SlotIndex(int Slot) const;
    // A reference to the variable in slot Slot of the running frame.
    TVariant SlotReference(int Slot) const;
    // Gives the running state a frame number of its own.
    void StartFrame() { FState->Frame = ++FFrames; }
    TVariant &SlotRef(int Slot);
    void Grow(int NewSP);
    void ResizeStack(int N);
    [[noreturn]] static void RaiseStackUnderflow();
    int PopInteger();
    // BEGIN; Flags of its prepared step tell whether it sets any slot.
    void ExecuteBegin(const TDovPCodeRec &Instruction, quint8 Flags);
    // Result := Left + Result for two texts.
    void AppendText(TVariant &Left, const TDovPCodeRec *Next);
    // The indexed read and write of a variable with the index on the stack,
    // and with the index given.
    void IndexedRead(TVariant &Target);
    void IndexedWrite(TVariant &Target);
    void ReadIndexed(const TVariant &Target, const TVariant &Index);
    void WriteIndexed(TVariant &Target, const TVariant &Index);
    // An object's default indexed member, read or assigned; false when
    // Target holds no object.
    bool IndexedObjectCall(TVariant &Target, quint8 Kind);
    // The member calls of the instructions; true when a script method was
    // entered, which the loop runs next. A call in scope that enters a
    // script method of the scope object remembers it in Site.
    bool CallInScope(TDovPCodeRec &Instruction, quint8 CallKind, TDovCallSite *Site);
    // Enters the script method that Site remembers, when it still serves
    // the scope object; false when it does not.
    bool CallRemembered(const TDovCallSite &Site, const TDovPCodeRec &Instruction);
    bool CallOnObject(TDovPCodeRec &Instruction, quint8 CallKind);
    // Calls the member that Instruction names on Object, using and filling
    // the instruction's cache; a call of a script method enters it (the
    // caller's stack is to end at CallEnd when it returns).
    bool CallMember(QObject *Object, TDovPCodeRec &Instruction, quint8 CallKind, int CallEnd,
                    TDovCallSite *Site);
    void RestoreStack(int PlannedSP);
    // Calls a native member through its introspector (with the arguments
    // on the stack); false when it does not know the member.
    bool InvokeNative(TDovIntrospector *Introspector, QObject *Object, quint8 CallKind,
                      int ArgCount, qintptr &MemberId, const QString &Name);
    // The prepared steps (see prepared.h): each runs its sequence of
    // instructions and sets PC to the instruction after it, or returns false
    // when the operands or the budget call for the instructions one by one.
    // The sequence of the step at PC, by its kind.
    bool RunSequence(const TDovPreparedStep &Step, TDovPCodeRec *Code, int &PC);
    template <quint8 Kind> bool RunIntegerStep(const TDovPreparedStep &Step, int &PC);
    bool RunIndexedStep(const TDovPreparedStep &Step, const TDovPCodeRec *Code, int &PC);
    // "s := s + x" from the load of s at PC: x is the variable Right, or the
    // text of the instruction at Right.
    bool RunAppendStep(int Variable, int Right, bool RightVariable, bool ResultReplaced, int &PC);
    void RunPlainLoad(const TDovPCodeRec &Op);
    // INC and DEC.
    void RunCount(const TDovPCodeRec &Op);
    void RunNot();
    // Whether N more steps fit before the next look at the limits; counts
    // them when they do.
    bool TakeSteps(int N);
    // Whether the limits of steps and time allow the run to go on; plans
    // the next look at them. A run past a limit is stopped.
    bool WithinLimits();
    // Whether the run is within its time; one past it is stopped.
    bool WithinTime();
    // Stops the run, which then ends with Message.
    void Stop(const QString &Message);
    // The step at which the instruction loop next looks at the limits, and
    // whether it looks at all.
    void PlanChecks();
    // Counts a raised exception's steps.
    void ChargeException();
    // Slot i of the frame; null outside the stack.
    TVariant *FindSlot(int Slot);

    std::vector<TVariant> FStack;
    // FStack's size, kept by ResizeStack.
    int FStackSize = 0;
    // The states of the executions: those below the running one at
    // [0, FDepth), the running one at FDepth, which FState points to. A call
    // and its return move FState, copying no registers.
    std::vector<TDovScriptState> FStates;
    TDovScriptState *FState = nullptr;
    // FStates' size.
    int FStateCount = 0;
    int FDepth = 0;
    // The frames started so far: each new frame takes the next number.
    qint64 FFrames = 0;
    bool FTraceInto = false;
    TDovDebugOptions FDebugOptions = 0;
    bool FPaused = false;
    bool FTerminated = false;
    // The message the stopped run ends with: terminated by the debugging
    // front end, or past a limit of steps or time.
    QString FStopMessage;
    qint64 FStepLimit = 0;
    qint64 FSteps = 0;
    // The step after which the limits are looked at next.
    qint64 FNextCheck = 0;
    int FTimeLimit = 0;
    QElapsedTimer FRunTime;
    // Terminated, or a limit of steps or time set: the instruction loop
    // looks at the steps at each step only then.
    bool FStepChecks = false;
    qint64 FMemoryLimit = DefaultMemoryLimit;
    TDovScriptMemory FMemory{[this] { return HeldBytes(); }};
    int FMaxDepth = DefaultMaxDepth;
    bool FRestricted = false;
    QList<QPointer<QObject>> FCreated;
};
