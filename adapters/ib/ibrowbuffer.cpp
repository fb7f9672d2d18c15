#include "adapters/ib/ibrowbuffer.h"

namespace {

std::size_t Units(std::size_t Bytes)
{
    return (Bytes + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
}

// Bytes a column's value takes in the row: variable text has a length word;
// every column gets at least one byte, so that no value address is null.
std::size_t ValueSize(const XSQLVAR &Column)
{
    const std::size_t Size = std::size_t(Column.sqllen);
    if ((Column.sqltype & ~1) == SQL_VARYING)
        return Size + sizeof(ISC_USHORT);
    return Size > 0 ? Size : 1;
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
    const int Columns = Count();
    std::vector<std::size_t> Offsets(Columns);
    std::size_t Total = 0;
    for (int Index = 0; Index < Columns; ++Index) {
        Offsets[Index] = Total;
        Total += Units(ValueSize(Column(Index)));
    }
    FData.assign(Total, {});
    FNullFlags.assign(Columns, 0);
    for (int Index = 0; Index < Columns; ++Index) {
        XSQLVAR &Var = FDescriptor->sqlvar[Index];
        Var.sqldata = reinterpret_cast<ISC_SCHAR *>(FData.data() + Offsets[Index]);
        Var.sqlind = &FNullFlags[Index];
    }
}
