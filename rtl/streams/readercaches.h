// What a TReader keeps of what a stream repeats. A schema of thousands of
// tables names the same few properties, identifiers and types hundreds of
// thousands of times: each is decoded and looked up once, then found again
// by its bytes.
#pragma once

#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

struct TPropInfo;

namespace ReaderCaches {

inline quint64 Load64(const char *Data)
{
    quint64 word;
    std::memcpy(&word, Data, 8);
    return word;
}

inline quint32 Load32(const char *Data)
{
    quint32 word;
    std::memcpy(&word, Data, 4);
    return word;
}

// Whether two runs of Count bytes are equal. Names and short texts are a
// few words long: they are compared a word at a time, the last word
// overlapping the one before it.
Q_ALWAYS_INLINE bool SameBytes(const char *A, const char *B, int Count)
{
    if (Count >= 8) {
        for (int i = 0; i + 8 < Count; i += 8)
            if (Load64(A + i) != Load64(B + i))
                return false;
        return Load64(A + Count - 8) == Load64(B + Count - 8);
    }
    if (Count >= 4)
        return Load32(A) == Load32(B) && Load32(A + Count - 4) == Load32(B + Count - 4);
    // One to three bytes: the first, middle and last are all of them.
    return Count == 0 ||
           (A[0] == B[0] && A[Count / 2] == B[Count / 2] && A[Count - 1] == B[Count - 1]);
}

} // namespace ReaderCaches

// Short ASCII texts (property values, identifiers, SQL types, the field
// names many tables share), each decoded once and then shared. The cache is
// a small table, one text a slot, indexed by a hash of the bytes; a text is
// simply replaced by the next one that falls in its slot.
class TShortTextCache
{
public:
    // The longest text kept.
    static constexpr int MaxLength = 32;

    // The shared text of the bytes, when they are kept; else null (empty,
    // long or not ASCII).
    // A text met before is found where it is read; one met for the first
    // time is kept out of line.
    Q_ALWAYS_INLINE const QString *Find(const char *Data, int Count)
    {
        if (Count <= 0 || Count > MaxLength)
            return nullptr;
        TEntry &entry = FSlots[Slot(Data, Count)];
        if (entry.Length == Count && ReaderCaches::SameBytes(entry.Bytes, Data, Count))
            return &entry.Text;
        return Keep(entry, Data, Count);
    }

private:
    static constexpr int Bits = 10;

    struct TEntry
    {
        int Length = 0; // none kept while 0
        char Bytes[MaxLength] = {};
        QString Text;
    };

    // Puts the text of the bytes in their slot, when they are ASCII.
    Q_NEVER_INLINE const QString *Keep(TEntry &Entry, const char *Data, int Count)
    {
        if (!IsAscii(Data, Count))
            return nullptr;
        Entry.Length = Count;
        std::memcpy(Entry.Bytes, Data, size_t(Count));
        Entry.Text = QString::fromLatin1(Data, Count);
        return &Entry.Text;
    }

    // The slot of one to MaxLength bytes, from at most four words of them
    // (the first and last sixteen bytes, overlapping: all of a kept text).
    Q_ALWAYS_INLINE static size_t Slot(const char *Data, int Count)
    {
        using namespace ReaderCaches;
        quint64 first, last;
        if (Count >= 8) {
            first = Load64(Data);
            last = Load64(Data + Count - 8);
            if (Count > 16) {
                first = (first * 0x100000001b3ull) ^ Load64(Data + 8);
                last = (last * 0x100000001b3ull) ^ Load64(Data + Count - 16);
            }
        } else if (Count >= 4) {
            first = Load32(Data);
            last = Load32(Data + Count - 4);
        } else {
            first = quint64(static_cast<unsigned char>(Data[0])) |
                    quint64(static_cast<unsigned char>(Data[Count / 2])) << 8;
            last = static_cast<unsigned char>(Data[Count - 1]);
        }
        quint64 hash = (first * 0x9e3779b97f4a7c15ull) ^ (last + quint64(Count));
        hash = (hash ^ (hash >> 29)) * 0xbf58476d1ce4e5b9ull;
        return size_t(hash >> (64 - Bits));
    }

    static bool IsAscii(const char *Data, int Count)
    {
        quint64 bits = 0;
        int i = 0;
        for (; i + 8 <= Count; i += 8)
            bits |= ReaderCaches::Load64(Data + i);
        for (; i < Count; ++i)
            bits |= static_cast<unsigned char>(Data[i]);
        return (bits & 0x8080808080808080ull) == 0;
    }

    std::array<TEntry, size_t(1) << Bits> FSlots;
};

// The identifiers met for one enumeration or set property, each with what
// it names there: an enumeration's value, a set member's ordinal (-1 for
// none). A property has a few of them; a damaged or hostile stream with
// more is read without keeping the rest.
class TIdentValues
{
public:
    static constexpr int MaxCount = 32;

    const qint64 *Find(const char *Data, int Count) const
    {
        for (const TIdent &ident : FIdents)
            if (ident.Length == Count && ReaderCaches::SameBytes(ident.Bytes, Data, Count))
                return &ident.Value;
        return nullptr;
    }

    void Keep(const char *Data, int Count, qint64 Value)
    {
        if (Count < 0 || Count > TShortTextCache::MaxLength || FIdents.size() >= size_t(MaxCount))
            return;
        TIdent &ident = FIdents.emplace_back();
        ident.Value = Value;
        ident.Length = Count;
        std::memcpy(ident.Bytes, Data, size_t(Count));
    }

private:
    struct TIdent
    {
        qint64 Value = 0;
        int Length = 0;
        char Bytes[TShortTextCache::MaxLength];
    };
    std::vector<TIdent> FIdents;
};

// The plain property names (no dots) met for objects of one class, each
// with what it names there: a published property, or none (a property the
// class defines itself). Objects of a class are written with the same
// properties in the same order, so the name after the one just read is
// looked at first.
class TClassNames
{
public:
    // A class has a few dozen names, each a few words long; a damaged or
    // hostile stream with more, or longer ones, is read without keeping them.
    static constexpr int MaxCount = 64;
    static constexpr int MaxLength = 48;

    struct TName
    {
        int Length = 0;
        char Bytes[MaxLength] = {};
        const TPropInfo *Info = nullptr;
        // The name as text. For a defined property, once it is found, the
        // definition's own text when that is the same: the next definition
        // of it is then known by its text's address.
        QString Text;
        bool TextFromDefinition = false;
        TIdentValues Idents;

        bool Is(const char *Data, int Count) const
        {
            return Length == Count && ReaderCaches::SameBytes(Bytes, Data, Count);
        }
    };

    // The index of the name, looked for first at Next, then after it (an
    // object leaves out the properties it has at their defaults), then
    // before it; -1 when not met before. Next becomes the index after the
    // name's.
    int Find(const char *Data, int Count, int &Next) const
    {
        const int start = std::min(Next, FCount);
        for (int i = start; i < FCount; ++i)
            if (FNames[size_t(i)].Is(Data, Count)) {
                Next = i + 1;
                return i;
            }
        for (int i = 0; i < start; ++i)
            if (FNames[size_t(i)].Is(Data, Count)) {
                Next = i + 1;
                return i;
            }
        return -1;
    }

    // Keeps a name met for the first time: its index, or -1 when the class
    // has as many as are kept or the name is too long to keep.
    int Add(const char *Data, int Count, const TPropInfo *Info, const QString &Text)
    {
        if (FCount >= MaxCount || Count > MaxLength)
            return -1;
        TName &name = FNames[size_t(FCount)];
        name.Length = Count;
        std::memcpy(name.Bytes, Data, size_t(Count));
        name.Info = Info;
        name.Text = Text;
        return FCount++;
    }

    // Names never move: what a read holds of one stays valid while the
    // value's own reading (a collection of the same class) adds others.
    TName &operator[](int Index) { return FNames[size_t(Index)]; }

    // The items the collection of objects of the class read last held: the
    // next one mostly holds about as many (a table's fields, its indexes).
    int CollectionCount = 0;

private:
    int FCount = 0;
    std::array<TName, MaxCount> FNames;
};
