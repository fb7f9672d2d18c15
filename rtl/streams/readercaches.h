// What a TReader keeps of the short texts a stream repeats. A schema of
// thousands of tables names the same few properties, identifiers and types
// hundreds of thousands of times: each is decoded and looked up once, then
// found again by its bytes. The cache is a small table, one entry a slot,
// indexed by a hash of the bytes; an entry is simply replaced by the next
// text that falls in its slot.
#pragma once

#include <QMetaObject>
#include <QString>

#include <array>
#include <cstring>

struct TPropInfo;

// Short ASCII texts, each kept with the class it was read for. The same
// table serves two purposes: kept without a class, a text is decoded once
// and then shared (property values, identifiers, SQL types, the field names
// many tables share); kept with the class of the object it was read for, a
// plain property name (no dots) also keeps what it names there: its
// published property, or none (a property the class defines itself).
class TShortTextCache
{
public:
    // The longest text kept.
    static constexpr int MaxLength = 32;

    struct TEntry
    {
        const QMetaObject *Class = nullptr;
        const TPropInfo *Info = nullptr;
        QString Text;
        int Length = 0;
        char Bytes[MaxLength] = {};

        bool Holds(const QMetaObject *ForClass, const char *Data, int Count) const
        {
            return Class == ForClass && Length == Count &&
                   std::memcmp(Bytes, Data, size_t(Count)) == 0;
        }
        void Keep(const QMetaObject *ForClass, const char *Data, int Count, const TPropInfo *Found,
                  const QString &Name)
        {
            Class = ForClass;
            Info = Found;
            Text = Name;
            Length = Count;
            std::memcpy(Bytes, Data, size_t(Count));
        }
    };

    // The entry for the class and bytes, which holds them or is to be
    // filled; null for texts not kept (empty, long or not ASCII).
    TEntry *Slot(const QMetaObject *Class, const char *Data, int Count)
    {
        quint64 hash = 0;
        if (Count == 0 || Count > MaxLength ||
            !HashAscii(Data, Count, quint64(quintptr(Class)), hash))
            return nullptr;
        return &FSlots[hash >> (64 - Bits)];
    }

    // The shared text of the bytes, when they are kept; else null.
    const QString *Find(const char *Data, int Count)
    {
        TEntry *entry = Slot(nullptr, Data, Count);
        if (entry && !entry->Holds(nullptr, Data, Count))
            entry->Keep(nullptr, Data, Count, nullptr, QString::fromLatin1(Data, Count));
        return entry ? &entry->Text : nullptr;
    }

private:
    static constexpr int Bits = 10;

    // One pass, eight bytes at a time, over the bytes: false when they are not
    // all ASCII, else their hash (with Seed mixed in) in Hash.
    static bool HashAscii(const char *Data, int Count, quint64 Seed, quint64 &Hash)
    {
        constexpr quint64 prime = 0x100000001b3ull;
        quint64 hash = quint64(Count) ^ Seed;
        quint64 bits = 0;
        int i = 0;
        for (; i + 8 <= Count; i += 8) {
            quint64 word;
            std::memcpy(&word, Data + i, 8);
            bits |= word;
            hash = (hash ^ word) * prime;
        }
        // The last one to seven bytes as one word, read four, two and one at a time.
        if (i < Count) {
            quint64 word = 0;
            int shift = 0;
            if (Count - i >= 4) {
                quint32 part;
                std::memcpy(&part, Data + i, 4);
                word = part;
                i += 4;
                shift = 32;
            }
            if (Count - i >= 2) {
                quint16 part;
                std::memcpy(&part, Data + i, 2);
                word |= quint64(part) << shift;
                i += 2;
                shift += 16;
            }
            if (i < Count)
                word |= quint64(static_cast<unsigned char>(Data[i])) << shift;
            bits |= word;
            hash = (hash ^ word) * prime;
        }
        // A last multiplication spreads every byte into the high bits.
        Hash = hash * 0x9e3779b97f4a7c15ull;
        return (bits & 0x8080808080808080ull) == 0;
    }

    std::array<TEntry, size_t(1) << Bits> FSlots;
};
