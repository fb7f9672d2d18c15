// How the values of the engine's own properties of objects read: the
// definitions of [Properties] ("Index.Deferrable=Enum(Values:False,True;
// Default:False)") give a property a default, which an empty value stands
// for, and may let it apply only while another property of the object has
// some value ("Field.IdentityStart=String(Enabled:Identity=True)"). So a
// flag that the designer sets to its default and one that a script or the
// catalog leaves out read alike, and an identity option of a column that is
// no identity column reads as none.
#include "schema/engine/engineprofile.h"

#include "rtl/text/sysutils.h"
#include "schema/model/core/schemaitem.h"
#include "schema/model/objects/fielddefinition.h"
#include "schema/model/objects/indexdefinition.h"
#include "schema/model/objects/relationship.h"

struct TDBEngineProfile::TPropReading
{
    // The object kind the definition is for.
    QString Kind;
    QString Default;
    // The Enabled condition: the property it names (empty for none) and
    // the values that property must have, upper case.
    QString EnabledBy;
    QStringList EnabledValues;

    bool AppliesTo(const TSchemaCollectionItem *Item) const;
};

namespace {

// The attributes of a definition "Type(Key:Value;...)", by key: separated
// by ";" outside double quotes, each a key, ":" and its value, trimmed.
QHash<QString, QString> DefinitionAttributes(const QString &Definition)
{
    QHash<QString, QString> attributes;
    const qsizetype open = Definition.indexOf(u'(');
    if (open < 0)
        return attributes;
    QString text = Definition.mid(open + 1).trimmed();
    if (text.endsWith(u')'))
        text.chop(1);
    const auto add = [&attributes](QStringView Item) {
        const qsizetype colon = Item.indexOf(u':');
        if (colon > 0)
            attributes.insert(UpperCase(Item.left(colon).trimmed().toString()),
                              Item.mid(colon + 1).trimmed().toString());
    };
    bool quoted = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'"')
            quoted = !quoted;
        else if (text[i] == u';' && !quoted) {
            add(QStringView(text).sliced(start, i - start));
            start = i + 1;
        }
    }
    add(QStringView(text).sliced(start));
    return attributes;
}

// The kind of object whose definitions apply to the item: every index
// (primary keys and unique constraints too) is an Index, every field
// (computed ones too) a Field, an end of a relationship (a foreign key of
// its table) reads the relationship's properties, other objects are their
// schema class.
QString DefinitionKind(const TSchemaCollectionItem *Item)
{
    if (qobject_cast<const TIndexDefinition *>(Item))
        return QStringLiteral("Index");
    if (qobject_cast<const TFieldDefinition *>(Item))
        return QStringLiteral("Field");
    if (qobject_cast<const TRelation *>(Item))
        return QStringLiteral("Relationship");
    return Item->GetSchemaClassName();
}

} // namespace

std::shared_ptr<const TDBEngineProfile::TPropReadings> TDBEngineProfile::PropReadings() const
{
    std::lock_guard lock(FPropReadingsLock);
    if (FPropReadings)
        return FPropReadings;
    auto readings = std::make_shared<TPropReadings>();
    for (int i = 0; i < FPropDefs->Count(); ++i) {
        const QString line = FPropDefs->Get(i);
        const qsizetype equals = line.indexOf(u'=');
        const qsizetype dot = line.indexOf(u'.');
        if (equals < 0 || dot < 0 || dot > equals)
            continue;
        const QHash<QString, QString> attributes = DefinitionAttributes(line.mid(equals + 1));
        TPropReading reading{line.left(dot).trimmed(), attributes.value(QStringLiteral("DEFAULT")),
                             QString(), QStringList()};
        const QString enabled = attributes.value(QStringLiteral("ENABLED"));
        if (const qsizetype condition = enabled.indexOf(u'='); condition > 0) {
            reading.EnabledBy = enabled.left(condition).trimmed();
            for (const QString &value : UpperCase(enabled.mid(condition + 1)).split(u','))
                if (!value.trimmed().isEmpty())
                    reading.EnabledValues.append(value.trimmed());
        }
        if (!reading.Default.isEmpty() || !reading.EnabledBy.isEmpty())
            (*readings)[line.mid(dot + 1, equals - dot - 1).trimmed()].push_back(reading);
    }
    FPropReadings = std::move(readings);
    return FPropReadings;
}

std::optional<TDBEngineProfile::TPropReading>
TDBEngineProfile::FindPropReading(const TSchemaCollectionItem *Item, const QString &PropName) const
{
    if (!Item)
        return std::nullopt;
    const std::shared_ptr<const TPropReadings> readings = PropReadings();
    const auto found = readings->find(PropName);
    if (found == readings->end())
        return std::nullopt;
    const QString kind = DefinitionKind(Item);
    for (const TPropReading &reading : found->second)
        if (SameText(reading.Kind, kind))
            return reading;
    return std::nullopt;
}

bool TDBEngineProfile::HasPropReading(const QString &PropName) const
{
    const std::shared_ptr<const TPropReadings> readings = PropReadings();
    return readings->find(PropName) != readings->end();
}

bool TDBEngineProfile::TPropReading::AppliesTo(const TSchemaCollectionItem *Item) const
{
    if (EnabledBy.isEmpty())
        return true;
    // Reading a property changes nothing; only the reader is not const.
    const QString value =
        UpperCase(const_cast<TSchemaCollectionItem *>(Item)->GetPropValue(EnabledBy).trimmed());
    return !value.isEmpty() && EnabledValues.contains(value);
}

bool TDBEngineProfile::PropApplies(const TSchemaCollectionItem *Item, const QString &PropName) const
{
    const std::optional<TPropReading> reading = FindPropReading(Item, PropName);
    return !reading || reading->AppliesTo(Item);
}

QString TDBEngineProfile::PropValueAsRead(const TSchemaCollectionItem *Item,
                                          const QString &PropName, const QString &Value) const
{
    const std::optional<TPropReading> reading = FindPropReading(Item, PropName);
    if (!reading || (!Value.isEmpty() && reading->AppliesTo(Item)))
        return Value;
    return reading->Default;
}

bool TDBEngineProfile::SamePropValue(const TSchemaCollectionItem *ItemA, const QString &A,
                                     const TSchemaCollectionItem *ItemB, const QString &B,
                                     const QString &PropName) const
{
    if (IsNameProp(PropName))
        return SameNames(ItemA, A, ItemB, B, PropName);
    if (IsCharacterSetProp(PropName))
        return SameCharacterSetValue(ItemA, A, ItemB, B, PropName);
    return HasPropReading(PropName) &&
           SameText(PropValueAsRead(ItemA, PropName, A), PropValueAsRead(ItemB, PropName, B));
}

TValuesAlike TDBEngineProfile::ValuesAlike() const
{
    return [this](const TSchemaCollectionItem *A, const QString &ValueA,
                  const TSchemaCollectionItem *B, const QString &ValueB, const QString &PropName) {
        return SamePropValue(A, ValueA, B, ValueB, PropName);
    };
}

QString PropDefinitionKind(const TSchemaCollectionItem *Item)
{
    return DefinitionKind(Item);
}
