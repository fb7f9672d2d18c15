// SQL text read by the lexer with its comments left out, for checks that
// look at the words of a text and must not find them in a comment.
#pragma once

#include "sql/export.h"

#include <QString>

class TSQLLexer;

// Text with each comment, as Lexer reads comments and quoted tokens with the
// settings it has (its markers, nested comments, E'' strings, dollar quotes
// of the engine), replaced by one blank. Quoted strings, quoted names and
// dollar-quoted bodies keep what they hold; an unclosed quoted token keeps
// the rest of the text as it stands. Lexer, made by
// TSQLLexer::CreateFromString, reads Text in place of what it read: one
// lexer serves every text of a run.
ORVANE_SQL_EXPORT QString SQLWithoutComments(TSQLLexer &Lexer, const QString &Text);
