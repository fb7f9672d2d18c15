/*
 * Keeps an ordered list of script methods in one component, saves and loads them, and lets running
 * scripts call them by name. A call enters through the introspector, which turns the name into a
 * position in the unit's list, checks the argument count against the compiled code and executes
 * the method with the unit as its instance. Streams and component properties share one pair of
 * list routines, so a change to what is written needs the same change to what is read.
 */
#include "script/engine/unit.h"

#include "rtl/streams/fileio.h"
#include "rtl/streams/filer.h"
#include "rtl/text/sysutils.h"
#include "script/engine/introspector.h"
#include "script/engine/script.h"
#include "script/engine/scriptcode.h"
#include "script/engine/scripterrors.h"

#include <QFile>

namespace {

// The unit that Instance is: most often exactly a TDovUnit, known without a
// cast through the class hierarchy.
TDovUnit *AsUnit(QObject *Instance)
{
    // The comparison holds only for the exact class; descendants and null go on to qobject_cast,
    // which returns null for null.
    if (Instance && Instance->metaObject() == &TDovUnit::staticMetaObject)
        return static_cast<TDovUnit *>(Instance);
    return qobject_cast<TDovUnit *>(Instance);
}

// The script methods of a unit, by header name.
class TDovUnitIntrospector : public TDovIntrospector
{
public:
    using TDovIntrospector::TDovIntrospector;

    bool FindMember(TDovScript *, QObject *Instance, qintptr &MemberId,
                    const QString &Name) override
    {
        auto *unit = AsUnit(Instance);
        // A member id is the list index plus one, leaving 0 for "not found": index 0 gives 1, and
        // -1 gives 0.
        MemberId = unit ? unit->IndexOfMethod(Name) + 1 : 0;
        return MemberId != 0;
    }

    bool InvokeMember(TDovScript *Script, quint8 CallKind, int ArgCount, qintptr &MemberId,
                      const QString &Name, QObject *Instance) override
    {
        auto *unit = AsUnit(Instance);
        if (!unit || !Resolve(Script, unit, MemberId, Name))
            return false;
        switch (CallKind) {
        case ckCall: {
            TVariant value;
            // Resolve has already succeeded, so the lookup inside FindScriptMethod normally just
            // confirms the id.
            Script->Execute(FindScriptMethod(Script, unit, ArgCount, MemberId, Name), unit, value);
            return true;
        }
        case ckIndexedRead:
        case ckIndexedAssign:
            return InvokeIndexed(Script, CallKind, ArgCount, MemberId, Name, Instance);
        default:
            RaiseCannotInvoke(Name);
        }
    }

    TDovScriptCode *FindScriptMethod(TDovScript *Script, QObject *Instance, int ArgCount,
                                     qintptr &MemberId, const QString &Name) override
    {
        auto *unit = AsUnit(Instance);
        if (!unit || !Resolve(Script, unit, MemberId, Name))
            return nullptr;
        TDovScriptCode *method = unit->GetMethod(int(MemberId - 1));
        CheckParameters(method, ArgCount);
        return method;
    }

private:
    // Whether the unit has the method: the cached member id when it still
    // names it, else found again.
    bool Resolve(TDovScript *Script, TDovUnit *Unit, qintptr &MemberId, const QString &Name)
    {
        // The id may predate a change to the list, so range comes first: id 3 with two methods
        // fails here before GetMethod(2) is reached.
        if (MemberId >= 1 && MemberId <= Unit->GetMethodCount() &&
            SameMemberName(Unit->GetMethod(int(MemberId - 1))->GetScriptName(), Name))
            return true;
        return FindMember(Script, Unit, MemberId, Name);
    }

    // The caller's arguments become the method's parameters: their counts
    // must agree, or the method would take the caller's own slots.
    static void CheckParameters(TDovScriptCode *Method, int ArgCount)
    {
        // PCode is inspected only after compiling, since the parameter count is taken from the
        // operand of a leading opBegin. Code that is empty or starts otherwise accepts any count.
        if (!Method->GetCompiled())
            Method->Compile();
        if (Method->PCode.empty() || Method->PCode.front().OpCode != opBegin)
            return;
        CheckArgCount(ArgCount, Method->PCode.front().Operand.Int);
    }
};

// The initializer runs the registration once, during static initialization; the bool exists only
// to trigger it.
const bool UnitIntrospectorRegistered = [] {
    RegisterIntrospector(new TDovUnitIntrospector(&TDovUnit::staticMetaObject));
    return true;
}();

} // namespace

TDovUnit::TDovUnit(TComponent *AOwner) : TComponent(AOwner)
{
    Q_UNUSED(UnitIntrospectorRegistered);
}

TDovUnit::~TDovUnit() = default;

void TDovUnit::SetUnitName(const QString &Value)
{
    if (FUnitName != Value)
        FUnitName = Value;
}

// The unit owns the new method; the returned pointer lasts until the list is cleared, as
// ReadMethods does. Names are not checked for duplicates.
TDovScriptCode *TDovUnit::AddMethod(const QString &Name)
{
    auto code = std::make_unique<TDovScriptCode>();
    code->SetScriptName(Name);
    code->SetLanguage(FLanguage);
    code->SetCode(code->GetStubText());
    FMethods.push_back(std::move(code));
    return FMethods.back().get();
}

// Compiles each method before comparing its name, ignoring case, and stops at the first match. One
// that raises Exception while compiling is skipped, so it cannot be found but does not block the
// others.
int TDovUnit::IndexOfMethod(const QString &Name)
{
    for (int i = 0; i < GetMethodCount(); ++i) {
        TDovScriptCode *method = GetMethod(i);
        try {
            method->Compile();
        } catch (const Exception &) {
            continue;
        }
        if (method->GetScriptName().compare(Name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void TDovUnit::LoadFromFile(const QString &FileName)
{
    QFile file(FileName);
    OpenFileForReading(file);
    LoadFromStream(&file);
}

void TDovUnit::LoadFromStream(QIODevice *Stream)
{
    TReader reader(Stream);
    // Steps past the format number that SaveToStream writes first.
    reader.ReadInteger();
    SetUnitName(reader.ReadString());
    SetLanguage(reader.ReadString());
    ReadMethods(&reader);
}

void TDovUnit::ReadMethods(TReader *Reader)
{
    // Loading replaces the list instead of adding to it. If a later read raises, the methods read
    // so far remain.
    FMethods.clear();
    Reader->ReadListBegin();
    while (!Reader->EndOfList()) {
        const QString name = Reader->ReadString();
        TDovScriptCode *method = AddMethod(name);
        // Overwrites the unit's language and the stub text that AddMethod has just filled in.
        method->SetLanguage(Reader->ReadString());
        method->SetCode(Reader->ReadString());
    }
    Reader->ReadListEnd();
}

void TDovUnit::WriteMethods(TWriter *Writer)
{
    // No count is stored; the end mark stops the loop in ReadMethods.
    Writer->WriteListBegin();
    for (const auto &method : FMethods) {
        Writer->WriteString(method->GetScriptName());
        Writer->WriteString(method->GetLanguage());
        Writer->WriteString(method->GetCode());
    }
    Writer->WriteListEnd();
}

void TDovUnit::SaveToStream(QIODevice *Stream)
{
    TWriter writer(Stream);
    writer.WriteInteger(FileFormat);
    writer.WriteString(FUnitName);
    writer.WriteString(FLanguage);
    WriteMethods(&writer);
    // Hands buffered data to the stream before the caller goes on to use it.
    writer.FlushBuffer();
}

void TDovUnit::SaveToFile(const QString &FileName)
{
    SaveFileWhole(FileName, [this](QIODevice *Stream) { SaveToStream(Stream); });
}

void TDovUnit::DefineProperties(TFiler *Filer)
{
    TComponent::DefineProperties(Filer);
    // The last argument is false for an empty list, so a unit without methods stores no such
    // property.
    Filer->DefineProperty(
        QStringLiteral("Methods"), [this](TReader *Reader) { ReadMethods(Reader); },
        [this](TWriter *Writer) { WriteMethods(Writer); }, !FMethods.empty());
}
