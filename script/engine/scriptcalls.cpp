// Calls by name: members in scope and members of objects, with the
// per-instruction cache of the member that served them.
#include "script/engine/script.h"

#include "rtl/text/sysutils.h"
#include "script/engine/introspector.h"
#include "script/engine/prepared.h"
#include "script/engine/scriptcode.h"
#include "script/engine/scripterrors.h"

// Each call looks the member up afresh, as there is no instruction to cache it in. False means
// that no introspector was found or that it did not serve the name; IndexedObjectCall turns that
// into an error.
bool TDovScript::InvokeObjectMember(QObject *Object, quint8 CallKind, int ArgCount,
                                    const QString &Name)
{
    if (!Object)
        RaiseScriptError(Format(SNilObject, {Name}));
    qintptr memberId = 0;
    TDovIntrospector *introspector = FindMemberIntrospector(this, Object, Name, memberId);
    return introspector && InvokeNative(introspector, Object, CallKind, ArgCount, memberId, Name);
}

bool TDovScript::InvokeNative(TDovIntrospector *Introspector, QObject *Object, quint8 CallKind,
                              int ArgCount, qintptr &MemberId, const QString &Name)
{
    bool found = false;
    {
        // The inner block ends this scope before the clock is read, and the destructor puts back
        // the outer call's state even when the member raises.
        const TDovScriptMemory::TCallScope call(FMemory, true);
        found = Introspector->InvokeMember(this, CallKind, ArgCount, MemberId, Name, Object);
    }
    // A call may take long (a function of a long text): the clock is read
    // after each, not only every so many steps.
    WithinTime();
    return found;
}

// True means served, not finished: a native member has run, but a script method has only had its
// frame entered. The callers compare FDepth to tell which.
bool TDovScript::CallMember(QObject *Object, TDovPCodeRec &Instruction, quint8 CallKind,
                            int CallEnd, TDovCallSite *Site)
{
    const QString &name = Instruction.Name;
    if (!Object)
        RaiseScriptError(Format(SNilObject, {name}));
    // The member may free the object (Free): its class is taken before.
    const QMetaObject *meta = Object->metaObject();
    TDovIntrospector *introspector = nullptr;
    qintptr memberId = 0;
    if (Instruction.CachedIntrospector && Instruction.CachedObject == Object &&
        Instruction.CachedClass == meta) {
        introspector = Instruction.CachedIntrospector;
        memberId = Instruction.CachedMemberId;
    } else {
        introspector = FindMemberIntrospector(this, Object, name, memberId);
        if (!introspector)
            return false;
    }
    const auto fillCache = [&] {
        Instruction.CachedIntrospector = introspector;
        Instruction.CachedMemberId = memberId;
        Instruction.CachedObject = Object;
        Instruction.CachedClass = meta;
    };
    const int argCount = Instruction.ParamCount;
    if (CallKind == ckCall) {
        if (TDovScriptCode *method =
                introspector->FindScriptMethod(this, Object, argCount, memberId, name)) {
            fillCache();
            // CallRemembered repeats this call without StartState, so a method with parent code,
            // whose BP comes from the parent's frame, is not remembered. After EnterCall,
            // FStates[FDepth - 1] is the caller, and the object must be its scope, because the
            // site is later compared with that.
            if (EnterCall(method, Object, CallEnd) && Site && !method->ParentCode() &&
                Object == FStates[std::size_t(FDepth - 1)].ScopeObject) {
                method->SetRemembered();
                *Site = {Object, method, DovMethodsVersion.load(std::memory_order_relaxed)};
            }
            return true;
        }
    }
    const bool found = InvokeNative(introspector, Object, CallKind, argCount, memberId, name);
    // InvokeNative takes memberId by reference, so the cache keeps the id as the call left it.
    if (found)
        fillCache();
    return found;
}

// With SP 5 and PlannedSP 3, slots 5 and 4 are emptied and SP becomes 3. PlannedSP -2 empties the
// whole stack and sets SP to -1 before the underflow is raised.
void TDovScript::RestoreStack(int PlannedSP)
{
    if (FState->SP < PlannedSP)
        RaiseScriptError(Format(SIncorrectStackRestoration, {PlannedSP, FState->SP}));
    const int end = std::max(PlannedSP, -1);
    for (int i = FState->SP; i > end; --i)
        FStack[std::size_t(i)] = TVariant();
    FState->SP = end;
    if (PlannedSP < end)
        RaiseStackUnderflow();
}

// True tells the instruction loop to go on at the start of the script method just entered; false,
// that the call is over and its arguments are off the stack.
bool TDovScript::CallInScope(TDovPCodeRec &Instruction, quint8 CallKind, TDovCallSite *Site)
{
    const int planned = FState->SP - Instruction.ParamCount;
    const int depth = FDepth;
    bool found = false;
    try {
        QObject *const candidates[] = {FState->ScopeObject, GlobalObject.data(),
                                       TDovSystemScope::Instance()};
        // The candidate that served this instruction last time is asked first.
        QObject *cached = nullptr;
        // The cached object counts only if it is a candidate now: the same instruction can run
        // later with another scope object.
        for (QObject *candidate : candidates) {
            if (candidate && candidate == Instruction.CachedObject)
                cached = candidate;
        }
        if (cached)
            found = CallMember(cached, Instruction, CallKind, planned, Site);
        for (QObject *candidate : candidates) {
            if (found)
                break;
            if (candidate && candidate != cached)
                found = CallMember(candidate, Instruction, CallKind, planned, Site);
        }
    } catch (...) {
        // The stack may have ended below planned already; taking the lower value keeps
        // RestoreStack from raising its own error over the one in flight.
        RestoreStack(std::min(planned, FState->SP));
        throw;
    }
    // A script method entered takes its arguments off when it returns.
    if (FDepth > depth)
        return true;
    RestoreStack(planned);
    if (!found)
        RaiseScriptError(Format(SMethodNotFound, {Instruction.Name}));
    return false;
}

bool TDovScript::CallOnObject(TDovPCodeRec &Instruction, quint8 CallKind)
{
    // The object lies under its arguments and is taken off with them: with SP 7 and two arguments
    // it is in slot 5, and the stack ends at 4.
    const int planned = FState->SP - Instruction.ParamCount - 1;
    const int depth = FDepth;
    bool found = false;
    try {
        const TVariant target = GetArg(Instruction.ParamCount + 1);
        if (VarIsObject(target))
            found = CallMember(target.ObjectRef(), Instruction, CallKind, planned, nullptr);
    } catch (...) {
        RestoreStack(std::min(planned, FState->SP));
        throw;
    }
    if (FDepth > depth)
        return true;
    RestoreStack(planned);
    if (!found)
        RaiseScriptError(Format(SMethodNotFound, {Instruction.Name}));
    return false;
}
