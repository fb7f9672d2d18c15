/*
 * Keeps a field's type, domain, keys and aggregate settings in step with its table and schema. Key
 * membership is not stored in the field: it is read from and written to the table's indexes and
 * relations by field name, so a rename has to rewrite those lists. A domain is followed by name,
 * and its settings are copied into the field when the name is set outside loading. Seldom used
 * settings sit in a block of their own, made on the first write that needs it. Changed aggregate
 * settings, a rename and destruction mark the schema's links as not built.
 */
#include "schema/model/objects/fielddefinition.h"

#include "rtl/objects/stringlist.h"
#include "rtl/objects/typinfo.h"
#include "rtl/objects/updateguard.h"
#include "rtl/text/sysutils.h"
#include "schema/model/core/assignhelpers.h"
#include "schema/model/core/compareitem.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaroutines.h"
#include "schema/model/objects/customobject.h"
#include "schema/model/objects/domain.h"
#include "schema/model/objects/relationship.h"
#include "schema/model/objects/scaleinsize.h"
#include "schema/model/objects/tabledefinition.h"

#include <array>

namespace {

// Whether a list of names parted by semicolons holds Item whole, as the list
// framed by semicolons holds Item framed by them.
bool ListsItem(QStringView List, QStringView Item)
{
    // In "AB;B" the item "B" is first found at 1, after an "A", and passed over; the hit at 3
    // follows a semicolon and ends the list, so it counts. Stepping by one character keeps
    // overlapping hits in view.
    for (qsizetype at = List.indexOf(Item); at >= 0; at = List.indexOf(Item, at + 1)) {
        const qsizetype end = at + Item.size();
        if ((at == 0 || List.at(at - 1) == u';') && (end == List.size() || List.at(end) == u';'))
            return true;
        // Only an empty Item can be found at the very end of the list; the search stops there
        // instead of starting beyond it.
        if (at == List.size())
            break;
    }
    return false;
}

// How DisplayFieldTypeSize shows the size of a type.
// An exact number shows its precision with its scale (its Size) once it has
// a precision, and otherwise its Size when positive.
enum class TSizeSuffix { None, Always, WhenPositive, PrecisionScale, ExactNumber };

// What a data type implies for Size: the value SetDataType gives a field whose size is 0, and the
// way the size is shown.
struct TTypeSizeRule
{
    int DefaultSize;
    TSizeSuffix Suffix;
};

TTypeSizeRule SizeRule(TFieldDataType Type)
{
    switch (Type) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftNChar:
        return {20, TSizeSuffix::Always};
    // For the exact numbers Size holds the scale, not a length, so the default here is 4 decimal
    // places.
    case ftBCD:
        return {4, TSizeSuffix::ExactNumber};
    case ftFMTBcd:
        return {0, TSizeSuffix::ExactNumber};
    case ftBytes:
    case ftVarBytes:
        return {16, TSizeSuffix::WhenPositive};
    case ftArray:
        return {10, TSizeSuffix::WhenPositive};
    case ftADT:
        return {0, TSizeSuffix::WhenPositive};
    case ftFloat:
        return {0, TSizeSuffix::PrecisionScale};
    default:
        return {0, TSizeSuffix::None};
    }
}

// Must stay above ForeignKeyProps, which copies it: constants of one source file are initialized
// in the order they are defined.
const QString PropConstraintName = QStringLiteral("constraintname");

// The Props lines that DDL templates leave for a foreign key.
const QStringList ForeignKeyProps = {PropConstraintName,
                                     QStringLiteral("fk_table"),
                                     QStringLiteral("fk_field"),
                                     QStringLiteral("deleteaction"),
                                     QStringLiteral("updateaction"),
                                     QStringLiteral("notforreplication")};

} // namespace

TFieldDefinition::TFieldDefinition(TCollection *Collection) : TTableCollectionItem(Collection) {}

TFieldDefinition::~TFieldDefinition()
{
    // Done here, before the base destructor runs, while the field can still ask for its schema.
    DropLinks();
}

void TFieldDefinition::DropLinks() const
{
    if (TDatabaseSchema *schema = GetSchema())
        schema->SetLinksBuilt(false);
}

// --- data type, SQL type and domain ---

static_assert(ftRecRev <= 0xFF, "a field keeps its data type in a byte");

void TFieldDefinition::SetDataType(TFieldDataType Value)
{
    if (Value == GetDataType())
        return;
    FDataType = quint8(Value);
    // A size of 0 counts as not set: a field without a size that becomes ftString gets 20, while
    // one with size 50 keeps 50. A later change of type keeps the size it finds, so callers that
    // need an exact size must set it after the type.
    if (FSize == 0)
        FSize = SizeRule(Value).DefaultSize;
}

// Shared by all fields that have no block of their own. The getters return references into it, so
// a reference taken before the first rare write goes on showing the default afterwards.
const TFieldDefinition::TRareSettings TFieldDefinition::DefaultRare;

TFieldDefinition::TRareSettings &TFieldDefinition::RareForWriting()
{
    if (!FRare)
        FRare = std::make_unique<TRareSettings>();
    return *FRare;
}

template <class T> void TFieldDefinition::SetRare(T TRareSettings::*Setting, const T &Value)
{
    // A default value makes no block, but is stored once a block exists, so that a setting can be
    // cleared. This relies on each member's default in TRareSettings being equal to T(): with
    // another default, writing T() to a field without a block would be lost.
    if (FRare || Value != T())
        RareForWriting().*Setting = Value;
}

void TFieldDefinition::SetEnumeration(const QString &Value)
{
    SetRare(&TRareSettings::Enumeration, Value);
}

void TFieldDefinition::SetDisplayFormat(const QString &Value)
{
    SetRare(&TRareSettings::DisplayFormat, Value);
}

void TFieldDefinition::SetDisplayWidth(int Value)
{
    SetRare(&TRareSettings::DisplayWidth, Value);
}

void TFieldDefinition::SetEditMask(const QString &Value)
{
    SetRare(&TRareSettings::EditMask, Value);
}

void TFieldDefinition::SetComputeAs(const QString &Value)
{
    SetRare(&TRareSettings::ComputeAs, Value);
    // A type set earlier is kept; only a field that has none yet gets ftFloat, whose default size
    // of 0 leaves Size unchanged.
    if (!Value.isEmpty() && GetDataType() == ftUnknown)
        SetDataType(ftFloat);
}

bool TFieldDefinition::IsComputed() const
{
    // A view of the text: asking makes no copy.
    return !QStringView(GetComputeAs()).trimmed().isEmpty();
}

void TFieldDefinition::SetIdentity(bool Value)
{
    // An ftAutoInc field reports True whatever the flag says, so the write is ignored and the flag
    // keeps its earlier value, which shows again if the type changes.
    if (GetDataType() != ftAutoInc)
        FIdentity = Value;
}

void TFieldDefinition::SetScaleOmitted(bool Value)
{
    SetRare(&TRareSettings::ScaleOmitted, Value);
}

void TFieldDefinition::SetComputedTypeExplicit(bool Value)
{
    SetRare(&TRareSettings::ComputedTypeExplicit, Value);
}

void TFieldDefinition::SetAggregateType(TAggregateType Value)
{
    // Writing the value already held leaves the schema's links standing; only a real change drops
    // them. The relation name and the aggregate expression follow the same rule.
    if (Value == GetAggregateType())
        return;
    DropLinks();
    SetRare(&TRareSettings::AggregateType, Value);
}

void TFieldDefinition::SetRelationName(const QString &Value)
{
    if (Value == GetRelationName())
        return;
    DropLinks();
    SetRare(&TRareSettings::RelationName, Value);
}

void TFieldDefinition::SetAggregateExpression(const QString &Value)
{
    if (Value == GetAggregateExpression())
        return;
    DropLinks();
    SetRare(&TRareSettings::AggregateExpression, Value);
}

QString TFieldDefinition::GetDisplayLabel() const
{
    return GetDescription().isEmpty() ? GetName() : GetDescription();
}

QString TFieldDefinition::GetDisplayFieldTypeSize() const
{
    // A field that follows a domain shows the domain's name alone, without any size.
    if (!GetDomain().isEmpty())
        return GetDomain();
    QString result = FSQLFieldType.isEmpty() ? FieldDataTypeName(GetDataType()) : FSQLFieldType;
    switch (SizeRule(GetDataType()).Suffix) {
    case TSizeSuffix::Always:
        result += QStringLiteral("(%1)").arg(FSize);
        break;
    case TSizeSuffix::ExactNumber:
        // Precision 9 with Size 2 shows "(9,2)". Without a precision the case falls through, so
        // Size 4 alone shows "(4)" and Size 0 shows nothing.
        if (FPrecision > 0) {
            result += QStringLiteral("(%1,%2)").arg(FPrecision).arg(FSize);
            break;
        }
        [[fallthrough]];
    case TSizeSuffix::WhenPositive:
        if (FSize > 0)
            result += QStringLiteral("(%1)").arg(FSize);
        break;
    case TSizeSuffix::PrecisionScale: {
        // Either part may be missing: precision 10 with scale 2 gives "(10,2)", a scale alone
        // gives "(2)", and neither leaves the brackets out.
        QString text = FPrecision > 0 ? QString::number(FPrecision) : QString();
        // "Scale" is no published property: it lives in the Props.
        const QString scale = PropsValue(QStringLiteral("Scale"));
        if (!scale.isEmpty())
            text += (text.isEmpty() ? QString() : QStringLiteral(",")) + scale;
        if (!text.isEmpty())
            result += QStringLiteral("(%1)").arg(text);
        break;
    }
    case TSizeSuffix::None:
        break;
    }
    return result;
}

TDomain *TFieldDefinition::FindDomain() const
{
    // None is the answer for an empty name, a field outside a schema and a name the schema does
    // not know; callers treat all three as having no domain.
    if (GetDomain().isEmpty())
        return nullptr;
    TDatabaseSchema *schema = GetSchema();
    return schema ? schema->GetDomains()->Find(GetDomain()) : nullptr;
}

namespace {

// What a field's SQL type text says: the text trimmed, whether that names
// an object of another schema of the engine's ("stock.amount") and the type
// name ExtractTypeName makes of it.
struct TTypeText
{
    QString Name;
    bool Qualified = false;
    QString TypeName;
};

TTypeText ReadTypeText(const QString &Value)
{
    QString name = Value.trimmed();
    // Worked out before the name is moved into the result, as it could not be read from the moved
    // string.
    const bool qualified = name.contains(u'.');
    return {std::move(name), qualified, ExtractTypeName(Value)};
}

// ReadTypeText of a text. Reading a schema gives thousands of fields the
// same few type texts, each shared by the reader: the answers for the last
// few text blocks are kept. A kept block holds a reference to the text, so
// while it is kept no other text can take its place in memory. Texts not in
// a block of their own (literals, raw data) are not kept.
TTypeText TypeTextOf(const QString &Value)
{
    struct TKnown
    {
        QString Text;
        TTypeText Read;
    };
    // Each thread has its own answers, so no lock is needed.
    thread_local std::array<TKnown, 4> known;
    thread_local size_t next = 0;
    if (!Value.data_ptr().isMutable())
        return ReadTypeText(Value);
    // Address and length are compared, not characters: an equal text in another block is simply
    // read again. Since an entry shares the block, a caller that edits its string gets a new block
    // first, and the kept text cannot change.
    for (const TKnown &entry : known)
        if (entry.Text.constData() == Value.constData() && entry.Text.size() == Value.size())
            return entry.Read;
    TTypeText read = ReadTypeText(Value);
    known[next] = {Value, read};
    // The entries are replaced in turn, so a fifth text takes the place of the first.
    next = (next + 1) % known.size();
    return read;
}

} // namespace

void TFieldDefinition::SetSQLFieldType(const QString &Value)
{
    TDatabaseSchema *schema = GetSchema();
    // A domain or type of another schema of the engine's is named by its
    // whole name ("stock.amount"), any other type by ExtractTypeName of the
    // text. A whole name is looked up among the domains once.
    const TTypeText text = TypeTextOf(Value);
    const bool qualified = schema && text.Qualified;
    TDomain *domain = qualified ? schema->GetDomains()->Find(text.Name) : nullptr;
    // If neither a domain nor a custom object bears the whole name, the text is treated like an
    // unqualified one. A field outside a schema has nothing to look up and takes that path too.
    const bool whole = domain || (qualified && schema->GetCustomObjects()->Find(text.Name));
    const QString &sqlType = whole ? text.Name : text.TypeName;
    if (sqlType == FSQLFieldType)
        return;
    // A whole name that belongs to a custom object skips this lookup, so it stays the SQL type and
    // is not taken for a domain.
    if (!whole && schema)
        domain = schema->GetDomains()->Find(sqlType);
    // The SQL type is not stored here: ApplyDomain copies the domain's own. While the schema is
    // loading only the domain's name is kept.
    if (domain) {
        SetDomain(sqlType);
        return;
    }
    // Stored before the schema is told, so that it finds the new type in the field.
    FSQLFieldType = sqlType;
    if (schema)
        schema->NotifySQLFieldTypeChanged(this, sqlType);
}

void TFieldDefinition::SetDomain(const QString &Value)
{
    if (Value == GetDomain())
        return;
    // A change from "Money" to "MONEY" stores the new spelling but copies no settings, which would
    // overwrite what was changed in the field since.
    const bool caseOnly = AnsiSameText(Value, GetDomain());
    SetRare(&TRareSettings::Domain, Value);
    if (caseOnly)
        return;
    TDatabaseSchema *schema = GetSchema();
    // While the schema loads, only the name is taken; the settings wait for a call of ApplyDomain.
    // Clearing the name finds no domain and leaves the settings copied earlier in place.
    if (!schema || !schema->IsLoading())
        ApplyDomain();
}

void TFieldDefinition::ApplyDomain()
{
    TDomain *domain = FindDomain();
    if (!domain)
        return;
    // Written directly, because SetSQLFieldType would look for a domain again and notify the
    // schema.
    FSQLFieldType = domain->GetSQLFieldType();
    SetDataType(domain->GetDataType());
    // Has to follow SetDataType, which turns a size of 0 into the type's default: for a string
    // domain of size 50 the field may pass through 20 before it gets 50.
    FSize = domain->GetSize();
    // Reset before the Props are applied, so that a domain that holds this setting among them can
    // turn it on again.
    SetScaleOmitted(false);
    // The domain's values may name any property, Domain included: the field
    // keeps following the same domain whatever they do.
    const QString domainName = GetDomain();
    TStrings *props = domain->GetProps();
    try {
        for (int i = 0; i < props->Count(); ++i) {
            const QString value = props->ValueFromIndex(i).trimmed();
            // An empty domain value sets nothing, so the field keeps its own. The rest go through
            // SetPropValue and have the same effects as any other property write.
            if (!value.isEmpty())
                SetPropValue(props->Names(i), value);
        }
    } catch (...) {
        // The name is put back even when a value is refused, and by SetRare, since SetDomain could
        // start ApplyDomain again. Values applied before the failure stay.
        SetRare(&TRareSettings::Domain, domainName);
        throw;
    }
    SetRare(&TRareSettings::Domain, domainName);
}

bool TFieldDefinition::IsDomainProp(const QString &PropName) const
{
    TDomain *domain = FindDomain();
    if (!domain)
        return false;
    // The type comes from the domain in every case; any other property only if the domain has a
    // value for it.
    if (AnsiSameText(PropName, QStringLiteral("FieldType")))
        return true;
    return !domain->PropsValue(PropName).isEmpty();
}

void TFieldDefinition::FixDomainName()
{
    if (TDomain *domain = FindDomain())
        SetRare(&TRareSettings::Domain, domain->GetName());
}

// --- keys ---

int TFieldDefinition::GetKeyFlags() const
{
    int flags = 0;
    TTableDefinition *table = GetTableDef();
    if (!table)
        return flags;
    TIndexDefinitions *indexes = table->GetIndexDefs();
    // The loop ends early once both bits are set, as further indexes could add nothing. A field in
    // the primary index gets both, 1 + 4 = 5, and 7 if it is also a foreign key.
    for (int i = 0; i < indexes->Count() && flags != (kfPrimaryKey | kfIndexed); ++i) {
        TIndexDefinition *index = indexes->GetItem(i);
        if (!index->HasField(GetName()))
            continue;
        if (index->GetPrimaryKey())
            flags |= kfPrimaryKey;
        flags |= kfIndexed;
    }
    TRelations *relations = table->GetRelations();
    for (int i = 0; i < relations->Count(); ++i) {
        TRelation *relation = relations->GetItem(i);
        // A relation that does not require a record does not make its fields foreign keys.
        if (relation->GetRequireOneRecord() && ListsItem(relation->GetKeyFields(), GetName())) {
            flags |= kfForeignKey;
            break;
        }
    }
    return flags;
}

QString TFieldDefinition::TakeConstraintName()
{
    // Read before the line is cleared. Each name is used up by the first key made from it, so a
    // later key of the field does not get the same name.
    const QString name = ExtractName(PropsValue(PropConstraintName));
    GetProps()->SetValue(PropConstraintName, QString());
    return name;
}

void TFieldDefinition::SetIsPrimaryKey(bool Value)
{
    TTableDefinition *table = GetTableDef();
    if (!table)
        return;
    TIndexDefinition *primary = table->FindPrimaryIndex();
    if (Value) {
        // Taken even when the primary index exists and keeps its own name, so that the line does
        // not linger and name another constraint.
        const QString constraintName = TakeConstraintName();
        if (!primary) {
            primary = table->GetIndexDefs()->Add();
            // A primary key of the table "Orders" without a given name becomes "PK_Orders".
            primary->SetName(constraintName.isEmpty() ? QStringLiteral("PK_") + table->GetName()
                                                      : constraintName);
            primary->SetOptions(ixPrimary | ixUnique);
        }
        primary->GetIndexFields()->Add()->SetName(GetName());
        // Fields of a primary key must hold a value. Taking the field out of the key later leaves
        // Required set.
        SetRequired(true);
        return;
    }
    if (!primary)
        return;
    TIndexFields *fields = primary->GetIndexFields();
    const int i = fields->IndexOf(GetName());
    // Deleting a collection item also takes it out of its collection, so the count below is
    // already the new one. The index owns that list: neither may be used once the index is
    // deleted.
    if (i >= 0)
        delete fields->GetItem(i);
    if (fields->Count() == 0)
        delete primary;
}

bool TFieldDefinition::IsUniqueIndexOfField(TIndexDefinition *Index) const
{
    // The primary index is ruled out because it is made with ixUnique too; without that test
    // SetIsUnique(false) could delete the primary key. An index over several fields does not
    // match, as its whole field list is compared with this one name.
    return Index->GetUnique() && !Index->GetPrimaryKey() &&
           AnsiSameText(Index->GetFields(), GetName());
}

bool TFieldDefinition::GetIsUnique() const
{
    TTableDefinition *table = GetTableDef();
    if (!table)
        return false;
    TIndexDefinitions *indexes = table->GetIndexDefs();
    for (int i = 0; i < indexes->Count(); ++i)
        if (IsUniqueIndexOfField(indexes->GetItem(i)))
            return true;
    return false;
}

void TFieldDefinition::SetIsUnique(bool Value)
{
    TTableDefinition *table = GetTableDef();
    // Stopping when nothing changes prevents a second unique index over the same field and leaves
    // the constraint name unused in the Props.
    if (!table || Value == GetIsUnique())
        return;
    TIndexDefinitions *indexes = table->GetIndexDefs();
    if (Value) {
        const QString constraintName = TakeConstraintName();
        TIndexDefinition *index = indexes->Add();
        // The index is added first because the generated name is asked of the index itself.
        index->SetName(constraintName.isEmpty() ? index->GetUniqueName(GetName()) : constraintName);
        index->SetOptions(ixUnique);
        index->GetIndexFields()->Add()->SetName(GetName());
        return;
    }
    // Counts down because each deletion moves the later indexes forward. All matching indexes go,
    // or the field would still be unique.
    for (int i = indexes->Count() - 1; i >= 0; --i)
        if (IsUniqueIndexOfField(indexes->GetItem(i)))
            delete indexes->GetItem(i);
}

// --- rename, pseudo-properties ---

void TFieldDefinition::NameChanged(const QString &OldName)
{
    // A field named for the first time cannot be listed anywhere yet.
    if (OldName.isEmpty())
        return;
    TTableDefinition *table = GetTableDef();
    if (!table)
        return;
    const QString newName = GetName();
    TIndexDefinitions *indexes = table->GetIndexDefs();
    for (int i = 0; i < indexes->Count(); ++i) {
        TIndexFields *fields = indexes->GetItem(i)->GetIndexFields();
        for (int f = 0; f < fields->Count(); ++f)
            if (AnsiSameText(fields->GetItem(f)->GetName(), OldName))
                fields->GetItem(f)->SetName(newName);
    }
    TRelations *relations = table->GetRelations();
    for (int i = 0; i < relations->Count(); ++i) {
        TRelation *relation = relations->GetItem(i);
        relation->SetKeyFields(ReplaceListItem(relation->GetKeyFields(), OldName, newName));
    }
    TDatabaseSchema *schema = GetSchema();
    if (!schema)
        return;
    // Relations of any table may point at this one, its own included, so every table is searched
    // and those ends get the new name in their foreign key fields.
    TTableDefinitions *tables = schema->GetTableDefs();
    for (int t = 0; t < tables->Count(); ++t) {
        TRelations *ends = tables->GetItem(t)->GetRelations();
        for (int i = 0; i < ends->Count(); ++i) {
            TRelation *relation = ends->GetItem(i);
            if (AnsiSameText(relation->GetForeignTable(), table->GetName()))
                relation->SetForeignKeyFields(
                    ReplaceListItem(relation->GetForeignKeyFields(), OldName, newName));
        }
    }
    schema->SetLinksBuilt(false);
}

void TFieldDefinition::MoveAfter(const QString &FieldName)
{
    auto *fields = static_cast<TFieldDefinitions *>(Collection());
    if (!fields)
        return;
    // An empty or unknown name moves the field to the front.
    TFieldDefinition *previous = FieldName.isEmpty() ? nullptr : fields->Find(FieldName);
    // Moving a field up or down differs by one, because taking it out shifts the fields behind it.
    // In A, B, C, D, moving D after A sets index 0 + 1 = 1, while moving A after C sets index 2,
    // since C slides to 1.
    if (!previous)
        SetIndex(0);
    else if (previous->Index() < Index())
        SetIndex(previous->Index() + 1);
    else
        SetIndex(previous->Index());
}

void TFieldDefinition::AddForeignKey()
{
    TTableDefinition *table = GetTableDef();
    TDatabaseSchema *schema = GetSchema();
    if (!table || !schema)
        return;
    TStrings *props = GetProps();
    // This table is the detail side; the master is left empty until "fk_table" is read below.
    TRelationship *relationship =
        schema->GetRelationships()->AddRelationship(table->GetName(), QString());
    // Holds back updates until all settings are in. The failure path deletes the relationship
    // instead of ending the update.
    relationship->BeginUpdate();
    try {
        QString relationName = ExtractName(props->Values(PropConstraintName));
        if (relationName.isEmpty())
            relationName =
                MakeUniqueName(table->GetRelations(), nullptr,
                               QStringLiteral("Relation") + GetName() + QStringLiteral("<N>"));
        relationship->SetDetailRelationName(relationName);
        relationship->SetDetailKeyFields(GetName());
        relationship->SetMasterTableName(ExtractName(props->Values(QStringLiteral("fk_table"))));
        const QString masterField = ExtractName(props->Values(QStringLiteral("fk_field")));
        // Without "fk_field" the master key fields are not touched and stay as setting the master
        // table left them.
        if (!masterField.isEmpty())
            relationship->SetMasterKeyFields(masterField);
        relationship->SetEnforceForeignKey(true);
        relationship->SetDetailCardinality(dcMany);
        for (const QString &name : {QStringLiteral("deleteaction"), QStringLiteral("updateaction"),
                                    QStringLiteral("notforreplication")})
            relationship->SetPropValue(name, props->Values(name));
    } catch (...) {
        // A foreign key that could not be built whole is not kept half-built.
        delete relationship;
        throw;
    }
    relationship->EndUpdate();
    // Cleared only after success, so a failed attempt leaves the lines in the Props. Once used
    // they must go, or they would stay as settings of the field and feed the next foreign key.
    for (const QString &name : ForeignKeyProps)
        props->SetValue(name, QString());
}

void TFieldDefinition::SetPropValue(const QString &PropName, const QString &Value)
{
    // Order matters to callers: "fk_add" ignores its value and builds the key from Props lines
    // that must already be there, "prevfieldname" needs the named field to exist, and a scale goes
    // into Size only if the data type calls for it when it is written.
    if (AnsiSameText(PropName, QStringLiteral("prevfieldname")))
        MoveAfter(Value);
    else if (AnsiSameText(PropName, QStringLiteral("fk_add")))
        AddForeignKey();
    else if (IsScaleInSize(PropName, GetDataType()))
        TTableCollectionItem::SetPropValue(QStringLiteral("Size"), ScaleSizeText(Value));
    else
        TTableCollectionItem::SetPropValue(PropName, Value);
}

namespace {

bool IsPrevFieldName(const QString &PropName)
{
    static const QString prevFieldName = QStringLiteral("prevfieldname");
    // The length test spares most names the text comparison.
    return PropName.size() == prevFieldName.size() && SameText(PropName, prevFieldName);
}

} // namespace

// Says no for the names GetPropValue works out itself, since their stored value is not the answer.
// A published property, passed as Info, is left to the base class, just as GetPropValue does.
bool TFieldDefinition::PropValueAsStored(const QString &PropName, const TPropInfo *Info) const
{
    // "Scale" is worked out for exact numbers only: for any field here.
    return (Info || (!IsPrevFieldName(PropName) && !IsScaleInSize(PropName, ftBCD))) &&
           TTableCollectionItem::PropValueAsStored(PropName, Info);
}

QString TFieldDefinition::GetPropValue(const QString &PropName, const TPropInfo *Info)
{
    if (!Info && IsPrevFieldName(PropName)) {
        // The first field gives an empty name, which MoveAfter in turn reads as the front, so the
        // position survives being written out and read back.
        const int i = Index();
        return i > 0 ? static_cast<TFieldDefinition *>(Collection()->Items(i - 1))->GetName()
                     : QString();
    }
    if (!Info && IsScaleInSize(PropName, GetDataType()))
        return QString::number(FSize);
    return TTableCollectionItem::GetPropValue(PropName, Info);
}

QString TFieldDefinition::GetSchemaClassName() const
{
    return IsComputed() ? QStringLiteral("ComputedField") : QStringLiteral("Field");
}

// --- assignment ---

void TFieldDefinition::Assign(TPersistent *Source)
{
    if (qobject_cast<TFieldDefinition *>(Source)) {
        // Holds the collection's update open until the copy is complete.
        const TUpdateGuard update(Collection());
        TTableCollectionItem::Assign(Source);
        return;
    }
    if (IsNamedItem(Source)) {
        SetName(GetStrProp(Source, RequiredProp(Source, QStringLiteral("Name"))));
        SetDataType(
            TFieldDataType(GetOrdProp(Source, RequiredProp(Source, QStringLiteral("DataType")))));
        // Set after the data type, as in ApplyDomain: a source size of 0 must replace the default
        // SetDataType may have put in.
        FSize = int(GetOrdProp(Source, RequiredProp(Source, QStringLiteral("Size"))));
        FAttributes = TFieldAttributes::fromInt(
            int(GetOrdProp(Source, RequiredProp(Source, QStringLiteral("Attributes")))));
        return;
    }
    TTableCollectionItem::Assign(Source);
}

void TFieldDefinition::AssignState(TSchemaCollectionItem *Source)
{
    auto *source = qobject_cast<TFieldDefinition *>(Source);
    if (!source)
        return;
    // SetRare with an empty or default value clears what this field held before, so the copy
    // matches the source in these settings and none of the setters' side effects occur.
    SetRare(&TRareSettings::Domain, source->GetDomain());
    FSQLFieldType = source->FSQLFieldType;
    SetRare(&TRareSettings::AggregateType, source->GetAggregateType());
    SetRare(&TRareSettings::RelationName, source->GetRelationName());
    SetRare(&TRareSettings::AggregateExpression, source->GetAggregateExpression());
    // Takes the effective value, so a copy of an ftAutoInc field has the flag itself set.
    FIdentity = source->GetIdentity();
    SetRare(&TRareSettings::ComputeAs, source->GetComputeAs());
}

void TFieldDefinition::AssignTo(TPersistent *Dest)
{
    // The counterpart of Assign for named items: the same four properties are written, each
    // required to exist in the target.
    if (!IsNamedItem(Dest)) {
        TTableCollectionItem::AssignTo(Dest);
        return;
    }
    SetStrProp(Dest, RequiredProp(Dest, QStringLiteral("Name")), GetName());
    SetOrdProp(Dest, RequiredProp(Dest, QStringLiteral("DataType")), GetDataType());
    SetOrdProp(Dest, RequiredProp(Dest, QStringLiteral("Size")), FSize);
    SetOrdProp(Dest, RequiredProp(Dest, QStringLiteral("Attributes")), FAttributes.toInt());
}

// --- collection ---

TFieldDefinitions::TFieldDefinitions(TPersistent *AOwner)
    : TTableDefItemsCollection(AOwner, &TFieldDefinition::staticMetaObject)
{
    MakeItemsOf<TFieldDefinition>();
}

void RenameFieldReferences(TDatabaseSchema *Schema, const QString &(TFieldDefinition::*Get)() const,
                           void (TFieldDefinition::*Set)(const QString &), const QString &OldName,
                           const QString &NewName)
{
    Schema->ForEachItem(&TFieldDefinition::staticMetaObject, true, nullptr,
                        [&](TDatabaseSchema *, TSchemaCollectionItem *Item, void *, bool &) {
                            auto *field = static_cast<TFieldDefinition *>(Item);
                            // An empty OldName would match every field without a reference, so
                            // callers must rule it out. The new name goes through the given setter
                            // and has all its effects: SetDomain, for one, may copy the domain's
                            // settings again.
                            if ((field->*Get)().compare(OldName, Qt::CaseInsensitive) == 0)
                                (field->*Set)(NewName);
                        });
}

bool TFieldDefinition::Compare(TCompareItem *Node)
{
    auto *dest = qobject_cast<TFieldDefinition *>(Node->Dest());
    // The special case needs two computed fields of which exactly one has an explicit type. If
    // both or neither have one, their types are compared as usual.
    if (!dest || !IsComputed() || !dest->IsComputed() ||
        GetComputedTypeExplicit() == dest->GetComputedTypeExplicit())
        return TTableCollectionItem::Compare(Node);
    // The flag is on the list as well, since it differs whenever this point is reached and would
    // make every such pair unequal.
    static const QStringList typeProps = {
        QStringLiteral("ComputedTypeExplicit"), QStringLiteral("SQLFieldType"),
        QStringLiteral("DataType"), QStringLiteral("Size"), QStringLiteral("Precision")};
    return CompareWithout(Node, typeProps);
}
