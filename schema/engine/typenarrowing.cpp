#include "schema/engine/typenarrowing.h"

#include "rtl/objects/stringlist.h"
#include "schema/engine/engineprofile.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/domain.h"
#include "schema/model/objects/fielddefinition.h"

#include <optional>

using namespace DbTypes;

namespace {

enum class TNarrowingKind { Character, Integer, Exact, Other };

TNarrowingKind NarrowingKindOf(TFieldDataType Type)
{
    switch (Type) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftNChar:
        return TNarrowingKind::Character;
    case ftSmallint:
    case ftWord:
    case ftInteger:
    case ftAutoInc:
    case ftLargeint:
        return TNarrowingKind::Integer;
    case ftBCD:
    case ftFMTBcd:
        return TNarrowingKind::Exact;
    default:
        return TNarrowingKind::Other;
    }
}

// The decimal digits of the largest value of an integer type.
int IntegerTypeDigits(TFieldDataType Type)
{
    switch (Type) {
    case ftSmallint:
    case ftWord:
        return 5;
    case ftLargeint:
        return 19;
    default:
        return 10;
    }
}

// The characters the text of any integer takes, its sign included.
constexpr int IntegerTypeTextLength = 20;

// A column's or domain's type: its SQL type, its length or scale (Size) and
// the precision of an exact number.
struct TNarrowingType
{
    QString SQLType;
    int Size = 0;
    int Precision = 0;
};

// The digits of an exact number; one without a precision has the most
// digits an engine gives it.
int ExactTypeDigits(const TNarrowingType &Type)
{
    return Type.Precision > 0 ? Type.Precision : 18;
}

TNarrowingType TypeOf(const TDomain &Domain)
{
    const TStrings *props = Domain.GetProps();
    return {Domain.GetSQLFieldType(), Domain.GetSize(),
            props ? props->Values(QStringLiteral("Precision")).toInt() : 0};
}

// The type of a column, that of its domain for a column of a domain; none
// when its schema lacks the domain.
std::optional<TNarrowingType> TypeOf(const TFieldDefinition &Field)
{
    if (Field.GetDomain().isEmpty())
        return TNarrowingType{Field.GetSQLFieldType(), Field.GetSize(), Field.GetPrecision()};
    const TDatabaseSchema *schema = Field.GetSchema();
    const TDomain *domain = schema ? schema->GetDomains()->Find(Field.GetDomain()) : nullptr;
    return domain ? std::optional(TypeOf(*domain)) : std::nullopt;
}

bool Narrows(const TDBEngineProfile &Profile, const TNarrowingType &Old, const TNarrowingType &New)
{
    const TFieldDataType from = Profile.SQLTypeToDataType(Old.SQLType);
    const TFieldDataType to = Profile.SQLTypeToDataType(New.SQLType);
    const TNarrowingKind fromKind = NarrowingKindOf(from);
    const TNarrowingKind toKind = NarrowingKindOf(to);
    if (toKind == TNarrowingKind::Character)
        return fromKind == TNarrowingKind::Character ? New.Size < Old.Size
               : fromKind == TNarrowingKind::Integer ? New.Size < IntegerTypeTextLength
                                                : fromKind != toKind;
    if (fromKind == TNarrowingKind::Integer && toKind == TNarrowingKind::Integer)
        return IntegerTypeDigits(to) < IntegerTypeDigits(from);
    if (toKind == TNarrowingKind::Exact) {
        // Size holds the scale of an exact number.
        const int scale = fromKind == TNarrowingKind::Exact ? Old.Size : 0;
        const int whole = fromKind == TNarrowingKind::Exact     ? ExactTypeDigits(Old) - scale
                          : fromKind == TNarrowingKind::Integer ? IntegerTypeDigits(from)
                                                           : -1;
        return whole < 0 || New.Size < scale || ExactTypeDigits(New) - New.Size < whole;
    }
    return from != to;
}

} // namespace

bool TypeNarrows(const TDBEngineProfile &Profile, const TFieldDefinition &Old,
                 const TFieldDefinition &New)
{
    if (!Old.GetDomain().isEmpty() && Old.GetDomain().compare(New.GetDomain(), Qt::CaseInsensitive) == 0)
        return false;
    const std::optional<TNarrowingType> from = TypeOf(Old);
    const std::optional<TNarrowingType> to = TypeOf(New);
    return from && to && Narrows(Profile, *from, *to);
}

bool TypeNarrows(const TDBEngineProfile &Profile, const TDomain &Old, const TDomain &New)
{
    return Narrows(Profile, TypeOf(Old), TypeOf(New));
}
