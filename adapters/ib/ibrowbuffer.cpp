#include "adapters/ib/ibrowbuffer.h"

#include <algorithm>

namespace {

std::size_t Units(std::size_t Bytes)
{
    return (Bytes + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
}

// Bytes a column's value takes in the row: variable text has a length word;
// every column gets at least one byte, so that no value address is null. A
// negative length (a broken or hostile server's) takes none: the value's
// reader refuses it.
std::size_t ValueSize(const XSQLVAR &Column)
{
    const std::size_t size = std::size_t(std::max<int>(Column.sqllen, 0));
    if ((Column.sqltype & ~1) == SQL_VARYING)
        return size + sizeof(ISC_USHORT);
    return size > 0 ? size : 1;
}

} // namespace

TIBRowBuffer::TIBRowBuffer(int Capacity)
{
    SetCapacity(Capacity);
}

void TIBRowBuffer::SetCapacity(int Capacity)
{
    FStorage.reset(new std::max_align_t[Units(XSQLDA_LENGTH(Capacity))]());
    FDescriptor = reinterpret_cast<XSQLDA *>(FStorage.get());
    FDescriptor->version = SQLDA_VERSION1;
    FDescriptor->sqln = ISC_SHORT(Capacity);
}

void TIBRowBuffer::Bind()
{
    const int columns = Count();
    std::vector<std::size_t> offsets(columns);
    std::size_t total = 0;
    for (int index = 0; index < columns; ++index) {
        offsets[index] = total;
        total += Units(ValueSize(Column(index)));
    }
    FData.assign(total, {});
    FNullFlags.assign(columns, 0);
    for (int index = 0; index < columns; ++index) {
        XSQLVAR &var = FDescriptor->sqlvar[index];
        var.sqldata = reinterpret_cast<ISC_SCHAR *>(FData.data() + offsets[index]);
        var.sqlind = &FNullFlags[index];
    }
}
