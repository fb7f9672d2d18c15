#include "data/memory/datarecord.h"

#include <QByteArray>
#include <QString>
#include <QUuid>
#include <cstring>

int RecordValueSize(TDovDataType Type)
{
    switch (Type) {
    case ddtSmallInt:
    case ddtBoolean:
        return 2;
    case ddtInteger:
        return 4;
    case ddtLargeInt:
    case ddtFloat:
    case ddtDateTime:
    case ddtDate:
    case ddtTime:
        return 8;
    case ddtString:
    case ddtWideString:
    case ddtMemo:
        return int(sizeof(QString));
    case ddtBlob:
        return int(sizeof(QByteArray));
    case ddtGuid:
        return int(sizeof(QUuid));
    case ddtUnknown:
    case ddtReference:
        return 0;
    }
    return 0;
}

int RecordValueAlign(TDovDataType Type)
{
    switch (Type) {
    case ddtString:
    case ddtWideString:
    case ddtMemo:
        return int(alignof(QString));
    case ddtBlob:
        return int(alignof(QByteArray));
    case ddtGuid:
        return int(alignof(QUuid));
    default:
        return qMax(1, RecordValueSize(Type));
    }
}

bool RecordValueIsObject(TDovDataType Type)
{
    return Type == ddtString || Type == ddtWideString || Type == ddtMemo || Type == ddtBlob;
}

void ConstructRecordValue(TDovDataType Type, void *Value)
{
    if (Type == ddtBlob)
        new (Value) QByteArray;
    else if (RecordValueIsObject(Type))
        new (Value) QString;
}

void DestroyRecordValue(TDovDataType Type, void *Value)
{
    if (Type == ddtBlob)
        static_cast<QByteArray *>(Value)->~QByteArray();
    else if (RecordValueIsObject(Type))
        static_cast<QString *>(Value)->~QString();
}

void CopyRecordValue(TDovDataType Type, void *Dest, const void *Source)
{
    if (Type == ddtBlob)
        *static_cast<QByteArray *>(Dest) = *static_cast<const QByteArray *>(Source);
    else if (RecordValueIsObject(Type))
        *static_cast<QString *>(Dest) = *static_cast<const QString *>(Source);
    else
        std::memcpy(Dest, Source, size_t(RecordValueSize(Type)));
}

void ClearRecordValue(TDovDataType Type, void *Value)
{
    if (Type == ddtBlob)
        static_cast<QByteArray *>(Value)->clear();
    else if (RecordValueIsObject(Type))
        static_cast<QString *>(Value)->clear();
    else
        std::memset(Value, 0, size_t(RecordValueSize(Type)));
}
