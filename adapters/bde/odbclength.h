// What the lengths that a driver reports beside the values, names and
// messages it writes into the caller's buffers mean for those buffers. A
// broken driver may report a length that no value can have, or one beyond
// the buffer: these functions never let such a length reach past the buffer.
#pragma once

#include "adapters/bde/export.h"

#include <QString>

inline const QString SODBCBadLength =
    QStringLiteral("The ODBC driver reported an invalid length (%1) for a value");

// The part of a buffer that holds a value the driver wrote into it.
struct TODBCPiece
{
    // The value is NULL.
    bool Null = false;
    // Bytes of the value in the buffer.
    qsizetype Bytes = 0;
    // The value goes on beyond the buffer: the driver has more of it.
    bool Cut = false;

    bool operator==(const TODBCPiece &) const = default;
};

// The piece that a reported Length (SQL_NULL_DATA, SQL_NO_TOTAL or a count
// of bytes) means for a buffer of Room bytes, of which a text value keeps
// the last for its ending zero. A length beyond the buffer is a cut value;
// any other negative length raises EDatabaseError (SODBCBadLength).
ORVANE_ADAPTERS_BDE_EXPORT TODBCPiece ODBCPiece(qint64 Length, qint64 Room, bool Text);

// The bytes of a name or message that the driver wrote into a buffer of
// Room bytes and ended with a zero, reported as Length bytes long: never
// more than the buffer holds before its last byte; up to the first zero
// when the length is negative.
ORVANE_ADAPTERS_BDE_EXPORT qsizetype ODBCTextBytes(const char *Buffer, qsizetype Room,
                                                   qint64 Length);
// The same text as UTF-8.
ORVANE_ADAPTERS_BDE_EXPORT QString ODBCText(const void *Buffer, qsizetype Room, qint64 Length);
