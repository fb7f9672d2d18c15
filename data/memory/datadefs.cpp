/*
 * Describes the column types and puts stored values in order. CompareValues settles absent values
 * first, then compares by type; texts go through CompareTexts into one character loop,
 * CompareFoldedIn. TextSortPrefix folds letters with the same FoldAscii as that loop, so both must
 * change together or the numbers would order texts differently from the full comparison.
 */
#include "data/memory/datadefs.h"

#include "data/memory/datarecord.h"
#include "data/memory/storage/compacttext.h"
#include "data/types/decimaltext.h"

#include "rtl/text/sysutils.h"

#include <QUuid>
#include <array>

namespace {

struct TTypeInfo
{
    const char *Name;
    int Size;
};

// Indexed by the numeric value of TDovDataType, so the entries must stand in the order of that
// enumeration. A missing entry still compiles and leaves a null Name at the end.
constexpr std::array<TTypeInfo, DovDataTypeCount> TypeInfos = {{
    {"Unknown", 0},
    {"SmallInt", 2},
    {"LargeInt", 8},
    {"Boolean", 2},
    {"Integer", 4},
    {"Float", 8},
    {"DateTime", 8},
    {"Date", 8},
    {"Time", 8},
    {"String", 4},
    {"WideString", 4},
    {"Guid", 16},
    {"Memo", 4},
    {"Blob", 4},
    {"Reference", 4},
    {"BCD", 4},
}};

// Compares instead of subtracting, so values at opposite ends of the range cannot overflow.
template <class T> int CompareOrdered(const void *A, const void *B)
{
    const T a = *static_cast<const T *>(A);
    const T b = *static_cast<const T *>(B);
    return a < b ? -1 : (a > b ? 1 : 0);
}

int Sign(qsizetype Value)
{
    return Value < 0 ? -1 : (Value > 0 ? 1 : 0);
}

char16_t FoldAscii(char16_t C)
{
    return C >= u'A' && C <= u'Z' ? char16_t(C + 32) : C;
}

// Going through uchar keeps a byte such as 0xE9 at 233; a signed char would widen to 0xFFE9 and no
// longer equal U+00E9.
char16_t Unit(char C)
{
    return uchar(C);
}

char16_t Unit(QChar C)
{
    return C.unicode();
}

// The sign of AnsiCompareText (CaseInsensitive) or AnsiCompareStr: letters
// compared without case first, then, for texts equal so, the lower-case
// form first. ASCII is compared here; the rest of a text from its first
// other character is left to Qt's case folding. With Partial, B counts only
// as far as A goes.
template <class TA, class TB> int CompareFoldedIn(TA A, TB B, bool CaseInsensitive, bool Partial)
{
    // Only B is cut: "ab" then equals "abc", while "abc" against "ab" still gives 1.
    if (Partial)
        B = B.left(A.size());
    const qsizetype count = qMin(A.size(), B.size());
    const auto *a = A.data();
    const auto *b = B.data();
    // Remembers the first difference that is only one of case. It decides nothing until the
    // letters and lengths have proved equal.
    int caseOrder = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const char16_t x = Unit(a[i]);
        const char16_t y = Unit(b[i]);
        if (x == y)
            continue;
        // From here Qt compares the rest. On a tie the whole texts are compared, not the rest, so
        // that a case difference in the ASCII part already passed still counts first.
        if (x >= 128 || y >= 128) {
            const int folded =
                Sign(QAnyStringView::compare(A.mid(i), B.mid(i), Qt::CaseInsensitive));
            if (folded != 0 || CaseInsensitive)
                return folded;
            return -Sign(QAnyStringView::compare(A, B, Qt::CaseSensitive));
        }
        const char16_t fx = FoldAscii(x);
        const char16_t fy = FoldAscii(y);
        // The folded codes decide, so "_" (95) sorts before "A", which counts as 97.
        if (fx != fy)
            return fx < fy ? -1 : 1;
        if (caseOrder == 0)
            caseOrder = x < y ? -1 : 1;
    }
    // Length outranks case: "AB" comes before "abc".
    if (A.size() != B.size())
        return A.size() < B.size() ? -1 : 1;
    // For "ab" against "AB" caseOrder is 1, as 97 is above 65, and the result -1 puts the
    // lower-case form first.
    return CaseInsensitive ? 0 : -caseOrder;
}

// The two visits settle the encoding of each side once, so the loop is built for each pair of
// encodings and tests none per character.
int CompareTexts(QAnyStringView A, QAnyStringView B, TDovCompareOptions Options)
{
    return A.visit([&](auto a) {
        return B.visit([&](auto b) {
            return CompareFoldedIn(a, b, Options.testFlag(coCaseInsensitive),
                                   Options.testFlag(coPartialKey));
        });
    });
}

} // namespace

bool TextSortPrefix(QAnyStringView Text, quint64 &Prefix)
{
    // Nine ASCII characters of seven bits each; a text that ends early is
    // padded with zeros, which order it before its longer continuations.
    constexpr qsizetype count = 9;
    return Text.visit([&](auto text) {
        const qsizetype size = qMin(text.size(), count);
        const auto *chars = text.data();
        Prefix = 0;
        for (qsizetype i = 0; i < size; ++i) {
            const char16_t c = Unit(chars[i]);
            // Prefix is left half built here, so a caller must not use it after false.
            if (c >= 128)
                return false;
            Prefix = (Prefix << 7) | FoldAscii(c);
        }
        // "Ab" gives 97 * 128 + 98 = 12514, moved up by 49 bits. Equal numbers do not prove equal
        // texts, as case and anything after the ninth character are lost.
        Prefix <<= 7 * (count - size);
        return true;
    });
}

bool CompactTextSortPrefix(const void *Value, quint64 &Prefix)
{
    TCompactTextBuffer buffer;
    return TextSortPrefix(CompactTextView(Value, buffer), Prefix);
}

QString DataTypeName(TDovDataType Value)
{
    return QString::fromLatin1(TypeInfos.at(Value).Name);
}

TDovDataType DataTypeFromName(const QString &Name)
{
    for (int i = 0; i < DovDataTypeCount; ++i)
        if (SameText(Name, QLatin1String(TypeInfos.at(i).Name)))
            return TDovDataType(i);
    return ddtUnknown;
}

int DataTypeStorageSize(TDovDataType Value)
{
    return TypeInfos.at(Value).Size;
}

int CompareValues(const void *A, const void *B, TDovDataType DataType, TDovCompareOptions Options)
{
    if (!A || !B) {
        const int result = !A && !B ? 0 : (!A ? -1 : 1);
        // Returns before coDescending is looked at, so absent values stay first in a descending
        // order too, unless coNullsLast is set.
        return Options.testFlag(coNullsLast) ? -result : result;
    }
    int result = 0;
    switch (DataType) {
    case ddtSmallInt:
        result = CompareOrdered<qint16>(A, B);
        break;
    case ddtInteger:
        result = CompareOrdered<qint32>(A, B);
        break;
    case ddtLargeInt:
        result = CompareOrdered<qint64>(A, B);
        break;
    case ddtFloat:
    case ddtDateTime:
    case ddtDate:
    case ddtTime:
        result = CompareOrdered<double>(A, B);
        break;
    case ddtBoolean: {
        // Reduced to bool first, so that any two nonzero values are equal; false sorts before
        // true.
        const bool a = *static_cast<const TDovBoolStore *>(A) != 0;
        const bool b = *static_cast<const TDovBoolStore *>(B) != 0;
        result = int(a) - int(b);
        break;
    }
    case ddtString:
    case ddtWideString:
    case ddtMemo: {
        TCompactTextBuffer a;
        TCompactTextBuffer b;
        result = CompareTexts(CompactTextView(A, a), CompactTextView(B, b), Options);
        break;
    }
    case ddtBCD:
        // Compared as plain text, "10" would come before "9".
        result = CompareDecimalTexts(CompactTextString(A), CompactTextString(B));
        break;
    case ddtGuid:
        result = Sign(QString::compare(static_cast<const QUuid *>(A)->toString(),
                                       static_cast<const QUuid *>(B)->toString()));
        break;
    // These types have no order: two present values count as equal whatever they hold.
    case ddtUnknown:
    case ddtBlob:
    case ddtReference:
        break;
    }
    return Options.testFlag(coDescending) ? -result : result;
}
