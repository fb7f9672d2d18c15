// How one value of each type is held in a row record: the C++ type, its size
// and alignment. Texts of every kind are QStrings (the program is Unicode
// throughout), blobs QByteArrays, GUIDs QUuids; references hold nothing.
#pragma once

#include "data/types/datatypes.h"

#include <QtGlobal>

using TDovBoolStore = qint16;

// Bytes of a value in a record (0 for types without data).
int RecordValueSize(TDovDataType Type);
// Alignment of a value in a record.
int RecordValueAlign(TDovDataType Type);
// Whether the value is an object that must be constructed and destroyed.
bool RecordValueIsObject(TDovDataType Type);
// Constructs, destroys and copies one value in place.
void ConstructRecordValue(TDovDataType Type, void *Value);
void DestroyRecordValue(TDovDataType Type, void *Value);
void CopyRecordValue(TDovDataType Type, void *Dest, const void *Source);
// Resets a value to its zero form (0, empty text).
void ClearRecordValue(TDovDataType Type, void *Value);

class QString;
// The first nine characters of a text, case-folded, as one number that
// orders texts as CompareValues does whenever two such numbers differ;
// false when a character there is not ASCII (the number then says nothing).
bool TextSortPrefix(const QString &Text, quint64 &Prefix);
