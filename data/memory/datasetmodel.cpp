/*
 * Serves a dataset to Qt views in two ways: an in-memory dataset is read by position on demand,
 * and any other active dataset is copied into FCache during a reset. Reload chooses the way and
 * sets the pointers that the other methods test, so it has to run whenever the dataset is
 * replaced. TLink turns dataset events into a one-row repaint or a Reload. Rows of a fetching copy
 * come in through fetchMore and RowsFetched, and FFetchedRows holds the count the view has been
 * told about.
 */
#include "data/memory/datasetmodel.h"

#include "data/memory/dovdataset.h"
#include "data/memory/fetchdataset.h"

#include "rtl/text/sysutils.h"

#include <QDateTime>

class TDataSetModel::TLink : public TDataLink
{
public:
    explicit TLink(TDataSetModel *Model) : FModel(Model) {}

protected:
    void DataEvent(TDataEvent Event, TField *) override
    {
        // A copy that is fetching tells the model when its block is in.
        if (FModel->FBusy || (FModel->FFetch && FModel->FFetch->Fetching()))
            return;
        // These events repaint one row at most. RecNo counts from 1, so record 5 is row 4; without
        // an in-memory dataset the row is -1 and nothing is emitted. Other events rebuild the
        // model.
        if (Event == TDataEvent::deFieldChange || Event == TDataEvent::deRecordChange ||
            Event == TDataEvent::deDataSetScroll) {
            const int row = FModel->FMemory ? FModel->FMemory->RecNo() - 1 : -1;
            if (row >= 0 && row < FModel->rowCount())
                emit FModel->dataChanged(FModel->index(row, 0),
                                         FModel->index(row, FModel->columnCount() - 1));
            return;
        }
        FModel->Reload();
    }

private:
    TDataSetModel *FModel;
};

QVariant VariantToQt(const TVariant &Value)
{
    if (VarIsArray(Value))
        return QVariant(Value.ToBytes());
    switch (VarType(Value)) {
    case varEmpty:
    case varNull:
        return QVariant();
    case varBoolean:
        return QVariant(Value.ToBoolean());
    case varShortInt:
    case varSmallint:
    case varInteger:
    case varByte:
    case varWord:
        return QVariant(Value.ToInteger());
    // An unsigned 32-bit value such as 4294967295 does not fit an int, so it goes out as 64 bits.
    case varLongWord:
    case varInt64:
        return QVariant(Value.ToInt64());
    case varDate:
        return QVariant(DateTimeToQDateTime(Value.ToDate()));
    case varSingle:
    case varDouble:
    case varCurrency:
        return QVariant(Value.ToDouble());
    default:
        return QVariant(VarToStr(Value));
    }
}

TDataSetModel::TDataSetModel(QObject *parent)
    : QAbstractTableModel(parent), FLink(std::make_unique<TLink>(this))
{}

TDataSetModel::~TDataSetModel() = default;

TDataSet *TDataSetModel::DataSet() const
{
    return FLink->DataSet();
}

void TDataSetModel::SetDataSet(TDataSet *Value)
{
    FLink->SetDataSet(Value);
    Reload();
}

void TDataSetModel::Reload()
{
    beginResetModel();
    TDataSet *dataSet = DataSet();
    FMemory = qobject_cast<TDovDataSet *>(dataSet);
    FFetch = qobject_cast<TDovFetchDataSet *>(dataSet);
    // Reload runs many times on one dataset; without this each run would leave one more connection
    // to RowsFetched.
    disconnect(FFetchConnection);
    if (FFetch)
        FFetchConnection =
            connect(FFetch, &TDovFetchDataSet::RowsFetched, this, &TDataSetModel::RowsFetched);
    FFetchedRows = FFetch && FFetch->GetActive() ? FFetch->RecordCount() : 0;
    FCache.clear();
    if (dataSet && dataSet->GetActive() && !FMemory) {
        // A forward-only dataset is read once, from its first record.
        FBusy = true;
        // FBusy keeps TLink silent while the cursor moves, since an event here could start another
        // Reload inside this reset.
        for (dataSet->First(); !dataSet->Eof(); dataSet->Next()) {
            QList<TVariant> record;
            for (int i = 0; i < dataSet->FieldCount(); ++i)
                record.append(dataSet->Fields(i)->Value());
            FCache.append(record);
        }
        FBusy = false;
    }
    endResetModel();
}

int TDataSetModel::rowCount(const QModelIndex &parent) const
{
    TDataSet *dataSet = DataSet();
    if (parent.isValid() || !dataSet || !dataSet->GetActive())
        return 0;
    // The announced count, not RecordCount, which may already include rows the view has not been
    // told of.
    if (FFetch)
        return FFetchedRows;
    return FMemory ? FMemory->RecordCount() : int(FCache.size());
}

bool TDataSetModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && FFetch && FFetch->CanFetchMore();
}

void TDataSetModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    try {
        FFetch->FetchRows(FetchBlock);
    } catch (const Exception &) {
        // The copy keeps what it has and the message of the error.
    }
}

void TDataSetModel::RowsFetched()
{
    const int count = FFetch->GetActive() ? FFetch->RecordCount() : 0;
    // A smaller count, or 0 once the copy is closed, cannot be shown as an insertion, so the model
    // is reset.
    if (count < FFetchedRows) {
        Reload();
        return;
    }
    if (count == FFetchedRows)
        return;
    // The last row is inclusive: with 1000 rows shown and 2000 fetched, rows 1000 to 1999 are
    // inserted. The count changes between the two calls, as Qt expects.
    beginInsertRows(QModelIndex(), FFetchedRows, count - 1);
    FFetchedRows = count;
    endInsertRows();
}

int TDataSetModel::columnCount(const QModelIndex &parent) const
{
    TDataSet *dataSet = DataSet();
    if (parent.isValid() || !dataSet || !dataSet->GetActive())
        return 0;
    return dataSet->FieldCount();
}

// Row and Column must be in range; data checks them first.
TVariant TDataSetModel::Value(int Row, int Column) const
{
    if (FMemory)
        return FMemory->FieldValueAt(Row, Column);
    return FCache.at(Row).at(Column);
}

QVariant TDataSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return QVariant();
    if (role == Qt::DisplayRole)
        return VarToStr(Value(index.row(), index.column()));
    if (role == Qt::EditRole)
        return VariantToQt(Value(index.row(), index.column()));
    return QVariant();
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    TDataSet *dataSet = DataSet();
    if (!dataSet || section >= columnCount())
        return QVariant();
    return dataSet->Fields(section)->DisplayLabel();
}

Qt::ItemFlags TDataSetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    if (index.isValid() && FMemory && !FMemory->Fields(index.column())->ReadOnly())
        result |= Qt::ItemIsEditable;
    return result;
}

bool TDataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !FMemory || !index.isValid())
        return false;
    FLastError.clear();
    try {
        FMemory->SetRecNo(index.row() + 1);
        TField *field = FMemory->Fields(index.column());
        // A null QVariant stores Null; anything else is handed over as text, whatever type the
        // editor gave.
        field->SetValue(value.isNull() ? Null() : TVariant(value.toString()));
        FMemory->Post();
    } catch (const Exception &error) {
        FLastError = error.Message();
        // Drops the refused edit so that the record does not stay in edit state.
        FMemory->Cancel();
        return false;
    }
    return true;
}
