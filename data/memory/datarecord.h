// How one value of each type is held in a row record: its size and
// alignment, and how it is made, copied and freed. Texts of every kind and
// exact numbers (their decimal text) are compact texts (compacttext.h) whose
// longer characters lie in the table's text store, blobs QByteArrays, GUIDs
// QUuids; references hold nothing.
#pragma once

#include "data/memory/export.h"

#include "data/types/datatypes.h"

#include <QtGlobal>

class QAnyStringView;
class TDovTextStore;

using TDovBoolStore = qint16;

// Bytes of a value in a record (0 for types without data).
int RecordValueSize(TDovDataType Type);
// Alignment of a value in a record.
int RecordValueAlign(TDovDataType Type);
// Whether the value must be constructed, copied and freed by its type.
bool RecordValueIsObject(TDovDataType Type);
bool IsTextType(TDovDataType Type);
// Constructs and destroys one value in place.
void ConstructRecordValue(TDovDataType Type, void *Value);
void DestroyRecordValue(TDovDataType Type, void *Value, TDovTextStore &Texts);
// Copies a value from another record.
void CopyRecordValue(TDovDataType Type, void *Dest, const void *Source, TDovTextStore &Texts);
// Stores a value given in its C++ type (a QString for texts).
void AssignRecordValue(TDovDataType Type, void *Dest, const void *Value, TDovTextStore &Texts);
// Resets a value to its zero form (0, empty text).
void ClearRecordValue(TDovDataType Type, void *Value, TDovTextStore &Texts);

// The first nine characters of a text, case-folded, as one number that
// orders texts as CompareValues does whenever two such numbers differ;
// false when a character there is not ASCII (the number then says nothing).
ORVANE_DATA_MEMORY_EXPORT bool TextSortPrefix(QAnyStringView Text, quint64 &Prefix);
// The same for a text as a record keeps it.
ORVANE_DATA_MEMORY_EXPORT bool CompactTextSortPrefix(const void *Value, quint64 &Prefix);
