// The property definition sets and naming templates of the document module.
#include "app/document/document.h"

#include "app/common/appimages.h"
#include "app/common/categories.h"
#include "app/common/namingtemplates.h"
#include "app/common/objectkinds.h"
#include "app/common/propertysets.h"
#include "app/document/schemaactions.h"
#include "app/options/options.h"

#include "rtl/objects/component.h"
#include "rtl/objects/scopeexit.h"
#include "rtl/objects/stringlist.h"
#include "rtl/objects/typinfo.h"
#include "rtl/text/asciicase.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"
#include "ui/editors/editorlist.h"
#include "ui/props/properties.h"
#include "ui/props/propslist.h"

namespace {

// The generic SQL name of an object's data type, for objects that have one.
QString GenericSQLTypeName(QObject *Instance)
{
    // Fields and domains carry a data type; any other object, null included, ends up as UNKNOWN.
    if (const auto *field = qobject_cast<TFieldDefinition *>(Instance))
        return FieldDataTypeSQLName(field->GetDataType());
    if (const auto *domain = qobject_cast<TDomain *>(Instance))
        return FieldDataTypeSQLName(domain->GetDataType());
    return QStringLiteral("UNKNOWN");
}

// Whether Name is Special letter case aside, as QString::compare without
// case tells; names in ASCII, as nearly all are, answer without folding.
bool IsPropName(const QString &Name, QLatin1StringView Special)
{
    // Case folding here works unit by unit, so names of different length cannot match and most
    // calls end at this test.
    if (Name.size() != Special.size())
        return false;
    for (qsizetype i = 0; i < Name.size(); ++i) {
        const char16_t c = Name[i].unicode();
        // AsciiLower does not cover such characters, yet some fold to ASCII letters, as the long s
        // (U+017F) does to s. The full comparison decides for the whole name.
        if (c >= 0x80)
            return Name.compare(Special, Qt::CaseInsensitive) == 0;
        if (AsciiLower(c) != AsciiLower(char16_t(Special[i].unicode())))
            return false;
    }
    return true;
}

} // namespace

// Sets up the parts in order of dependence: the property components come before the sets that list
// them, and the images before the actions that use them. FSchema and FObjectEditors must already
// exist.
void TdmSchema::InitObjectCommands()
{
    FPropsOwner = std::make_unique<TComponent>();
    CreatePropertySets(FPropsOwner.get());
    for (int i = 0; i < FPropsOwner->ComponentCount(); ++i)
        BindPropValueEvents(static_cast<TDovProperties *>(FPropsOwner->Components(i)));
    // Created after the loop, so the naming templates do not get the value handlers of the object
    // property sets.
    FNamingProps = CreateNamingProps(FPropsOwner.get());
    FPropertySets = std::make_unique<TDovPropsList>();
    FObjectEditors->OnApply = [this](QObject *Obj) {
        // Applied once, the new object is the user's like any other.
        if (FNewObject && EditedSchemaObject(Obj) == FNewObject)
            FNewObject = nullptr;
        ObjectChanged(Obj);
    };
    BuildPropertySets();
    ApplyNameTemplates();
    FImages = CreateAppImages(this);
    FSchemaIcons = CreateSchemaIcons(this);
    FActions = new TSchemaActions(this, FImages);
    CreateEditActions();
}

// Null when there is no component of that name or it is not a property set.
TDovProperties *TdmSchema::FindPropsComponent(const QString &Name) const
{
    return qobject_cast<TDovProperties *>(FPropsOwner->FindComponent(Name));
}

TDovProperties *TdmSchema::ObjectPropertySet(QObject *Object) const
{
    TDovProperties *props = FPropertySets->FindByObjClass(GetObjectKindName(Object));
    // A relationship end may have no set listed for its kind; its set is then fetched by component
    // name.
    if (!props && qobject_cast<TRelation *>(Object))
        props = FindPropsComponent(QStringLiteral("RelationProps"));
    return props;
}

// Routes reading and writing of property values through this module. The handlers hold this, so
// the module has to outlive their use; the sets belong to its FPropsOwner.
void TdmSchema::BindPropValueEvents(TDovProperties *Props)
{
    Props->OnGetPropValue = [this](TDovProperties *Sender, QObject *Instance,
                                   const QString &PropName, const TPropInfo *Info, QString &Value) {
        GetPropValue(Sender, Instance, PropName, Info, Value);
    };
    Props->OnSetPropValue = [this](TDovProperties *Sender, QObject *Instance,
                                   const QString &PropName, const QString &Value) {
        SetPropValue(Sender, Instance, PropName, Value);
    };
}

// Rebuilds the list for the current target engine: runtime-created sets of an earlier build go,
// the fixed ones are listed again, and each custom object class of the profile gets a set. It can
// be called repeatedly. Without a profile just the fixed sets remain.
void TdmSchema::BuildPropertySets()
{
    // Runs downwards because deleting a component takes it out of its owner and shifts those
    // behind it.
    for (int i = FPropsOwner->ComponentCount() - 1; i >= 0; --i) {
        auto *props = qobject_cast<TDovProperties *>(FPropsOwner->Components(i));
        if (props && props->GetRuntimeCreated())
            delete props;
    }
    FPropertySets->Clear();
    FindPropsComponent(QStringLiteral("DovSchemaItem"))
        ->SetClassRef(&TSchemaCollectionItem::staticMetaObject);
    for (const TPropertySetRow &row : ListedPropertySets()) {
        FPropertySets->AddProps(row.DisplayName, FindPropsComponent(row.Component), row.Class);
    }
    const TEngineProfilePtr profile = FindEngineProfile(FSchema->GetTargetDB());
    if (!profile)
        return;
    const TDovProperties *customTemplate = FindPropsComponent(SCustomObjectSet);
    for (const QString &className : profile->CustomObjects()) {
        if (className.trimmed().isEmpty())
            continue;
        // Each class needs its own copy, since the class name is stored in it. The copy did not
        // exist when InitObjectCommands bound the handlers, so it is bound here.
        TDovProperties *props = TDovProperties::CreateCopy(FPropsOwner.get(), customTemplate);
        props->SetObjClass(className.trimmed());
        BindPropValueEvents(props);
        FPropertySets->AddProps(className.trimmed(), props, &TCustomObject::staticMetaObject);
    }
}

void TdmSchema::UpdateCustomProps()
{
    // Reports the change once the sets are rebuilt and merged, and also if one of these steps
    // throws.
    const TScopeExit changed([this] { DoChange(FPropsOwner.get()); });
    BuildPropertySets();
    TStringList lines;
    // The schema's own definitions come first in the list, followed by those of the engine profile
    // if there is one.
    lines.AddStrings(FSchema->GetCustomProps());
    if (const TEngineProfilePtr profile = FindEngineProfile(FSchema->GetTargetDB()))
        lines.AddStrings(profile->GetPropDefs());
    FPropertySets->MergeDefs(&lines);
}

void TdmSchema::LoadNameTemplates(const QString &Text)
{
    MergeNameTemplates(FNamingProps, Text);
}

void TdmSchema::ApplyNameTemplates()
{
    // A template of the previous document must not name objects of this one.
    ResetNameTemplates(FNamingProps);
    // The user's templates are merged first and the document's after them.
    LoadNameTemplates(AppOptions()->FNameTemplates);
    LoadNameTemplates(FSchema->GetNameTemplates());
}

// The sets are rebuilt before the defaults are loaded, because BuildPropertySets clears the list
// that receives them. A new document takes its defaults from the options, an existing one from its
// schema.
void TdmSchema::ResetDocumentProps(bool NewDocument)
{
    FActions->UpdateFunctionAction();
    UpdateCustomProps();
    if (NewDocument)
        FPropertySets->SetDefaultsText(AppOptions()->FDefaultValues);
    else
        FPropertySets->LoadDefaults(FSchema->GetDefaultValues());
    ApplyNameTemplates();
}

// Schema items answer for themselves, and other objects are read through their property info,
// giving an empty text without it. A type in braces is not a type of the engine: an empty
// SqlFieldType shows the generic name, such as {UNKNOWN} for an object that is neither field nor
// domain, and an unknown type shows its own name.
void TdmSchema::GetPropValue(TDovProperties *, QObject *Instance, const QString &PropName,
                             const TPropInfo *Info, QString &Value)
{
    auto *item = qobject_cast<TSchemaCollectionItem *>(Instance);
    if (!item) {
        Value = Instance && Info ? GetPropText(Instance, *Info) : QString();
        return;
    }
    Value = item->GetPropValue(PropName, Info);
    if (IsPropName(PropName, QLatin1StringView("SqlFieldTypeSize"))) {
        if (const auto *field = qobject_cast<TFieldDefinition *>(item))
            Value = field->GetDisplayFieldTypeSize();
    } else if (IsPropName(PropName, QLatin1StringView("SqlFieldType"))) {
        if (Value.isEmpty())
            Value = u'{' + GenericSQLTypeName(item) + u'}';
        else if (IsUnknownSQLType(Value))
            Value = u'{' + Value + u'}';
    }
}

// Without a profile the answer is false, so the type is shown without braces. While a
// TValueReading exists, the profile is looked up once and each answer is kept; the cached answers
// hold for that one profile, so the target engine must not change during a reading.
bool TdmSchema::IsUnknownSQLType(const QString &SQLType)
{
    const auto lookUp = [&SQLType](const TEngineProfilePtr &Profile) {
        return Profile &&
               Profile->SQLTypeToFieldType(SQLType) == FieldDataTypeName(DbTypes::ftUnknown);
    };
    if (FValueReadings == 0)
        return lookUp(FindEngineProfile(FSchema->GetTargetDB()));
    const auto known = FUnknownSQLTypes.constFind(SQLType);
    if (known != FUnknownSQLTypes.cend())
        return *known;
    const bool unknown = lookUp(FReadingProfile);
    FUnknownSQLTypes.insert(SQLType, unknown);
    return unknown;
}

// Put one on the stack around a run of property reads. Readings may be nested: the counter makes
// the outermost one fetch the profile, and its destructor drop the profile and the cached answers.
TdmSchema::TValueReading::TValueReading(TdmSchema *Module) : FModule(Module)
{
    if (FModule->FValueReadings++ == 0)
        FModule->FReadingProfile = FindEngineProfile(FModule->FSchema->GetTargetDB());
}

TdmSchema::TValueReading::~TValueReading()
{
    if (--FModule->FValueReadings == 0) {
        FModule->FReadingProfile.reset();
        FModule->FUnknownSQLTypes.clear();
    }
}

void TdmSchema::SetPropValue(TDovProperties *, QObject *Instance, const QString &PropName,
                             const QString &Value)
{
    if (auto *item = qobject_cast<TSchemaCollectionItem *>(Instance)) {
        item->SetPropValue(PropName, Value);
        // A character set or collation typed in reads as the catalog and a
        // script give it: none where it is the default.
        if (const TEngineProfilePtr profile = FindEngineProfile(FSchema->GetTargetDB()))
            profile->DropDefaultCharacterSet(item, PropName);
        return;
    }
    // A null instance, an unknown or read-only property and one of class type are passed over
    // without an error.
    const TPropInfo *info = Instance ? GetPropInfo(Instance, PropName) : nullptr;
    if (info && info->Writable && info->Kind != TTypeKind::tkClass)
        SetPropText(Instance, *info, Value);
}

// The list is emptied first, so a property without a fixed choice ends with no entries. For
// SqlFieldType a missing profile throws.
void TdmSchema::FillPropPickList(const QString &PropName, TStrings *PickList)
{
    PickList->Clear();
    if (PropName.compare(QLatin1String("SqlFieldType"), Qt::CaseInsensitive) == 0) {
        RequireProfile()->GetSQLFieldTypes(PickList, true);
    } else if (PropName.compare(QLatin1String("Domain"), Qt::CaseInsensitive) == 0) {
        CollectionToStrings(FSchema->GetDomains(), PickList, QStringLiteral("Name"), false);
    } else if (PropName.compare(QLatin1String("Enumeration"), Qt::CaseInsensitive) == 0) {
        CollectionToStrings(FSchema->GetEnumerations(), PickList, QStringLiteral("Name"), false);
    } else if (PropName.compare(QLatin1String("Category"), Qt::CaseInsensitive) == 0) {
        CategoryList()->GetNames(PickList);
    }
}

// Packs three options into bits: 1 for categories, 2 for separate triggers and 4 for alphabetical
// order. Categories with alphabetical order give 5.
int TdmSchema::GetTreeOptions() const
{
    const TDesignerOptions *options = AppOptions();
    return (options->FShowTablesByCategory ? 1 : 0) | (options->FShowSeparateTriggers ? 2 : 0) |
           (options->FShowAlphaSort ? 4 : 0);
}

// For callers that cannot go on without a profile: the result is never null, as a missing one
// throws with the name of the target engine.
TEngineProfilePtr TdmSchema::RequireProfile() const
{
    TEngineProfilePtr profile = FindEngineProfile(FSchema->GetTargetDB());
    if (!profile)
        throw Exception(SProfileNotFound.arg(FSchema->GetTargetDB()));
    return profile;
}
