// How a record keeps a text: in eight bytes. A text of at most nine ASCII
// characters (none of them NUL) lies packed in those bytes, seven bits a
// character; one of at most six Latin-1 characters lies there as it is; a
// longer one, or one with other characters, lies in its table's text store
// (one byte a character when all of them are Latin-1, UTF-16 otherwise) and
// the eight bytes say where, how long and how wide. Zeroed bytes are the
// empty text.
#pragma once

#include "data/memory/export.h"

#include <QAnyStringView>
#include <QtGlobal>

#include <array>
#include <unordered_map>
#include <vector>

// The table-owned memory of the texts that do not fit their record: blocks
// carved from large chunks, freed blocks kept by size for the next text of
// that size, everything given back once no text is left.
class ORVANE_DATA_MEMORY_EXPORT TDovTextStore
{
public:
    TDovTextStore() = default;
    ~TDovTextStore();
    TDovTextStore(const TDovTextStore &) = delete;
    TDovTextStore &operator=(const TDovTextStore &) = delete;

    // Bytes of memory, at an even address when Even.
    char *Alloc(qsizetype Bytes, bool Even);
    void Free(char *Data, qsizetype Bytes, bool Even);
    // Bytes held by texts.
    qsizetype LiveBytes() const { return FLiveBytes; }

private:
    void Reset();

    std::vector<char *> FChunks;
    char *FNext = nullptr;
    char *FEnd = nullptr;
    // Freed blocks by twice their size, plus one when at an even address;
    // each holds the address of the next one of that size.
    std::unordered_map<qsizetype, char *> FFree;
    qsizetype FLiveBytes = 0;
};

constexpr int CompactTextSize = 8;

// Room for the characters of a text packed in its value.
using TCompactTextBuffer = std::array<char, 9>;

// The text (Latin-1 or UTF-16), in place or unpacked into Buffer; valid while
// the value is unchanged and Buffer is not used again.
ORVANE_DATA_MEMORY_EXPORT QAnyStringView CompactTextView(const void *Value,
                                                         TCompactTextBuffer &Buffer);
ORVANE_DATA_MEMORY_EXPORT qsizetype CompactTextLength(const void *Value);
ORVANE_DATA_MEMORY_EXPORT QString CompactTextString(const void *Value);
// Stores Text into a value that holds the empty text.
ORVANE_DATA_MEMORY_EXPORT void StoreCompactText(void *Value, QStringView Text,
                                                TDovTextStore &Store);
// Copies Source's text into a value that holds the empty text.
ORVANE_DATA_MEMORY_EXPORT void CopyCompactText(void *Dest, const void *Source,
                                               TDovTextStore &Store);
// Frees a value's text; the value then holds the empty text.
ORVANE_DATA_MEMORY_EXPORT void FreeCompactText(void *Value, TDovTextStore &Store);
