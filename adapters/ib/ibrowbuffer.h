// The descriptor of a statement's output columns (XSQLDA) together with the
// memory the client library writes each row's values and null flags into.
#pragma once

#include "adapters/ib/export.h"

#include <ibase.h>

#include <cstddef>
#include <memory>
#include <vector>

class ORVANE_ADAPTERS_IB_EXPORT TIBRowBuffer
{
public:
    // Room for the description of Capacity columns.
    explicit TIBRowBuffer(int Capacity = 1);
    TIBRowBuffer(const TIBRowBuffer &) = delete;
    TIBRowBuffer &operator=(const TIBRowBuffer &) = delete;

    // Makes room for the description of Capacity columns; the current
    // description is lost.
    void SetCapacity(int Capacity);
    XSQLDA *Descriptor() { return FDescriptor; }
    // Number of columns the last description reported; may exceed the room.
    int Count() const { return FDescriptor->sqld; }
    bool HasRoom() const { return FDescriptor->sqld <= FDescriptor->sqln; }
    // Points every described column at memory for its value and null flag.
    void Bind();
    const XSQLVAR &Column(int Index) const { return FDescriptor->sqlvar[Index]; }

private:
    // Kept as max_align_t so that the descriptor and every value in the
    // data area are suitably aligned.
    std::unique_ptr<std::max_align_t[]> FStorage;
    XSQLDA *FDescriptor = nullptr;
    std::vector<std::max_align_t> FData;
    std::vector<ISC_SHORT> FNullFlags;
};
