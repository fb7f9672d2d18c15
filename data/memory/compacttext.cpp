#include "data/memory/compacttext.h"

#include <QString>
#include <algorithm>
#include <cstring>
#include <new>

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN,
              "an inline text lies in the bytes after the tag byte of its value");

namespace {

// Chunks of small texts; a larger text has a block of its own.
constexpr qsizetype ChunkBytes = 64 * 1024;
constexpr qsizetype LargestCarved = 4096;
// The value's bits: bit 0 set for an inline text (length in bits 1-3, the
// characters in bytes 1-7); otherwise bit 1 for UTF-16, bits 2-15 the length
// (all ones: the length is the qint64 before the characters) and bits 16-63
// the address of the characters.
constexpr quint64 InlineTag = 1;
constexpr qsizetype InlineCapacity = 7;
constexpr quint64 WideTag = 2;
constexpr quint64 LongLength = 0x3FFF;
constexpr int AddressShift = 16;

quint64 Bits(const void *Value)
{
    quint64 bits;
    std::memcpy(&bits, Value, sizeof bits);
    return bits;
}

// Where a stored text lies: its block, the block's size, and its characters.
struct TStoredText
{
    char *Block;
    qsizetype Bytes;
    const char *Chars;
    qsizetype Length;
    bool Wide;
};

TStoredText StoredText(quint64 Bits)
{
    TStoredText text;
    text.Wide = Bits & WideTag;
    text.Chars = reinterpret_cast<const char *>(quintptr(Bits >> AddressShift));
    text.Length = qsizetype((Bits >> 2) & LongLength);
    text.Block = const_cast<char *>(text.Chars);
    if (text.Length == qsizetype(LongLength)) {
        qint64 length;
        std::memcpy(&length, text.Chars - sizeof length, sizeof length);
        text.Length = qsizetype(length);
        text.Block -= sizeof length;
    }
    text.Bytes = text.Length * (text.Wide ? 2 : 1) + (text.Block != text.Chars ? 8 : 0);
    return text;
}

// Memory at addresses that fit the six bytes a value keeps them in.
char *NewBlock(qsizetype Bytes)
{
    char *block = static_cast<char *>(::operator new(size_t(Bytes)));
    if (quintptr(block + Bytes) >> (64 - AddressShift)) {
        ::operator delete(block);
        throw std::bad_alloc();
    }
    return block;
}

qsizetype FreeKey(qsizetype Bytes, bool Even)
{
    return Bytes * 2 + (Even ? 1 : 0);
}

bool IsLatin1(QStringView Text)
{
    return std::all_of(Text.begin(), Text.end(), [](QChar C) { return C.unicode() < 256; });
}

void CopyLatin1(char *Dest, QStringView Text)
{
    for (const QChar c : Text)
        *Dest++ = char(uchar(c.unicode()));
}

} // namespace

TDovTextStore::~TDovTextStore()
{
    Reset();
}

void TDovTextStore::Reset()
{
    for (char *chunk : FChunks)
        ::operator delete(chunk);
    FChunks.clear();
    FFree.clear();
    FNext = FEnd = nullptr;
}

// Blocks hold at least the address of the next free one.
char *TDovTextStore::Alloc(qsizetype Bytes, bool Even)
{
    Bytes = qMax(Bytes, qsizetype(sizeof(char *)));
    char *block = nullptr;
    if (Bytes > LargestCarved) {
        block = NewBlock(Bytes);
    } else if (auto found = FFree.find(FreeKey(Bytes, Even));
               found != FFree.end() && found->second) {
        block = found->second;
        std::memcpy(&found->second, block, sizeof(char *));
    } else {
        if (Even && (quintptr(FNext) & 1))
            ++FNext;
        if (FEnd - FNext < Bytes) {
            FChunks.push_back(NewBlock(ChunkBytes));
            FNext = FChunks.back();
            FEnd = FNext + ChunkBytes;
        }
        block = FNext;
        FNext += Bytes;
    }
    FLiveBytes += Bytes;
    return block;
}

void TDovTextStore::Free(char *Data, qsizetype Bytes, bool Even)
{
    Bytes = qMax(Bytes, qsizetype(sizeof(char *)));
    FLiveBytes -= Bytes;
    if (Bytes > LargestCarved) {
        ::operator delete(Data);
    } else if (FLiveBytes > 0) {
        char *&head = FFree[FreeKey(Bytes, Even)];
        std::memcpy(Data, &head, sizeof(char *));
        head = Data;
    }
    if (FLiveBytes == 0)
        Reset();
}

QAnyStringView CompactTextView(const void *Value)
{
    const quint64 bits = Bits(Value);
    if (bits & InlineTag)
        return QLatin1StringView(static_cast<const char *>(Value) + 1, qsizetype((bits >> 1) & 7));
    if (bits == 0)
        return QLatin1StringView();
    const TStoredText text = StoredText(bits);
    if (text.Wide)
        return QStringView(reinterpret_cast<const char16_t *>(text.Chars), text.Length);
    return QLatin1StringView(text.Chars, text.Length);
}

QString CompactTextString(const void *Value)
{
    return CompactTextView(Value).toString();
}

// The value of a text whose characters are at Chars.
quint64 StoredBits(const char *Chars, qsizetype Length, bool Wide)
{
    const bool isLong = quint64(Length) >= LongLength;
    return quint64(quintptr(Chars)) << AddressShift | (isLong ? LongLength : quint64(Length)) << 2 |
           (Wide ? WideTag : 0);
}

void StoreCompactText(void *Value, QStringView Text, TDovTextStore &Store)
{
    const bool latin1 = IsLatin1(Text);
    const qsizetype length = Text.size();
    if (latin1 && length <= InlineCapacity) {
        char bytes[CompactTextSize] = {};
        bytes[0] = char(InlineTag | quint64(length) << 1);
        // Bounded by the capacity as well, so that the compiler sees the
        // text fit the bytes after the tag.
        for (qsizetype i = 0; i < InlineCapacity && i < length; ++i)
            bytes[1 + i] = char(uchar(Text[i].unicode()));
        std::memcpy(Value, bytes, sizeof bytes);
        return;
    }
    const bool isLong = quint64(length) >= LongLength;
    const qsizetype header = isLong ? qsizetype(sizeof(qint64)) : 0;
    const qsizetype bytes = header + length * (latin1 ? 1 : 2);
    char *block = Store.Alloc(bytes, !latin1);
    char *chars = block + header;
    const quint64 bits = StoredBits(chars, length, !latin1);
    if (isLong) {
        const qint64 size = length;
        std::memcpy(block, &size, sizeof size);
    }
    if (latin1)
        CopyLatin1(chars, Text);
    else
        std::memcpy(chars, Text.utf16(), size_t(length) * 2);
    std::memcpy(Value, &bits, sizeof bits);
}

void CopyCompactText(void *Dest, const void *Source, TDovTextStore &Store)
{
    quint64 bits = Bits(Source);
    if (bits != 0 && !(bits & InlineTag)) {
        const TStoredText text = StoredText(bits);
        char *block = Store.Alloc(text.Bytes, text.Wide);
        std::memcpy(block, text.Block, size_t(text.Bytes));
        bits = StoredBits(block + (text.Chars - text.Block), text.Length, text.Wide);
    }
    std::memcpy(Dest, &bits, sizeof bits);
}

void FreeCompactText(void *Value, TDovTextStore &Store)
{
    const quint64 bits = Bits(Value);
    if (bits != 0 && !(bits & InlineTag)) {
        const TStoredText text = StoredText(bits);
        Store.Free(text.Block, text.Bytes, text.Wide);
    }
    std::memset(Value, 0, CompactTextSize);
}
