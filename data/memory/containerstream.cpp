// The stream form of a data container's tables and rows.
#include "data/memory/datacontainer.h"
#include "data/memory/datamessages.h"
#include "data/memory/datarow.h"

#include "rtl/objects/scopeexit.h"
#include "rtl/objects/updateguard.h"
#include "rtl/streams/filer.h"
#include "rtl/text/exceptions.h"

#include <QBuffer>
#include <QIODevice>

// ReadData expects this order: a structure flag, the two collections if it is true, then a list of
// table names, each followed by that table's block. The list markers are written even without
// data, because the reader looks for them in either case.
void TDovDataContainer::WriteData(QIODevice *Stream, bool IncludeStructure, bool IncludeData)
{
    TWriter writer(Stream);
    writer.WriteBoolean(IncludeStructure);
    if (IncludeStructure) {
        writer.WriteCollection(&FTables);
        writer.WriteCollection(&FRelations);
    }
    writer.WriteListBegin();
    if (IncludeData) {
        for (int i = 0; i < FTables.Count(); ++i) {
            writer.WriteString(FTables[i]->GetName());
            WriteTableData(writer, FTables[i]);
        }
    }
    writer.WriteListEnd();
}

void TDovDataContainer::WriteTableData(TWriter &Writer, TDovDataTable *Table)
{
    // An inactive table leaves only its name and this false flag, so the reader can step straight
    // to the next table.
    Writer.WriteBoolean(Table->IsActive());
    if (!Table->IsActive())
        return;
    Writer.WriteListBegin();
    for (int i = 0; i < Table->Columns()->Count(); ++i) {
        const TDovDataColumn *column = Table->Columns()->Items(i);
        if (!column->InRecord())
            continue;
        Writer.WriteString(column->GetName());
        Writer.WriteInteger(column->GetDataType());
    }
    Writer.WriteListEnd();
    Writer.WriteListBegin();
    for (int i = 0; i < Table->RowCount(); ++i)
        Table->Row(i)->WriteData(&Writer);
    Writer.WriteListEnd();
}

void TDovDataContainer::ReadData(QIODevice *Stream)
{
    // A nested call during a load returns without touching its stream.
    if (FLoading)
        return;
    const bool wasActive = FActive;
    BeginUpdate();
    FLoading = true;
    // Runs on an exception too. FLoading is cleared before EndUpdate, so row sets told of the
    // change no longer find a load under way.
    const TScopeExit finish([this] {
        DropSavedData();
        FLoading = false;
        EndUpdate();
    });
    TReader reader(Stream);
    if (reader.ReadBoolean()) {
        // With FLoading set, Close does not save the rows held under the old structure.
        SetActive(false);
        reader.CheckValue(TValueType::vaCollection);
        reader.ReadCollection(&FTables);
        reader.CheckValue(TValueType::vaCollection);
        reader.ReadCollection(&FRelations);
    }
    reader.ReadListBegin();
    while (!reader.EndOfList()) {
        SetActive(true);
        TDovDataTable *table = SavedTable(reader.ReadString());
        ReadTableData(reader, table);
    }
    reader.ReadListEnd();
    // Reopens a container that was active when the stream brought a new structure but no tables in
    // the list.
    if (wasActive || FActive)
        SetActive(true);
}

void TDovDataContainer::ReadTableData(TReader &Reader, TDovDataTable *Table)
{
    const TUpdateGuard update(Table);
    if (!Reader.ReadBoolean())
        return;
    SetActive(true);
    QList<TDovColumnMapInfo> columnMap;
    Reader.ReadListBegin();
    while (!Reader.EndOfList()) {
        const QString name = Reader.ReadString();
        const qint32 type = Reader.ReadInteger();
        // Checked before the cast to TDovDataType: only 0 to DovDataTypeCount - 1 passes.
        if (type < 0 || type >= DovDataTypeCount)
            Reader.Error(SDovDamagedData.arg(
                QStringLiteral("data type %1 of column %2").arg(type).arg(name)));
        TDovDataColumn *column = Table->Columns()->FindColumn(name);
        // A column that is gone or has another type now still gets an entry, with a null column,
        // so the map keeps one entry per stored column in stored order.
        if (column && column->GetDataType() != type)
            column = nullptr;
        columnMap.append(TDovColumnMapInfo{column, TDovDataType(type)});
    }
    Reader.ReadListEnd();
    Reader.ReadListBegin();
    while (!Reader.EndOfList()) {
        // The pointer frees the row if reading or adding throws, and lets go of it only after
        // AddRow returns.
        std::unique_ptr<TDovDataRow> row(Table->CreateRow());
        row->ReadData(&Reader, columnMap);
        Table->AddRow(row.get(), -1);
        row.release();
    }
    Reader.ReadListEnd();
}

void TDovDataContainer::DefineProperties(TFiler *Filer)
{
    TComponent::DefineProperties(Filer);
    Filer->DefineBinaryProperty(
        QStringLiteral("Data"), [this](QIODevice *Stream) { ReadData(Stream); },
        [this](QIODevice *Stream) {
            // Close made these bytes with the same WriteData arguments as the branch below, so
            // they can be copied unchanged.
            if (!FActive && FSavedData)
                Stream->write(*FSavedData);
            else
                WriteData(Stream, false, true);
        },
        FStoreDataInDfm);
}
