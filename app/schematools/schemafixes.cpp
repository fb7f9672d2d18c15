/*
 * Turns a consistency message into a change of the schema object it names, and records how to take
 * that change back. FixSchemaMessage checks the message and its object, then picks a repair by
 * code: a rename, or a correction of letter case in a reference. Renames test candidate names with
 * NameTaken, which looks from the object's own collection outwards as far as the engine profile
 * requires. Every repair stores the old value in a TSchemaFixStep as a closure before or just
 * after the change, and Revert runs these closures backwards.
 */
#include "app/schematools/schemafixes.h"

#include "app/document/document.h"

#include "schema/engine/engineprofile.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemakinds.h"
#include "schema/model/objects/fielddefinition.h"
#include "schema/model/objects/indexdefinition.h"
#include "schema/model/objects/relationship.h"
#include "schema/model/objects/tabledefinition.h"
#include "ui/editors/editorlist.h"

#include <QPointer>

namespace {

const QString SFixNameProp = QStringLiteral("Name");

// Excluding Item by pointer lets an object keep its own name or change only its letter case. Names
// compare without case, so "orders" clashes with "Orders".
bool IsOther(const TSchemaCollectionItem *Item, const TSchemaCollectionItem *Other,
             const QString &Name)
{
    return Other != Item && Other->GetName().compare(Name, Qt::CaseInsensitive) == 0;
}

bool CollectionHas(const TSchemaItemsCollection *Items, const TSchemaCollectionItem *Item,
                   const QString &Name)
{
    for (int i = 0; i < Items->Count(); ++i)
        if (IsOther(Item, Items->GetItem(i), Name))
            return true;
    return false;
}

// Whether another object that Item's name could clash with has Name: one of
// its own collection, an index or constraint of any table for an index when
// the engine's index names are unique in the schema, and
// any object the engine keeps in the schema's one name space when Item is
// such an object.
bool NameTaken(const TSchemaCollectionItem *Item, const TDBEngineProfile *Profile,
               const QString &Name)
{
    if (const auto *items = qobject_cast<const TSchemaItemsCollection *>(Item->Collection());
        items && CollectionHas(items, Item, Name))
        return true;
    const TDatabaseSchema *schema = Item->GetSchema();
    // Without a schema there is nothing wider to search, so the item's own collection alone
    // decides.
    if (!schema)
        return false;
    // Index names are unique per table, or in the whole schema where the
    // engine says so.
    const bool index =
        qobject_cast<const TIndexDefinition *>(Item) && Profile && Profile->IndexNamesUnique();
    // True only with a non-null Profile, which is why the lambda below can use Profile without
    // testing it again.
    const bool topLevel = Profile && Profile->IsTopLevelObject(Item->GetSchemaClassName());
    const TTableDefinitions *tables = schema->GetTableDefs();
    // The index flag sits in the loop condition, so the loop ends at once for other kinds of
    // objects and for engines whose index names need not be unique in the schema.
    for (int t = 0; index && t < tables->Count(); ++t) {
        const TTableDefinition *table = tables->GetItem(t);
        if (CollectionHas(table->GetIndexDefs(), Item, Name) ||
            CollectionHas(table->GetConstraints(), Item, Name))
            return true;
    }
    if (!topLevel)
        return false;
    // A collection may hold kinds that are outside the shared name space, so each object with an
    // equal name counts only if its own class is top-level too.
    const auto clashes = [Item, Profile, &Name](const TSchemaItemsCollection *Items) {
        for (int i = 0; i < Items->Count(); ++i) {
            const TSchemaCollectionItem *other = Items->GetItem(i);
            if (IsOther(Item, other, Name) &&
                Profile->IsTopLevelObject(other->GetSchemaClassName()))
                return true;
        }
        return false;
    };
    for (const TSchemaObjectKind *kind : ComparedSchemaKinds()) {
        const TSchemaItemsCollection *collection = kind->Collection(schema);
        if (clashes(collection))
            return true;
        // Objects owned by tables are reached through their table, so they are searched when the
        // table collection itself comes up.
        if (collection == tables)
            for (int t = 0; t < tables->Count(); ++t)
                for (const TSchemaItemsCollection *owned : tables->GetItem(t)->VisitedCollections())
                    if (clashes(owned))
                        return true;
    }
    return false;
}

// Renames Item to a name made of Pattern that no other object clashes with,
// recording its old name; the windows showing it are told.
void Rename(TSchemaCollectionItem *Item, const QString &Pattern, const TDBEngineProfile *Profile,
            TSchemaFixStep &Step)
{
    // The callback tells MakeUniqueName whether a candidate is taken. Item itself never counts as
    // a clash, so an object that already bears the wanted name can keep it.
    const QString name = MakeUniqueName(
        Pattern, [Item, Profile](const QString &Name) { return NameTaken(Item, Profile, Name); });
    const QString old = Item->GetName();
    // An unchanged name adds no restore entry and sends no notification.
    if (name == old)
        return;
    Item->SetName(name);
    // The step can outlive the object. QPointer becomes null when the object is deleted, and the
    // restore then does nothing.
    Step.Add([item = QPointer<TSchemaCollectionItem>(Item), old] {
        if (!item)
            return;
        item->SetName(old);
        // A restore runs outside FixSchemaMessage, which reports the change itself after a fix, so
        // the closure has to report it here.
        dmSchema()->ObjectChanged(item);
        dmSchema()->ObjectEditors()->Notify(item, nkChanged, SFixNameProp);
    });
    dmSchema()->ObjectEditors()->Notify(Item, nkChanged, SFixNameProp);
}

// Records a text property of Item before a fix changes it.
void KeepProperty(TSchemaCollectionItem *Item, const QString &PropName, TSchemaFixStep &Step)
{
    // The old value is read when the closure is created, so this must be called before the fix
    // writes the property; afterwards it would record the corrected text.
    Step.Add([item = QPointer<TSchemaCollectionItem>(Item), PropName,
              old = Item->GetPropValue(PropName)] {
        if (!item)
            return;
        item->SetPropValue(PropName, old);
        dmSchema()->ObjectChanged(item);
    });
}

// Saves the field names by position, and must run before FixFieldNames changes them.
void KeepIndexFieldNames(TIndexDefinition *Index, TSchemaFixStep &Step)
{
    QStringList names;
    for (int i = 0; i < Index->GetIndexFields()->Count(); ++i)
        names.append(Index->GetIndexFields()->GetItem(i)->GetName());
    Step.Add([index = QPointer<TIndexDefinition>(Index), names] {
        if (!index)
            return;
        TIndexFields *fields = index->GetIndexFields();
        // Both bounds are needed because fields may have been added or removed since the fix; only
        // positions present in both lists are restored.
        for (int i = 0; i < fields->Count() && i < names.size(); ++i)
            fields->GetItem(i)->SetName(names.at(i));
        dmSchema()->ObjectChanged(index);
    });
}

} // namespace

void TSchemaFixStep::Revert()
{
    // Going backwards matters when one object was changed twice: after A to B to C, the restores
    // set B and then A. Forwards they would end at B.
    for (auto it = FRestores.rbegin(); it != FRestores.rend(); ++it)
        (*it)();
    // Clearing makes a second Revert do nothing and lets the step be filled again.
    FRestores.clear();
}

bool CanFixSchemaMessage(TDBSchemaMessageCode Code)
{
    // The range test relies on the order of the enumerators. A code inserted between these two
    // counts as fixable, and without its own case in FixSchemaMessage it is handled as a rename to
    // the default name.
    return Code == smcIndexInvalidName || Code == smcIndexDuplicateName ||
           (Code >= smcFieldDomainNameCaseMismatch && Code <= smcSequenceNameInvalidPattern);
}

QString FixedIndexName(const TIndexDefinition *Index, bool IndexNamesUnique)
{
    const QString table = Index->GetTableName();
    if (Index->GetPrimaryKey())
        return QStringLiteral("PK_") + table;
    // For table Orders with fields "CustomerID;Date" this gives "ByCustomerIDDate", or
    // "OrdersByCustomerIDDate" when index names are unique in the schema.
    const QString fields = Index->GetFields().remove(QLatin1Char(';'));
    return (IndexNamesUnique ? table : QString()) + QStringLiteral("By") + fields;
}

bool FixSchemaMessage(const TDBSchemaMessage *Message, const TDBEngineProfile *Profile,
                      TSchemaFixStep &Step)
{
    QObject *object = Message->SchemaObject();
    if (!object || !IsValidSchemaItem(object) || !CanFixSchemaMessage(Message->GetCode()))
        return false;
    // The cast is unchecked and relies on the IsValidSchemaItem test above; the cases then use
    // qobject_cast to confirm the specific class.
    auto *item = static_cast<TSchemaCollectionItem *>(object);
    switch (Message->GetCode()) {
    case smcIndexInvalidName:
    case smcIndexDuplicateName: {
        auto *index = qobject_cast<TIndexDefinition *>(item);
        if (!index)
            return false;
        // A null Profile counts as index names being unique per table, so the table name is left
        // out.
        Rename(index, FixedIndexName(index, Profile && Profile->IndexNamesUnique()), Profile, Step);
        break;
    }
    case smcFieldDomainNameCaseMismatch: {
        auto *field = qobject_cast<TFieldDefinition *>(item);
        if (!field)
            return false;
        KeepProperty(field, QStringLiteral("Domain"), Step);
        field->FixDomainName();
        break;
    }
    case smcIndexFieldNameCaseMismatch: {
        auto *index = qobject_cast<TIndexDefinition *>(item);
        if (!index)
            return false;
        KeepIndexFieldNames(index, Step);
        index->FixFieldNames();
        break;
    }
    case smcRelationshipMasterFieldNameCaseMismatch:
    case smcRelationshipDetailFieldNameCaseMismatch: {
        auto *relationship = qobject_cast<TRelationship *>(item);
        if (!relationship)
            return false;
        // The code tells which side of the relationship is wrong, and only that side's key fields
        // are recorded and corrected.
        const bool master = Message->GetCode() == smcRelationshipMasterFieldNameCaseMismatch;
        KeepProperty(relationship,
                     master ? QStringLiteral("MasterKeyFields") : QStringLiteral("DetailKeyFields"),
                     Step);
        relationship->FixKeyFieldNames(master ? rsMaster : rsDetail);
        break;
    }
    default: {
        // A name that breaks its naming pattern: the template's name.
        const QString pattern = dmSchema()->MakeDefaultName(item, false);
        // With no default name to build on, the fix gives up before anything is changed or
        // recorded.
        if (pattern.isEmpty())
            return false;
        Rename(item, pattern, Profile, Step);
        break;
    }
    }
    dmSchema()->ObjectChanged(item);
    return true;
}
