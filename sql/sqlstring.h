// A text as an SQL string literal, written so that the engine reads back
// exactly that text.
#pragma once

#include "sql/export.h"

#include <QString>
#include <QStringView>

// How an engine reads the characters between the quotes of a string.
enum class TSQLStringForm {
    // Each character as it stands; only the quote is doubled.
    Plain,
    // A backslash may escape the next character in '...', depending on a
    // server setting (PostgreSQL's standard_conforming_strings=off), and
    // never does in '...' when that setting is on; an E'...' string reads
    // backslash escapes under either setting. A text holding a backslash is
    // written E'...' with its backslashes doubled, others '...'.
    Escaped,
};

// Text in Quote characters with each Quote inside doubled, in the form the
// engine reads as Text, appended to Out.
ORVANE_SQL_EXPORT void AppendSQLString(QString &Out, QStringView Text, QChar Quote,
                                       TSQLStringForm Form);
ORVANE_SQL_EXPORT QString SQLString(QStringView Text, QChar Quote, TSQLStringForm Form);

// The text an E'...' string stands for (Literal from the E to the closing
// quote), as PostgreSQL reads one: a doubled quote or \' is a quote, \b \f
// \n \r \t their control characters, \ooo an octal, \xhh a hexadecimal and
// \uXXXX or \UXXXXXXXX a Unicode character code; a backslash before any
// other character stands for that character. An unclosed one runs to the
// end of Literal.
ORVANE_SQL_EXPORT QString EscapedSQLStringText(QStringView Literal);
