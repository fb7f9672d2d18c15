/*
 * Finds schema objects whose property values match a wildcard text and replaces text in the
 * objects found. SearchSchema walks the schema once and adds a TSearchResult to the caller's
 * collection for each match. ReplaceInResults later walks that collection, so the hits and their
 * Selected flags are what passes from one to the other. The replace reads and matches each value
 * again instead of relying on what the search saw.
 */
#include "app/schematools/schemasearch.h"

#include "app/common/objectkinds.h"
#include "rtl/objects/updateguard.h"
#include "rtl/text/sysutils.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/databaseupdate.h"
#include "schema/model/core/schemaitem.h"
#include "ui/props/properties.h"
#include "ui/props/propinfo.h"
#include "ui/props/propslist.h"

#include <vector>

namespace {

// The name a hit shows for its object.
QString HitObjectName(const TSchemaCollectionItem *Item)
{
    if (!Item->GetName().isEmpty())
        return Item->GetFullName();
    if (const auto *update = qobject_cast<const TDatabaseUpdate *>(Item))
        return update->GetDisplayLabel();
    // An unnamed object that is not an update gets this marker, so that its row in the hit list
    // can be told from a named one.
    return Item->GetFullName() + QStringLiteral("{empty}");
}

// Whether the shown value of Def for Item matches the search text.
bool Matches(TSchemaCollectionItem *Item, const TDovPropInfo *Def, const TSchemaSearch &Search)
{
    // Without a replacement an empty value matches no pattern.
    QString value = Def->GetValue(Item);
    // The matcher works on a local copy, so nothing it does to the text reaches the object.
    return !value.isEmpty() && MatchWildcardText(value, Search.FindText, QString(), Search.Options);
}

} // namespace

TSearchResult::TSearchResult(TCollection *Collection) : TCollectionItem(Collection) {}

TSchemaCollectionItem *TSearchResult::Object() const
{
    // FObject is a plain pointer that may outlive its object, so it is checked on each call before
    // it is handed out.
    return IsValidSchemaItem(FObject) ? FObject : nullptr;
}

void TSearchResult::SetObject(TSchemaCollectionItem *Item, const QString &PropName)
{
    FObject = Item;
    // Type and name are kept as text, so a hit can still be listed after its object is gone; they
    // do not follow a later rename.
    FObjectType = Item->GetSchemaClassName();
    FObjectName = HitObjectName(Item);
    FPropName = PropName;
}

void SearchSchema(TDatabaseSchema *Schema, const TDovPropsList *Sets, const TSchemaSearch &Search,
                  TCollection *Results)
{
    const TUpdateGuard update(Results);
    Results->Clear();
    // Results is cleared before this test, so a search without a set ends with an empty list, not
    // with old hits. The set is needed even for AnyObject, because its class reference selects the
    // objects to visit.
    if (!Search.Set)
        return;
    // Neighbouring objects of one class share a lookup: FindByClass runs again only when the class
    // changes. A class without a set is remembered as null, and its objects are skipped.
    const QMetaObject *lastClass = nullptr;
    TDovProperties *classSet = nullptr;
    // The definitions of the set last searched, taken from it once.
    const TDovProperties *defsSet = nullptr;
    std::vector<const TDovPropInfo *> defs;
    auto addHit = [Results](TSchemaCollectionItem *Item, const TDovPropInfo *Def) {
        static_cast<TSearchResult *>(Results->Add())->SetObject(Item, Def->GetName());
    };
    Schema->ForEachItem(Search.Set->GetClassRef(), false, nullptr,
                        [&](TDatabaseSchema *, TSchemaCollectionItem *Item, void *, bool &) {
                            TDovProperties *set = Search.Set;
                            if (Search.AnyObject) {
                                if (Item->metaObject() != lastClass) {
                                    lastClass = Item->metaObject();
                                    classSet = Sets->FindByClass(lastClass);
                                }
                                set = classSet;
                                if (!set)
                                    return;
                            } else if (!SameText(GetObjectKindName(Item), set->GetObjClass())) {
                                // The class reference alone does not settle the kind, so the kind
                                // name must match the set's as well.
                                return;
                            }
                            // A chosen property gives at most one hit per object. Without one, an
                            // object whose text matches in two properties gives two hits.
                            if (Search.Prop) {
                                if (Matches(Item, Search.Prop, Search))
                                    addHit(Item, Search.Prop);
                                return;
                            }
                            if (set != defsSet) {
                                defsSet = set;
                                defs.clear();
                                for (int i = 0; i < set->GetCount(); ++i)
                                    defs.push_back(set->GetProp(i));
                            }
                            for (const TDovPropInfo *def : defs)
                                if (Matches(Item, def, Search))
                                    addHit(Item, def);
                        });
}

int ReplaceInResults(TCollection *Results, const TDovPropInfo *Def, const QString &Pattern,
                     const QString &Replacement, TWildcardOptions Options,
                     const std::function<void(TSchemaCollectionItem *Item)> &Written)
{
    // Options is passed by value, so forcing Replace here leaves the caller's options as they
    // were.
    Options.Replace = true;
    int written = 0;
    for (int i = 0; i < Results->Count(); ++i) {
        const auto *hit = static_cast<const TSearchResult *>(Results->Items(i));
        TSchemaCollectionItem *item = hit->GetSelected() ? hit->Object() : nullptr;
        if (!item)
            continue;
        // Def decides which value is changed, not the property name recorded in the hit.
        QString value = Def->GetValue(item);
        // On a match the matcher leaves the replaced text in value, ready to be written. Without a
        // match the object is neither written nor counted.
        if (!MatchWildcardText(value, Pattern, Replacement, Options))
            continue;
        Def->SetValue(item, value);
        // A hit counts only after SetValue has returned. Written may be an empty function.
        ++written;
        if (Written)
            Written(item);
    }
    return written;
}
