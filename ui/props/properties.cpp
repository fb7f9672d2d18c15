/*
 * Turns definition lines into TDovPropInfo objects on first use and carries values between those
 * definitions and live objects. Lookups go through ParseDefs, which fills the cache; a change of
 * the definition text drops it, so the next lookup builds new objects. Defaults live in a separate
 * list and are copied into the parsed objects by ApplyDefaults, which is why merging and loading
 * end with that call. Values go through the set's events when assigned and through published
 * properties otherwise.
 */
#include "ui/props/properties.h"

#include "ui/props/propinfo.h"
#include "ui/props/propstrings.h"
#include "ui/props/proptypes.h"

#include "rtl/objects/typinfo.h"
#include "rtl/objects/updateguard.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"

namespace {

const QString SPropertyNotFound = QStringLiteral("Property not found: %1");

} // namespace

TDovProperties::TDovProperties(TComponent *AOwner)
    : TComponent(AOwner), FPropDefs(std::make_unique<TStringList>()),
      FDefaults(std::make_unique<TStringList>())
{
    // Any edit of the text destroys the parsed objects, so a TDovPropInfo pointer must not be kept
    // across one. Defaults set on those objects are lost with them until ApplyDefaults runs again.
    FPropDefs->OnChange = [this](TStrings *) { ClearCache(); };
    FDefaults->SetSorted(true);
    FDefaults->SetDuplicates(dupIgnore);
    FDefaults->SetDelimiter(u';');
    FDefaults->SetQuoteChar(u'"');
}

TDovProperties *TDovProperties::CreateCopy(TComponent *AOwner, const TDovProperties *Source)
{
    // ObjClass, Defaults and the events start empty in the copy; ObjClass has to be set before
    // MergeDefs or LoadDefaults, which pick lines by it.
    auto *copy = new TDovProperties(AOwner);
    copy->FPropDefs->Assign(Source->FPropDefs.get());
    copy->FLoadedDefs = Source->FLoadedDefs;
    return copy;
}

TDovProperties::~TDovProperties()
{
    // Detached first, so a change notice while the members are torn down cannot call ClearCache on
    // a partly destroyed set.
    FPropDefs->OnChange = nullptr;
}

void TDovProperties::Loaded()
{
    TComponent::Loaded();
    FLoadedDefs = FPropDefs->Text();
    FRuntimeCreated = false;
}

void TDovProperties::ParseDefs() const
{
    if (FParsed)
        return;
    FParsed = std::make_unique<std::vector<std::unique_ptr<TDovPropInfo>>>();
    // Rebuilt together with the objects: their constructors report Enabled conditions through
    // AddEnabledDep, so the list is complete only after the loop.
    FEnabledDeps.clear();
    auto &parsed = *FParsed;
    auto *self = const_cast<TDovProperties *>(this);
    for (int i = 0; i < FPropDefs->Count(); ++i) {
        const QString line = FPropDefs->Get(i);
        const qsizetype eq = line.indexOf(u'=');
        // Skips lines with no "=" and lines with an empty name.
        if (eq <= 0)
            continue;
        const QString name = line.left(eq);
        QString typeName, attributes;
        SplitPropDef(line.mid(eq + 1), typeName, attributes);
        // A later line for the same name, in any letter case, replaces the earlier one and goes to
        // the end: lines A, B, A give B, A.
        std::erase_if(parsed, [&](const std::unique_ptr<TDovPropInfo> &Info) {
            return SameText(Info->GetName(), name);
        });
        // An unknown type name still gives a definition, of the base class, which accepts any
        // text.
        TDovPropInfoClass create = FindPropType(typeName);
        if (!create)
            create = &CreatePropInfo<TDovPropInfo>;
        parsed.emplace_back(create(self, name, attributes));
    }
}

void TDovProperties::AddEnabledDep(const QString &Condition) const
{
    const qsizetype eq = Condition.indexOf(u'=');
    if (eq <= 0)
        return;
    const QString name = Trim(Condition.left(eq));
    if (name.isEmpty())
        return;
    // The comparison respects letter case, which suffices because ReadAttributes passes conditions
    // in upper case; "KIND=A,B," adds "KIND;" once.
    const QStringList known = FEnabledDeps.split(u';', Qt::SkipEmptyParts);
    if (!known.contains(name))
        FEnabledDeps += name + u';';
}

QString TDovProperties::GetEnabledDeps() const
{
    ParseDefs();
    return FEnabledDeps;
}

int TDovProperties::GetCount() const
{
    ParseDefs();
    return int(FParsed->size());
}

TDovPropInfo *TDovProperties::GetProp(int Index) const
{
    ParseDefs();
    if (Index < 0 || Index >= int(FParsed->size()))
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return (*FParsed)[size_t(Index)].get();
}

int TDovProperties::IndexOfProp(const QString &Name) const
{
    ParseDefs();
    for (size_t i = 0; i < FParsed->size(); ++i)
        if (SameText((*FParsed)[i]->GetName(), Name))
            return int(i);
    return -1;
}

TDovPropInfo *TDovProperties::FindProp(const QString &Name) const
{
    const int index = IndexOfProp(Name);
    return index < 0 ? nullptr : (*FParsed)[size_t(index)].get();
}

TDovPropInfo *TDovProperties::PropByName(const QString &Name) const
{
    TDovPropInfo *info = FindProp(Name);
    if (!info)
        throw Exception(SPropertyNotFound.arg(Name));
    return info;
}

void TDovProperties::ClearCache()
{
    FParsed.reset();
}

void TDovProperties::MergeDefs(const TStrings *Lines, bool Reset)
{
    {
        const TUpdateGuard update(FPropDefs.get());
        if (Reset)
            FPropDefs->SetText(FLoadedDefs);
        ExtractClassLines(Lines, FPropDefs.get(), FObjClass);
    }
    ApplyDefaults(true);
}

void TDovProperties::ApplyDefaults(bool OnlyChanged)
{
    for (int i = 0; i < GetCount(); ++i) {
        TDovPropInfo *info = GetProp(i);
        const QString value = Trim(FDefaults->Values(info->GetName()));
        // With OnlyChanged an unlisted definition keeps its default. Without it the empty text is
        // passed on too, and clears the default unless the type refuses empty text.
        if (OnlyChanged && (value.isEmpty() || info->GetDefaultValue() == value))
            continue;
        info->SetDefaultValue(value);
    }
}

void TDovProperties::LoadDefaults(const TStrings *Lines, bool OnlyChanged)
{
    {
        const TUpdateGuard update(FDefaults.get());
        FDefaults->Clear();
        ExtractClassLines(Lines, FDefaults.get(), FObjClass);
    }
    ApplyDefaults(OnlyChanged);
}

void TDovProperties::SetDefaultsText(const QString &Text, bool OnlyChanged)
{
    FDefaults->SetDelimitedText(Text);
    ApplyDefaults(OnlyChanged);
}

QString TDovProperties::GetDefaultsText() const
{
    return FDefaults->DelimitedText();
}

QString TDovProperties::GetPropValue(QObject *Instance, const QString &PropName) const
{
    return GetPropValue(Instance, PropName, Instance ? GetPropInfo(Instance, PropName) : nullptr);
}

QString TDovProperties::GetPropValue(QObject *Instance, const QString &PropName,
                                     const TPropInfo *Info) const
{
    // An assigned handler replaces the published lookup completely and is also called for a null
    // Instance or with null Info.
    if (OnGetPropValue) {
        QString value;
        OnGetPropValue(const_cast<TDovProperties *>(this), Instance, PropName, Info, value);
        return value;
    }
    return Instance && Info ? GetPropText(Instance, *Info) : QString();
}

void TDovProperties::SetPropValue(QObject *Instance, const QString &PropName,
                                  const QString &Value) const
{
    if (OnSetPropValue) {
        OnSetPropValue(const_cast<TDovProperties *>(this), Instance, PropName, Value);
        return;
    }
    if (!Instance)
        return;
    const TPropInfo *info = GetPropInfo(Instance, PropName);
    if (info && info->Writable && info->Kind != TTypeKind::tkClass)
        SetPropText(Instance, *info, Value);
}

void TDovProperties::ApplyDefaultsTo(QObject *Instance, bool Overwrite) const
{
    if (!Instance)
        return;
    for (int i = 0; i < GetCount(); ++i) {
        const TDovPropInfo *info = GetProp(i);
        const QString value = info->GetDefaultValue();
        if (value.isEmpty())
            continue;
        try {
            // Judged on the shown text, so "0" counts as a value and stays. The read is inside the
            // try as well, so a failure there skips just this definition.
            if (!Overwrite && !info->GetValue(Instance).isEmpty())
                continue;
            info->SetValue(Instance, value);
        } catch (const Exception &) {
            // A default the object refuses is left out; the others still apply.
        }
    }
}

QString TDovProperties::GetDisplayName() const
{
    return FDisplayName.isEmpty() ? FObjClass : FDisplayName;
}

TStrings *TDovProperties::GetPropDefs() const
{
    return FPropDefs.get();
}

void TDovProperties::SetPropDefs(TStrings *Value)
{
    // Copies the lines into the existing list, which keeps its OnChange handler.
    FPropDefs->Assign(Value);
}
