// A parameter block of the Firebird client library (database or transaction
// parameters): a version byte followed by tagged items.
#pragma once

#include "adapters/ib/export.h"

#include <QByteArray>

class ORVANE_ADAPTERS_IB_EXPORT TIBParamBlock
{
public:
    explicit TIBParamBlock(char Version) : FData(1, Version) {}

    // An item that is only a tag (transaction parameters).
    void AddTag(char Tag) { FData.append(Tag); }
    // A tagged value of at most 255 bytes; raises EDatabaseError when longer.
    void AddString(char Tag, const QByteArray &Value);
    // A tagged 32-bit integer, stored little-endian.
    void AddInteger(char Tag, qint32 Value);

    const char *Data() const { return FData.constData(); }
    short Length() const { return short(FData.size()); }

private:
    QByteArray FData;
};
