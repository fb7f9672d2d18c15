// The interpreter's entry points, its stack and its nested executions.
#include "script/engine/script.h"

#include "rtl/data/variantmemory.h"
#include "rtl/text/sysutils.h"
#include "script/engine/introspector.h"
#include "script/engine/scriptcode.h"
#include "script/engine/scripterrors.h"
#include "script/engine/varref.h"

#include <climits>
#include <optional>

// Runs script code on one stack shared by nested runs, with a state record for each execution.
// Entering a run saves the state below, pushes the parameters and sets the registers; the run then
// alternates between the instruction loop and the handling of errors, and its state is left again
// on success and on failure. Errors travel as C++ exceptions until a try frame is found, while a
// stop by a limit or the debugger is a flag that handling an exception does not clear. FState
// points into FStates, so whatever resizes that vector must set the pointer anew.
TDovScript::TDovScript(TComponent *AOwner) : TComponent(AOwner)
{
    RegisterEngineIntrospectors();
    ResizeStack(StackStep);
    FStates.resize(InitialStates);
    FStateCount = InitialStates;
    FState = FStates.data();
}

TDovScript::~TDovScript()
{
    if (FPaused)
        Terminate();
    // An object destroyed elsewhere, perhaps by its parent earlier in this loop, has left a null
    // pointer here, and deleting null does nothing.
    for (const QPointer<QObject> &object : std::as_const(FCreated))
        delete object.data();
}

void TDovScript::ResetState()
{
    *FState = TDovScriptState();
}

void TDovScript::SetStackSize(int N)
{
    ResizeStack(std::max(N, 0));
}

void TDovScript::Terminate()
{
    if (!FPaused)
        return;
    Stop(STerminated);
    FPaused = false;
}

void TDovScript::Stop(const QString &Message)
{
    // Only flags are set here; the message is raised later. FStepChecks must be on as well, since
    // without limits the instruction loop would not look at its steps.
    FTerminated = true;
    FStepChecks = true;
    FStopMessage = Message;
}

// ---------------------------------------------------------------------------
// Limits

qint64 TDovScript::HeldBytes() const
{
    TVarMemoryMeter meter;
    for (const TVariant &slot : FStack)
        meter.Add(slot);
    meter.Add(Result);
    for (const TDovScriptState &state : FStates)
        meter.Add(state.ExceptionValue);
    return meter.Bytes() + qint64(FStack.size() * sizeof(TVariant));
}

void TDovScript::PlanChecks()
{
    // The clock is read once in this many steps.
    constexpr qint64 StepsPerTimeCheck = 4096;
    FNextCheck = LLONG_MAX;
    if (FStepLimit > 0)
        FNextCheck = FStepLimit;
    // With a step limit of 10000 and a time limit, the looks planned from steps 0, 4096 and 8192
    // fall at 4096, 8192 and 10000.
    if (FTimeLimit > 0)
        FNextCheck = std::min(FNextCheck, FSteps + StepsPerTimeCheck);
    FStepChecks = FTerminated || FStepLimit > 0 || FTimeLimit > 0;
}

bool TDovScript::WithinLimits()
{
    if (FStepLimit > 0 && FSteps > FStepLimit) {
        Stop(Format(SStepLimitReached, {FStepLimit}));
        return false;
    }
    if (!WithinTime())
        return false;
    PlanChecks();
    return true;
}

bool TDovScript::WithinTime()
{
    // The timer is invalid until the first outermost run starts it.
    if (FTimeLimit <= 0 || !FRunTime.isValid() || !FRunTime.hasExpired(FTimeLimit))
        return true;
    Stop(Format(STimeLimitReached, {FTimeLimit}));
    return false;
}

void TDovScript::ChargeException()
{
    if (FStepChecks)
        FSteps += ExceptionSteps;
}

bool TDovScript::RunningCodeRestricted() const
{
    return FRestricted && !(FState->Code && FState->Code->GetTrusted());
}

// ---------------------------------------------------------------------------
// Stack

void TDovScript::ResizeStack(int N)
{
    // Resizing may move the slots, so a pointer or reference into the stack must not be used after
    // a push that grows it.
    FStack.resize(std::size_t(N));
    FStackSize = N;
}

void TDovScript::Grow(int NewSP)
{
    while (NewSP >= FStackSize) {
        if (FStackSize >= MaxStackSize)
            RaiseScriptError(SStackOverflow);
        ResizeStack(FStackSize + StackStep);
    }
}

void TDovScript::RaiseStackUnderflow()
{
    RaiseScriptError(SStackUnderflow);
}

TVariant TDovScript::GetArg(int N) const
{
    // With SP at 4, N = 1 gives slot 4, N = 5 gives slot 0 and N = 6 gives Null.
    if (N < 1 || N > FState->SP + 1)
        return Null();
    return FStack[std::size_t(FState->SP - N + 1)];
}

TVariant &TDovScript::Deref(const TVariant &Reference)
{
    TVariant *variable = FindReferenced(Reference);
    if (!variable)
        RaiseScriptError(SInvalidVarRef);
    return *variable;
}

TVariant *TDovScript::FindReferenced(const TVariant &Reference)
{
    if (Reference.Type() != varVarRef)
        return nullptr;
    // The frame's variables lie below the stack's top while it runs.
    const int slot = VarRefSlotOf(Reference);
    if (slot > FState->SP || slot >= FStackSize)
        return nullptr;
    const qint64 frame = VarRefFrameOf(Reference);
    // Frame numbers are not reused, so a reference whose call has ended matches no state, even
    // when a later call occupies the same slot.
    for (int d = FDepth; d >= 0; --d) {
        if (FStates[std::size_t(d)].Frame == frame)
            return &FStack[std::size_t(slot)];
    }
    return nullptr;
}

void TDovScript::StoreByRef(const TVariant &Reference, const TVariant &Value)
{
    if (Reference.Type() != varVarRef)
        RaiseScriptError(QStringLiteral("Variable reference expected"));
    Deref(Reference) = Value;
}

// ---------------------------------------------------------------------------
// Objects made by scripts

TVariant TDovScript::AdoptObject(QObject *Object)
{
    FCreated.removeAll(nullptr);
    FCreated.append(Object);
    return ObjectToVar(Object);
}

bool TDovScript::OwnsObject(QObject *Object) const
{
    // The null test matters: a null Object would equal the entry of an object destroyed elsewhere.
    return Object && FCreated.contains(Object);
}

void TDovScript::FreeObject(QObject *Object)
{
    if (!OwnsObject(Object))
        RaiseScriptError(
            Format(SNotOwnObject, {QString::fromLatin1(Object->metaObject()->className())}));
    // Taken off the list before the deletion, so that code run by the destructor no longer finds
    // the object owned and cannot free it twice.
    FCreated.removeAll(Object);
    delete Object;
}

// ---------------------------------------------------------------------------
// Entry points

void TDovScript::Execute(TDovScriptCode *Code, QObject *ScopeObject, TVariant &Value)
{
    ExecuteWithParams(Code, TVariant(), ScopeObject, Value);
}

void TDovScript::ExecuteWithParams(TDovScriptCode *Code, const TVariant &Params,
                                   QObject *ScopeObject, TVariant &Value)
{
    // Only the outermost run starts afresh: a nested run must not undo a
    // termination that a script might otherwise catch and go on from.
    const bool outermost = FState->Code == nullptr;
    if (!ReadyToEnter(Code))
        return;
    // The budget of memory is the outermost run's, for the runs nested in
    // it too.
    std::optional<TMemoryBudgetScope> budget;
    if (outermost) {
        FTerminated = false;
        FSteps = 0;
        FRunTime.start();
        PlanChecks();
        FMemory.Start(FMemoryLimit);
        budget.emplace(&FMemory);
    }
    const TDovScriptMemory::TCallScope scriptCode(FMemory, false);
    EnterCode(Code, Params, ScopeObject);
    // The script's error is the one to report, not a damaged stack's.
    const auto unwind = [this] {
        try {
            while (FState->ScriptCall)
                UnwindCall();
            LeaveCode();
        } catch (const Exception &) {
        }
    };
    try {
        Run();
    } catch (const std::bad_alloc &) {
        // Memory that ran out in spite of the budget ends the script, not
        // the program.
        unwind();
        RaiseScriptError(SOutOfMemory);
    } catch (...) {
        unwind();
        throw;
    }
    // The state is left before the stop message is raised, so the interpreter is ready for another
    // run. In a nested run the flag stays set and stops the enclosing runs too.
    LeaveCode();
    if (FTerminated)
        RaiseScriptError(FStopMessage);
    Value = Result;
}

void TDovScript::UnwindCall()
{
    // Read first, because LeaveCode makes the caller's state the current one, with a CallEnd of
    // its own.
    const int callEnd = FState->CallEnd;
    // The error on its way out is the one to report, not a damaged stack's.
    try {
        LeaveCode();
    } catch (const Exception &) {
    }
    RestoreStack(std::min(callEnd, FState->SP));
}

void TDovScript::ExecuteInScope(TDovScriptCode *Code, TDovScriptCode *ParentCode, TVariant &Value)
{
    Code->SetParentCode(ParentCode);
    Execute(Code, nullptr, Value);
}

void TDovScript::Evaluate(const QString &Text, QObject *ScopeObject, TVariant &Value)
{
    TDovScriptCode code;
    code.SetIsExpression(true);
    code.SetCode(Text);
    Execute(&code, ScopeObject, Value);
}

void TDovScript::EvaluateInScope(const QString &Text, TDovScriptCode *ParentCode, TVariant &Value)
{
    TDovScriptCode code;
    code.SetIsExpression(true);
    code.SetCode(Text);
    ExecuteInScope(&code, ParentCode, Value);
}

void TDovScript::EnterCode(TDovScriptCode *Code, const TVariant &Params, QObject *ScopeObject)
{
    const bool nested = SaveState();
    try {
        if (VarIsArray(Params)) {
            const int low = VarArrayLowBound(Params, 1);
            const int high = VarArrayHighBound(Params, 1);
            // Pushed from the lowest index up, so the last element ends on top, where GetArg(1)
            // finds it.
            for (int i = low; i <= high; ++i)
                Push(Params[i]);
        } else if (!VarIsEmpty(Params)) {
            Push(Params);
        }
        StartState(Code, ScopeObject);
    } catch (...) {
        if (nested)
            LeaveCode();
        else
            ResetState();
        throw;
    }
}

void TDovScript::DebugHook(bool Exception)
{
    // While the front end holds the script, code that it evaluates does not call the hook again.
    if (FPaused || !OnDebugHook)
        return;
    if (!(FDebugOptions & dvoStopOnBreakpoint) &&
        !(Exception && (FDebugOptions & dvoStopOnException)))
        return;
    OnDebugHook(this, Exception);
    FPaused = false;
}

void TDovScript::Run()
{
    for (;;) {
        try {
            RunInstructions();
            // The loop stops at the EXIT of the code this run entered, or
            // when terminated, which ends a called method too.
            if (!FState->ScriptCall)
                return;
            ReturnFromCall();
        } catch (const EVariantException &E) {
            // This error carries a script value, which the handler gets as it is; from other
            // errors it gets the message text. An error raised while handling one leaves Run, as
            // these catch clauses do not cover each other.
            ChargeException();
            if (!FindTryFrame())
                throw;
            HandleException(E.Value);
        } catch (const Exception &E) {
            ChargeException();
            if (!FindTryFrame())
                throw;
            HandleException(TVariant(E.Message()));
        }
    }
}

bool TDovScript::FindTryFrame()
{
    // An error leaves called methods without a try frame of their own, as
    // it would leave a nested run, and reaches their caller's call.
    while (FState->TryFrame < 0 && FState->ScriptCall)
        UnwindCall();
    return FState->TryFrame >= 0;
}

int TDovScript::PopInteger()
{
    TVariant value;
    Pop(value);
    if (!VarIsOrdinal(value))
        RaiseScriptError(SStackUnderflow);
    return value.ToInteger();
}

void TDovScript::HandleException(const TVariant &Value)
{
    FState->ExceptionValue = Value;
    DebugHook(true);
    const int frame = FState->TryFrame;
    if (frame > FState->SP)
        RaiseScriptError(SStackUnderflow);
    // With TryFrame at 7 and SP at 10, slots 8 to 10 are emptied; slot 7 then gives the enclosing
    // try frame and slot 6 the handler's PC, which leaves SP at 5.
    for (int i = frame + 1; i <= FState->SP; ++i)
        FStack[std::size_t(i)] = TVariant();
    FState->SP = frame;
    FState->TryFrame = PopInteger();
    FState->PC = PopInteger();
    // The enclosing try frame must lie within what is left of the stack, or a later exception
    // would unwind to a slot already gone.
    if (FState->TryFrame > FState->SP)
        RaiseScriptError(SStackUnderflow);
}
