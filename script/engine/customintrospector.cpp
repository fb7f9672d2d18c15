// Custom introspectors (members added by name with native callbacks) and the
// members that the engine registers itself.
#include "script/engine/introspector.h"

#include "rtl/objects/component.h"
#include "rtl/text/sysutils.h"
#include "script/engine/script.h"
#include "script/engine/scriptcode.h"
#include "script/engine/scripterrors.h"

namespace {

// Answers a plain read with a stored value and refuses an assignment or an argument. The GetKind
// numbers matter outside these classes: 0 is a constant, 1 a method, 2 a property and 3 an indexed
// property, and TDovCustomIntrospector chooses its casts and its way of indexing by them.
class TDovConstFieldInfo : public TDovFieldInfo
{
public:
    TDovConstFieldInfo(const QString &AName, const TVariant &AValue)
        : TDovFieldInfo(AName), Value(AValue)
    {}
    void Invoke(TDovScript *Script, quint8 CallKind, int ArgCount, QObject *) override
    {
        if (CallKind != ckCall || ArgCount != 0)
            RaiseCannotInvoke(Name);
        Script->Result = Value;
    }
    int GetKind() const override { return 0; }

    TVariant Value;
};

class TDovMethodFieldInfo : public TDovFieldInfo
{
public:
    TDovMethodFieldInfo(const QString &AName, TDovNativeProc ACallback, int AArgCount)
        : TDovFieldInfo(AName), Callback(ACallback), ArgCount(AArgCount)
    {}
    void Invoke(TDovScript *Script, quint8 CallKind, int Count, QObject *Instance) override
    {
        // An ArgCount of -1 accepts any number, and the callback then has to check Count itself,
        // as BuiltinInvoke does.
        if (CallKind != ckCall || (ArgCount != -1 && ArgCount != Count))
            RaiseCannotInvoke(Name);
        Callback(Script, CallKind, Instance, Count);
    }
    int GetKind() const override { return 1; }

    TDovNativeProc Callback;
    int ArgCount;
};

// A null Getter makes the property write-only and a null Setter makes it read-only; the refused
// access ends in RaiseCannotInvoke.
class TDovPropFieldInfo : public TDovFieldInfo
{
public:
    TDovPropFieldInfo(const QString &AName, TDovNativeProc AGetter, TDovNativeProc ASetter)
        : TDovFieldInfo(AName), Getter(AGetter), Setter(ASetter)
    {}
    void Invoke(TDovScript *Script, quint8 CallKind, int ArgCount, QObject *Instance) override
    {
        if (ArgCount > 0)
            RaiseScriptError(STooManyParameters);
        if (CallKind == ckCall && Getter)
            Getter(Script, CallKind, Instance, ArgCount);
        else if (CallKind == ckAssign && Setter)
            Setter(Script, CallKind, Instance, ArgCount);
        else
            RaiseCannotInvoke(Name);
    }
    int GetKind() const override { return 2; }

    TDovNativeProc Getter;
    TDovNativeProc Setter;
};

class TDovArrayPropFieldInfo : public TDovFieldInfo
{
public:
    TDovArrayPropFieldInfo(const QString &AName, TDovNativeProc AGetter, TDovNativeProc ASetter,
                           int AIndexCount)
        : TDovFieldInfo(AName), Getter(AGetter), Setter(ASetter), IndexCount(AIndexCount)
    {}
    void Invoke(TDovScript *Script, quint8 CallKind, int ArgCount, QObject *Instance) override
    {
        // The number of indexes is checked before either callback runs, so a callback can fetch
        // them without counting.
        CheckArgCount(ArgCount, IndexCount);
        if (CallKind == ckIndexedRead && Getter)
            Getter(Script, CallKind, Instance, ArgCount);
        else if (CallKind == ckIndexedAssign && Setter)
            Setter(Script, CallKind, Instance, ArgCount);
        else
            RaiseCannotInvoke(Name);
    }
    int GetKind() const override { return 3; }

    TDovNativeProc Getter;
    TDovNativeProc Setter;
    int IndexCount;
};

} // namespace

TDovFieldInfo::~TDovFieldInfo() = default;

// The introspector is registered while still empty, and the registry owns it. The returned pointer
// is for adding members, which can be found from then on.
TDovCustomIntrospector *TDovCustomIntrospector::Create(const QMetaObject *Class)
{
    auto *introspector = new TDovCustomIntrospector(Class);
    RegisterIntrospector(introspector);
    return introspector;
}

// A member of the same name, in whatever case, is replaced in its own slot, which leaves the ids
// of the other members unchanged.
void TDovCustomIntrospector::AddMember(std::unique_ptr<TDovFieldInfo> Member)
{
    const int index = IndexOfMember(Member->Name);
    if (index >= 0)
        FMembers[std::size_t(index)] = std::move(Member);
    else
        FMembers.push_back(std::move(Member));
}

void TDovCustomIntrospector::AddMethod(const QString &Name, TDovNativeProc Callback, int ArgCount)
{
    AddMember(std::make_unique<TDovMethodFieldInfo>(Name, Callback, ArgCount));
}

void TDovCustomIntrospector::AddProperty(const QString &Name, TDovNativeProc Getter,
                                         TDovNativeProc Setter)
{
    AddMember(std::make_unique<TDovPropFieldInfo>(Name, Getter, Setter));
}

void TDovCustomIntrospector::AddIndexedProperty(const QString &Name, TDovNativeProc Getter,
                                                TDovNativeProc Setter, int IndexCount)
{
    AddMember(std::make_unique<TDovArrayPropFieldInfo>(Name, Getter, Setter, IndexCount));
}

void TDovCustomIntrospector::AddConstant(const QString &Name, const TVariant &Value)
{
    AddMember(std::make_unique<TDovConstFieldInfo>(Name, Value));
}

void TDovCustomIntrospector::SetDefaultProperty(TDovNativeProc Getter, TDovNativeProc Setter,
                                                int IndexCount)
{
    // InvokeIndexed calls the name "_" on an object value, so indexing an object as in List[2]
    // reaches this getter with one index.
    AddIndexedProperty(QStringLiteral("_"), Getter, Setter, IndexCount);
}

void TDovCustomIntrospector::Guard(const QStringList &Names)
{
    // The flag is kept in the member object, so members must be added before they are guarded, and
    // a later replacement does not take the flag over. Unknown names are skipped without an error.
    for (const QString &name : Names) {
        const int index = IndexOfMember(name);
        if (index >= 0)
            FMembers[std::size_t(index)]->Guarded = true;
    }
}

int TDovCustomIntrospector::IndexOfMember(const QString &Name) const
{
    for (std::size_t i = 0; i < FMembers.size(); ++i) {
        if (FMembers[i]->Name.compare(Name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

bool TDovCustomIntrospector::FindMember(TDovScript *, QObject *, qintptr &MemberId,
                                        const QString &Name)
{
    // An id is the slot plus one: slot 0 gives 1, and the -1 of an unknown name gives 0, which
    // means not found.
    MemberId = IndexOfMember(Name) + 1;
    return MemberId != 0;
}

bool TDovCustomIntrospector::InvokeMember(TDovScript *Script, quint8 CallKind, int ArgCount,
                                          qintptr &MemberId, const QString &Name, QObject *Instance)
{
    // The id is a hint that may come from an earlier call. It counts if it is in range and its
    // member bears this name; otherwise the name is looked up again and the caller's id is
    // updated.
    if (MemberId < 1 || MemberId > qintptr(FMembers.size()) ||
        !SameMemberName(FMembers[std::size_t(MemberId - 1)]->Name, Name)) {
        if (!FindMember(Script, Instance, MemberId, Name))
            return false;
    }
    TDovFieldInfo *member = FMembers[std::size_t(MemberId - 1)].get();
    // This is checked on each call, before the member runs, so restricted code gets an error and
    // no side effect of the member.
    if (member->Guarded && Script->RunningCodeRestricted())
        RaiseScriptError(Format(SRestrictedMember, {member->Name}));
    // A member without indexes of its own is read first, and the index is applied to its value.
    // That read comes back here as ckCall, which does not enter this branch again.
    if ((CallKind == ckIndexedRead || CallKind == ckIndexedAssign) && member->GetKind() != 3)
        return InvokeIndexed(Script, CallKind, ArgCount, MemberId, Name, Instance);
    member->Invoke(Script, CallKind, ArgCount, Instance);
    return true;
}

void TDovCustomIntrospector::EnumMembers(QObject *,
                                         const std::function<void(const QString &)> &Proc,
                                         int Flags)
{
    for (const auto &member : FMembers) {
        const int kind = member->GetKind();
        // GetKind must agree with the real class, because the casts below rely on it. With
        // mfWritable alone a property without a Setter is left out, and mfWritableIndexed does the
        // same for indexed properties.
        bool listed = false;
        if (kind == 0 || kind == 1)
            listed = Flags & mfReadable;
        else if (kind == 2)
            listed = (Flags & mfReadable) ||
                     ((Flags & mfWritable) &&
                      static_cast<const TDovPropFieldInfo *>(member.get())->Setter);
        else
            listed = (Flags & mfIndexed) ||
                     ((Flags & mfWritableIndexed) &&
                      static_cast<const TDovArrayPropFieldInfo *>(member.get())->Setter);
        if (listed)
            Proc(member->Name);
    }
}

// ---------------------------------------------------------------------------
// Built-in members

namespace {

void BuiltinEvaluate(TDovScript *Script, quint8, QObject *, int ArgCount)
{
    const QString text = VarToStr(Script->GetArg(ArgCount));
    TVariant value;
    // Inside running code the text is evaluated in that code's scope, otherwise on its own. The
    // value is held in a local and becomes Result after the evaluation has returned.
    TDovScriptCode *running = Script->State().Code;
    if (running)
        Script->EvaluateInScope(text, running, value);
    else
        Script->Evaluate(text, nullptr, value);
    Script->Result = value;
}

void BuiltinAssigned(TDovScript *Script, quint8, QObject *, int)
{
    Script->Result = TVariant(VarToObject(Script->GetArg(1)) != nullptr);
}

void BuiltinFree(TDovScript *Script, quint8, QObject *Instance, int)
{
    // The system scope is a static object and must not be deleted. It is a QObject too, so the
    // Free registered for QObject is also found on it.
    if (Instance == TDovSystemScope::Instance())
        RaiseCannotInvoke(QStringLiteral("Free"));
    Script->FreeObject(Instance);
    Script->Result = TVariant();
}

void BuiltinInvoke(TDovScript *Script, quint8 CallKind, QObject *Instance, int ArgCount)
{
    CheckArgCount(ArgCount, 1, 255);
    TVariant name;
    // The member name lies on top of the arguments, and popping it leaves the others for the
    // member: Invoke with 3 arguments calls the member with 2.
    Script->Pop(name);
    const QString member = VarToStr(name);
    if (!Script->InvokeObjectMember(Instance, CallKind, ArgCount - 1, member))
        RaiseScriptError(Format(SMethodNotFound, {member}));
}

void BuiltinSelf(TDovScript *Script, quint8, QObject *Instance, int)
{
    Script->Result = ObjectToVar(Instance);
}

void BuiltinClassName(TDovScript *Script, quint8, QObject *Instance, int)
{
    // metaObject is virtual, so this names the object's own class and not the base class that the
    // member is registered for.
    Script->Result = TVariant(QString::fromLatin1(Instance->metaObject()->className()));
}

} // namespace

void RegisterEngineIntrospectors()
{
    // The static initialiser runs the block once, so a repeated call adds no second set of
    // introspectors.
    static const bool registered = [] {
        RegisterIntrospector(new TDovObjectIntrospector(&QObject::staticMetaObject));
        TDovCustomIntrospector *scope =
            TDovCustomIntrospector::Create(&TDovSystemScope::staticMetaObject);
        scope->AddMethod(QStringLiteral("Evaluate"), BuiltinEvaluate, 1);
        scope->AddMethod(QStringLiteral("Assigned"), BuiltinAssigned, 1);
        scope->AddConstant(QStringLiteral("nil"), ObjectToVar(nullptr));
        // This one is registered after TDovObjectIntrospector for the same class and so is asked
        // before it: a child object named Free or Self does not hide the built-in member.
        TDovCustomIntrospector *object = TDovCustomIntrospector::Create(&QObject::staticMetaObject);
        object->AddMethod(QStringLiteral("Free"), BuiltinFree, 0);
        object->AddMethod(QStringLiteral("Invoke"), BuiltinInvoke, -1);
        object->AddProperty(QStringLiteral("Self"), BuiltinSelf, nullptr);
        object->AddProperty(QStringLiteral("ClassName"), BuiltinClassName, nullptr);
        RegisterIntrospector(new TDovPersistentIntrospector(&TPersistent::staticMetaObject));
        RegisterIntrospector(new TDovComponentIntrospector(&TComponent::staticMetaObject));
        return true;
    }();
    Q_UNUSED(registered);
}
