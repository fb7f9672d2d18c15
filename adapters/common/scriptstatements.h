// What the database client layers share: cutting a script into the
// statements that are sent one by one, and the rows a query returns.
#pragma once

#include "adapters/common/export.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// The statements of Script in order, as the SQL lexer reads them: comment
// markers and the delimiter start as given (empty: the defaults) and change
// where the script's "##" directive comments or a set-terminator line (such
// as SET TERM, given by SetTermPhrase) say so. Empty statements are left out.
// As the engines' own shells read scripts, a dollar-quoted text ($$...$$,
// $tag$...$tag$) is one string where the engine has them (DollarQuoting),
// so is an E'...' string with its backslash escapes (E'\''), and the
// BEGIN ... END body of a trigger holds its ";" (see TSQLLexer::NextStatement).
ORVANE_ADAPTERS_COMMON_EXPORT QStringList SplitSQLScript(const QString &Script,
                                                         const QString &CommentChars = {},
                                                         const QString &Delimiter = {},
                                                         const QString &SetTermPhrase = {},
                                                         bool DollarQuoting = true);

// The result of a query: column names and rows of values (Null for SQL NULL).
struct ORVANE_ADAPTERS_COMMON_EXPORT TQueryRows
{
    QStringList Columns;
    QList<QVariantList> Rows;
};
