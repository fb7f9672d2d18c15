// The statement around the caret of an SQL text, as the completion list
// reads it: whether a table name may stand at the caret, and which table an
// alias of the statement stands for.
#pragma once

#include "tools/sqleditor/export.h"

#include <QList>
#include <QString>

class TDBEngineProfile;

class ORVANE_TOOLS_SQLEDITOR_EXPORT TCompletionStatement
{
public:
    // The tokens of the statement of Text that holds Position (a character
    // index), comments and line ends left out, read with the delimiter,
    // comment markers and strings of Profile (none: the lexer's own). Text
    // that ends inside a quoted token gives the tokens before it.
    TCompletionStatement(const QString &Text, int Position, const TDBEngineProfile *Profile);

    // Whether a table name may stand at the position: after FROM, JOIN,
    // INTO, UPDATE or TABLE, or after a "," of a FROM list.
    bool TableStandsAtPosition() const;
    // The table name that Alias stands for ("FROM orders o", "JOIN orders AS
    // o", likewise after UPDATE, INTO and a "," of a FROM list), as written;
    // empty for none.
    QString AliasedTable(const QString &Alias) const;

private:
    struct TToken
    {
        int Kind;
        QString Text;
    };
    bool IsWord(int Index, const char *Word) const;
    // Whether the token at Index is one after which a table name stands.
    bool BeginsTableName(int Index) const;

    QList<TToken> FTokens;
    // The tokens that end before the position.
    int FBefore = 0;
};
