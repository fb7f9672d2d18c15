/*
 * Implements the variant value: its construction, its conversions, its arrays and a count of the
 * memory it holds. A variant is plain (a number or nothing), a text, or a shared pointer to a data
 * block; FKind tells which member is alive and FType which type callers see, so the two must
 * change together. Conversions raise an exception when a value has no form in the target type or
 * lies outside its range. Copies of an array share one block, and Put gives the written variant a
 * block of its own when others hold the same one.
 */
#include "rtl/data/variant.h"

#include "rtl/data/variantconvert.h"
#include "rtl/data/variantmemory.h"
#include "rtl/objects/hugepages.h"
#include "rtl/text/memorybudget.h"

#include <QPointer>

#include <cfloat>
#include <climits>
#include <cmath>
#include <vector>

using namespace VarConvert;

// Elements of an array variant, shared between copies until one changes; for
// an object reference, the object alone.
struct TVarArrayData
{
    // Both ends belong to the dimension, so High is Low - 1 for an empty one: 0 to -1 has no
    // elements.
    struct Bound
    {
        int Low;
        int High;
    };

    TVarType ElementType = varVariant;
    // One entry per dimension; stays empty for an object reference, which therefore has a
    // dimension count of 0.
    QList<Bound> Bounds;
    QList<TVariant> Items;    // every element type but varByte
    QByteArray Bytes;         // varByte
    // Does not own the object, and reads as null once the object is destroyed.
    QPointer<QObject> Object; // varObject

    TVarArrayData() = default;
    // Used by Put to clone a shared block; the Qt lists inside go on sharing their storage until
    // one side writes.
    TVarArrayData(const TVarArrayData &) = default;
    ~TVarArrayData();

    // Position of an element, the first index varying fastest.
    qsizetype Offset(const int *Indices, qsizetype Count) const
    {
        if (Count == 1 && Bounds.size() == 1) {
            // The common one-dimensional case, without the strides.
            const qsizetype offset = VectorOffset(Indices[0]);
            if (offset < 0)
                ThrowBadIndex();
            return offset;
        }
        return StridedOffset(Indices, Count);
    }
    qsizetype StridedOffset(const int *Indices, qsizetype Count) const;
    [[noreturn]] static void ThrowBadIndex();
    // Position of an element of a one-dimensional array; -1 for more
    // dimensions and for an index outside the bounds.
    qsizetype VectorOffset(int Index) const
    {
        if (Bounds.size() != 1)
            return -1;
        const Bound &bound = Bounds.constFirst();
        if (Index < bound.Low || Index > bound.High)
            return -1;
        return qsizetype(Index) - bound.Low;
    }
};

namespace {

const QString SVarTypeCouldNotConvert =
    QStringLiteral("Could not convert variant of type (%1) into type (%2)");
const QString SVarTypeConvertOverflow =
    QStringLiteral("Overflow while converting variant of type (%1) into type (%2)");
const QString SVarOverflow = QStringLiteral("Variant overflow");
const QString SVarNotArray = QStringLiteral("Variant is not an array");
const QString SVarArrayBounds = QStringLiteral("Variant or safe array index out of bounds");
const QString SVarArrayCreate = QStringLiteral("Error creating variant or safe array");

// Keeps the High bound that FromBytes and VarArrayOf derive from a size within an int.
constexpr qint64 MaxArrayElements = INT_MAX;

[[noreturn]] void CastError(TVarType From, TVarType To)
{
    throw EVariantTypeCastError(
        SVarTypeCouldNotConvert.arg(VarTypeAsText(From), VarTypeAsText(To)));
}

[[noreturn]] void OverflowError(TVarType From, TVarType To)
{
    throw EVariantOverflowError(
        SVarTypeConvertOverflow.arg(VarTypeAsText(From), VarTypeAsText(To)));
}

// The limits, both included, that a whole number must keep to be stored as Type.
struct TOrdinalRange
{
    TVarType Type;
    qint64 Min;
    qint64 Max;
};

// Being listed here makes a type ordinal for IsOrdinalType. Boolean and currency are not listed
// although they use FInt as well, so the conversions handle them apart.
constexpr TOrdinalRange OrdinalRanges[] = {
    {varShortInt, SCHAR_MIN, SCHAR_MAX},
    {varSmallint, SHRT_MIN, SHRT_MAX},
    {varInteger, INT_MIN, INT_MAX},
    {varByte, 0, UCHAR_MAX},
    {varWord, 0, USHRT_MAX},
    {varLongWord, 0, UINT_MAX},
    {varInt64, LLONG_MIN, LLONG_MAX},
};

// Gives null for a type that is not in the table. ToOrdinal uses the result untested, so its
// target must be an ordinal type.
const TOrdinalRange *OrdinalRange(TVarType Type)
{
    for (const TOrdinalRange &range : OrdinalRanges) {
        if (range.Type == Type)
            return &range;
    }
    return nullptr;
}

bool IsOrdinalType(TVarType Type)
{
    return OrdinalRange(Type) != nullptr;
}

bool IsTextType(TVarType Type)
{
    return Type == varString || Type == varOleStr;
}

// Null and object references are not element types of their own; they can be elements of an array
// of varVariant.
bool IsArrayElementType(TVarType Type)
{
    return IsOrdinalType(Type) || IsTextType(Type) || Type == varSingle || Type == varDouble ||
           Type == varCurrency || Type == varDate || Type == varBoolean || Type == varVariant;
}

// Dim counts from 1. An object reference has a data block and passes the first test, but fails the
// second because it has no bounds.
const TVarArrayData &ArrayDimensions(const TVarArrayData *Array, int Dim)
{
    if (!Array)
        throw EVariantNotArrayError(SVarNotArray);
    if (Dim < 1 || Dim > Array->Bounds.size())
        throw EVariantBadIndexError(SVarArrayBounds);
    return *Array;
}

} // namespace

TVarArrayData::~TVarArrayData()
{
    // Arrays nested in arrays are let go of one after another by the
    // outermost one, not one inside the other, so that however deep a
    // nesting is it cannot exhaust the stack. An array let go of while that
    // runs hands its own nested arrays to it.
    thread_local std::vector<TVariant> *draining = nullptr;
    // Elements shared with another list stay with it.
    if (!Items.isDetached())
        return;
    std::vector<TVariant> nested;
    // Without a run in progress on this thread, this array is the outermost one and collects into
    // its own list.
    std::vector<TVariant> &target = draining ? *draining : nested;
    for (TVariant &item : Items) {
        if (VarIsArray(item))
            target.push_back(std::move(item));
    }
    // During a run the outermost destructor frees what was just handed over; a loop started here
    // would nest again.
    if (draining || nested.empty())
        return;
    draining = &nested;
    while (!nested.empty()) {
        // Taken off the list before it dies at the end of the round, because its destructor may
        // push its own nested arrays onto this same list. A nesting of 1000 levels is thus freed
        // round by round, with no more than two array destructors on the stack.
        const TVariant last = std::move(nested.back());
        nested.pop_back();
    }
    // Must be cleared before nested goes out of scope, or the next array freed on this thread
    // would push into a dead vector.
    draining = nullptr;
}

void TVarArrayData::ThrowBadIndex()
{
    throw EVariantBadIndexError(SVarArrayBounds);
}

qsizetype TVarArrayData::StridedOffset(const int *Indices, qsizetype Count) const
{
    if (Count != Bounds.size())
        ThrowBadIndex();
    qsizetype offset = 0;
    qsizetype stride = 1;
    // The stride is the number of elements in the dimensions already passed. With bounds 0 to 2
    // and 1 to 4, the indices (2, 3) give 2 * 1 + 2 * 3 = 8, the ninth of 12 elements.
    for (qsizetype i = 0; i < Count; ++i) {
        const Bound &bound = Bounds.at(i);
        if (Indices[i] < bound.Low || Indices[i] > bound.High)
            ThrowBadIndex();
        offset += (qsizetype(Indices[i]) - bound.Low) * stride;
        stride *= qsizetype(bound.High) - bound.Low + 1;
    }
    return offset;
}

// ---------------------------------------------------------------------------
// Construction and conversion

qint64 TVariant::CheckedUInt64(quint64 Value)
{
    // Whole numbers are held in a signed 64-bit member, so the upper half of the unsigned range
    // has no place in it.
    if (Value > quint64(LLONG_MAX))
        throw EVariantOverflowError(SVarOverflow);
    return qint64(Value);
}

// Checks no range: the caller passes a value that fits Type, as VarAsType does by way of
// ToOrdinal. Currencies are built here too, with the scaled amount as Value.
TVariant TVariant::MakeOrdinal(TVarType Type, qint64 Value)
{
    TVariant result;
    result.FType = Type;
    result.FInt = Value;
    return result;
}

TVariant TVariant::MakeReal(TVarType Type, double Value)
{
    TVariant result;
    result.FType = Type;
    result.FDouble = Value;
    return result;
}

TVariant TVariant::MakeText(TVarType Type, const QString &Value)
{
    TVariant result;
    result.SetText(Type, Value);
    return result;
}

void TVariant::AssignMoved(TVariant &Other) noexcept
{
    // A plain value holds nothing to release, so the content of Other can be taken straight away.
    if (FKind == vkPlain) {
        FKind = Other.FKind;
        MoveHeld(Other);
        FType = Other.FType;
        Other.FType = varEmpty;
        return;
    }
    if (FKind == vkText && Other.FKind == vkText) {
        // A text holds no variants: replacing it cannot free Other.
        FString = std::move(Other.FString);
        FType = Other.FType;
        // A moved-from string is still a live object and has to be released like any other.
        Other.Release();
        Other.FType = varEmpty;
        return;
    }
    // Taken first: Other may live inside the array released here.
    TVariant taken(std::move(Other));
    Release();
    FKind = taken.FKind;
    MoveHeld(taken);
    FType = taken.FType;
}

void TVariant::AssignCopied(const TVariant &Other)
{
    if (FKind == vkPlain) {
        FKind = Other.FKind;
        CopyHeld(Other);
        FType = Other.FType;
    } else if (FKind == vkText && Other.FKind == vkText) {
        // The same text again (a variable loaded anew) needs no new reference.
        if (!FString.isSharedWith(Other.FString) ||
            FString.constData() != Other.FString.constData() ||
            FString.size() != Other.FString.size())
            FString = Other.FString;
        FType = Other.FType;
    } else {
        // Copied before the old content is released: Other may be an element of the array held
        // here, which the release can free.
        TVariant copy(Other);
        AssignMoved(copy);
    }
}

void TVariant::SetText(TVarType Type, const QString &Value)
{
    // What was held must end first, as the string is then constructed in place and FKind records
    // that it is alive. Value must not be this variant's own text, which ends here too.
    Release();
    new (&FString) QString(Value);
    FKind = vkText;
    FType = Type;
}

void TVariant::SetData(TVarType Type, std::shared_ptr<TVarArrayData> Data)
{
    Release();
    // The pointer is moved, not copied, so a block just made has a use count of 1 and Put can
    // write to it in place.
    new (&FArray) std::shared_ptr<TVarArrayData>(std::move(Data));
    FKind = vkData;
    FType = Type;
}

TVariant TVariant::FromCurrency(double Value)
{
    // The detour through a double variant gives the scaling, the rounding and the overflow check
    // of ToCurrencyScaled.
    return MakeOrdinal(varCurrency, TVariant(Value).ToCurrencyScaled());
}

// Takes the amount already multiplied by CurrencyScale, as FInt keeps it.
TVariant TVariant::FromCurrencyScaled(qint64 Scaled)
{
    return MakeOrdinal(varCurrency, Scaled);
}

TVariant TVariant::FromDate(double Value)
{
    return MakeReal(varDate, Value);
}

TVariant TVariant::FromBytes(const QByteArray &Bytes)
{
    if (Bytes.size() > MaxArrayElements)
        throw EVariantArrayCreateError(SVarArrayCreate);
    // Created empty, then given the bytes without filling them first.
    TVariant result = VarArrayCreate({0, -1}, varByte);
    // No bytes give a High of -1, the same empty bounds the array was created with.
    result.FArray->Bounds.first().High = int(Bytes.size()) - 1;
    // Shares the storage of the caller's byte array; Qt copies it when either side changes.
    result.FArray->Bytes = Bytes;
    return result;
}

// Whole numbers are gathered in result and checked against the range at the end, while reals go to
// RoundToInt64 with the limits and return from there. Null, arrays and object references raise a
// cast error.
qint64 TVariant::ToOrdinal(TVarType Target) const
{
    const TOrdinalRange *range = OrdinalRange(Target);
    qint64 result = 0;
    switch (FType) {
    case varEmpty:
        return 0;
    case varBoolean:
        // True counts as -1, so converting it to an unsigned type such as varByte raises an
        // overflow.
        result = FInt != 0 ? -1 : 0;
        break;
    case varShortInt:
    case varSmallint:
    case varInteger:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
        result = FInt;
        break;
    case varCurrency:
        result = qint64(DivideRounded(FInt, CurrencyScale));
        break;
    case varSingle:
    case varDouble:
    case varDate:
        if (!RoundToInt64(FDouble, range->Min, range->Max, result))
            OverflowError(FType, Target);
        return result;
    case varString:
    case varOleStr: {
        double real = 0;
        // Tried as an integer first to keep the last digits of large numbers: 9007199254740993
        // would become 9007199254740992 as a double.
        if (ParseInteger(FString, result))
            break;
        if (!ParseFloat(FString, real))
            CastError(FType, Target);
        if (!RoundToInt64(real, range->Min, range->Max, result))
            OverflowError(FType, Target);
        return result;
    }
    default:
        CastError(FType, Target);
    }
    // Serves the integer cases above: 300 converted to varByte ends here, being over 255.
    if (result < range->Min || result > range->Max)
        OverflowError(FType, Target);
    return result;
}

// Target is used for the error message alone; the limit of a single is checked by VarAsType.
double TVariant::ToReal(TVarType Target) const
{
    if (IsOrdinalType(FType))
        return double(FInt);
    switch (FType) {
    case varEmpty:
        return 0;
    case varBoolean:
        return FInt != 0 ? -1 : 0;
    case varCurrency:
        return double(FInt) / CurrencyScale;
    case varSingle:
    case varDouble:
    case varDate:
        return FDouble;
    case varString:
    case varOleStr: {
        double result = 0;
        if (ParseFloat(FString, result))
            return result;
        break;
    }
    default:
        break;
    }
    CastError(FType, Target);
}

double TVariant::ToDouble() const
{
    return ToReal(varDouble);
}

double TVariant::ToCurrency() const
{
    return double(ToCurrencyScaled()) / CurrencyScale;
}

// Avoids a double where it can: a currency is returned as it is, a text is tried as a currency
// first, and whole numbers are scaled as integers. What is left is scaled as a real and rounded at
// the end.
qint64 TVariant::ToCurrencyScaled() const
{
    qint64 result = 0;
    double real = 0;
    switch (FType) {
    case varCurrency:
        return FInt;
    case varString:
    case varOleStr:
        if (ParseCurrency(FString, result))
            return result;
        if (!ParseFloat(FString, real))
            CastError(FType, varCurrency);
        break;
    case varSingle:
    case varDouble:
    case varDate:
        real = FDouble;
        break;
    default: {
        if (FType != varEmpty && FType != varBoolean && !IsOrdinalType(FType))
            CastError(FType, varCurrency);
        // A large 64-bit integer times the scale may not fit 64 bits, so the product is formed in
        // 128 and checked before it is narrowed.
        const __int128 scaled = __int128(ToInt64()) * CurrencyScale;
        if (!FitsInt64(scaled))
            OverflowError(FType, varCurrency);
        return qint64(scaled);
    }
    }
    if (!RoundToInt64(real * CurrencyScale, LLONG_MIN, LLONG_MAX, result))
        OverflowError(FType, varCurrency);
    return result;
}

bool TVariant::ConvertToBoolean() const
{
    if (IsOrdinalType(FType))
        return FInt != 0;
    switch (FType) {
    case varEmpty:
        return false;
    // A currency is tested in its scaled form, so even its smallest fraction counts as True.
    case varBoolean:
    case varCurrency:
        return FInt != 0;
    case varSingle:
    case varDouble:
    case varDate:
        return FDouble != 0;
    case varString:
    case varOleStr: {
        // The two words are tried first, in any letter case, and then numbers, so "FALSE" and "0"
        // are both False while "2.5" is True.
        const QString text = FString.trimmed();
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
        qint64 integer = 0;
        double real = 0;
        if (ParseInteger(text, integer))
            return integer != 0;
        if (ParseFloat(text, real))
            return real != 0;
        break;
    }
    default:
        break;
    }
    CastError(FType, varBoolean);
}

QString TVariant::ToString() const
{
    return ToText(varString);
}

// Target is named in the error message and does not change the text.
QString TVariant::ToText(TVarType Target) const
{
    if (IsOrdinalType(FType))
        return QString::number(FInt);
    switch (FType) {
    // Empty becomes an empty text, while Null falls to the default and raises; VarToStr and
    // VarToStrDef take care of Null.
    case varEmpty:
        return QString();
    case varBoolean:
        return FInt != 0 ? QStringLiteral("True") : QStringLiteral("False");
    // A single gets fewer digits than a double, as more would show the error of its shorter form:
    // 0.1 would read 0.100000001490116.
    case varSingle:
        return FloatText(FDouble, 7);
    case varDouble:
        return FloatText(FDouble, 15);
    case varCurrency:
        return CurrencyText(FInt);
    case varDate: {
        QString text;
        if (!DateText(FDouble, text))
            CastError(FType, Target);
        return text;
    }
    case varString:
    case varOleStr:
        return FString;
    default:
        CastError(FType, Target);
    }
}

double TVariant::ToDate() const
{
    double result = 0;
    if (FType == varDate)
        return FDouble;
    // A text is read by ParseDate alone, without the second try as a number that the other
    // conversions make.
    if (IsTextType(FType)) {
        if (ParseDate(FString, result))
            return result;
        CastError(FType, varDate);
    }
    if (FType == varNull || FKind == vkData)
        CastError(FType, varDate);
    // A number is taken as days since 1899-12-30, so 1.5 is noon on 1899-12-31.
    return ToReal(varDate);
}

// Converts nothing: any type but an array of bytes raises. Several dimensions come out as one run,
// the first index varying fastest.
QByteArray TVariant::ToBytes() const
{
    if (FType != (varArray | varByte))
        CastError(FType, varArray | varByte);
    return FArray->Bytes;
}

// ---------------------------------------------------------------------------
// Arrays

TVariant TVariant::FromObject(QObject *Object)
{
    // Copies of the reference share this block, and with it the one QPointer.
    TVariant result;
    result.SetData(varObject, std::make_shared<TVarArrayData>());
    result.FArray->Object = Object;
    return result;
}

TVariant TVariant::FromVarRef(qint64 Slot)
{
    TVariant result;
    // The slot number travels as a plain value; the conversions to number, text and date have no
    // case for this type and raise a cast error.
    result.FType = varVarRef;
    result.FInt = Slot;
    return result;
}

QObject *TVariant::ObjectRef() const
{
    // Null stands both for a value of another type and for an object that has been destroyed
    // since.
    return FType == varObject ? FArray->Object.data() : nullptr;
}

TVariant TVariant::GetElement(const QList<int> &Indices) const
{
    return Element(Indices.constData(), Indices.size());
}

TVariant TVariant::operator[](int Index) const
{
    return Element(&Index, 1);
}

// Gives access to an element without copying it. Null, not an exception, answers a wrong type, a
// bad index or several dimensions; the pointer holds as long as the array is neither changed nor
// released.
const TVariant *TVariant::VariantElement(int Index) const
{
    if (FType != (varArray | varVariant))
        return nullptr;
    const qsizetype offset = FArray->VectorOffset(Index);
    return offset < 0 ? nullptr : &FArray->Items.at(offset);
}

TVariant *TVariant::VariantElementToWrite(int Index)
{
    // With a second holder of the block, a write through the pointer would show in that variant
    // too; Put makes the copy this needs.
    if (FType != (varArray | varVariant) || FArray.use_count() != 1)
        return nullptr;
    // The elements may still be shared with the list the array was made
    // from: then they are copied by Put.
    const qsizetype offset = FArray->VectorOffset(Index);
    if (offset < 0 || !FArray->Items.isDetached())
        return nullptr;
    // The cast writes to storage just found to be unshared; constData gets there without another
    // check for detaching.
    return const_cast<TVariant *>(FArray->Items.constData()) + offset;
}

TVariant TVariant::Element(const int *Indices, qsizetype Count) const
{
    if (!(FType & varArray))
        throw EVariantNotArrayError(SVarNotArray);
    const qsizetype offset = FArray->Offset(Indices, Count);
    // Bytes are not kept as variants, so one is made for the answer. The step through quint8
    // matters where char is signed: byte 200 would read as -56.
    if (FArray->ElementType == varByte)
        return TVariant(quint8(FArray->Bytes.at(offset)));
    return FArray->Items.at(offset);
}

void TVariant::PutElement(const QList<int> &Indices, const TVariant &Value)
{
    Put(Indices.constData(), Indices.size(), Value);
}

void TVariant::Put(const int *Indices, qsizetype Count, const TVariant &Value)
{
    if (!(FType & varArray))
        throw EVariantNotArrayError(SVarNotArray);
    // The indices are checked before anything changes, so a bad one leaves the array as it was.
    const qsizetype offset = FArray->Offset(Indices, Count);
    // An array put into its own element must not take this way: the block would hold a reference
    // to itself and never be freed.
    if (FArray->ElementType == varVariant && FArray.use_count() == 1 && &Value != this) {
        // An array of variants held only here (so not by Value either):
        // the element takes the value in place.
        FArray->Items[offset] = Value;
        return;
    }
    // Taken before the array is copied: the value may be this very array.
    TVariant element =
        FArray->ElementType == varVariant ? Value : VarAsType(Value, FArray->ElementType);
    // For an array put into its own element, the copy in element has raised the count to 2, so
    // this variant moves to a new block and the element keeps the old one.
    if (FArray.use_count() > 1) {
        // The amount is given in variants, so bytes are turned into the number of variants that
        // take the same room. One of the two lists is empty, so the sum is the size of the other.
        ReserveElements(FArray->Items.size() + FArray->Bytes.size() / qsizetype(sizeof(TVariant)));
        FArray = std::make_shared<TVarArrayData>(*FArray);
    }
    // VarAsType has already brought the value into 0 to 255, so the cast drops nothing.
    if (FArray->ElementType == varByte)
        FArray->Bytes[offset] = char(element.FInt);
    else
        FArray->Items[offset] = std::move(element);
}

// Bounds holds a low and a high for each dimension: {0, 2, 1, 4} makes 3 * 4 = 12 elements.
TVariant VarArrayCreate(const QList<int> &Bounds, TVarType ElementType)
{
    if (Bounds.isEmpty() || Bounds.size() % 2 != 0 || !IsArrayElementType(ElementType))
        throw EVariantArrayCreateError(SVarArrayCreate);
    auto data = std::make_shared<TVarArrayData>();
    data->ElementType = ElementType;
    qint64 count = 1;
    for (qsizetype i = 0; i < Bounds.size(); i += 2) {
        // Computed in 64 bits, since 0 to INT_MAX has 2147483648 elements, one too many for an int
        // and for the limit.
        const qint64 length = qint64(Bounds.at(i + 1)) - Bounds.at(i) + 1;
        // Dividing the limit tests the product without forming it. A length of 0 skips the
        // division and makes the whole array empty.
        if (length < 0 || (length > 0 && count > MaxArrayElements / length))
            throw EVariantArrayCreateError(SVarArrayCreate);
        count *= length;
        data->Bounds.append({Bounds.at(i), Bounds.at(i + 1)});
    }
    ReserveElements(ElementType == varByte ? count / qint64(sizeof(TVariant)) : count);
    if (ElementType == varByte) {
        data->Bytes = QByteArray(count, '\0');
    } else {
        // Reserved apart from the fill, so that the block exists and can get the advice on huge
        // pages before its pages are touched.
        data->Items.reserve(count);
        // Filling an array of a million elements on small pages would take
        // longer than all the work done on it; a block of less than two huge
        // pages is not worth the advice.
        if (const qint64 size = count * qint64(sizeof(TVariant)); size >= qint64(2 * HugePageSize))
            AdviseHugePages(data->Items.constData(), std::size_t(size));
        // Typed elements start as Empty converted to their type, which is 0 for numbers and an
        // empty text for strings; the conversion is done once and its result copied.
        data->Items.fill(
            ElementType == varVariant ? TVariant() : VarAsType(TVariant(), ElementType), count);
    }
    TVariant result;
    result.SetData(varArray | ElementType, std::move(data));
    return result;
}

TVariant VarArrayOf(const QList<TVariant> &Values)
{
    if (Values.size() > MaxArrayElements)
        throw EVariantArrayCreateError(SVarArrayCreate);
    ReserveElements(Values.size());
    TVariant result = VarArrayCreate({0, -1}, varVariant);
    result.FArray->Bounds.first().High = int(Values.size()) - 1;
    // The list stays shared with the caller's until one of them changes, which is why
    // VariantElementToWrite tests isDetached.
    result.FArray->Items = Values;
    return result;
}

int VarArrayDimCount(const TVariant &V)
{
    return V.FKind == TVariant::vkData ? int(V.FArray->Bounds.size()) : 0;
}

int VarArrayLowBound(const TVariant &V, int Dim)
{
    // FArray is alive only while FKind is vkData; otherwise null is passed, and ArrayDimensions
    // raises the "not an array" error.
    return ArrayDimensions(V.FKind == TVariant::vkData ? V.FArray.get() : nullptr, Dim)
        .Bounds.at(Dim - 1)
        .Low;
}

int VarArrayHighBound(const TVariant &V, int Dim)
{
    return ArrayDimensions(V.FKind == TVariant::vkData ? V.FArray.get() : nullptr, Dim)
        .Bounds.at(Dim - 1)
        .High;
}

// ---------------------------------------------------------------------------
// Free routines

TVariant Unassigned()
{
    return TVariant();
}

// Unlike Empty, which converts to 0, False or an empty text, Null raises a cast error in those
// conversions.
TVariant Null()
{
    TVariant result;
    result.FType = varNull;
    return result;
}

// Wider than IsOrdinalType by the Boolean; a currency is not included although it is kept as an
// integer.
bool VarIsOrdinal(const TVariant &V)
{
    return IsOrdinalType(V.Type()) || V.Type() == varBoolean;
}

// A date is left out although it is kept as a double, so VarIsNumeric is false for it as well.
bool VarIsFloat(const TVariant &V)
{
    return V.Type() == varSingle || V.Type() == varDouble || V.Type() == varCurrency;
}

bool VarIsNumeric(const TVariant &V)
{
    return VarIsOrdinal(V) || VarIsFloat(V);
}

bool VarIsStr(const TVariant &V)
{
    return IsTextType(V.Type());
}

QString VarTypeAsText(TVarType Type)
{
    // The mask removes the array flag, leaving the element type: an array of varByte reads "Array
    // of Byte".
    if (Type & varArray)
        return QStringLiteral("Array of ") + VarTypeAsText(Type & varTypeMask);
    switch (Type) {
    case varEmpty:
        return QStringLiteral("Empty");
    case varNull:
        return QStringLiteral("Null");
    case varSmallint:
        return QStringLiteral("Smallint");
    case varInteger:
        return QStringLiteral("Integer");
    case varSingle:
        return QStringLiteral("Single");
    case varDouble:
        return QStringLiteral("Double");
    case varCurrency:
        return QStringLiteral("Currency");
    case varDate:
        return QStringLiteral("Date");
    case varOleStr:
        return QStringLiteral("OleStr");
    case varDispatch:
        return QStringLiteral("Dispatch");
    case varError:
        return QStringLiteral("Error");
    case varBoolean:
        return QStringLiteral("Boolean");
    case varVariant:
        return QStringLiteral("Variant");
    case varUnknown:
        return QStringLiteral("Unknown");
    case varShortInt:
        return QStringLiteral("ShortInt");
    case varByte:
        return QStringLiteral("Byte");
    case varWord:
        return QStringLiteral("Word");
    case varLongWord:
        return QStringLiteral("LongWord");
    case varInt64:
        return QStringLiteral("Int64");
    case varString:
        return QStringLiteral("String");
    default:
        // A type without a name appears as its number in hexadecimal, padded to four digits: 26 is
        // written $001A.
        return QStringLiteral("$%1").arg(Type, 4, 16, QLatin1Char('0')).toUpper();
    }
}

QString VarToStr(const TVariant &V)
{
    return VarIsNull(V) ? QString() : V.ToString();
}

QString VarToStrDef(const TVariant &V, const QString &Default)
{
    return VarIsNull(V) ? Default : V.ToString();
}

TVariant VarAsType(const TVariant &V, TVarType Type)
{
    // More than a shortcut: arrays and object references have no case below, so even a conversion
    // to their own type would raise.
    if (V.Type() == Type)
        return V;
    if (IsOrdinalType(Type))
        return TVariant::MakeOrdinal(Type, V.ToOrdinal(Type));
    switch (Type) {
    // Empty and Null accept any source, whose value is simply dropped.
    case varEmpty:
        return TVariant();
    case varNull:
        return Null();
    case varSingle: {
        const double value = V.ToReal(varSingle);
        // A finite value such as 1e39 would turn into infinity in the cast and is refused;
        // infinity and NaN pass, as a single can hold them.
        if (std::isfinite(value) && std::fabs(value) > FLT_MAX)
            OverflowError(V.Type(), varSingle);
        return TVariant(float(value));
    }
    case varDouble:
        return TVariant(V.ToDouble());
    case varCurrency:
        return TVariant::FromCurrencyScaled(V.ToCurrencyScaled());
    case varDate:
        return TVariant::FromDate(V.ToDate());
    case varBoolean:
        return TVariant(V.ToBoolean());
    case varString:
    case varOleStr:
        return TVariant::MakeText(Type, V.ToText(Type));
    default:
        CastError(V.Type(), Type);
    }
}

ORVANE_EXCEPTION_DEFINE(EVariantTypeCastError)
ORVANE_EXCEPTION_DEFINE(EVariantOverflowError)
ORVANE_EXCEPTION_DEFINE(EVariantInvalidOpError)
ORVANE_EXCEPTION_DEFINE(EVariantNotArrayError)
ORVANE_EXCEPTION_DEFINE(EVariantBadIndexError)
ORVANE_EXCEPTION_DEFINE(EVariantArrayCreateError)
ORVANE_EXCEPTION_DEFINE(EDivByZero)
ORVANE_EXCEPTION_DEFINE(EZeroDivide)
ORVANE_EXCEPTION_DEFINE(EInvalidOp)
ORVANE_EXCEPTION_DEFINE(EOverflow)

// ---------------------------------------------------------------------------
// Memory held

bool TVarMemoryMeter::FirstSight(const void *Block)
{
    // The set grows just when the address is new, so one insertion both asks and records.
    const qsizetype before = FSeen.size();
    FSeen.insert(Block);
    return FSeen.size() != before;
}

// Adds the room taken by Value and what it reaches to FBytes. Storage met before on this meter, in
// an earlier call too, is not counted again, and object references add nothing.
void TVarMemoryMeter::Add(const TVariant &Value)
{
    // Nested arrays are followed from a list, not by recursion, so that
    // however deep they are nested the stack cannot run out.
    std::vector<const TVariant *> pending{&Value};
    while (!pending.empty()) {
        // Stays valid after the pop, as the list holds pointers and not the variants themselves.
        const TVariant &value = *pending.back();
        pending.pop_back();
        if (value.FKind == TVariant::vkText) {
            // Short texts are counted at each sight without a place in the set; from
            // SharedTextLength on, copies sharing one storage count once. A character takes 2
            // bytes.
            const QString &text = value.FString;
            if (text.size() < SharedTextLength || FirstSight(text.constData()))
                FBytes += TextOverhead + 2 * qint64(text.size());
        } else if (value.FKind == TVariant::vkData && (value.FType & varArray)) {
            const TVarArrayData &array = *value.FArray;
            // The storage of the elements identifies an array, not its block, because two blocks
            // can share one list after Put or VarArrayOf.
            const void *block = array.ElementType == varByte
                                    ? static_cast<const void *>(array.Bytes.constData())
                                    : static_cast<const void *>(array.Items.constData());
            // The elements were followed at the first sight, so nothing below this array is left
            // to count.
            if (!FirstSight(block))
                continue;
            FBytes += array.Bytes.size() + array.Items.size() * qint64(sizeof(TVariant));
            for (const TVariant &item : array.Items) {
                // A plain element is covered by the size of a variant added above; the others hold
                // memory beyond it.
                if (item.FKind != TVariant::vkPlain)
                    pending.push_back(&item);
            }
        }
    }
}
