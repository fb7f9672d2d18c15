// TDataSetModel: a table model over a dataset for result grids: one row per
// record, one column per field, headers from the display labels. The records
// of an in-memory dataset are read where they are, without moving its
// cursor; those of a forward-only dataset are read once when the model is
// reset. A copy still fetching its records (TDovFetchDataSet) grows by rows
// inserted at the end as they come, and the view may ask for the next block.
// Editing a cell posts the value to an in-memory dataset.
#pragma once

#include "data/memory/export.h"

#include <QAbstractTableModel>
#include <memory>

class TDataSet;
class TDovDataSet;
class TDovFetchDataSet;
class TVariant;

class ORVANE_DATA_MEMORY_EXPORT TDataSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TDataSetModel(QObject *parent = nullptr);
    ~TDataSetModel() override;

    TDataSet *DataSet() const;
    void SetDataSet(TDataSet *Value);
    // The message of the last edit that the dataset refused.
    const QString &LastError() const { return FLastError; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex &parent) const override;
    // Copies the next block of records; an error ends the copy (the
    // dataset keeps its message).
    void fetchMore(const QModelIndex &parent) override;

    // The records fetchMore copies at a time.
    static constexpr int FetchBlock = 1000;

private:
    class TLink;
    friend class TLink;

    void Reload();
    // Inserts the rows that the fetching copy added since the model last
    // counted.
    void RowsFetched();
    TVariant Value(int Row, int Column) const;

    std::unique_ptr<TLink> FLink;
    TDovDataSet *FMemory = nullptr;
    TDovFetchDataSet *FFetch = nullptr;
    // The rows of FFetch that the model has shown so far.
    int FFetchedRows = 0;
    QMetaObject::Connection FFetchConnection;
    // The records of a forward-only dataset.
    QList<QList<TVariant>> FCache;
    QString FLastError;
    // Set while the model moves the dataset itself.
    bool FBusy = false;
};

// A dataset value for Qt: Null is an invalid QVariant, dates are QDateTime,
// byte arrays QByteArray.
ORVANE_DATA_MEMORY_EXPORT QVariant VariantToQt(const TVariant &Value);
