/*
 * Converts between the program's variants and the D-Bus values that carry them. VariantToBus
 * chooses by variant type code and VariantFromBus by Qt meta type; both handle simple values
 * themselves and pass arrays and tagged values to the helpers above them. Array elements are
 * variants again, so both directions recurse through these two functions. A value with no
 * counterpart raises an Exception, which leaves it to the caller to answer the bus call.
 */
#include "app/automation/dbusvalue.h"

#include <QDBusArgument>
#include <QDBusMetaType>

namespace {

// The index tuples of an array in storage order: the first index fastest.
template <class TVisit> void ForEachIndex(const QList<int> &Bounds, TVisit Visit)
{
    // Bounds holds a low and a high bound per dimension, so {0, 1, 0, 2} visits (0,0), (1,0),
    // (0,1), (1,1), (0,2), (1,2). Both array directions use this walk, which keeps the element
    // order the same when writing and reading.
    const qsizetype dims = Bounds.size() / 2;
    QList<int> indices(dims);
    for (qsizetype d = 0; d < dims; ++d) {
        // One dimension without elements leaves the whole array without any, so Visit is not
        // called at all.
        if (Bounds[2 * d + 1] < Bounds[2 * d])
            return;
        indices[d] = Bounds[2 * d];
    }
    for (;;) {
        Visit(indices);
        // Compared before the step, so that a high bound of INT_MAX ends the
        // dimension.
        qsizetype d = 0;
        // Works like an odometer: a dimension at its high bound goes back to its low bound and the
        // next one is tried. When all have wrapped, the last tuple has been visited.
        while (d < dims && indices[d] == Bounds[2 * d + 1]) {
            indices[d] = Bounds[2 * d];
            ++d;
        }
        if (d == dims)
            return;
        ++indices[d];
    }
}

// The type code goes in front because the inner value alone cannot tell, say, a date from a plain
// Double. The inner value has its own QDBusVariant, so the signature stays (qv) whatever it holds.
QDBusVariant Tagged(TVarType Type, const QVariant &Value)
{
    QDBusArgument argument;
    argument.beginStructure();
    argument << quint16(Type) << QDBusVariant(Value);
    argument.endStructure();
    return QDBusVariant(QVariant::fromValue(argument));
}

QDBusVariant ArrayToBus(const TVariant &Value)
{
    const int dims = VarArrayDimCount(Value);
    QList<int> bounds;
    for (int d = 1; d <= dims; ++d)
        bounds << VarArrayLowBound(Value, d) << VarArrayHighBound(Value, d);
    // The short form has no room for bounds, so a byte array that starts at 1 takes the general
    // form below and keeps its low bound.
    if (VarType(Value) == (varArray | varByte) && dims == 1 && bounds[0] == 0)
        return QDBusVariant(Value.ToBytes());
    QDBusArgument argument;
    argument.beginStructure();
    argument << bounds;
    // The element type is named up front, so that an array without elements still has a complete
    // signature.
    argument.beginArray(QMetaType::fromType<QDBusVariant>());
    ForEachIndex(bounds, [&](const QList<int> &Indices) {
        argument << VariantToBus(Value.GetElement(Indices));
    });
    argument.endArray();
    argument.endStructure();
    return QDBusVariant(QVariant::fromValue(argument));
}

QList<TVariant> ReadElements(const QDBusArgument &Argument)
{
    QList<TVariant> elements;
    Argument.beginArray();
    while (!Argument.atEnd()) {
        QDBusVariant element;
        Argument >> element;
        elements << VariantFromBus(element);
    }
    Argument.endArray();
    return elements;
}

TVariant ArrayFromBus(const QList<int> &Bounds, const QList<TVariant> &Elements)
{
    // A client's bounds may lie as far apart as the integers allow: the count
    // is held at one past the elements given, and an empty dimension still
    // makes it zero wherever it stands.
    const qint64 past = qint64(Elements.size()) + 1;
    // With 6 elements and bounds {0, 1, 0, 2}, past is 7 and count runs 1, 2, 6, which matches.
    // With 3 elements past is 4, so count stops at 4 instead of 6 and the array is refused.
    // Holding it there also keeps the product within 64 bits.
    qint64 count = Bounds.isEmpty() ? 0 : 1;
    for (qsizetype d = 0; d + 1 < Bounds.size(); d += 2)
        count = std::min(count * std::max<qint64>(0, qint64(Bounds[d + 1]) - Bounds[d] + 1), past);
    if (Bounds.isEmpty() || Bounds.size() % 2 != 0 || count != Elements.size())
        throw Exception(SUnsupportedBusValue.arg(QStringLiteral("(aiav)")));
    // Created only after the count check, so its size is bounded by the elements received. The
    // elements come back as variants, whatever element type the sender's array had.
    TVariant array = VarArrayCreate(Bounds, varVariant);
    qsizetype next = 0;
    ForEachIndex(Bounds,
                 [&](const QList<int> &Indices) { array.PutElement(Indices, Elements[next++]); });
    return array;
}

TVariant StructureFromBus(const QDBusArgument &Argument)
{
    // Taken before anything is read, because currentSignature describes what comes next in
    // Argument. The error at the end can then still name the whole structure.
    const QString signature = Argument.currentSignature();
    if (signature == QLatin1String("av"))
        return VarArrayOf(ReadElements(Argument));
    if (signature == QLatin1String("(aiav)")) {
        QList<int> bounds;
        Argument.beginStructure();
        Argument >> bounds;
        const QList<TVariant> elements = ReadElements(Argument);
        Argument.endStructure();
        return ArrayFromBus(bounds, elements);
    }
    if (signature == QLatin1String("(qv)")) {
        quint16 type = 0;
        QDBusVariant value;
        Argument.beginStructure();
        Argument >> type >> value;
        Argument.endStructure();
        const QVariant &inner = value.variant();
        switch (type) {
        case varEmpty:
            return TVariant();
        case varNull:
            return Null();
        case varCurrency:
            // The scaled integer keeps the amount exact: 12.5 travels as 125000.
            return TVariant::FromCurrencyScaled(inner.toLongLong());
        case varDate:
            return TVariant::FromDate(inner.toDouble());
        default:
            break;
        }
    }
    throw Exception(SUnsupportedBusValue.arg(signature));
}

} // namespace

QDBusVariant VariantToBus(const TVariant &Value)
{
    if (VarIsArray(Value))
        return ArrayToBus(Value);
    switch (VarType(Value)) {
    case varEmpty:
    case varNull:
        return Tagged(VarType(Value), QString());
    case varCurrency:
        return Tagged(varCurrency, Value.ToCurrencyScaled());
    case varDate:
        return Tagged(varDate, Value.ToDate());
    case varString:
    case varOleStr:
        return QDBusVariant(Value.ToString());
    case varBoolean:
        return QDBusVariant(Value.ToBoolean());
    case varByte:
        // QtDBus derives the D-Bus type from the C++ type held in the QVariant, so the casts here
        // and below decide what goes out.
        return QDBusVariant(QVariant::fromValue(uchar(Value.ToInteger())));
    case varShortInt:
    case varSmallint:
        // D-Bus has no signed 8-bit integer, so a ShortInt is widened and reads back as a 16-bit
        // value.
        return QDBusVariant(QVariant::fromValue(short(Value.ToInteger())));
    case varWord:
        return QDBusVariant(QVariant::fromValue(ushort(Value.ToInteger())));
    case varInteger:
        return QDBusVariant(Value.ToInteger());
    case varLongWord:
        // Goes through Int64 because a LongWord such as 3000000000 does not fit an Integer.
        return QDBusVariant(QVariant::fromValue(uint(Value.ToInt64())));
    case varInt64:
        return QDBusVariant(QVariant::fromValue(qlonglong(Value.ToInt64())));
    case varSingle:
    case varDouble:
        return QDBusVariant(Value.ToDouble());
    default:
        throw Exception(SUnsupportedVariant.arg(VarTypeAsText(VarType(Value))));
    }
}

TVariant VariantFromBus(const QDBusVariant &Value)
{
    const QVariant &value = Value.variant();
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return TVariant(value.toString());
    case QMetaType::Bool:
        return TVariant(value.toBool());
    case QMetaType::UChar:
        return TVariant(quint8(value.value<uchar>()));
    case QMetaType::Short:
        return TVariant(qint16(value.value<short>()));
    case QMetaType::UShort:
        return TVariant(quint16(value.value<ushort>()));
    case QMetaType::Int:
        return TVariant(value.toInt());
    case QMetaType::UInt:
        return TVariant(quint32(value.toUInt()));
    case QMetaType::LongLong:
        return TVariant(qint64(value.toLongLong()));
    case QMetaType::ULongLong:
        return TVariant(quint64(value.toULongLong()));
    case QMetaType::Double:
        return TVariant(value.toDouble());
    case QMetaType::QByteArray:
        return TVariant::FromBytes(value.toByteArray());
    default:
        break;
    }
    // QtDBus hands over a structure or an array of variants as an unread QDBusArgument, while a
    // byte array arrives as a QByteArray and is handled above.
    if (value.metaType() == QMetaType::fromType<QDBusArgument>())
        return StructureFromBus(value.value<QDBusArgument>());
    throw Exception(SUnsupportedBusValue.arg(QString::fromLatin1(value.typeName())));
}
