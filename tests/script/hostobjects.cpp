/*
 * Backs the custom script members of THostItem with plain callbacks. RegisterMembers ties each
 * callback to a name, or to the default member, in the introspector of the class; a callback takes
 * its arguments from GetArg, which counts back from the last one, and hands its value over in
 * Script->Result.
 */
#include "hostobjects.h"

#include "script/engine/introspector.h"
#include "script/engine/script.h"

#include <new>

namespace {

THostItem *Item(QObject *Instance)
{
    return qobject_cast<THostItem *>(Instance);
}

void Add(TDovScript *Script, quint8, QObject *, int)
{
    // For Add(1, 2), GetArg(2) is 1 and GetArg(1) is 2, giving 12; swapped arguments would give
    // 21.
    Script->Result = TVariant(Script->GetArg(2).ToInteger() * 10 + Script->GetArg(1).ToInteger());
}

void Total(TDovScript *Script, quint8, QObject *Instance, int)
{
    Script->Result = TVariant(Item(Instance)->GetCount());
}

void Default(TDovScript *Script, quint8 CallKind, QObject *Instance, int)
{
    // Kind 3 is a write, with the assigned value in Result: Child[2] := 1 stores 1 + 2 = 3.
    if (CallKind == 3)
        Item(Instance)->SetCount(Script->Result.ToInteger() + Script->GetArg(1).ToInteger());
    else
        Script->Result = TVariant(Script->GetArg(1).ToInteger() * Item(Instance)->GetCount());
}

void Pair(TDovScript *Script, quint8, QObject *, int)
{
    Script->Result = Script->GetArg(2) + Script->GetArg(1);
}

void Old(TDovScript *Script, quint8, QObject *, int)
{
    Script->Result = TVariant(QStringLiteral("old"));
}

void New(TDovScript *Script, quint8, QObject *, int)
{
    Script->Result = TVariant(QStringLiteral("new"));
}

void Exhaust(TDovScript *, quint8, QObject *, int)
{
    throw std::bad_alloc();
}

} // namespace

void THostItem::RegisterMembers()
{
    // The static initializer runs once, however many fixtures call this.
    static const bool registered = [] {
        TDovCustomIntrospector *members =
            TDovCustomIntrospector::Create(&THostItem::staticMetaObject);
        members->AddMethod(QStringLiteral("Add"), Add, 2);
        members->AddProperty(QStringLiteral("Total"), Total, nullptr);
        members->SetDefaultProperty(Default, Default, 1);
        members->AddIndexedProperty(QStringLiteral("Pair"), Pair, nullptr, 2);
        members->AddMethod(QStringLiteral("Which"), Old, 0);
        members->AddMethod(QStringLiteral("WHICH"), New, 0);
        members->AddConstant(QStringLiteral("Answer"), TVariant(42));
        members->AddMethod(QStringLiteral("Exhaust"), Exhaust, 0);
        return true;
    }();
    Q_UNUSED(registered);
}
