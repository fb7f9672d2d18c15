// The character sets and collations of character columns and domains that
// read as none: a set that is the database's default (DefaultCharacterSet)
// or that stands for no set at all (NoCharacterSets), a collation that is
// its set's default (named as the set) and a column's collation that is its
// domain's. The catalog gives none of them, so a script read in and a value
// set in the designer drop them alike.
#include "schema/engine/engineprofile.h"

#include "rtl/text/sysutils.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/domain.h"
#include "schema/model/objects/fielddefinition.h"

namespace {

const QString SCharacterSetProp = QStringLiteral("CharacterSet");
const QString SCollationProp = QStringLiteral("Collation");

// The profile's settings of character sets.
class TCharacterSetDefaults
{
public:
    // Default, when not empty, is the database's default set in place of
    // the profile's.
    explicit TCharacterSetDefaults(const TDBEngineProfile &Profile,
                                   const QString &Default = QString())
        : FDefault(Default.isEmpty()
                       ? Profile.EngineValue(QStringLiteral("DefaultCharacterSet")).trimmed()
                       : Default),
          FNone(Profile.EngineList(QStringLiteral("NoCharacterSets")))
    {}

    bool Any() const { return !FDefault.isEmpty() || !FNone.isEmpty(); }

    // A collation that is the default one reads as the value that stands
    // for it: none, or for a column of a domain that names a collation the
    // domain's. The default of a set is the collation named as the set; no
    // set stands for the database's default or for none, and the defaults
    // of both are then the default.
    void DropCollation(TSchemaCollectionItem *Item) const
    {
        const QString collation = Item->PropsValue(SCollationProp);
        if (collation.isEmpty())
            return;
        const TSchemaCollectionItem *owner = Item;
        if (const auto *field = qobject_cast<const TFieldDefinition *>(Item);
            field && !field->GetDomain().isEmpty()) {
            owner = field->FindDomain();
            if (!owner)
                return;
            if (const QString own = owner->PropsValue(SCollationProp); !own.isEmpty()) {
                if (SameText(collation, own))
                    Item->GetProps()->SetValue(SCollationProp, own);
                return;
            }
        }
        const QString set = owner->PropsValue(SCharacterSetProp);
        if (set.isEmpty() ? ReadsAsNone(collation) : SameText(collation, set))
            Item->GetProps()->SetValue(SCollationProp, QString());
    }

    void DropSet(TSchemaCollectionItem *Item) const
    {
        const QString set = Item->PropsValue(SCharacterSetProp);
        if (!set.isEmpty() && ReadsAsNone(set))
            Item->GetProps()->SetValue(SCharacterSetProp, QString());
    }

    // A value of the item's CharacterSet or Collation (PropName) as the
    // catalog gives it: none when it reads as none beside the item's set.
    QString AsRead(const TSchemaCollectionItem *Item, const QString &PropName,
                   const QString &Value) const
    {
        if (SameText(PropName, SCharacterSetProp))
            return ReadsAsNone(Value) ? QString() : Value;
        const QString set =
            Item ? AsRead(Item, SCharacterSetProp, Item->PropsValue(SCharacterSetProp)) : QString();
        return (set.isEmpty() ? ReadsAsNone(Value) : SameText(Value, set)) ? QString() : Value;
    }

private:
    // Whether the name is the default set's or one of the sets for none.
    bool ReadsAsNone(const QString &Name) const
    {
        return SameText(Name, FDefault) || FNone.contains(Name, Qt::CaseInsensitive);
    }

    QString FDefault;
    QStringList FNone;
};

bool HasCharacterSetValues(const TSchemaCollectionItem *Item)
{
    return qobject_cast<const TFieldDefinition *>(Item) || qobject_cast<const TDomain *>(Item);
}

} // namespace

bool IsCharacterSetProp(const QString &PropName)
{
    return SameText(PropName, SCharacterSetProp) || SameText(PropName, SCollationProp);
}

void TDBEngineProfile::DropDefaultCharacterSets(TDatabaseSchema *Schema,
                                                const QString &DatabaseDefault) const
{
    const TCharacterSetDefaults defaults(*this, DatabaseDefault.trimmed());
    if (!defaults.Any())
        return;
    const auto each = [Schema](const QMetaObject *Class, const auto &Proc) {
        Schema->ForEachItem(
            Class, true, nullptr,
            [&](TDatabaseSchema *, TSchemaCollectionItem *Item, void *, bool &) { Proc(Item); });
    };
    // The domains keep their sets until every column has been looked at,
    // whose collations are compared with their domains' sets.
    each(&TDomain::staticMetaObject,
         [&](TSchemaCollectionItem *Item) { defaults.DropCollation(Item); });
    each(&TFieldDefinition::staticMetaObject, [&](TSchemaCollectionItem *Item) {
        defaults.DropCollation(Item);
        defaults.DropSet(Item);
    });
    each(&TDomain::staticMetaObject, [&](TSchemaCollectionItem *Item) { defaults.DropSet(Item); });
}

void TDBEngineProfile::DropDefaultCharacterSet(TSchemaCollectionItem *Item,
                                               const QString &PropName) const
{
    if (!Item || !HasCharacterSetValues(Item) || !IsCharacterSetProp(PropName))
        return;
    const TCharacterSetDefaults defaults(*this);
    defaults.DropCollation(Item);
    defaults.DropSet(Item);
}

bool TDBEngineProfile::SameCharacterSetValue(const TSchemaCollectionItem *ItemA, const QString &A,
                                             const TSchemaCollectionItem *ItemB, const QString &B,
                                             const QString &PropName) const
{
    const TCharacterSetDefaults defaults(*this);
    return SameText(defaults.AsRead(ItemA, PropName, A), defaults.AsRead(ItemB, PropName, B));
}
