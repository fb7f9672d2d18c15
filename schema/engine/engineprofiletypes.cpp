// The map between the SQL types of a profile and the schema's field data
// types, and its application to the fields and domains of a schema.
#include "schema/engine/engineprofile.h"

#include "rtl/objects/updateguard.h"
#include "rtl/text/sysutils.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/domain.h"
#include "schema/model/objects/fielddefinition.h"
#include "schema/model/objects/tabledefinition.h"

#include <QHash>

namespace {

const QString SUnknownFieldType = QStringLiteral("ftUnknown");
const QString SUnknownMappedDataType =
    QStringLiteral("[FieldTypes] %1=%2: \"%2\" is not a data type; fields of that type stay "
                   "ftUnknown");

// The value of the first line of that name; nothing for an empty name.
QString LookUp(const TStrings *List, const QString &Name)
{
    return Name.isEmpty() ? QString() : List->Values(Name);
}

// The type looked up for SQLType: where the engine has arrays, an array's
// element type ("VARCHAR" of "VARCHAR[]"); otherwise SQLType itself.
QString LookedUpType(const QString &SQLType, bool ArrayTypes)
{
    const qsizetype dimensions = ArrayTypes ? SQLType.indexOf(u'[') : -1;
    return dimensions < 0 ? SQLType : SQLType.left(dimensions).trimmed();
}

// The length of a GUID's text ("a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11"), which
// an engine without a GUID type of its own keeps in a character column, and
// the length that a new character field starts with.
constexpr int GuidTextLength = 36;
constexpr int NewCharacterLength = 20;

bool IsCharacterType(TFieldDataType DataType)
{
    return DataType == ftString || DataType == ftFixedChar || DataType == ftWideString ||
           DataType == ftNChar;
}

// Calls Proc for every field of every table, in order, then for every domain.
template <typename TProc> void ForEachTypedObject(TDatabaseSchema *Schema, TProc Proc)
{
    TTableDefinitions *tables = Schema->GetTableDefs();
    for (int t = 0; t < tables->Count(); ++t) {
        TFieldDefinitions *fields = tables->GetItem(t)->GetFieldDefs();
        for (int f = 0; f < fields->Count(); ++f)
            Proc(fields->GetItem(f));
    }
    TDomains *domains = Schema->GetDomains();
    for (int d = 0; d < domains->Count(); ++d)
        Proc(domains->GetItem(d));
}

} // namespace

TFieldDataType TDBEngineProfile::SQLTypeToDataType(const QString &SQLType) const
{
    quint64 generation = 0;
    {
        std::lock_guard lock(FFieldTypesLock);
        if (const auto known = FFieldTypeOfSQLType.constFind(SQLType);
            known != FFieldTypeOfSQLType.cend())
            return *known;
        generation = FFieldTypesGeneration;
    }
    const QString type = LookedUpType(SQLType, FArrayTypes);
    QString fieldType = LookUp(FFieldTypeMap, type);
    if (fieldType.isEmpty())
        fieldType = LookUp(FFieldTypeMap, LookUp(FSynonyms, type));
    // A map entry that names no data type is reported when the profile is
    // loaded; here it leaves the type unknown instead of failing the schema.
    const TFieldDataType dataType = FindFieldDataType(fieldType).value_or(ftUnknown);
    std::lock_guard lock(FFieldTypesLock);
    if (generation == FFieldTypesGeneration)
        FFieldTypeOfSQLType.insert(SQLType, dataType);
    return dataType;
}

QString TDBEngineProfile::SQLTypeToFieldType(const QString &SQLType) const
{
    return FieldDataTypeName(SQLTypeToDataType(SQLType));
}

bool TDBEngineProfile::SameSQLType(const QString &A, const QString &B) const
{
    // An engine that keeps types as written tells a synonym from its type.
    const auto canonical = [this](const QString &Type) {
        const QString synonym = FTypeNamesAsWritten ? QString() : LookUp(FSynonyms, Trim(Type));
        return synonym.isEmpty() ? Trim(Type) : synonym;
    };
    return SameText(canonical(A), canonical(B));
}

QStringList TDBEngineProfile::FieldTypeMapErrors() const
{
    QStringList errors;
    for (int i = 0; i < FFieldTypeMap->Count(); ++i) {
        const QString name = FFieldTypeMap->Names(i);
        const QString fieldType = Trim(FFieldTypeMap->ValueFromIndex(i));
        if (!name.isEmpty() && !fieldType.isEmpty() && !IsFieldDataTypeName(fieldType))
            errors.append(SUnknownMappedDataType.arg(name, fieldType));
    }
    return errors;
}

QString TDBEngineProfile::FieldTypeToSQLType(const QString &FieldTypeName) const
{
    for (int i = 0; i < FFieldTypeMap->Count(); ++i) {
        const QString name = FFieldTypeMap->Names(i);
        if (!name.isEmpty() && SameText(FFieldTypeMap->ValueFromIndex(i), FieldTypeName))
            return name;
    }
    return QString();
}

bool TDBEngineProfile::IsSQLTypeSupported(const QString &SQLType) const
{
    const QString fieldType = Trim(LookUp(FFieldTypeMap, LookedUpType(SQLType, FArrayTypes)));
    return IsFieldDataTypeName(fieldType) && fieldType != SUnknownFieldType;
}

bool TDBEngineProfile::IsSQLTypeAccepted(const QString &SQLType) const
{
    return IsSQLTypeSupported(SQLType) ||
           (FTypeNamesAsWritten && IsSQLTypeSupported(LookUp(FSynonyms, Trim(SQLType))));
}

void TDBEngineProfile::GetSQLFieldTypes(TStrings *List, bool SupportedOnly) const
{
    const TUpdateGuard update(List);
    List->Clear();
    for (int i = 0; i < FFieldTypeMap->Count(); ++i) {
        const QString name = Trim(FFieldTypeMap->Names(i));
        if (!SupportedOnly || IsSQLTypeSupported(FFieldTypeMap->Names(i)))
            List->Add(name);
    }
}

bool TDBEngineProfile::NoDomainOfType(const QString &SQLType) const
{
    return !FIdentityOfDomains && SQLTypeToDataType(SQLType) == ftAutoInc;
}

void TDBEngineProfile::GetDomainSQLTypes(TStrings *List) const
{
    GetSQLFieldTypes(List, true);
    const TUpdateGuard update(List);
    for (int i = List->Count() - 1; i >= 0; --i)
        if (NoDomainOfType(List->Strings(i)))
            List->Delete(i);
}

void TDBEngineProfile::UpdateSQLFieldTypes(TDatabaseSchema *Schema) const
{
    ForEachTypedObject(Schema, [this](auto *Item) {
        if (Item->GetSQLFieldType().isEmpty())
            Item->SetSQLFieldType(FieldTypeToSQLType(FieldDataTypeName(Item->GetDataType())));
    });
}

void TDBEngineProfile::UseOwnTypeNames(TDatabaseSchema *Schema) const
{
    if (FTypeNamesAsWritten)
        return;
    // A schema uses few type names over many fields: each is looked up once.
    QHash<QString, QString> ownNames;
    ForEachTypedObject(Schema, [this, &ownNames](auto *Item) {
        const QString written = Trim(Item->GetSQLFieldType());
        auto found = ownNames.constFind(written);
        if (found == ownNames.cend())
            found = ownNames.insert(written, LookUp(FSynonyms, written));
        if (!found->isEmpty())
            Item->SetSQLFieldType(*found);
    });
}

bool TDBEngineProfile::HasUnsupportedTypes(TDatabaseSchema *Schema) const
{
    bool found = false;
    ForEachTypedObject(Schema, [this, &found](auto *Item) {
        const QString &sqlType = Item->GetSQLFieldType();
        found = found || (!sqlType.isEmpty() && !IsSQLTypeSupported(sqlType));
    });
    return found;
}

void TDBEngineProfile::ConvertUnsupportedTypes(TDatabaseSchema *Schema) const
{
    ForEachTypedObject(Schema, [this](auto *Item) {
        const QString sqlType = Item->GetSQLFieldType();
        if (sqlType.isEmpty() || IsSQLTypeSupported(sqlType))
            return;
        QString converted = LookUp(FSynonyms, sqlType);
        if (converted.isEmpty())
            converted = FieldTypeToSQLType(FieldDataTypeName(Item->GetDataType()));
        if (converted.isEmpty())
            return;
        // A type that had no length (UUID, INTERVAL) becomes a character
        // type of a length that holds its text.
        if (Item->GetSize() == 0 && IsCharacterType(SQLTypeToDataType(converted)))
            Item->SetSize(Item->GetDataType() == ftGuid ? GuidTextLength : NewCharacterLength);
        Item->SetSQLFieldType(converted);
    });
}
