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
    explicit TCharacterSetDefaults(const TDBEngineProfile &Profile)
        : FDefault(Profile.EngineValue(QStringLiteral("DefaultCharacterSet")).trimmed()),
          FNone(Profile.EngineList(QStringLiteral("NoCharacterSets")))
    {}

    bool Any() const { return !FDefault.isEmpty() || !FNone.isEmpty(); }

    // The set of a column or domain: its own, else the database's default.
    QString SetOf(const TSchemaCollectionItem *Item) const
    {
        const QString set = Item->PropsValue(SCharacterSetProp);
        return set.isEmpty() ? FDefault : set;
    }

    // A collation that is the default one reads as the value that stands
    // for it: none, or for a column its domain's own collation.
    void DropCollation(TSchemaCollectionItem *Item) const
    {
        QString standsFor;
        QString fallback = SetOf(Item);
        if (const auto *field = qobject_cast<const TFieldDefinition *>(Item);
            field && !field->GetDomain().isEmpty()) {
            // A column of a domain follows the domain's own collation, which
            // is its set's default where the domain names none.
            const TDomain *domain = field->FindDomain();
            if (!domain)
                return;
            standsFor = domain->PropsValue(SCollationProp);
            fallback = standsFor.isEmpty() ? SetOf(domain) : standsFor;
        }
        if (!fallback.isEmpty() && SameText(Item->PropsValue(SCollationProp), fallback))
            Item->GetProps()->SetValue(SCollationProp, standsFor);
    }

    void DropSet(TSchemaCollectionItem *Item) const
    {
        const QString set = Item->PropsValue(SCharacterSetProp);
        if (!set.isEmpty() && (SameText(set, FDefault) || FNone.contains(set, Qt::CaseInsensitive)))
            Item->GetProps()->SetValue(SCharacterSetProp, QString());
    }

private:
    QString FDefault;
    QStringList FNone;
};

bool HasCharacterSetValues(const TSchemaCollectionItem *Item)
{
    return qobject_cast<const TFieldDefinition *>(Item) || qobject_cast<const TDomain *>(Item);
}

} // namespace

void TDBEngineProfile::DropDefaultCharacterSets(TDatabaseSchema *Schema) const
{
    const TCharacterSetDefaults defaults(*this);
    if (!defaults.Any())
        return;
    const auto each = [Schema](const QMetaObject *Class, const auto &Proc) {
        Schema->ForEachItem(Class, true, nullptr,
                            [&](TDatabaseSchema *, TSchemaCollectionItem *Item, void *, bool &) {
                                Proc(Item);
                            });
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

void TDBEngineProfile::DropDefaultCharacterSet(TSchemaCollectionItem *Item) const
{
    if (!Item || !HasCharacterSetValues(Item))
        return;
    const TCharacterSetDefaults defaults(*this);
    defaults.DropCollation(Item);
    defaults.DropSet(Item);
}
