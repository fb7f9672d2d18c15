#include "schema/engine/typenarrowing.h"

#include "schema/engine/engineprofile.h"
#include "schema/model/objects/fielddefinition.h"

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

// The digits of an exact number; one without a precision has the most
// digits an engine gives it.
int ExactTypeDigits(const TFieldDefinition &Field)
{
    return Field.GetPrecision() > 0 ? Field.GetPrecision() : 18;
}

} // namespace

bool TypeNarrows(const TDBEngineProfile &Profile, const TFieldDefinition &Old,
                 const TFieldDefinition &New)
{
    if (!New.GetDomain().isEmpty() || !Old.GetDomain().isEmpty())
        return false;
    const TFieldDataType from = Profile.SQLTypeToDataType(Old.GetSQLFieldType());
    const TFieldDataType to = Profile.SQLTypeToDataType(New.GetSQLFieldType());
    const TNarrowingKind fromKind = NarrowingKindOf(from);
    const TNarrowingKind toKind = NarrowingKindOf(to);
    if (toKind == TNarrowingKind::Character)
        return fromKind == TNarrowingKind::Character ? New.GetSize() < Old.GetSize()
               : fromKind == TNarrowingKind::Integer ? New.GetSize() < IntegerTypeTextLength
                                                : fromKind != toKind;
    if (fromKind == TNarrowingKind::Integer && toKind == TNarrowingKind::Integer)
        return IntegerTypeDigits(to) < IntegerTypeDigits(from);
    if (toKind == TNarrowingKind::Exact) {
        // Size holds the scale of an exact number.
        const int scale = fromKind == TNarrowingKind::Exact ? Old.GetSize() : 0;
        const int whole = fromKind == TNarrowingKind::Exact     ? ExactTypeDigits(Old) - scale
                          : fromKind == TNarrowingKind::Integer ? IntegerTypeDigits(from)
                                                           : -1;
        return whole < 0 || New.GetSize() < scale || ExactTypeDigits(New) - New.GetSize() < whole;
    }
    return from != to;
}
