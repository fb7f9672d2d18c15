#include "data/memory/storage/compacttext.h"

#include <QString>
#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN,
              "a short Latin-1 text lies in the bytes after the length byte of its value");

namespace {

// Chunks of small texts; a larger text has a block of its own.
constexpr qsizetype ChunkBytes = 64 * 1024;
constexpr qsizetype LargestCarved = 4096;
// The value's bits: bit 0 set for a packed ASCII text (character i in bits
// 1+7i to 7+7i, the length being the characters before the first zero
// ones); otherwise bit 63 set for a short Latin-1 text (its length in bits
// 1-7, the characters in bytes 1-6); otherwise, unless all bits are zero,
// bit 1 for UTF-16, bits 2-15 the length (all ones: the length is the
// qint64 before the characters) and bits 16-62 the address of the
// characters.
constexpr quint64 PackedTag = 1;
constexpr qsizetype PackedCapacity = 9;
constexpr int PackedBits = 7;
constexpr quint64 ShortTag = quint64(1) << 63;
constexpr qsizetype ShortCapacity = 6;
constexpr quint64 WideTag = 2;
constexpr quint64 LongLength = 0x3FFF;
constexpr int AddressShift = 16;
constexpr int AddressBits = 47;

static_assert(PackedCapacity == std::tuple_size_v<TCompactTextBuffer>);

quint64 Bits(const void *Value)
{
    quint64 bits;
    std::memcpy(&bits, Value, sizeof bits);
    return bits;
}

bool IsPacked(quint64 Bits)
{
    return Bits & PackedTag;
}

bool IsStored(quint64 Bits)
{
    return Bits != 0 && !(Bits & PackedTag) && !(Bits & ShortTag);
}

// The characters are not zero, so the highest bit set is in the last one.
qsizetype PackedLength(quint64 Bits)
{
    return (qsizetype(std::bit_width(Bits >> 1)) + PackedBits - 1) / PackedBits;
}

qsizetype ShortLength(quint64 Bits)
{
    return qsizetype((Bits & 0xFF) >> 1);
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

// Memory at addresses that fit the bits a value keeps them in.
char *NewBlock(qsizetype Bytes)
{
    char *block = static_cast<char *>(::operator new(size_t(Bytes)));
    if (quintptr(block + Bytes) >> AddressBits) {
        ::operator delete(block);
        throw std::bad_alloc();
    }
    return block;
}

qsizetype FreeKey(qsizetype Bytes, bool Even)
{
    return Bytes * 2 + (Even ? 1 : 0);
}

// The lowest and highest character code of a text (0 and 0 when empty).
std::pair<char16_t, char16_t> CodeRange(QStringView Text)
{
    char16_t lowest = 0xFFFF;
    char16_t highest = 0;
    for (const QChar c : Text) {
        lowest = std::min(lowest, c.unicode());
        highest = std::max(highest, c.unicode());
    }
    return {Text.isEmpty() ? char16_t(0) : lowest, highest};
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

QAnyStringView CompactTextView(const void *Value, TCompactTextBuffer &Buffer)
{
    const quint64 bits = Bits(Value);
    if (IsPacked(bits)) {
        // The first eight characters move to a byte each in three steps
        // (halves, quarters, eighths); the ninth is the top seven bits.
        quint64 chars = (bits >> 1) & ((quint64(1) << 56) - 1);
        chars = (chars & 0x000000000FFFFFFF) | ((chars & 0x00FFFFFFF0000000) << 4);
        chars = (chars & 0x00003FFF00003FFF) | ((chars & 0x0FFFC0000FFFC000) << 2);
        chars = (chars & 0x007F007F007F007F) | ((chars & 0x3F803F803F803F80) << 1);
        std::memcpy(Buffer.data(), &chars, sizeof chars);
        Buffer[8] = char(bits >> 57);
        return QLatin1StringView(Buffer.data(), PackedLength(bits));
    }
    if (bits & ShortTag)
        return QLatin1StringView(static_cast<const char *>(Value) + 1, ShortLength(bits));
    if (bits == 0)
        return QLatin1StringView();
    const TStoredText text = StoredText(bits);
    if (text.Wide)
        return QStringView(reinterpret_cast<const char16_t *>(text.Chars), text.Length);
    return QLatin1StringView(text.Chars, text.Length);
}

qsizetype CompactTextLength(const void *Value)
{
    const quint64 bits = Bits(Value);
    if (IsPacked(bits))
        return PackedLength(bits);
    if (bits & ShortTag)
        return ShortLength(bits);
    return bits == 0 ? 0 : StoredText(bits).Length;
}

QString CompactTextString(const void *Value)
{
    TCompactTextBuffer buffer;
    return CompactTextView(Value, buffer).toString();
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
    const qsizetype length = Text.size();
    const auto [lowest, highest] = CodeRange(Text);
    const bool latin1 = highest < 256;
    quint64 inlineBits = 0;
    if (length > 0 && length <= PackedCapacity && lowest > 0 && highest < 128) {
        inlineBits = PackedTag;
        for (qsizetype i = 0; i < length; ++i)
            inlineBits |= quint64(Text[i].unicode()) << (1 + PackedBits * i);
    } else if (length > 0 && length <= ShortCapacity && latin1) {
        char bytes[CompactTextSize] = {};
        bytes[0] = char(length << 1);
        // Bounded by the capacity as well, so that the compiler sees the
        // text fit the bytes after the length.
        for (qsizetype i = 0; i < ShortCapacity && i < length; ++i)
            bytes[1 + i] = char(uchar(Text[i].unicode()));
        std::memcpy(&inlineBits, bytes, sizeof bytes);
        inlineBits |= ShortTag;
    }
    if (length == 0 || inlineBits != 0) {
        std::memcpy(Value, &inlineBits, sizeof inlineBits);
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
    if (IsStored(bits)) {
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
    if (IsStored(bits)) {
        const TStoredText text = StoredText(bits);
        Store.Free(text.Block, text.Bytes, text.Wide);
    }
    std::memset(Value, 0, CompactTextSize);
}
