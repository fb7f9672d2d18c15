// Casts and other questions about an object's class that keep their answers.
#pragma once

#include <QMetaObject>
#include <QObject>

#include <atomic>
#include <cstdint>

// Answers about classes kept for the last few classes asked about: code
// that walks a schema asks about objects of the same few classes again and
// again, and QMetaObject::inherits walks the class chain each time. Each
// answer is one word (the class with the answer in its lowest bit), so one
// cache may serve every thread: a static one costs no thread-local lookup.
class TClassAnswers
{
public:
    // The answer for the class, from Ask when it is not kept.
    template <class TAsk> bool operator()(const QMetaObject *Class, const TAsk &Ask)
    {
        const auto key = reinterpret_cast<std::uintptr_t>(Class);
        for (const std::atomic<std::uintptr_t> &entry : FEntries) {
            const std::uintptr_t known = entry.load(std::memory_order_relaxed);
            if ((known & ~std::uintptr_t(1)) == key)
                return known & 1;
        }
        // The oldest answer makes room.
        const bool answer = Ask(Class);
        const unsigned slot = FNext.fetch_add(1, std::memory_order_relaxed) % Slots;
        FEntries[slot].store(key | std::uintptr_t(answer), std::memory_order_relaxed);
        return answer;
    }

private:
    static constexpr int Slots = 4;
    std::atomic<std::uintptr_t> FEntries[Slots] = {};
    std::atomic<unsigned> FNext = 0;
};

// A cast that keeps its answers (see TClassAnswers).
template <class T> class TCachedCast
{
public:
    T *operator()(QObject *Object)
    {
        return Object && IsA(Object->metaObject()) ? static_cast<T *>(Object) : nullptr;
    }
    const T *operator()(const QObject *Object)
    {
        return Object && IsA(Object->metaObject()) ? static_cast<const T *>(Object) : nullptr;
    }

private:
    bool IsA(const QMetaObject *Class)
    {
        return FAnswers(Class, [](const QMetaObject *Asked) {
            return Asked->inherits(&T::staticMetaObject);
        });
    }

    TClassAnswers FAnswers;
};
