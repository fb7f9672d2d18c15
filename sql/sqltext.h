// Finding the end of a quoted string or name and of a comment in SQL text,
// for code that rewrites text and must leave those as they stand.
#pragma once

#include "sql/export.h"

#include <QString>

// The end (after the closing quote) of the quoted text that starts at Start
// with its opening quote and closes with Closer; a doubled Closer stands for
// itself inside when Doubling. A string that the word E stands right before
// (E'...', as PostgreSQL writes strings with escapes) also takes a
// backslash and the character after it as part of it, so that E'\'' is one
// string. An unclosed one runs to the end of Text.
// Whether Char may stand in a plain (unquoted) SQL word or name.
inline bool IsSQLWordChar(QChar Char)
{
    return Char.isLetterOrNumber() || Char == u'_' || Char == u'$';
}

ORVANE_SQL_EXPORT qsizetype SQLQuotedEnd(const QString &Text, qsizetype Start, QChar Closer,
                                         bool Doubling = true);
// The end of the "--" or "/* */" comment that starts at Start (a line
// comment ends before its line break, a CR or an LF), or Start when none
// starts there. With Nested, a "/*" inside a block comment opens one more
// level that its own "*/" closes, as PostgreSQL reads them. An unclosed one
// runs to the end of Text.
ORVANE_SQL_EXPORT qsizetype SQLCommentEnd(const QString &Text, qsizetype Start,
                                          bool Nested = false);
