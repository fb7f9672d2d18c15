// What a switch of a schema's target engine leaves behind of the engine it
// leaves: the properties of the other engines' own.
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"

#include "rtl/objects/stringlist.h"
#include "rtl/text/sysutils.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaitem.h"

#include <QList>

#include <algorithm>

// Compares names only and never looks at a property's value. A property goes when the target's
// profile has no definition of it for the item's kind and at least one other engine's profile has;
// one that no profile defines stays, as nothing shows which engine it came from.
void DropOtherEngineProps(TDatabaseSchema *Schema, const TDBEngineProfile &Target)
{
    TStringList names;
    GetEngineProfileNames(&names, false);
    QList<const TDBEngineProfile *> others;
    // A profile whose engine name equals the target's but for case counts as the target, so its
    // properties are not taken for foreign ones. Objects that are no engine profile are passed
    // over.
    for (int i = 0; i < names.Count(); ++i)
        if (const auto *profile = qobject_cast<const TDBEngineProfile *>(names.Objects(i));
            profile && profile != &Target &&
            !SameText(profile->GetEngineName(), Target.GetEngineName()))
            others.append(profile);
    Schema->ForEachItem(&TSchemaCollectionItem::staticMetaObject, false, nullptr,
                        [&](TDatabaseSchema *, TSchemaCollectionItem *Item, void *, bool &) {
                            if (!Item->IsPropsStored())
                                return;
                            TStrings *props = Item->GetProps();
                            const QString kind = PropDefinitionKind(Item);
                            // Runs from the end because Delete moves the later entries down by
                            // one; counting upwards would pass over the entry after each deleted
                            // one.
                            for (int i = props->Count() - 1; i >= 0; --i) {
                                const QString name = props->Names(i);
                                const auto defines = [&](const TDBEngineProfile *Profile) {
                                    return !Profile->GetPropertyDef(kind, name).isEmpty();
                                };
                                // Entries without a name are kept, since no profile can be asked
                                // about them.
                                if (!name.isEmpty() && !defines(&Target) &&
                                    std::any_of(others.cbegin(), others.cend(), defines))
                                    props->Delete(i);
                            }
                        });
}
