// TVariant: the dynamically typed value of the runtime (the platform's Variant).
//
// A variant is Empty (unassigned), Null, a scalar (integers of 8 to 64 bits,
// single, double, currency, date, string, boolean) or an array with bounds.
// Empty and Null are distinct: Empty converts to 0, "" and False, while Null
// refuses every conversion except VarToStr/VarToStrDef and propagates through
// arithmetic.
//
// Conversions (To... members, VarAsType):
// - Booleans are -1 (True) and 0 (False) as numbers and "True"/"False" as text.
// - Texts convert to numbers by parsing: decimal digits with '.' as decimal
//   separator and an optional exponent; integers also as "$1F" or "0x1F".
//   A text with a fraction converts to an integer type by rounding.
//   Texts "True"/"False" (any case) and numeric texts (nonzero = True)
//   convert to Boolean.
// - Floats, currency and dates convert to integer types by rounding half to even;
//   a value outside the target range raises EVariantOverflowError.
// - Floats become text with 15 significant digits (singles with 7): "1.5",
//   "0.1", "100", "0.00001", "1E20", "1.5E-10", "1E-6"; currency with up
//   to four decimals ("12.3456", "1.5").
// - Dates are days since 1899-12-30, the fraction being the time of day (for
//   negative dates the fraction counts forward from the start of the day).
//   As text a date is "yyyy-mm-dd hh:nn:ss", with ".zzz" when the
//   milliseconds (to which the time is rounded) are not 0; the time is left
//   out when it is midnight, the date when the integer part is 0 (so 0 is
//   "00:00:00" and 0.5 is "12:00:00"). Texts in these forms
//   (also with "T" between date and time, with "hh:nn" and with ".zzz"
//   milliseconds) convert to dates; other texts, numeric ones included, do not.
// - A failed conversion raises EVariantTypeCastError ("Could not convert
//   variant of type (%s) into type (%s)").
//
// Arithmetic (operators + - * / and VarDiv, VarMod):
// - A Null operand gives Null; an array operand raises EVariantInvalidOpError.
// - "+" of two texts (or of Empty and a text) concatenates; otherwise texts
//   convert to Double, Empty to 0 and booleans to -1/0.
// - Integer results are Integer while they fit, then Int64, then Double
//   (operands of type Int64 or LongWord give at least Int64). Currency with
//   integers or currency stays Currency (Double on overflow); any float gives
//   Double. A date plus or minus a number is a Date, a date minus a date a
//   Double. "/" always divides as Double. A float result beyond the Double
//   range raises EOverflow.
// - VarDiv/VarMod work on integers (floats rounded); the remainder takes the
//   sign of the dividend. Division by zero raises EDivByZero (integers) or
//   EZeroDivide (real division; 0/0 raises EInvalidOp).
// - "&", "|", "^", "~" are and/or/xor/not: Boolean when all operands are
//   Booleans, otherwise bitwise on integers.
//
// Comparison (VarCompareValue and the relational operators):
// - Null equals Null and is less than every other value (so Null == x is
//   false and Null < x is true for any non-Null x).
// - Two texts (Empty counting as "") compare case-sensitively by code unit;
//   two Booleans as False < True; a Boolean with a text by the text's
//   Boolean value; a date with a text by the text's date value; everything
//   else numerically (texts parsed as numbers, booleans as -1/0).
// - Arrays cannot be compared (EVariantInvalidOpError).
//
// Arrays (VarArrayCreate, VarArrayOf): one or more dimensions, each with its
// own low and high bound; the elements all have the element type (varVariant
// arrays hold any variant). Copying a variant copies its array (shared until
// one copy changes). Byte arrays keep their elements as one QByteArray
// (ToBytes, FromBytes); of several dimensions the first index varies fastest.
#pragma once

#include "rtl/export.h"

#include "rtl/text/exceptions.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>

#include <memory>
#include <new>
#include <type_traits>

using TVarType = quint16;

inline constexpr TVarType varEmpty = 0x0000;
inline constexpr TVarType varNull = 0x0001;
inline constexpr TVarType varSmallint = 0x0002;
inline constexpr TVarType varInteger = 0x0003;
inline constexpr TVarType varSingle = 0x0004;
inline constexpr TVarType varDouble = 0x0005;
inline constexpr TVarType varCurrency = 0x0006;
inline constexpr TVarType varDate = 0x0007;
inline constexpr TVarType varOleStr = 0x0008;
inline constexpr TVarType varDispatch = 0x0009;
inline constexpr TVarType varError = 0x000A;
inline constexpr TVarType varBoolean = 0x000B;
inline constexpr TVarType varVariant = 0x000C;
inline constexpr TVarType varUnknown = 0x000D;
inline constexpr TVarType varShortInt = 0x0010;
inline constexpr TVarType varByte = 0x0011;
inline constexpr TVarType varWord = 0x0012;
inline constexpr TVarType varLongWord = 0x0013;
inline constexpr TVarType varInt64 = 0x0014;
// Two kinds that only the script engine makes: a reference to an object (which
// reads as nil once the object is destroyed) and a reference to a variable (a
// slot of the engine's stack). Neither converts to any other type.
inline constexpr TVarType varObject = 0x000E;
inline constexpr TVarType varVarRef = 0x000F;
inline constexpr TVarType varString = 0x0100;
inline constexpr TVarType varTypeMask = 0x0FFF;
inline constexpr TVarType varArray = 0x2000;
inline constexpr TVarType varByRef = 0x4000;

ORVANE_EXCEPTION(ORVANE_RTL_EXPORT, EVariantTypeCastError, EVariantError)
ORVANE_EXCEPTION(ORVANE_RTL_EXPORT, EVariantOverflowError, EVariantError)
ORVANE_EXCEPTION(ORVANE_RTL_EXPORT, EVariantInvalidOpError, EVariantError)
ORVANE_EXCEPTION(ORVANE_RTL_EXPORT, EVariantNotArrayError, EVariantError)
ORVANE_EXCEPTION(ORVANE_RTL_EXPORT, EVariantBadIndexError, EVariantError)
ORVANE_EXCEPTION(ORVANE_RTL_EXPORT, EVariantArrayCreateError, EVariantError)
// Arithmetic errors of the platform, raised by variant arithmetic.
ORVANE_EXCEPTION(ORVANE_RTL_EXPORT, EDivByZero, Exception)
ORVANE_EXCEPTION(ORVANE_RTL_EXPORT, EZeroDivide, Exception)
ORVANE_EXCEPTION(ORVANE_RTL_EXPORT, EInvalidOp, Exception)
ORVANE_EXCEPTION(ORVANE_RTL_EXPORT, EOverflow, Exception)

struct TVarArrayData;

// C++ integer types that a variant holds as numbers (character types and bool excluded).
template <typename T>
concept VarIntegerType =
    std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
    !std::is_same_v<T, wchar_t> && !std::is_same_v<T, char8_t> && !std::is_same_v<T, char16_t> &&
    !std::is_same_v<T, char32_t>;

class QObject;

class ORVANE_RTL_EXPORT TVariant
{
public:
    // Empty.
    TVariant() noexcept : FInt(0) {}
    TVariant(bool Value) : FType(varBoolean), FInt(Value ? 1 : 0) {}
    // An integer of the C++ type's size and signedness: qint8 ShortInt,
    // qint16 Smallint, int Integer, quint8 Byte, quint16 Word, quint32
    // LongWord, 64-bit types Int64 (an unsigned value above the Int64 range
    // raises EVariantOverflowError).
    template <VarIntegerType T>
    TVariant(T Value) : FType(OrdinalTypeOf(std::is_signed_v<T>, sizeof(T)))
    {
        if constexpr (std::is_unsigned_v<T> && sizeof(T) == 8)
            FInt = CheckedUInt64(Value);
        else
            FInt = static_cast<qint64>(Value);
    }
    TVariant(float Value) : FType(varSingle), FDouble(Value) {}
    TVariant(double Value) : FType(varDouble), FDouble(Value) {}
    TVariant(const QString &Value) : FType(varString), FKind(vkText), FString(Value) {}
    TVariant(QString &&Value) : FType(varString), FKind(vkText), FString(std::move(Value)) {}
    TVariant(const char *Value) : FType(varString), FKind(vkText), FString(QString::fromUtf8(Value))
    {}
    // Other pointers must not silently become Booleans.
    TVariant(const void *) = delete;

    // Currency from a number (rounded to four decimals) or from its value
    // scaled by 10000 (FromCurrencyScaled(15000) is 1.5).
    static TVariant FromCurrency(double Value);
    static TVariant FromCurrencyScaled(qint64 Scaled);
    // Date from days since 1899-12-30.
    static TVariant FromDate(double Value);
    // Byte array with bounds 0 .. size - 1 holding the bytes.
    static TVariant FromBytes(const QByteArray &Bytes);
    // Reference to an object (null allowed); the variant does not own it.
    static TVariant FromObject(QObject *Object);
    // Reference to the variable at a position (a stack slot of the script engine).
    static TVariant FromVarRef(qint64 Slot);

    // Type code; for arrays varArray | element type.
    TVarType Type() const { return FType; }

    // Copies share the text and the array; a copy or an assignment between
    // values without either (numbers) is a copy of bits.
    TVariant(const TVariant &Other) : FType(Other.FType), FKind(Other.FKind)
    {
        if (FKind == vkPlain)
            FInt = Other.FInt; // all bits of the number, whatever its type
        else
            CopyHeld(Other);
    }
    // A moved-from variant is Empty.
    TVariant(TVariant &&Other) noexcept : FType(Other.FType), FKind(Other.FKind)
    {
        if (FKind == vkPlain)
            FInt = Other.FInt;
        else
            MoveHeld(Other);
        Other.FType = varEmpty;
    }
    TVariant &operator=(TVariant &&Other) noexcept
    {
        if (FKind == vkPlain && Other.FKind != vkData) {
            // A number or a text over a number: nothing to release.
            FType = Other.FType;
            FKind = Other.FKind;
            if (FKind == vkPlain) {
                FInt = Other.FInt;
            } else {
                new (&FString) QString(std::move(Other.FString));
                Other.FString.~QString();
                Other.FKind = vkPlain;
            }
            Other.FType = varEmpty;
        } else if (this != &Other) {
            AssignMoved(Other);
        }
        return *this;
    }
    TVariant &operator=(const TVariant &Other)
    {
        if (FKind == vkPlain && Other.FKind == vkPlain) {
            FType = Other.FType;
            FInt = Other.FInt;
        } else if (this != &Other) {
            AssignCopied(Other);
        }
        return *this;
    }
    // GCC cannot follow the kind through the clean-up of arrays of
    // aggregates holding variants and warns of a read it thinks uninitialized.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
    ~TVariant()
    {
        if (FKind != vkPlain)
            Release();
    }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    // Empty again, letting go of what it held.
    void Clear() noexcept
    {
        if (FKind != vkPlain)
            Release();
        FType = varEmpty;
        FInt = 0;
    }
    // An Integer or a Boolean assigned without a variant made for it first.
    template <typename T>
    requires std::is_same_v<T, int> || std::is_same_v<T, bool> TVariant &operator=(T Value) noexcept
    {
        if (FKind != vkPlain)
            Release();
        FType = std::is_same_v<T, bool> ? varBoolean : varInteger;
        FInt = Value;
        return *this;
    }

    int ToInteger() const
    {
        return FType == varInteger ? int(FInt) : int(ToOrdinal(varInteger));
    }
    qint64 ToInt64() const
    {
        return IsIntegerType() ? FInt : ToOrdinal(varInt64);
    }
    double ToDouble() const;
    double ToCurrency() const;
    qint64 ToCurrencyScaled() const;
    bool ToBoolean() const
    {
        return FType == varBoolean ? FInt != 0 : ConvertToBoolean();
    }
    // Raises for Null; VarToStr gives "" for it.
    QString ToString() const;
    // The text of a String variant without a copy, leaving the variant Empty
    // (so that the caller may change the text in place); for other values
    // ToString, the variant unchanged.
    QString TakeString()
    {
        if (FType != varString)
            return ToString();
        QString text = std::move(FString);
        Release();
        FType = varEmpty;
        return text;
    }
    // Days since 1899-12-30.
    double ToDate() const;
    // The bytes of a byte array (all elements, in storage order).
    QByteArray ToBytes() const;
    // The object of an object reference (null once the object is destroyed);
    // null for every other value.
    QObject *ObjectRef() const;
    // The position held by a variable reference.
    qint64 VarRefSlot() const
    {
        return FInt;
    }

    // Array elements, one index per dimension.
    TVariant GetElement(const QList<int> &Indices) const;
    void PutElement(const QList<int> &Indices, const TVariant &Value);
    // Element of a one-dimensional array.
    void PutElement(int Index, const TVariant &Value)
    {
        Put(&Index, 1, Value);
    }
    // Element of a one-dimensional array.
    TVariant operator[](int Index) const;
    // The element of a one-dimensional array of variants in place, to read;
    // null for any other value and for an index outside the bounds.
    const TVariant *VariantElement(int Index) const;
    // The same element, to write in place: only while the array is held by
    // this variant alone (so not by a value about to be written either).
    TVariant *VariantElementToWrite(int Index);

private:
    friend class TVarMemoryMeter;
    friend TVariant Null();
    friend TVariant VarAsType(const TVariant &V, TVarType Type);
    friend TVariant VarArrayCreate(const QList<int> &Bounds, TVarType ElementType);
    friend TVariant VarArrayOf(const QList<TVariant> &Values);
    friend int VarArrayDimCount(const TVariant &V);
    friend int VarArrayLowBound(const TVariant &V, int Dim);
    friend int VarArrayHighBound(const TVariant &V, int Dim);

    static constexpr TVarType OrdinalTypeOf(bool Signed, std::size_t Size)
    {
        if (Size == 1)
            return Signed ? varShortInt : varByte;
        if (Size == 2)
            return Signed ? varSmallint : varWord;
        if (Size == 4)
            return Signed ? varInteger : varLongWord;
        return varInt64;
    }
    static qint64 CheckedUInt64(quint64 Value);
    bool IsIntegerType() const
    {
        return FType == varInteger || FType == varInt64 || FType == varSmallint ||
               FType == varShortInt || FType == varByte || FType == varWord || FType == varLongWord;
    }
    bool ConvertToBoolean() const;
    static TVariant MakeOrdinal(TVarType Type, qint64 Value);
    static TVariant MakeReal(TVarType Type, double Value);
    static TVariant MakeText(TVarType Type, const QString &Value);
    // Conversion to an integer type, range-checked.
    qint64 ToOrdinal(TVarType Target) const;
    // Conversion to a floating-point type.
    double ToReal(TVarType Target) const;
    // Conversion to a text type.
    QString ToText(TVarType Target) const;
    TVariant Element(const int *Indices, qsizetype Count) const;
    void Put(const int *Indices, qsizetype Count, const TVariant &Value);

    // What the value holds besides its type: bits of a number, a text, or
    // shared data (the elements of an array, the guarded object of an
    // object reference).
    enum TKind : quint8 { vkPlain, vkText, vkData };

    // Copies or moves the text or data of Other into this variant, whose
    // kind is already Other's and which holds nothing yet.
    void CopyHeld(const TVariant &Other)
    {
        if (FKind == vkText)
            new (&FString) QString(Other.FString);
        else
            new (&FArray) std::shared_ptr<TVarArrayData>(Other.FArray);
    }
    void MoveHeld(TVariant &Other) noexcept
    {
        if (FKind == vkPlain) {
            FInt = Other.FInt;
            return;
        }
        if (FKind == vkText)
            new (&FString) QString(std::move(Other.FString));
        else
            new (&FArray) std::shared_ptr<TVarArrayData>(std::move(Other.FArray));
        Other.Release();
    }
    // Lets go of the text or data; the value keeps its type until set.
    void Release() noexcept
    {
        if (FKind == vkText)
            FString.~QString();
        else if (FKind == vkData)
            FArray.~shared_ptr();
        FKind = vkPlain;
        FInt = 0;
    }
    // Assignments where either side holds a text or data.
    void AssignMoved(TVariant &Other) noexcept;
    void AssignCopied(const TVariant &Other);
    void SetText(TVarType Type, const QString &Value);
    void SetData(TVarType Type, std::shared_ptr<TVarArrayData> Data);

    TVarType FType = varEmpty;
    TKind FKind = vkPlain;
    union {
        qint64 FInt;     // ordinals, booleans (0/1), currency scaled by 10000
        double FDouble;  // single, double, date
        QString FString; // string, OleStr
        // Array elements, or the guarded object of an object reference.
        std::shared_ptr<TVarArrayData> FArray;
    };
};

Q_DECLARE_METATYPE(TVariant)

ORVANE_RTL_EXPORT TVariant Unassigned();
ORVANE_RTL_EXPORT TVariant Null();

inline TVarType VarType(const TVariant &V)
{
    return V.Type();
}
inline bool VarIsEmpty(const TVariant &V)
{
    return V.Type() == varEmpty;
}
inline bool VarIsNull(const TVariant &V)
{
    return V.Type() == varNull;
}
inline bool VarIsClear(const TVariant &V)
{
    return V.Type() == varEmpty;
}
inline bool VarIsArray(const TVariant &V)
{
    return (V.Type() & varArray) != 0;
}
inline bool VarIsType(const TVariant &V, TVarType Type)
{
    return V.Type() == Type;
}
// Integers of every size and Booleans.
ORVANE_RTL_EXPORT bool VarIsOrdinal(const TVariant &V);
// Single, Double and Currency.
ORVANE_RTL_EXPORT bool VarIsFloat(const TVariant &V);
ORVANE_RTL_EXPORT bool VarIsNumeric(const TVariant &V);
// String or OleStr.
ORVANE_RTL_EXPORT bool VarIsStr(const TVariant &V);

// "Integer", "String", "Array of Byte", ...; unknown codes as "$000E".
ORVANE_RTL_EXPORT QString VarTypeAsText(TVarType Type);

// Text of the value; "" for Null.
ORVANE_RTL_EXPORT QString VarToStr(const TVariant &V);
// Text of the value; Default for Null.
ORVANE_RTL_EXPORT QString VarToStrDef(const TVariant &V, const QString &Default);
// The value converted to the type (varEmpty, varNull or a scalar type).
ORVANE_RTL_EXPORT TVariant VarAsType(const TVariant &V, TVarType Type);

// Array with the bounds given as low/high pairs, one pair per dimension:
// VarArrayCreate({1, 3, 0, 1}, varInteger) has the indices [1..3, 0..1].
// Elements start as Empty (varVariant), 0, "" or False.
ORVANE_RTL_EXPORT TVariant VarArrayCreate(const QList<int> &Bounds, TVarType ElementType);
// varVariant array 0 .. n - 1 of the values.
ORVANE_RTL_EXPORT TVariant VarArrayOf(const QList<TVariant> &Values);
// 0 for a value that is not an array.
ORVANE_RTL_EXPORT int VarArrayDimCount(const TVariant &V);
// Bounds of dimension Dim (1-based).
ORVANE_RTL_EXPORT int VarArrayLowBound(const TVariant &V, int Dim);
ORVANE_RTL_EXPORT int VarArrayHighBound(const TVariant &V, int Dim);

enum TVariantRelationship { vrEqual, vrLessThan, vrGreaterThan };
ORVANE_RTL_EXPORT TVariantRelationship VarCompareValue(const TVariant &A, const TVariant &B);

ORVANE_RTL_EXPORT bool operator==(const TVariant &A, const TVariant &B);
ORVANE_RTL_EXPORT bool operator!=(const TVariant &A, const TVariant &B);
ORVANE_RTL_EXPORT bool operator<(const TVariant &A, const TVariant &B);
ORVANE_RTL_EXPORT bool operator<=(const TVariant &A, const TVariant &B);
ORVANE_RTL_EXPORT bool operator>(const TVariant &A, const TVariant &B);
ORVANE_RTL_EXPORT bool operator>=(const TVariant &A, const TVariant &B);

ORVANE_RTL_EXPORT TVariant operator+(const TVariant &A, const TVariant &B);
ORVANE_RTL_EXPORT TVariant operator-(const TVariant &A, const TVariant &B);
ORVANE_RTL_EXPORT TVariant operator*(const TVariant &A, const TVariant &B);
ORVANE_RTL_EXPORT TVariant operator/(const TVariant &A, const TVariant &B);
ORVANE_RTL_EXPORT TVariant operator-(const TVariant &A);
ORVANE_RTL_EXPORT TVariant VarDiv(const TVariant &A, const TVariant &B);
ORVANE_RTL_EXPORT TVariant VarMod(const TVariant &A, const TVariant &B);
ORVANE_RTL_EXPORT TVariant operator&(const TVariant &A, const TVariant &B);
ORVANE_RTL_EXPORT TVariant operator|(const TVariant &A, const TVariant &B);
ORVANE_RTL_EXPORT TVariant operator^(const TVariant &A, const TVariant &B);
ORVANE_RTL_EXPORT TVariant operator~(const TVariant &A);
