#include "data/memory/datadefs.h"

#include "data/memory/datarecord.h"

#include "rtl/sysutils.h"

#include <QUuid>
#include <array>

namespace {

struct TTypeInfo
{
    const char *Name;
    int Size;
};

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
}};

template <class T> int CompareOrdered(const void *A, const void *B)
{
    const T a = *static_cast<const T *>(A);
    const T b = *static_cast<const T *>(B);
    return a < b ? -1 : (a > b ? 1 : 0);
}

int CompareTexts(const QString &A, const QString &B, TDovCompareOptions Options)
{
    const QString b = Options.testFlag(coPartialKey) ? B.left(A.size()) : B;
    return Options.testFlag(coCaseInsensitive) ? AnsiCompareText(A, b) : AnsiCompareStr(A, b);
}

int Sign(int Value)
{
    return Value < 0 ? -1 : (Value > 0 ? 1 : 0);
}

} // namespace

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
        const bool a = *static_cast<const TDovBoolStore *>(A) != 0;
        const bool b = *static_cast<const TDovBoolStore *>(B) != 0;
        result = int(a) - int(b);
        break;
    }
    case ddtString:
    case ddtWideString:
    case ddtMemo:
        result = Sign(CompareTexts(*static_cast<const QString *>(A),
                                   *static_cast<const QString *>(B), Options));
        break;
    case ddtGuid:
        result = Sign(QString::compare(static_cast<const QUuid *>(A)->toString(),
                                       static_cast<const QUuid *>(B)->toString()));
        break;
    case ddtUnknown:
    case ddtBlob:
    case ddtReference:
        break;
    }
    return Options.testFlag(coDescending) ? -result : result;
}
