/*
 * Keeps a script's source and what compiling makes of it, and gives script values a text form.
 * Changing the text, the language, the expression flag or the parent empties the compiled state
 * through Reset, and Compile builds it again when asked. All codes share the counter
 * DovMethodsVersion: raising it makes the call sites that remembered a method stale, whichever
 * code they remembered.
 */
#include "script/engine/scriptcode.h"

#include "script/engine/compiler.h"
#include "script/engine/scripterrors.h"
#include "script/engine/varref.h"

int TSymbols::Add(std::unique_ptr<TSymbol> Symbol)
{
    FItems.push_back(std::move(Symbol));
    return Count() - 1;
}

TDovScriptCode::TDovScriptCode(QObject *Parent) : TPersistent(Parent) {}

TDovScriptCode::~TDovScriptCode()
{
    if (FRemembered)
        MethodChanged();
}

void TDovScriptCode::SetIsExpression(bool Value)
{
    if (FIsExpression == Value)
        return;
    FIsExpression = Value;
    Reset();
}

void TDovScriptCode::SetLanguage(const QString &Value)
{
    if (FLanguage == Value)
        return;
    FLanguage = Value;
    Reset();
}

void TDovScriptCode::SetScriptName(const QString &Value)
{
    if (FScriptName == Value)
        return;
    FScriptName = Value;
    // A rename keeps the p-code, since only the lookup by name is affected. FRemembered stays set,
    // so the next change raises the version again.
    if (FRemembered)
        MethodChanged();
}

QString TDovScriptCode::GetDescription() const
{
    return FDescription.isEmpty() ? FScriptName : FDescription;
}

void TDovScriptCode::SetCode(const QString &Value)
{
    if (FCode == Value)
        return;
    FCode = Value;
    FTrusted = false;
    Reset();
}

void TDovScriptCode::SetCompiled(bool Value)
{
    if (Value)
        Compile();
    else
        Reset();
}

void TDovScriptCode::SetParentCode(TDovScriptCode *Value)
{
    if (FParentCode == Value)
        return;
    FParentCode = Value;
    Reset();
}

void TDovScriptCode::MethodChanged()
{
    // Calls that remembered a script method look it up again.
    DovMethodsVersion.fetch_add(1, std::memory_order_relaxed);
}

void TDovScriptCode::Reset()
{
    // Tested before the flag is cleared below. The flag can then go, because no site of the old
    // version matches any more; the next remembered call sets it again.
    if (FRemembered)
        MethodChanged();
    FRemembered = false;
    Prepared.Steps.clear();
    Prepared.Sites.clear();
    PCode.clear();
    Symbols.Clear();
    FCompiled = false;
}

void TDovScriptCode::Compile()
{
    if (FCompiled)
        return;
    Reset();
    try {
        // The parent's symbols are copied to the same slot numbers, which fits StartState running
        // this code on the parent's BP. With three parent symbols, in slots 0 to 2, the next one
        // added gets slot 3.
        if (FParentCode) {
            for (int i = 0; i < FParentCode->Symbols.Count(); ++i)
                Symbols.Add(std::make_unique<TSymbol>(*FParentCode->Symbols.Items(i)));
        }
        FindCompiler(FLanguage)->Compile(this);
    } catch (...) {
        Reset();
        throw;
    }
    FCompiled = true;
}

void TDovScriptCode::CheckSyntax()
{
    if (FCompiled)
        return;
    // The code stays uncompiled after this, so a later Compile starts from an empty state.
    Reset();
    FindCompiler(FLanguage)->CheckSyntax(this);
}

QString TDovScriptCode::GetStubText()
{
    return FindCompiler(FLanguage)->GetStubText(this);
}

TVariant ObjectToVar(QObject *Object)
{
    return TVariant::FromObject(Object);
}

bool VarIsObject(const TVariant &V)
{
    return V.Type() == varObject;
}

QObject *VarToObject(const TVariant &V)
{
    if (!VarIsObject(V))
        RaiseScriptError(SNotAnObject);
    return V.ObjectRef();
}

QString DovValueText(const TVariant &V)
{
    if (VarIsObject(V)) {
        const QObject *object = V.ObjectRef();
        return object ? QString::fromLatin1(object->metaObject()->className())
                      : QStringLiteral("nil");
    }
    if (V.Type() == varVarRef)
        return QStringLiteral("^%1").arg(VarRefSlotOf(V));
    if (VarIsArray(V))
        return VarTypeAsText(V.Type());
    return VarToStr(V);
}
