// TMemoryDataSet: a dataset whose records are lists of values held in
// memory. Its filler gives the field definitions and adds the records; the
// database client layers return their query results in one.
#pragma once

#include "rtl/export.h"

#include "rtl/data/dataset.h"

#include <QVariant>

inline const QString SRecordValueCount =
    QStringLiteral("A record of %1 values does not fit a dataset of %2 fields");

class ORVANE_RTL_EXPORT TMemoryDataSet : public TDataSet
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TMemoryDataSet(TComponent *AOwner = nullptr);

    // Appends a record, one value per field definition (raises
    // SRecordValueCount otherwise). Records may be added while the dataset is
    // open; First then reaches them.
    void AddRecord(const QList<TVariant> &Values);
    // Appends a record of a client layer's row: VariantFromQt of each value.
    void AddQtRecord(const QVariantList &Values);

protected:
    void InternalOpen() override {}
    bool InternalFirst() override;
    bool InternalNext() override;
    TVariant GetFieldData(int FieldIndex) const override;
    int InternalRecordCount() const override { return int(FRecordCount); }

private:
    void CheckValueCount(qsizetype Count) const;
    void Append(TVariant &&Value);

    // The values of all records one after the other, in chunks of a fixed
    // room, so that a large result takes few allocations and no value is
    // moved once it is stored.
    QList<QList<TVariant>> FChunks;
    qsizetype FValueCount = 0;
    qsizetype FRecordCount = 0;
    qsizetype FCurrent = -1;
};

// A client layer's value as a dataset value: a null QVariant is Null;
// integers, floating-point numbers, Booleans and texts keep their type;
// QDate, QTime and QDateTime become dates (days since 1899-12-30); bytes
// become a byte array; other types become their text (QVariant::toString).
ORVANE_RTL_EXPORT TVariant VariantFromQt(const QVariant &Value);
