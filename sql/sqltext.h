// Finding the end of a quoted string or name and of a comment in SQL text,
// for code that rewrites text and must leave those as they stand.
#pragma once

#include "sql/export.h"

#include <QString>

// The end (after the closing quote) of the quoted text that starts at Start
// with its opening quote and closes with Closer; a doubled Closer stands for
// itself inside when Doubling. An unclosed one runs to the end of Text.
ORVANE_SQL_EXPORT qsizetype SQLQuotedEnd(const QString &Text, qsizetype Start, QChar Closer,
                                         bool Doubling = true);
// The end of the "--" or "/* */" comment that starts at Start (a line
// comment ends before its line break), or Start when none starts there. An
// unclosed one runs to the end of Text.
ORVANE_SQL_EXPORT qsizetype SQLCommentEnd(const QString &Text, qsizetype Start);
