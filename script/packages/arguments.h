// The arguments of a native member, by their position in the call.
#pragma once

#include "rtl/data/variant.h"
#include "script/engine/script.h"
#include "script/engine/scriptcode.h"
#include "script/engine/scripterrors.h"

// Argument K (1-based, in source order) of a call with Count arguments.
inline TVariant Arg(TDovScript *Script, int Count, int K)
{
    return Script->GetArg(Count - K + 1);
}

inline int IntArg(TDovScript *Script, int Count, int K)
{
    return Arg(Script, Count, K).ToInteger();
}

inline double FloatArg(TDovScript *Script, int Count, int K)
{
    return Arg(Script, Count, K).ToDouble();
}

// The string form; Null and Empty give an empty string.
inline QString StrArg(TDovScript *Script, int Count, int K)
{
    return DovValueText(Arg(Script, Count, K));
}

// The variable that argument K refers to; raises unless it is a variable
// reference (written "@Variable" in the call).
inline TVariant &RefArg(TDovScript *Script, int Count, int K, const char *Function)
{
    const TVariant reference = Arg(Script, Count, K);
    if (reference.Type() != varVarRef)
        RaiseScriptError(
            QStringLiteral("%1 needs a variable reference (@)").arg(QString::fromLatin1(Function)));
    return Script->Deref(reference);
}
