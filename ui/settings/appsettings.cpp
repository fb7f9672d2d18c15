/*
 * Moves an object's properties as text between the object and one section of a profile's ini file.
 * Loading and saving both settle the profile first and then list the properties through type
 * information, so neither names a property itself. The profile is kept in FProfile for later
 * calls.
 */
#include "ui/settings/appsettings.h"

#include "ui/settings/appprofile.h"
#include "ui/settings/inifile.h"

#include "rtl/objects/stringlist.h"
#include "rtl/objects/typinfo.h"

namespace {

// The kinds a settings object keeps: numbers, characters, enumerations,
// sets, texts and variants.
bool IsSimpleKind(TTypeKind Kind)
{
    switch (Kind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkChar:
    case TTypeKind::tkEnumeration:
    case TTypeKind::tkFloat:
    case TTypeKind::tkString:
    case TTypeKind::tkSet:
    case TTypeKind::tkWChar:
    case TTypeKind::tkLString:
    case TTypeKind::tkWString:
    case TTypeKind::tkVariant:
    case TTypeKind::tkInt64:
        return true;
    default:
        return false;
    }
}

// The stored properties of simple kinds, in declaration order.
QList<const TPropInfo *> SettingsProps(const QObject *Instance)
{
    // One filter serves both directions, so a property that is read-only or not stored is skipped
    // on loading even if the section has a key for it.
    QList<const TPropInfo *> result;
    for (const TPropInfo *info : GetPropList(Instance->metaObject()))
        if (info->Writable && IsSimpleKind(info->Kind) && IsStoredProp(Instance, *info))
            result.append(info);
    return result;
}

} // namespace

// Null keeps the remembered profile, so the result is null only until a first one has been given.
TDovAppProfile *TDovAppSettings::UseProfile(TDovAppProfile *Profile)
{
    if (Profile)
        FProfile = Profile;
    return FProfile;
}

void TDovAppSettings::LoadFromProfile(TDovAppProfile *Profile)
{
    TDovAppProfile *profile = UseProfile(Profile);
    const QList<const TPropInfo *> props = SettingsProps(this);
    if (!profile || props.isEmpty())
        return;
    TStringList values;
    profile->CreateIniFile()->ReadSectionValues(profile->GetMainSection(), &values);
    for (const TPropInfo *info : props) {
        // A property without a key in the section keeps its present value, so defaults set
        // beforehand survive.
        const int index = values.IndexOfName(info->Name);
        if (index >= 0)
            SetPropText(this, *info, values.ValueFromIndex(index));
    }
}

void TDovAppSettings::SaveToProfile(TDovAppProfile *Profile)
{
    TDovAppProfile *profile = UseProfile(Profile);
    const QList<const TPropInfo *> props = SettingsProps(this);
    if (!profile || props.isEmpty())
        return;
    std::unique_ptr<TCustomIniFile> store = profile->CreateIniFile();
    const QString section = profile->GetMainSection();
    for (const TPropInfo *info : props)
        store->WriteString(section, info->Name, GetPropText(this, *info));
    store->UpdateFile();
}
