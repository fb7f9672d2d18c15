/*
 * Clamps the lengths a driver reports to the caller's buffer; the special negative codes are
 * tested before a length is taken as a count.
 */
#include "adapters/bde/odbclength.h"

#include "rtl/text/exceptions.h"

#include <QByteArray>

#include <sql.h>
#include <sqlext.h>

TODBCPiece ODBCPiece(qint64 Length, qint64 Room, bool Text)
{
    // With a Room of 256, text has 255 bytes of space: a Length of 255 fits whole and 256 is cut.
    // A Room of 0 gives 0, not -1.
    const qint64 space = qMax<qint64>(Room - (Text ? 1 : 0), 0);
    if (Length == SQL_NULL_DATA)
        return {true, 0, false};
    if (Length == SQL_NO_TOTAL || Length > space)
        return {false, qsizetype(space), true};
    if (Length < 0)
        throw EDatabaseError(SODBCBadLength.arg(Length));
    return {false, qsizetype(Length), false};
}

qsizetype ODBCTextBytes(const char *Buffer, qsizetype Room, qint64 Length)
{
    const qsizetype space = qMax<qsizetype>(Room - 1, 0);
    if (Length < 0)
        return qsizetype(qstrnlen(Buffer, size_t(space)));
    return qsizetype(qMin<qint64>(Length, space));
}

QString ODBCText(const void *Buffer, qsizetype Room, qint64 Length)
{
    const auto *text = static_cast<const char *>(Buffer);
    return QString::fromUtf8(text, ODBCTextBytes(text, Room, Length));
}
