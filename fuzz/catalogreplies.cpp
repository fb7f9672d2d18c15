/*
 * Turns the bytes of a fuzz input into datasets and writes datasets back into such bytes. Input is
 * split at three levels, first into replies, then records, then columns or values, and escapes
 * stay in place until the last level, where each piece is unescaped on its own. Next hands out one
 * reply per call and advances through the list. CatalogReply works the other way, escaping names
 * and values before joining them, and both directions share the letter table of
 * CatalogColumnTypes.
 */
#include "catalogreplies.h"

#include "adapters/bde/odbcdataset.h"
#include "adapters/bde/odbcrows.h"
#include "rtl/data/memorydataset.h"
#include "rtl/text/exceptions.h"

#include <QDateTime>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

namespace {

using DB::TFieldType;

constexpr char GroupSeparator = '\x1d';
constexpr char RecordSeparator = '\x1e';
constexpr char UnitSeparator = '\x1f';
constexpr char Escape = '\x1b';
constexpr char NullMark = '\x18';

// Data split at Separator, where it is not escaped; the parts keep their
// escapes.
QList<QByteArray> Split(const QByteArray &Data, char Separator)
{
    QList<QByteArray> parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i < Data.size(); ++i) {
        // The byte after an escape is stepped over unseen, so an escaped separator never ends a
        // part.
        if (Data[i] == Escape)
            ++i;
        else if (Data[i] == Separator) {
            parts.append(Data.mid(start, i - start));
            start = i + 1;
        }
    }
    // The rest is added even when empty, so the result has at least one part; Next relies on this
    // when it takes records.first().
    parts.append(Data.mid(start));
    return parts;
}

QByteArray Unescaped(const QByteArray &Data)
{
    QByteArray bytes;
    bytes.reserve(Data.size());
    for (qsizetype i = 0; i < Data.size(); ++i) {
        // An escape that is the last byte has nothing to protect and stands for itself.
        if (Data[i] == Escape && i + 1 < Data.size())
            ++i;
        bytes.append(Data[i]);
    }
    return bytes;
}

QByteArray Escaped(const QByteArray &Data)
{
    QByteArray bytes;
    bytes.reserve(Data.size());
    for (const char byte : Data) {
        // The three separators are neighbouring codes, so one range test covers them. The null
        // mark is escaped too, or a text of just that byte would be read back as NULL.
        if (byte == Escape || byte == NullMark || (byte >= GroupSeparator && byte <= UnitSeparator))
            bytes.append(Escape);
        bytes.append(byte);
    }
    return bytes;
}

// Reads the parts from left to right, each one optional: "n12,-2:rate" gives SQL_NUMERIC, size 12,
// digits -2 and the name "rate". Empty text gives a nameless VARCHAR of 63.
TODBCColumn ReadColumn(const QByteArray &Text)
{
    const QByteArray column = Unescaped(Text);
    TODBCColumn result;
    if (column.isEmpty())
        return {QString(), SQL_VARCHAR, 63, 0};
    const char letter = column[0];
    // A letter missing from the table keeps its own character code as the SQL type, with size 63,
    // so unknown types reach the adapter as well.
    result.SQLType = letter;
    result.Size = 63;
    for (const TCatalogColumnType &type : CatalogColumnTypes())
        if (type.Letter == letter) {
            result.SQLType = type.SQLType;
            result.Size = quint64(type.Size);
        }
    qsizetype at = 1;
    while (at < column.size() && column[at] >= '0' && column[at] <= '9')
        ++at;
    // A number too large for 64 bits makes toULongLong return 0, so the size becomes 0.
    if (at > 1)
        result.Size = column.mid(1, at - 1).toULongLong();
    if (result.SQLType == SQL_NUMERIC)
        result.Digits = 4;
    // Decimal digits as a driver may report them: any short, below zero too.
    if (at < column.size() && column[at] == ',') {
        const qsizetype start = ++at;
        if (at < column.size() && column[at] == '-')
            ++at;
        while (at < column.size() && column[at] >= '0' && column[at] <= '9')
            ++at;
        // With no digits after the comma, toInt gives 0. The cast keeps the low 16 bits: 70000
        // becomes 4464.
        result.Digits = short(column.mid(start, at - start).toInt());
    }
    // The colon ends the size, so a name may begin with a digit: "v20:2nd" is size 20 and the name
    // "2nd".
    if (at < column.size() && column[at] == ':')
        ++at;
    result.Name = QString::fromUtf8(column.mid(at));
    return result;
}

// A value as the adapter of a column of that type gives it.
QVariant ReadValue(const QByteArray &Text, TFieldType Type)
{
    // Tested before unescaping: a bare mark is NULL, while an escaped one is two bytes long here
    // and stays a value.
    if (Text.size() == 1 && Text[0] == NullMark)
        return QVariant();
    const QByteArray bytes = Unescaped(Text);
    bool ok = false;
    switch (Type) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
        // Numbers that fit an int are returned as int, larger ones such as 3000000000 as
        // qlonglong. Text that doesn't parse leaves the switch and is returned as a string.
        if (const qlonglong number = bytes.toLongLong(&ok); ok)
            return number == int(number) ? QVariant(int(number)) : QVariant(number);
        break;
    case TFieldType::ftFloat:
    case TFieldType::ftBCD:
        if (const double number = bytes.toDouble(&ok); ok)
            return number;
        break;
    case TFieldType::ftBoolean:
        if (bytes == "0" || bytes == "1")
            return bytes == "1";
        break;
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime:
        if (const QDateTime time = QDateTime::fromString(QString::fromLatin1(bytes), Qt::ISODate);
            time.isValid())
            return time;
        break;
    case TFieldType::ftBytes:
    case TFieldType::ftVarBytes:
    case TFieldType::ftBlob:
        return bytes;
    case TFieldType::ftWideString:
        // UTF-16 as the driver sends it: unpaired surrogates too.
        return QString(reinterpret_cast<const QChar *>(bytes.constData()), bytes.size() / 2);
    default:
        break;
    }
    return QString::fromUtf8(bytes);
}

// A text as ReadValue reads it back for a column of that type.
QByteArray ValueBytes(const QString &Text, TFieldType Type)
{
    if (Type != TFieldType::ftWideString)
        return Text.toUtf8();
    // Two bytes for each UTF-16 unit in the machine's byte order, the layout ReadValue casts back
    // to QChar.
    return QByteArray(reinterpret_cast<const char *>(Text.utf16()), Text.size() * 2);
}

} // namespace

const QList<TCatalogColumnType> &CatalogColumnTypes()
{
    // The order matters to CatalogReply, which takes the first entry whose field type matches.
    static const QList<TCatalogColumnType> types = {
        {'s', SQL_SMALLINT, 0},    {'i', SQL_INTEGER, 0},
        {'l', SQL_BIGINT, 0},      {'f', SQL_DOUBLE, 0},
        {'n', SQL_NUMERIC, 18},    {'b', SQL_BIT, 0},
        {'c', SQL_CHAR, 31},       {'v', SQL_VARCHAR, 63},
        {'w', SQL_WVARCHAR, 255},  {'m', SQL_LONGVARCHAR, 65535},
        {'x', SQL_VARBINARY, 255}, {'y', SQL_LONGVARBINARY, 65535},
        {'d', SQL_TYPE_DATE, 0},   {'t', SQL_TYPE_TIMESTAMP, 0},
        {'g', SQL_GUID, 36},
    };
    return types;
}

TCatalogReplies::TCatalogReplies(const QByteArray &Data) : FReplies(Split(Data, GroupSeparator)) {}

std::unique_ptr<TDataSet> TCatalogReplies::Next()
{
    if (FNext >= FReplies.size())
        return nullptr;
    // The position moves on before the reply is looked at, so a reply that throws is used up and
    // the following call gets the next one.
    const QByteArray &reply = FReplies.at(FNext++);
    if (reply == "-")
        return nullptr;
    if (reply.startsWith('!'))
        throw EDatabaseError(QString::fromUtf8(Unescaped(reply.mid(1))));
    const QList<QByteArray> records = Split(reply, RecordSeparator);
    QList<TODBCColumn> columns;
    for (const QByteArray &column : Split(records.first(), UnitSeparator))
        columns.append(ReadColumn(column));
    auto dataSet = std::make_unique<TMemoryDataSet>();
    AddODBCFieldDefs(*dataSet, columns);
    // Record 0 holds the columns, so the rows start at 1.
    for (qsizetype r = 1; r < records.size(); ++r) {
        const QList<QByteArray> texts = Split(records.at(r), UnitSeparator);
        QVariantList values;
        // The columns set the length of a row: with three columns, a record of two values gets
        // NULL as its third, and values beyond the third are dropped.
        for (qsizetype c = 0; c < columns.size(); ++c)
            values.append(c < texts.size()
                              ? ReadValue(texts.at(c), dataSet->FieldDefs().Items(int(c)).DataType)
                              : QVariant());
        dataSet->AddQtRecord(values);
    }
    dataSet->Open();
    return dataSet;
}

// Walks the dataset from its first row and leaves it at the end. Decimal digits are not written,
// so ReadColumn gives a numeric column its default of 4.
QByteArray CatalogReply(TDataSet *DataSet)
{
    if (!DataSet)
        return "-";
    QList<QByteArray> columns;
    for (int i = 0; i < DataSet->FieldCount(); ++i) {
        const TField *field = DataSet->Fields(i);
        // Stays 'v' when no entry of the table maps to the field's type.
        char letter = 'v';
        for (const TCatalogColumnType &type : CatalogColumnTypes())
            if (ODBCFieldType(type.SQLType) == field->DataType()) {
                letter = type.Letter;
                break;
            }
        // The size and colon are written for every column, which keeps a name's leading digits
        // apart from the size.
        columns.append(letter + QByteArray::number(field->Size()) + ':' +
                       Escaped(field->FieldName().toUtf8()));
    }
    QList<QByteArray> records = {columns.join(UnitSeparator)};
    for (DataSet->First(); !DataSet->Eof(); DataSet->Next()) {
        QList<QByteArray> values;
        for (int i = 0; i < DataSet->FieldCount(); ++i) {
            // NULL goes out as the unescaped mark and a boolean as "1" or "0", the only two
            // spellings ReadValue takes for one.
            const TField *field = DataSet->Fields(i);
            if (field->IsNull())
                values.append(QByteArray(1, NullMark));
            else if (field->DataType() == TFieldType::ftBoolean)
                values.append(field->AsBoolean() ? "1" : "0");
            else
                values.append(Escaped(ValueBytes(field->AsString(), field->DataType())));
        }
        records.append(values.join(UnitSeparator));
    }
    return records.join(RecordSeparator);
}

QByteArray JoinCatalogReplies(const QList<QByteArray> &Replies)
{
    // The replies are joined as they are, so separators inside them must already be escaped. An
    // empty list gives empty input, which Next reads as one result set with a nameless column.
    return Replies.join(GroupSeparator);
}
