// Calls by name: members in scope and members of objects, with the
// per-instruction cache of the member that served them.
#include "script/engine/script.h"

#include "rtl/text/sysutils.h"
#include "script/engine/introspector.h"
#include "script/engine/scriptcode.h"
#include "script/engine/scripterrors.h"

bool TDovScript::InvokeObjectMember(QObject *Object, quint8 CallKind, int ArgCount,
                                    const QString &Name, TDovPCodeRec *Instruction)
{
    if (!Object)
        RaiseScriptError(Format(SNilObject, {Name}));
    // The member may free the object (Free): its class is taken before.
    const QMetaObject *meta = Object->metaObject();
    TDovIntrospector *introspector = nullptr;
    qintptr memberId = 0;
    if (Instruction && Instruction->CachedIntrospector && Instruction->CachedObject == Object &&
        Instruction->CachedClass == meta) {
        introspector = Instruction->CachedIntrospector;
        memberId = Instruction->CachedMemberId;
    } else {
        introspector = FindMemberIntrospector(this, Object, Name, memberId);
        if (!introspector)
            return false;
    }
    const bool found = introspector->InvokeMember(this, CallKind, ArgCount, memberId, Name, Object);
    if (Instruction && found) {
        Instruction->CachedIntrospector = introspector;
        Instruction->CachedMemberId = memberId;
        Instruction->CachedObject = Object;
        Instruction->CachedClass = meta;
    }
    return found;
}

void TDovScript::RestoreStack(int PlannedSP)
{
    if (FState.SP < PlannedSP)
        RaiseScriptError(Format(SIncorrectStackRestoration, {PlannedSP, FState.SP}));
    TVariant discarded;
    while (FState.SP > PlannedSP)
        Pop(discarded);
}

void TDovScript::CallInScope(TDovPCodeRec &Instruction, quint8 CallKind)
{
    const int planned = FState.SP - Instruction.ParamCount;
    bool found = false;
    try {
        // The scope object, when it served this instruction last time (the
        // common case), serves again directly.
        if (Instruction.CachedObject && Instruction.CachedObject == FState.ScopeObject)
            found = InvokeObjectMember(FState.ScopeObject, CallKind, Instruction.ParamCount,
                                       Instruction.Name, &Instruction);
        if (!found) {
            QObject *const candidates[] = {FState.ScopeObject, GlobalObject.data(),
                                           TDovSystemScope::Instance()};
            // The candidate that served this instruction last time is asked first.
            QObject *cached = nullptr;
            for (QObject *candidate : candidates) {
                if (candidate && candidate == Instruction.CachedObject)
                    cached = candidate;
            }
            if (cached)
                found = InvokeObjectMember(cached, CallKind, Instruction.ParamCount,
                                           Instruction.Name, &Instruction);
            for (QObject *candidate : candidates) {
                if (found)
                    break;
                if (candidate && candidate != cached)
                    found = InvokeObjectMember(candidate, CallKind, Instruction.ParamCount,
                                               Instruction.Name, &Instruction);
            }
        }
    } catch (...) {
        RestoreStack(std::min(planned, FState.SP));
        throw;
    }
    RestoreStack(planned);
    if (!found)
        RaiseScriptError(Format(SMethodNotFound, {Instruction.Name}));
}

void TDovScript::CallOnObject(TDovPCodeRec &Instruction, quint8 CallKind)
{
    const int planned = FState.SP - Instruction.ParamCount - 1;
    bool found = false;
    try {
        const TVariant target = GetArg(Instruction.ParamCount + 1);
        if (VarIsObject(target))
            found = InvokeObjectMember(target.ObjectRef(), CallKind, Instruction.ParamCount,
                                       Instruction.Name, &Instruction);
    } catch (...) {
        RestoreStack(std::min(planned, FState.SP));
        throw;
    }
    RestoreStack(planned);
    if (!found)
        RaiseScriptError(Format(SMethodNotFound, {Instruction.Name}));
}
