// Loading a result packet into the in-memory dataset.
#include "data/memory/datamessages.h"
#include "data/memory/datatable.h"
#include "data/memory/dovdataset.h"

#include "rtl/objects/scopeexit.h"
#include "rtl/objects/updateguard.h"

namespace {

const QString SInvalidResultPacket =
    QStringLiteral("Invalid result packet: a two-dimensional array with three header rows "
                   "is expected");
const QString SInvalidPacketFieldType = QStringLiteral("Invalid field type %1 of column %2");

// Header rows of a packet.
constexpr int NameRow = 0;
constexpr int TypeRow = 1;
constexpr int SizeRow = 2;
constexpr int FirstRecordRow = 3;

// Dimension 1 of the packet counts columns and dimension 2 rows. Column and Row start at zero and
// are shifted by the low bounds: with both bounds starting at 1, column 0 and row 2 read element
// {1, 3}.
TVariant Cell(const TVariant &Packet, int Column, int Row)
{
    return Packet.GetElement(
        {VarArrayLowBound(Packet, 1) + Column, VarArrayLowBound(Packet, 2) + Row});
}

} // namespace

// The definitions are read and checked in full before the dataset is touched, so a packet refused
// here leaves the old records in place.
void TDovDataSet::LoadResultPacket(const TVariant &Packet, bool UseExistingFields)
{
    // High minus low is one less than the number of rows: bounds 0 to 2 give 2, which passes with
    // just the header rows.
    if (!VarIsArray(Packet) || VarArrayDimCount(Packet) != 2 ||
        VarArrayHighBound(Packet, 2) - VarArrayLowBound(Packet, 2) < SizeRow)
        DatabaseError(SInvalidResultPacket);
    // Every column of the packet is read, the one at the high bound included:
    // the clients that build packets size them to their columns.
    const int columns = VarArrayHighBound(Packet, 1) - VarArrayLowBound(Packet, 1) + 1;
    TFieldDefs definitions;
    for (int c = 0; c < columns; ++c) {
        const int type = Cell(Packet, c, TypeRow).ToInteger();
        const QString name = VarToStr(Cell(Packet, c, NameRow));
        if (type < 0 || type > int(DB::TFieldType::ftFMTBcd))
            DatabaseError(SInvalidPacketFieldType.arg(type).arg(name));
        definitions.Add(name, DB::TFieldType(type), Cell(Packet, c, SizeRow).ToInteger());
    }
    // With UseExistingFields the dataset is closed to take the packet's definitions; without it, a
    // dataset already open keeps its fields.
    if (UseExistingFields) {
        Close();
        FieldDefs() = definitions;
    } else if (!GetActive()) {
        FieldDefs() = definitions;
    }
    Open();
    const TUpdateGuard update(FTable);
    FTable->ClearAndNotify();
    ReadResultRecords(Packet, UseExistingFields, columns);
}

void TDovDataSet::ReadResultRecords(const TVariant &Packet, bool UseExistingFields, int Columns)
{
    const int records = VarArrayHighBound(Packet, 2) - VarArrayLowBound(Packet, 2) + 1;
    if (records <= FirstRecordRow)
        return;
    // One entry for each packet column, matched by position with UseExistingFields and by name
    // without it. A null entry makes the record loop skip that column.
    QList<TField *> fields;
    for (int c = 0; c < Columns; ++c) {
        if (UseExistingFields)
            fields.append(c < FieldCount() ? Fields(c) : nullptr);
        else
            fields.append(FindField(VarToStr(Cell(Packet, c, NameRow))));
    }
    DisableControls();
    // Runs on an error too, so that the controls are not left disabled.
    const TScopeExit done([this] {
        First();
        EnableControls();
    });
    for (int r = FirstRecordRow; r < records; ++r) {
        Append();
        try {
            for (int c = 0; c < Columns; ++c)
                if (fields.at(c))
                    fields.at(c)->SetValue(Cell(Packet, c, r));
            Post();
        } catch (...) {
            // Drops the half-filled record; the ones posted before it stay.
            Cancel();
            throw;
        }
    }
}
