// The memory budget of a script run: what all the values the script holds
// (its variables, its stack, its accumulator, the arrays and texts they
// hold) may take together. The functions that build a value ask it first
// (rtl/text/memorybudget.h); a value that does not fit ends the run, or the
// script's try block catches it, with "Out of memory".
#pragma once

#include "script/engine/export.h"

#include "rtl/text/memorybudget.h"

#include <functional>

class ORVANE_SCRIPT_ENGINE_EXPORT TDovScriptMemory : public TMemoryBudget
{
public:
    // Measure gives the bytes that the script's values hold now.
    explicit TDovScriptMemory(std::function<qint64()> Measure) : FMeasure(std::move(Measure)) {}

    // A new run, which may hold Limit bytes.
    void Start(qint64 Limit);

    // While a native member runs (Native) or script code runs (not Native).
    // What a native member reserves is held by no value of the script until
    // it returns, so measuring the values cannot see it; what script code
    // reserves is a value at once.
    class TCallScope
    {
    public:
        TCallScope(TDovScriptMemory &Memory, bool Native)
            : FMemory(Memory), FNative(Memory.FNative), FInCall(Memory.FInCall)
        {
            FMemory.FNative = Native;
            FMemory.FInCall = 0;
        }
        ~TCallScope()
        {
            FMemory.FNative = FNative;
            FMemory.FInCall = FInCall;
        }
        TCallScope(const TCallScope &) = delete;
        TCallScope &operator=(const TCallScope &) = delete;

    private:
        TDovScriptMemory &FMemory;
        bool FNative;
        qint64 FInCall;
    };

    void ReserveText(qint64 Length, qint64 Added) override;
    void ReserveElements(qint64 Count) override;

private:
    // The values are measured only when what was reserved since they last
    // were might not fit any more, so that building small values in a loop
    // costs no measuring.
    void Reserve(qint64 Bytes);

    std::function<qint64()> FMeasure;
    qint64 FLimit = 0;
    // Room left at the last measurement, and reserved since.
    qint64 FRoom = 0;
    qint64 FReserved = 0;
    // Reserved since the running native call began.
    qint64 FInCall = 0;
    bool FNative = false;
};
