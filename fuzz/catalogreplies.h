// The answers of a database server to the catalog queries of reverse
// engineering, one after the other, as the bytes of a fuzz input; the
// harness hands them out in the order the queries are sent, as the result
// sets the adapters make of a driver's columns and rows.
//
//   replies := reply (GS reply)*
//   reply   := "-"                     the statement gives no result set
//            | "!" message             the query fails with that message
//            | columns (RS values)*    a result set: its columns, then its rows
//   columns := column (US column)*     column := letter [size] ["," digits] [":"] name
//   values  := value (US value)*       value := bytes, or CAN alone for NULL
//
// GS, RS, US and CAN are the control bytes 0x1D, 0x1E, 0x1F and 0x18; ESC
// (0x1B) takes the byte after it as it stands. The letter gives the column's
// SQL type (CatalogColumnTypes), size its column size (any unsigned 64-bit
// number, as a driver may report) and digits its decimal digits (a short,
// "-" allowed); a value is read as that type when it reads as one (text
// otherwise, as a SQLite column may hold any type).
#pragma once

#include "rtl/data/dataset.h"

#include <QByteArray>
#include <QList>
#include <QVariant>

#include <memory>

struct TODBCColumn;

// A column's letter, its ODBC SQL type and the size it has without one.
struct TCatalogColumnType
{
    char Letter;
    short SQLType;
    int Size;
};
const QList<TCatalogColumnType> &CatalogColumnTypes();

class TCatalogReplies
{
public:
    explicit TCatalogReplies(const QByteArray &Data);
    // The next reply as the adapters give it: an open dataset, none, or
    // EDatabaseError; none once the replies are used up.
    std::unique_ptr<TDataSet> Next();

private:
    QList<QByteArray> FReplies;
    qsizetype FNext = 0;
};

// A result set written as one reply (the inverse of TCatalogReplies), for
// the seed corpus; none is "-".
QByteArray CatalogReply(TDataSet *DataSet);
// Replies joined into one input.
QByteArray JoinCatalogReplies(const QList<QByteArray> &Replies);
