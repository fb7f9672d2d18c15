// How the values of the engine's own properties of objects read: the
// definitions of [Properties] ("Index.Deferrable=Enum(Values:False,True;
// Default:False)") give a property a default, which an empty value stands
// for, and may let it apply only while another property of the object has
// some value ("Field.IdentityStart=String(Enabled:Identity=True)"). So a
// flag that the designer sets to its default and one that a script or the
// catalog leaves out read alike, and an identity option of a column that is
// no identity column reads as none.
#include "schema/engine/engineprofile.h"
#include "schema/engine/statementtemplate.h"

#include "rtl/text/sysutils.h"
#include "schema/model/core/compareitem.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaitem.h"
#include "schema/model/objects/domain.h"
#include "schema/model/objects/fielddefinition.h"
#include "schema/model/objects/indexdefinition.h"
#include "schema/model/objects/relationship.h"
#include "schema/model/objects/tabledefinition.h"

#include <QRegularExpression>

#include <algorithm>

struct TDBEngineProfile::TPropReading
{
    // The object kind the definition is for.
    QString Kind;
    QString Default;
    // The Enabled condition: the property it names (empty for none) and
    // the values that property must have, in any case.
    QString EnabledBy;
    QStringList EnabledValues;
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

// The kind of object whose definitions apply to every object of the class:
// every index (primary keys and unique constraints too) is an Index, every
// field (computed ones too) a Field, an end of a relationship (a foreign key
// of its table) reads the relationship's properties. Empty for other
// classes, whose objects each name their schema class (a table may be a
// view).
QStringView ClassKind(const QMetaObject *Class)
{
    if (Class->inherits(&TIndexDefinition::staticMetaObject))
        return u"Index";
    if (Class->inherits(&TFieldDefinition::staticMetaObject))
        return u"Field";
    if (Class->inherits(&TRelation::staticMetaObject))
        return u"Relationship";
    return {};
}

// The properties that give a data type its size: a script writes them in
// the type or not at all.
bool IsTypeSizeProp(const QString &PropName)
{
    static const QStringList names = {QStringLiteral("Size"), QStringLiteral("Precision"),
                                      QStringLiteral("Scale"), QStringLiteral("ScaleOmitted")};
    return names.contains(PropName, Qt::CaseInsensitive);
}

bool IsTypedItem(const TSchemaCollectionItem *Item)
{
    return qobject_cast<const TFieldDefinition *>(Item) || qobject_cast<const TDomain *>(Item);
}

// A field that names a domain, whose column a script makes of the domain.
bool FollowsDomain(const TSchemaCollectionItem *Item)
{
    const auto *field = qobject_cast<const TFieldDefinition *>(Item);
    return field && !field->GetDomain().isEmpty();
}

// Text without the casts of the columns of Item's table whose type is a
// domain to the domain's own type ("(code)::bigint" where code is of a
// domain of BIGINT), which PostgreSQL writes where a check's condition reads
// such a column; the text as it is for an item of no table.
QString WithoutDomainCasts(const TDBEngineProfile &Profile, const TSchemaCollectionItem *Item,
                           const QString &Text)
{
    const auto *check = qobject_cast<const TTableConstraint *>(Item);
    const TTableDefinition *table = check ? check->GetTableDef() : nullptr;
    const TDatabaseSchema *schema = table ? table->GetSchema() : nullptr;
    if (!schema || !Text.contains(u"::"))
        return Text;
    static const QString name = QStringLiteral(R"(("(?:[^"]|"")*"|[\w$]+))");
    static const QRegularExpression cast(
        QStringLiteral(R"((?:\(\s*%1\s*\)|%1)\s*::\s*(\w+(?: (?:precision|varying|with(?:out)? )"
                       R"(time zone))?))")
            .arg(name),
        QRegularExpression::CaseInsensitiveOption);
    QString result;
    qsizetype copied = 0;
    for (auto it = cast.globalMatch(Text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString named = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
        const TFieldDefinition *field = table->GetFieldDefs()->Find(AnsiDequotedStr(named, u'"'));
        const TDomain *domain = field && !field->GetDomain().isEmpty()
                                    ? schema->GetDomains()->Find(field->GetDomain())
                                    : nullptr;
        if (!domain || !Profile.SameSQLType(match.captured(3), domain->GetSQLFieldType()))
            continue;
        result.append(QStringView(Text).sliced(copied, match.capturedStart() - copied));
        result.append(named);
        copied = match.capturedEnd();
    }
    return copied == 0 ? Text : result.append(QStringView(Text).sliced(copied));
}

} // namespace

void TDBEngineProfile::ReadPropReadings()
{
    FPropReadings.clear();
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
            for (const QString &value : enabled.mid(condition + 1).split(u','))
                if (!value.trimmed().isEmpty())
                    reading.EnabledValues.append(value.trimmed());
        }
        if (!reading.Default.isEmpty() || !reading.EnabledBy.isEmpty())
            FPropReadings[line.mid(dot + 1, equals - dot - 1).trimmed()].push_back(reading);
    }
}

const TDBEngineProfile::TPropReading *
TDBEngineProfile::KindReading(const std::vector<TPropReading> &Definitions, QStringView Kind)
{
    for (const TPropReading &reading : Definitions)
        if (TTextEqual()(reading.Kind, Kind))
            return &reading;
    return nullptr;
}

const TDBEngineProfile::TPropReading *
TDBEngineProfile::ItemReading(const std::vector<TPropReading> &Definitions,
                              const TSchemaCollectionItem *Item)
{
    if (!Item)
        return nullptr;
    if (const QStringView kind = ClassKind(Item->metaObject()); !kind.isEmpty())
        return KindReading(Definitions, kind);
    return KindReading(Definitions, Item->GetSchemaClassName());
}

std::optional<const TDBEngineProfile::TPropReading *>
TDBEngineProfile::ClassPropReading(const QMetaObject *Class, const QString &PropName) const
{
    const QStringView kind = ClassKind(Class);
    if (kind.isEmpty())
        return std::nullopt;
    const auto found = FPropReadings.find(PropName);
    return found == FPropReadings.end() ? nullptr : KindReading(found->second, kind);
}

const TDBEngineProfile::TPropReading *
TDBEngineProfile::FindPropReading(const TSchemaCollectionItem *Item, const QString &PropName) const
{
    const auto found = FPropReadings.find(PropName);
    return found == FPropReadings.end() ? nullptr : ItemReading(found->second, Item);
}

bool TDBEngineProfile::HasPropReading(const QString &PropName) const
{
    return FPropReadings.find(PropName) != FPropReadings.end();
}

bool TDBEngineProfile::ReadingApplies(const TPropReading *Reading,
                                      const TSchemaCollectionItem *Item)
{
    if (!Reading || Reading->EnabledBy.isEmpty())
        return true;
    // Reading a property changes nothing; only the reader is not const.
    const QString value =
        const_cast<TSchemaCollectionItem *>(Item)->GetPropValue(Reading->EnabledBy);
    const QStringView trimmed = QStringView(value).trimmed();
    return !trimmed.isEmpty() &&
           std::any_of(
               Reading->EnabledValues.cbegin(), Reading->EnabledValues.cend(),
               [trimmed](const QString &Enabled) { return TTextEqual()(trimmed, Enabled); });
}

QString TDBEngineProfile::ValueAsRead(const TPropReading *Reading, const QString &Value,
                                      bool Applies)
{
    return !Reading || (Applies && !Value.isEmpty()) ? Value : Reading->Default;
}

QString TDBEngineProfile::ValueAsRead(const TPropReading *Reading,
                                      const TSchemaCollectionItem *Item, const QString &Value)
{
    return ValueAsRead(Reading, Value, !Value.isEmpty() && ReadingApplies(Reading, Item));
}

bool TDBEngineProfile::PropApplies(const TSchemaCollectionItem *Item, const QString &PropName) const
{
    return ReadingApplies(FindPropReading(Item, PropName), Item);
}

QString TDBEngineProfile::PropValueAsRead(const TSchemaCollectionItem *Item,
                                          const QString &PropName, const QString &Value) const
{
    return ValueAsRead(FindPropReading(Item, PropName), Item, Value);
}

bool TDBEngineProfile::SameSQLTextAsHeld(const QString &PropName, const QString &A,
                                         const QString &B) const
{
    return SameSQLText(PropName, NamesAsHeld(A), NamesAsHeld(B));
}

bool TDBEngineProfile::SamePropValue(const TSchemaCollectionItem *ItemA, const QString &A,
                                     const TSchemaCollectionItem *ItemB, const QString &B,
                                     const QString &PropName) const
{
    if (IsSQLTextProp(PropName) && SameSQLTextAsHeld(PropName, A, B))
        return true;
    if (PropName.compare(QLatin1String("Check"), Qt::CaseInsensitive) == 0 &&
        (A.contains(u"::") || B.contains(u"::")) &&
        SameSQLTextAsHeld(PropName, WithoutDomainCasts(*this, ItemA, A),
                          WithoutDomainCasts(*this, ItemB, B)))
        return true;
    if (IsNameProp(PropName))
        return SameNames(ItemA, A, ItemB, B);
    if (IsCharacterSetProp(PropName))
        return SameCharacterSetValue(ItemA, A, ItemB, B, PropName);
    // Two columns that number themselves have what the engine gives them,
    // whatever their fields say.
    if (ValueByIdentity(ItemA, PropName) && ValueByIdentity(ItemB, PropName))
        return true;
    if (PropName.compare(QLatin1String("Attributes"), Qt::CaseInsensitive) == 0 &&
        ValueByIdentity(ItemA, QStringLiteral("Required")) &&
        ValueByIdentity(ItemB, QStringLiteral("Required"))) {
        const auto others = [](const TSchemaCollectionItem *Item) {
            return static_cast<const TFieldDefinition *>(Item)->GetAttributes() & ~faRequired;
        };
        return others(ItemA) == others(ItemB);
    }
    if (const std::optional<qint64> number = SequenceNumber(ItemA, PropName, A))
        return number == SequenceNumber(ItemB, PropName, B);
    if (IsTypedItem(ItemA) && IsTypedItem(ItemB)) {
        // Reading a type changes nothing; only the readers are not const.
        auto *a = const_cast<TSchemaCollectionItem *>(ItemA);
        auto *b = const_cast<TSchemaCollectionItem *>(ItemB);
        if (IsTypeSizeProp(PropName))
            return SameText(GetDataTypeSQL(a), GetDataTypeSQL(b));
        // A synonym is its type (DECIMAL is PostgreSQL's NUMERIC), and the
        // data type, the program's reading of the SQL type, follows the SQL
        // type as the engine keeps it: a column made under another engine
        // has the same type when it has the same SQL type.
        const bool sqlType =
            PropName.compare(QLatin1String("SQLFieldType"), Qt::CaseInsensitive) == 0;
        if (sqlType || PropName.compare(QLatin1String("DataType"), Qt::CaseInsensitive) == 0) {
            // A column of a domain has the domain's type, whatever type the
            // field kept from before it took the domain or was given since:
            // the domains, and the fields' Domain, compare themselves.
            if (FDomains && FollowsDomain(a) && FollowsDomain(b))
                return true;
            const QString typeA =
                KeptSQLType(a, sqlType ? A : a->GetPropValue(QStringLiteral("SQLFieldType")));
            const QString typeB =
                KeptSQLType(b, sqlType ? B : b->GetPropValue(QStringLiteral("SQLFieldType")));
            return !typeA.isEmpty() && !typeB.isEmpty() && SameSQLType(typeA, typeB);
        }
    }
    const auto found = FPropReadings.find(PropName);
    return found != FPropReadings.end() &&
           SameText(ValueAsRead(ItemReading(found->second, ItemA), ItemA, A),
                    ValueAsRead(ItemReading(found->second, ItemB), ItemB, B));
}

TValuesAlike TDBEngineProfile::ValuesAlike() const
{
    return [this](const TSchemaCollectionItem *A, const QString &ValueA,
                  const TSchemaCollectionItem *B, const QString &ValueB, const QString &PropName) {
        return SamePropValue(A, ValueA, B, ValueB, PropName);
    };
}

QString TDBEngineProfile::KeptSQLType(TSchemaCollectionItem *Item, const QString &SQLType) const
{
    if (qobject_cast<TDomain *>(Item))
        return NoDomainOfType(SQLType) ? GetDataTypeSQL(Item) : SQLType;
    const QString identity = EngineValue(QStringLiteral("IdentityType"));
    return !identity.isEmpty() &&
                   Item->GetPropValue(QStringLiteral("Identity")) == QLatin1String("True")
               ? identity
               : SQLType;
}

std::optional<QString> TDBEngineProfile::ValueByIdentity(const TSchemaCollectionItem *Item,
                                                         const QString &PropName) const
{
    const auto *field = qobject_cast<const TFieldDefinition *>(Item);
    if (!field || !field->GetIdentity())
        return std::nullopt;
    if (FIdentityNotNull && PropName.compare(QLatin1String("Required"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("True");
    if (!FIdentityDefaults &&
        PropName.compare(QLatin1String("DefaultExpression"), Qt::CaseInsensitive) == 0)
        return QString();
    return std::nullopt;
}

bool TDBEngineProfile::KeepsProperty(const QString &PropName) const
{
    return !EngineList(QStringLiteral("NotKept")).contains(PropName, Qt::CaseInsensitive);
}

bool TDBEngineProfile::MakesKind(const TSchemaCollectionItem *Item) const
{
    return FindStatement(StatementName(Item->GetSchemaClassName(), QStringLiteral("create")));
}

QString PropDefinitionKind(const TSchemaCollectionItem *Item)
{
    const QStringView kind = ClassKind(Item->metaObject());
    return kind.isEmpty() ? Item->GetSchemaClassName() : kind.toString();
}
