// A variable reference ("@Variable"): the stack slot of the variable and the
// frame that holds it, packed into the reference's 64 bits. Frames are
// numbered afresh each time one starts, so a reference outlives neither its
// variable nor the call it was made in: once that frame is left, the slot may
// hold another call's variable, and the reference no longer reaches it.
#pragma once

#include "rtl/data/variant.h"

inline constexpr int VarRefSlotBits = 24;
inline constexpr qint64 VarRefSlotMask = (qint64(1) << VarRefSlotBits) - 1;

inline TVariant MakeVarRef(int Slot, qint64 Frame)
{
    return TVariant::FromVarRef((Frame << VarRefSlotBits) | (Slot & VarRefSlotMask));
}

inline int VarRefSlotOf(const TVariant &Reference)
{
    return int(Reference.VarRefSlot() & VarRefSlotMask);
}

inline qint64 VarRefFrameOf(const TVariant &Reference)
{
    return Reference.VarRefSlot() >> VarRefSlotBits;
}
