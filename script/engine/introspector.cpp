/*
 * Finds what serves a member name on a QObject and reads, writes or indexes that member for a
 * script. Introspectors are chained per class name in one registry, and the search climbs from the
 * object's own class to its bases. FindMember turns a name into an id; InvokeMember gets both and
 * goes by the name when the id does not fit. Script->Result carries the value read as well as the
 * value to assign. A member without indexes of its own is indexed through InvokeIndexed, which
 * reads it and then indexes what it got.
 */
#include "script/engine/introspector.h"

#include "rtl/objects/component.h"
#include "rtl/objects/typinfo.h"
#include "rtl/text/sysutils.h"
#include "script/engine/script.h"
#include "script/engine/scriptcode.h"
#include "script/engine/scripterrors.h"

#include <QHash>

namespace {

// Class name to the head of its chain; the registry owns the introspectors.
struct TIntrospectorRegistry
{
    QHash<QString, TDovIntrospector *> Chains;
    bool ShuttingDown = false;

    ~TIntrospectorRegistry()
    {
        // Each delete below calls UnregisterIntrospector, which would otherwise change Chains
        // while it is being walked.
        ShuttingDown = true;
        for (TDovIntrospector *head : std::as_const(Chains)) {
            while (head) {
                TDovIntrospector *next = head->Next;
                delete head;
                head = next;
            }
        }
    }
};

TIntrospectorRegistry &IntrospectorRegistry()
{
    static TIntrospectorRegistry registry;
    return registry;
}

[[noreturn]] void CannotIndex(const TDovIntrospector *Introspector, const QString &Name)
{
    RaiseScriptError(Format(SCannotBeArray, {Introspector->ClassName(), Name}));
}

} // namespace

void RegisterIntrospector(TDovIntrospector *Introspector)
{
    // A class without a chain gets a null entry here. The newcomer goes in front, so it is asked
    // before those registered earlier for the class.
    TDovIntrospector *&head = IntrospectorRegistry().Chains[Introspector->ClassName()];
    Introspector->Next = head;
    head = Introspector;
}

void UnregisterIntrospector(TDovIntrospector *Introspector)
{
    TIntrospectorRegistry &registry = IntrospectorRegistry();
    if (registry.ShuttingDown)
        return;
    auto it = registry.Chains.find(Introspector->ClassName());
    if (it == registry.Chains.end())
        return;
    // link is the address of the pointer that leads to the current introspector, either the head
    // or a Next, so both are unlinked alike. It ends on null when the introspector is not in the
    // chain, and nothing changes.
    TDovIntrospector **link = &it.value();
    while (*link && *link != Introspector)
        link = &(*link)->Next;
    if (*link)
        *link = Introspector->Next;
    if (!it.value())
        registry.Chains.erase(it);
}

TDovIntrospector *FindIntrospector(const QString &ClassName)
{
    return IntrospectorRegistry().Chains.value(ClassName);
}

TDovIntrospector *FindMemberIntrospector(TDovScript *Script, QObject *Object, const QString &Name,
                                         qintptr &MemberId)
{
    // The most derived class comes first, so its members hide those of the same name in a base
    // class.
    for (const QMetaObject *meta = Object->metaObject(); meta; meta = meta->superClass()) {
        for (TDovIntrospector *introspector =
                 FindIntrospector(QString::fromLatin1(meta->className()));
             introspector; introspector = introspector->Next) {
            MemberId = 0;
            if (introspector->FindMember(Script, Object, MemberId, Name))
                return introspector;
        }
    }
    return nullptr;
}

// With Min 2 and a negative Max exactly 2 arguments pass; with 1 and 255 any number from 1 to 255
// does.
void CheckArgCount(int Count, int Min, int Max)
{
    if (Max < 0)
        Max = Min;
    if (Count < Min)
        RaiseScriptError(SNotEnoughParameters);
    if (Count > Max)
        RaiseScriptError(STooManyParameters);
}

void RaiseScriptErrorFmt(const QString &Fmt, const QString &Arg)
{
    RaiseScriptError(Format(Fmt, {Arg}));
}

TDovSystemScope *TDovSystemScope::Instance()
{
    static TDovSystemScope scope;
    return &scope;
}

// ---------------------------------------------------------------------------
// Base

TDovIntrospector::TDovIntrospector(const QMetaObject *AClassRef) : ClassRef(AClassRef) {}

TDovIntrospector::~TDovIntrospector()
{
    // An introspector deleted on its own must leave its chain, or lookups would follow a dangling
    // pointer.
    UnregisterIntrospector(this);
}

bool TDovIntrospector::InvokeIndexed(TDovScript *Script, quint8 CallKind, int ArgCount,
                                     qintptr &MemberId, const QString &Name, QObject *Instance)
{
    // An indexed assignment carries its value in Result. The plain read below overwrites it, so it
    // is put back before the object's "_" member is called.
    const TVariant saved = Script->Result;
    // The plain read works on a copy, so the caller's id still belongs to the indexed access.
    qintptr plainId = MemberId;
    if (!InvokeMember(Script, ckCall, 0, plainId, Name, Instance))
        CannotIndex(this, Name);
    const TVariant value = Script->Result;
    if (VarIsObject(value)) {
        Script->Result = saved;
        if (!Script->InvokeObjectMember(value.ObjectRef(), CallKind, ArgCount, QStringLiteral("_")))
            CannotIndex(this, Name);
        return true;
    }
    // Arrays and strings can be read with one index; assignments and several indexes need an
    // object value.
    if (CallKind != ckIndexedRead || ArgCount != 1)
        CannotIndex(this, Name);
    if (!ReadIndexedValue(value, Script->GetArg(1), Script->Result))
        CannotIndex(this, Name);
    return true;
}

bool TDovIntrospector::InvokeObjectValue(TDovScript *Script, quint8 CallKind, int ArgCount,
                                         qintptr &MemberId, const QString &Name, QObject *Instance,
                                         QObject *Value)
{
    switch (CallKind) {
    case ckCall:
        CheckArgCount(ArgCount, 0);
        Script->Result = ObjectToVar(Value);
        return true;
    case ckIndexedRead:
    case ckIndexedAssign:
        return InvokeIndexed(Script, CallKind, ArgCount, MemberId, Name, Instance);
    default:
        // An assignment ends here: the object can be read or indexed, but not replaced by another.
        RaiseCannotInvoke(Name);
    }
}

bool ReadIndexedValue(const TVariant &Value, const TVariant &Index, TVariant &Result)
{
    if (VarIsArray(Value)) {
        const int index = Index.ToInteger();
        // When Value and Result are the same variant, copying an element straight out would
        // overwrite the array that holds it, so this route needs separate variants.
        const TVariant *element = &Value != &Result ? Value.VariantElement(index) : nullptr;
        if (element)
            Result = *element;
        else
            Result = Value[index];
        return true;
    }
    if (!VarIsStr(Value))
        return false;
    const QString text = Value.ToString();
    Result = TVariant(QString(text.at(ScriptTextIndex(text, Index))));
    return true;
}

// Script text is indexed from 1: in "abc" index 1 gives 0 and 3 gives 2, while 0 and 4 raise an
// error, as does every index into an empty text.
qsizetype ScriptTextIndex(const QString &Text, const TVariant &Index)
{
    const int index = Index.ToInteger();
    if (index < 1 || index > Text.size())
        RaiseScriptError(Format(SIndexOutOfBounds, {index}));
    return index - 1;
}

TDovScriptCode *TDovIntrospector::FindScriptMethod(TDovScript *, QObject *, int, qintptr &,
                                                   const QString &)
{
    return nullptr;
}

void TDovIntrospector::EnumMembers(QObject *, const std::function<void(const QString &)> &, int) {}

void TDovIntrospector::GetMemberNames(QObject *Instance, QStringList &List, int Flags)
{
    // Names are appended, so what the list already holds stays.
    EnumMembers(
        Instance, [&List](const QString &Name) { List.append(Name); }, Flags);
}

// ---------------------------------------------------------------------------
// Published properties

bool TDovPersistentIntrospector::FindMember(TDovScript *, QObject *Instance, qintptr &MemberId,
                                            const QString &Name)
{
    const TPropInfo *info = GetPropInfo(Instance, Name);
    if (!info)
        return false;
    MemberId = info->Index + 1;
    return true;
}

bool TDovPersistentIntrospector::InvokeMember(TDovScript *Script, quint8 CallKind, int ArgCount,
                                              qintptr &MemberId, const QString &Name,
                                              QObject *Instance)
{
    const QList<const TPropInfo *> &props = GetPropList(Instance->metaObject());
    // An id is a place in this class's property list plus one. An id kept from an object of
    // another class can point at a different property or past the end, so the name is compared
    // before use.
    if (MemberId < 1 || MemberId > props.size() ||
        !SameMemberName(props.at(MemberId - 1)->Name, Name)) {
        if (!FindMember(Script, Instance, MemberId, Name))
            return false;
    }
    const TPropInfo *info = props.at(MemberId - 1);
    switch (CallKind) {
    case ckCall:
        CheckArgCount(ArgCount, 0);
        Script->Result = GetPublishedProp(Instance, info->Name);
        return true;
    case ckAssign:
        // The new value is in Result and not among the arguments, so an assignment has an ArgCount
        // of 0 too.
        CheckArgCount(ArgCount, 0);
        SetPublishedProp(Instance, info->Name, Script->Result);
        return true;
    case ckIndexedRead:
    case ckIndexedAssign:
        return InvokeIndexed(Script, CallKind, ArgCount, MemberId, Name, Instance);
    default:
        RaiseCannotInvoke(Name);
    }
}

void TDovPersistentIntrospector::EnumMembers(QObject *Instance,
                                             const std::function<void(const QString &)> &Proc,
                                             int Flags)
{
    for (const TPropInfo *info : GetPropList(Instance->metaObject())) {
        // Every property counts as readable, while mfWritable alone leaves out those that are not
        // writable.
        if ((Flags & mfReadable) || ((Flags & mfWritable) && info->Writable))
            Proc(info->Name);
    }
}

// ---------------------------------------------------------------------------
// Named child objects

namespace {

QObject *NamedChild(QObject *Instance, const QString &Name)
{
    for (QObject *child : Instance->children()) {
        // Unnamed children are skipped, so an empty name finds nothing. The search covers direct
        // children, and the first match wins.
        if (!child->objectName().isEmpty() &&
            child->objectName().compare(Name, Qt::CaseInsensitive) == 0)
            return child;
    }
    return nullptr;
}

} // namespace

bool TDovObjectIntrospector::FindMember(TDovScript *, QObject *Instance, qintptr &MemberId,
                                        const QString &Name)
{
    MemberId = NamedChild(Instance, Name) ? 1 : 0;
    return MemberId != 0;
}

bool TDovObjectIntrospector::InvokeMember(TDovScript *Script, quint8 CallKind, int ArgCount,
                                          qintptr &MemberId, const QString &Name, QObject *Instance)
{
    // The id is not used, because children can be renamed or removed between calls. The name is
    // looked up each time, and the result is false when the child is gone.
    QObject *child = NamedChild(Instance, Name);
    return child && InvokeObjectValue(Script, CallKind, ArgCount, MemberId, Name, Instance, child);
}

// ---------------------------------------------------------------------------
// Owned components

bool TDovComponentIntrospector::FindMember(TDovScript *, QObject *Instance, qintptr &MemberId,
                                           const QString &Name)
{
    const auto *component = qobject_cast<TComponent *>(Instance);
    // An object that is not a component gives 0, so the search goes on with the next introspector.
    MemberId = component && component->FindComponent(Name) ? 1 : 0;
    return MemberId != 0;
}

bool TDovComponentIntrospector::InvokeMember(TDovScript *Script, quint8 CallKind, int ArgCount,
                                             qintptr &MemberId, const QString &Name,
                                             QObject *Instance)
{
    const auto *component = qobject_cast<TComponent *>(Instance);
    TComponent *owned = component ? component->FindComponent(Name) : nullptr;
    return owned && InvokeObjectValue(Script, CallKind, ArgCount, MemberId, Name, Instance, owned);
}

void TDovComponentIntrospector::EnumMembers(QObject *Instance,
                                            const std::function<void(const QString &)> &Proc,
                                            int Flags)
{
    const auto *component = qobject_cast<TComponent *>(Instance);
    // Owned components can be read but not assigned, so a request for writable names alone lists
    // nothing.
    if (!component || !(Flags & mfReadable))
        return;
    for (int i = 0; i < component->ComponentCount(); ++i)
        Proc(component->Components(i)->GetName());
}
