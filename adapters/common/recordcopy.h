// Copying field values and records between datasets.
#pragma once

#include "adapters/common/export.h"

#include <QList>

class TDataSet;
class TField;
class TVariant;

// One field takes Values; several take the elements of the array Values by
// position.
ORVANE_ADAPTERS_COMMON_EXPORT void SetFieldValues(const QList<TField *> &Fields,
                                                  const TVariant &Values);
// Every writable field of Target takes the value of the source field at the
// same position when the names match, else of the source field of that
// name (case-insensitive). A field without source is skipped, or cleared
// when All. Values of the same type are assigned, a null clears, a Boolean
// into another type is "0" or "1", anything else goes as its text.
ORVANE_ADAPTERS_COMMON_EXPORT void CopyFieldValues(TDataSet *Source, TDataSet *Target, bool All);
// Copies the current record of Source into Target (inserting a record
// unless Target is already editing) and posts it; on error the change is
// cancelled and the error passes on.
ORVANE_ADAPTERS_COMMON_EXPORT void CopyRecord(TDataSet *Source, TDataSet *Target);
// Makes Target hold the records of Source: an empty target takes them all,
// an empty source empties the target, one record on each side is edited in
// place, anything else empties the target and inserts them all. The
// source's position is kept; data links hear of it only at the end.
ORVANE_ADAPTERS_COMMON_EXPORT void CopyDataSetRecords(TDataSet *Source, TDataSet *Target);
