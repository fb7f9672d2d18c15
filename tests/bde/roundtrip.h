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

// Text of at least Length UTF-16 units that mixes ASCII, Latin, Greek, CJK and a
// character outside the basic plane.
QString LongText(int Length);
