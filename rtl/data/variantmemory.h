// The memory that values hold besides themselves: the characters of their
// texts and the elements of their arrays, nested arrays included. An array
// shared by several values, and a long text shared so, counts once.
#pragma once

#include "rtl/export.h"

#include "rtl/data/variant.h"

#include <QSet>

class ORVANE_RTL_EXPORT TVarMemoryMeter
{
public:
    // Adds what Value holds that the values added before do not share.
    void Add(const TVariant &Value);
    qint64 Bytes() const { return FBytes; }

private:
    // Texts of fewer characters are counted wherever they occur, without
    // looking for copies of them.
    static constexpr qsizetype SharedTextLength = 4096;
    // What the heap keeps for a text besides its characters.
    static constexpr qint64 TextOverhead = 32;

    // True the first time a block is seen.
    bool FirstSight(const void *Block);

    QSet<const void *> FSeen;
    qint64 FBytes = 0;
};
