/*
 * Keeps the values of a dataset's records in one long run, cut into chunks, and finds a field by
 * arithmetic from the current record. A record is checked against the field definitions first,
 * then stored value by value, and counted last. The number of field definitions is the stride of
 * the run, so it must stay the same once records are stored. Values from Qt pass through
 * VariantFromQt on their way in.
 */
#include "rtl/data/memorydataset.h"

#include "rtl/text/sysutils.h"

#include <QDateTime>

TMemoryDataSet::TMemoryDataSet(TComponent *AOwner) : TDataSet(AOwner) {}

namespace {
constexpr qsizetype ChunkValues = 8192;
}

void TMemoryDataSet::Append(TVariant &&Value)
{
    // True at a count of 0 too, which makes the first chunk; value 8192, counted from 0, opens the
    // second.
    if (FValueCount % ChunkValues == 0) {
        FChunks.append(QList<TVariant>());
        FChunks.last().reserve(ChunkValues);
    }
    FChunks.last().append(std::move(Value));
    ++FValueCount;
}

void TMemoryDataSet::CheckValueCount(qsizetype Count) const
{
    if (Count != FieldDefs().Count())
        DatabaseError(SRecordValueCount.arg(Count).arg(FieldDefs().Count()));
}

void TMemoryDataSet::AddRecord(const QList<TVariant> &Values)
{
    // Checked before anything is stored, as part of a record left behind would shift the fields of
    // later ones.
    CheckValueCount(Values.size());
    for (const TVariant &value : Values)
        Append(TVariant(value));
    ++FRecordCount;
}

void TMemoryDataSet::AddQtRecord(const QVariantList &Values)
{
    CheckValueCount(Values.size());
    for (const QVariant &value : Values)
        Append(VariantFromQt(value));
    ++FRecordCount;
}

bool TMemoryDataSet::InternalFirst()
{
    FCurrent = 0;
    return FRecordCount > 0;
}

bool TMemoryDataSet::InternalNext()
{
    if (FCurrent + 1 >= FRecordCount)
        return false;
    ++FCurrent;
    return true;
}

TVariant TMemoryDataSet::GetFieldData(int FieldIndex) const
{
    // With 5 fields, field 2 of record 2000 is value 10002, at place 1810 of chunk 1; a record may
    // run over into the next chunk.
    const qsizetype index = FCurrent * FieldDefs().Count() + FieldIndex;
    return FChunks.at(index / ChunkValues).at(index % ChunkValues);
}

namespace {

double TimeOfDay(const QTime &Time)
{
    return EncodeTime(Time.hour(), Time.minute(), Time.second(), Time.msec());
}

} // namespace

TVariant VariantFromQt(const QVariant &Value)
{
    // A null QVariant can still have a type, and would otherwise become that type's default, such
    // as 0.
    if (Value.isNull())
        return Null();
    switch (Value.typeId()) {
    case QMetaType::Bool:
        return TVariant(Value.toBool());
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::SChar:
        return TVariant(Value.toInt());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return TVariant(Value.toUInt());
    case QMetaType::LongLong:
    case QMetaType::Long:
        return TVariant(Value.toLongLong());
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        return TVariant(Value.toULongLong());
    case QMetaType::Float:
        return TVariant(Value.toFloat());
    case QMetaType::Double:
        return TVariant(Value.toDouble());
    case QMetaType::QString:
        return TVariant(Value.toString());
    case QMetaType::QByteArray:
        return TVariant::FromBytes(Value.toByteArray());
    case QMetaType::QDate: {
        const QDate date = Value.toDate();
        return TVariant::FromDate(EncodeDate(date.year(), date.month(), date.day()));
    }
    case QMetaType::QTime:
        return TVariant::FromDate(TimeOfDay(Value.toTime()));
    case QMetaType::QDateTime:
        return TVariant::FromDate(QDateTimeToDateTime(Value.toDateTime()));
    default:
        return TVariant(Value.toString());
    }
}
