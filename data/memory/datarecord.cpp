/*
 * Handles one value inside a row record according to its type. Blobs are live QByteArray objects,
 * texts and exact numbers are compact texts that need the text store, and the other types are
 * plain bytes. Size and alignment serve to lay out the record; a value is then constructed before
 * it is assigned, copied or cleared, and destroyed last.
 */
#include "data/memory/datarecord.h"

#include "data/memory/storage/compacttext.h"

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
    case ddtBCD:
        return CompactTextSize;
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
    case ddtBCD:
        return int(alignof(quint64));
    case ddtBlob:
        return int(alignof(QByteArray));
    case ddtGuid:
        return int(alignof(QUuid));
    default:
        // A number is aligned to its own size. Types without data have size 0 and get 1, since an
        // alignment of 0 is not valid.
        return qMax(1, RecordValueSize(Type));
    }
}

bool IsTextType(TDovDataType Type)
{
    return Type == ddtString || Type == ddtWideString || Type == ddtMemo;
}

namespace {

// Texts and exact numbers are held as compact texts.
bool IsCompactText(TDovDataType Type)
{
    return IsTextType(Type) || Type == ddtBCD;
}

} // namespace

bool RecordValueIsObject(TDovDataType Type)
{
    return IsCompactText(Type) || Type == ddtBlob;
}

// The memory must be zeroed by the caller, as nothing is written here for types other than blobs.
void ConstructRecordValue(TDovDataType Type, void *Value)
{
    // A zeroed text is the empty text.
    if (Type == ddtBlob)
        new (Value) QByteArray;
}

void DestroyRecordValue(TDovDataType Type, void *Value, TDovTextStore &Texts)
{
    if (Type == ddtBlob)
        static_cast<QByteArray *>(Value)->~QByteArray();
    else if (IsCompactText(Type))
        FreeCompactText(Value, Texts);
}

void CopyRecordValue(TDovDataType Type, void *Dest, const void *Source, TDovTextStore &Texts)
{
    // The source is a compact text and not a QString, so AssignRecordValue would misread it. Dest
    // must differ from Source, because its old text is freed before the copy.
    if (IsCompactText(Type)) {
        FreeCompactText(Dest, Texts);
        CopyCompactText(Dest, Source, Texts);
        return;
    }
    AssignRecordValue(Type, Dest, Source, Texts);
}

void AssignRecordValue(TDovDataType Type, void *Dest, const void *Value, TDovTextStore &Texts)
{
    if (Type == ddtBlob) {
        *static_cast<QByteArray *>(Dest) = *static_cast<const QByteArray *>(Value);
    } else if (IsCompactText(Type)) {
        FreeCompactText(Dest, Texts);
        StoreCompactText(Dest, *static_cast<const QString *>(Value), Texts);
    } else {
        // Covers numbers, dates and GUIDs; for a type without data it copies no bytes.
        std::memcpy(Dest, Value, size_t(RecordValueSize(Type)));
    }
}

// A blob is emptied but stays constructed, so it can be assigned again.
void ClearRecordValue(TDovDataType Type, void *Value, TDovTextStore &Texts)
{
    if (Type == ddtBlob)
        static_cast<QByteArray *>(Value)->clear();
    else if (IsCompactText(Type))
        FreeCompactText(Value, Texts);
    else
        std::memset(Value, 0, size_t(RecordValueSize(Type)));
}
