// A round trip of typed values through a database: a table with one column
// per case, a row of the cases' literals and a row of NULLs, read back.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>

class TODBCConnection;

struct TValueCase
{
    QString Type;    // the column's SQL type
    QString Literal; // the value as an SQL literal
    QVariant Expected;
};

// Creates the table, fills it through one script and checks what comes back
// (with gtest expectations): names c0, c1, ..., each literal as its expected
// value of the expected type, and NULL as an invalid value.
void CheckRoundTrip(TODBCConnection &Connection, const QList<TValueCase> &Cases);

// Reads "SELECT <Columns> FROM block ORDER BY id" (columns of bounded sizes,
// which the client layer binds, fetching each row in one call) and the same
// with the column note added (a column without bounded size, which makes it
// read every value on its own), and checks (with gtest expectations) that
// both give the same values, row by row, in datasets and in query rows, and
// that the column s holds "ä€" 5,000 times followed by the id in rows 1 and
// 601 (longer than the column claims to be).
void CheckBoundReading(TODBCConnection &Connection, const QString &Columns);

// Text of at least Length UTF-16 units that mixes ASCII, Latin, Greek, CJK and a
// character outside the basic plane.
QString LongText(int Length);
