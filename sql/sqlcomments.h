// SQL text read by the lexer with its comments left out, for checks that
// look at the words of a text and must not find them in a comment.
#pragma once

#include "sql/export.h"

#include <QString>

// Text with each comment (as the lexer reads them with the markers
// CommentChars; empty: the lexer's defaults) replaced by one blank. Quoted
// strings, quoted names and dollar-quoted bodies keep what they hold; an
// unclosed quoted token keeps the rest of the text as it stands.
ORVANE_SQL_EXPORT QString SQLWithoutComments(const QString &Text, const QString &CommentChars = {});
