// Introspectors: how scripts reach host objects by name. An introspector
// exposes the members of one host class; introspectors are registered per
// class name and chained, and a member of an object is found by walking its
// class and the ancestors. Global functions are members of TDovSystemScope,
// whose single instance is the last place where a name is searched.
#pragma once

#include "script/engine/export.h"

#include "rtl/data/variant.h"

#include <QObject>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

class TDovScript;
class TDovScriptCode;

// A native member: the arguments (or indexes) are on the script's stack,
// argument k of ArgCount being Script->GetArg(ArgCount - k + 1); the value
// returned, or the value to assign, is Script->Result.
using TDovNativeProc = void (*)(TDovScript *Script, quint8 CallKind, QObject *Instance,
                                int ArgCount);

// Enumeration flags of EnumMembers.
enum TDovMemberFlag {
    mfReadable = 1,
    mfIndexed = 2,
    mfWritable = 4,
    mfWritableIndexed = 8,
};

class ORVANE_SCRIPT_ENGINE_EXPORT TDovIntrospector
{
public:
    explicit TDovIntrospector(const QMetaObject *AClassRef);
    virtual ~TDovIntrospector();
    TDovIntrospector(const TDovIntrospector &) = delete;
    TDovIntrospector &operator=(const TDovIntrospector &) = delete;

    // Applies indexes to a member's plain value (a string, an array, or an
    // object's default member "_").
    virtual bool InvokeIndexed(TDovScript *Script, quint8 CallKind, int ArgCount, qintptr &MemberId,
                               const QString &Name, QObject *Instance);
    virtual bool FindMember(TDovScript *Script, QObject *Instance, qintptr &MemberId,
                            const QString &Name) = 0;
    virtual bool InvokeMember(TDovScript *Script, quint8 CallKind, int ArgCount, qintptr &MemberId,
                              const QString &Name, QObject *Instance) = 0;
    // The script method that a call (call kind 0) of the member runs, when
    // the member is one: a call instruction then runs it in the
    // interpreter's own loop instead of through InvokeMember. Null for every
    // other member.
    virtual TDovScriptCode *FindScriptMethod(TDovScript *Script, QObject *Instance, int ArgCount,
                                             qintptr &MemberId, const QString &Name);
    virtual void EnumMembers(QObject *Instance, const std::function<void(const QString &)> &Proc,
                             int Flags);
    void GetMemberNames(QObject *Instance, QStringList &List, int Flags);

    QString ClassName() const { return QString::fromLatin1(ClassRef->className()); }

    TDovIntrospector *Next = nullptr;
    const QMetaObject *ClassRef;

protected:
    // A member whose value is an object (a named child, an owned component):
    // read, or with indexes applied to the object's default member.
    bool InvokeObjectValue(TDovScript *Script, quint8 CallKind, int ArgCount, qintptr &MemberId,
                           const QString &Name, QObject *Instance, QObject *Value);
};

// Whether a cached member name still names the member called: names compare
// without case, the common same-spelling case first.
inline bool SameMemberName(const QString &A, const QString &B)
{
    // The names are short: compared in place rather than through a call.
    return A.size() == B.size() &&
           (std::equal(A.cbegin(), A.cend(), B.cbegin()) || A.compare(B, Qt::CaseInsensitive) == 0);
}

// The 0-based position of a script's 1-based text index; raises outside
// the text.
ORVANE_SCRIPT_ENGINE_EXPORT qsizetype ScriptTextIndex(const QString &Text, const TVariant &Index);
// Value[Index] of a script array or text (the 1-based character); false for
// any other value. A text index outside the text raises.
ORVANE_SCRIPT_ENGINE_EXPORT bool ReadIndexedValue(const TVariant &Value, const TVariant &Index,
                                                  TVariant &Result);

// Published properties of every TPersistent (Q_PROPERTY).
class ORVANE_SCRIPT_ENGINE_EXPORT TDovPersistentIntrospector : public TDovIntrospector
{
public:
    using TDovIntrospector::TDovIntrospector;
    bool FindMember(TDovScript *Script, QObject *Instance, qintptr &MemberId,
                    const QString &Name) override;
    bool InvokeMember(TDovScript *Script, quint8 CallKind, int ArgCount, qintptr &MemberId,
                      const QString &Name, QObject *Instance) override;
    void EnumMembers(QObject *Instance, const std::function<void(const QString &)> &Proc,
                     int Flags) override;
};

// The named child objects of every object (the fields a form's loading fills).
class ORVANE_SCRIPT_ENGINE_EXPORT TDovObjectIntrospector : public TDovIntrospector
{
public:
    using TDovIntrospector::TDovIntrospector;
    bool FindMember(TDovScript *Script, QObject *Instance, qintptr &MemberId,
                    const QString &Name) override;
    bool InvokeMember(TDovScript *Script, quint8 CallKind, int ArgCount, qintptr &MemberId,
                      const QString &Name, QObject *Instance) override;
};

// The components owned by every TComponent, by component name.
class ORVANE_SCRIPT_ENGINE_EXPORT TDovComponentIntrospector : public TDovIntrospector
{
public:
    using TDovIntrospector::TDovIntrospector;
    bool FindMember(TDovScript *Script, QObject *Instance, qintptr &MemberId,
                    const QString &Name) override;
    bool InvokeMember(TDovScript *Script, quint8 CallKind, int ArgCount, qintptr &MemberId,
                      const QString &Name, QObject *Instance) override;
    void EnumMembers(QObject *Instance, const std::function<void(const QString &)> &Proc,
                     int Flags) override;
};

// One member of a custom introspector.
class ORVANE_SCRIPT_ENGINE_EXPORT TDovFieldInfo
{
public:
    explicit TDovFieldInfo(const QString &AName) : Name(AName) {}
    virtual ~TDovFieldInfo();
    virtual void Invoke(TDovScript *Script, quint8 CallKind, int ArgCount, QObject *Instance) = 0;
    // 0 constant, 1 method, 2 property, 3 indexed property.
    virtual int GetKind() const = 0;

    QString Name;
    // The member reaches files, processes or makes objects: in a restricted
    // run (TDovScript::SetRestricted) only trusted code may call it.
    bool Guarded = false;
};

// Members added by name with native callbacks.
class ORVANE_SCRIPT_ENGINE_EXPORT TDovCustomIntrospector : public TDovIntrospector
{
public:
    // Creates and registers a custom introspector for the class
    // (TDovSystemScope::staticMetaObject for global functions).
    static TDovCustomIntrospector *Create(const QMetaObject *Class);
    using TDovIntrospector::TDovIntrospector;

    // ArgCount -1 accepts any number of arguments.
    void AddMethod(const QString &Name, TDovNativeProc Callback, int ArgCount);
    // A null Setter makes the property read-only.
    void AddProperty(const QString &Name, TDovNativeProc Getter, TDovNativeProc Setter);
    void AddIndexedProperty(const QString &Name, TDovNativeProc Getter, TDovNativeProc Setter,
                            int IndexCount);
    void AddConstant(const QString &Name, const TVariant &Value);
    // The default indexed member "_": an index applied to an object reaches it.
    void SetDefaultProperty(TDovNativeProc Getter, TDovNativeProc Setter, int IndexCount);
    int IndexOfMember(const QString &Name) const;
    // Marks the named members as closed to restricted runs.
    void Guard(const QStringList &Names);
    TDovFieldInfo *GetFieldInfo(int Index) const { return FMembers.at(std::size_t(Index)).get(); }

    bool FindMember(TDovScript *Script, QObject *Instance, qintptr &MemberId,
                    const QString &Name) override;
    bool InvokeMember(TDovScript *Script, quint8 CallKind, int ArgCount, qintptr &MemberId,
                      const QString &Name, QObject *Instance) override;
    void EnumMembers(QObject *Instance, const std::function<void(const QString &)> &Proc,
                     int Flags) override;

private:
    void AddMember(std::unique_ptr<TDovFieldInfo> Member);

    std::vector<std::unique_ptr<TDovFieldInfo>> FMembers;
};

// The marker class of global functions and constants.
class ORVANE_SCRIPT_ENGINE_EXPORT TDovSystemScope : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    static TDovSystemScope *Instance();
};

// Registry. The registry owns the introspectors it holds.
ORVANE_SCRIPT_ENGINE_EXPORT void RegisterIntrospector(TDovIntrospector *Introspector);
ORVANE_SCRIPT_ENGINE_EXPORT void UnregisterIntrospector(TDovIntrospector *Introspector);
ORVANE_SCRIPT_ENGINE_EXPORT TDovIntrospector *FindIntrospector(const QString &ClassName);
// The introspector of the object's class or an ancestor that knows the member.
ORVANE_SCRIPT_ENGINE_EXPORT TDovIntrospector *
FindMemberIntrospector(TDovScript *Script, QObject *Object, const QString &Name, qintptr &MemberId);
// Registers the engine's own introspectors and built-in members (once).
ORVANE_SCRIPT_ENGINE_EXPORT void RegisterEngineIntrospectors();

// Binding helpers for native members.
ORVANE_SCRIPT_ENGINE_EXPORT void CheckArgCount(int Count, int Min, int Max = -1);
[[noreturn]] ORVANE_SCRIPT_ENGINE_EXPORT void RaiseScriptErrorFmt(const QString &Fmt,
                                                                  const QString &Arg);

// Published properties as script values, and assignment from script values.
ORVANE_SCRIPT_ENGINE_EXPORT TVariant GetPublishedProp(QObject *Instance, const QString &Name);
ORVANE_SCRIPT_ENGINE_EXPORT void SetPublishedProp(QObject *Instance, const QString &Name,
                                                  const TVariant &Value);
