// What the highlighter tests share: scanning lines as the editor does, with
// the tokens written "kind:text" so that a table of cases reads plainly, and
// an SQL highlighter that changes no shared list.
#pragma once

#include "tools/sqleditor/sqlhighlighter.h"
#include "tools/sqleditor/syntaxscanner.h"

#include <QString>
#include <QStringList>

// The tokens of Lines scanned one after the other from a reset range, each
// line's tokens joined by blanks ("2:SELECT 3:  10:x"). Range, when given,
// receives the range after each line.
inline QStringList ScanLines(TSyntaxScanner &Scanner, const QStringList &Lines,
                             QList<int> *Ranges = nullptr)
{
    QStringList result;
    Scanner.ResetRange();
    for (int line = 0; line < Lines.size(); ++line) {
        QStringList tokens;
        int guard = 0;
        for (Scanner.SetLine(Lines[line], line); !Scanner.GetEol() && guard < 10000;
             Scanner.Next(), ++guard)
            tokens.append(
                QStringLiteral("%1:%2").arg(Scanner.GetTokenKind()).arg(Scanner.GetToken()));
        result.append(tokens.join(u' '));
        if (Ranges)
            Ranges->append(Scanner.GetRange());
    }
    return result;
}

// An SQL highlighter with word lists of its own.
struct OwnListsHighlighter : TSynHighlighterCustomSQL
{
    OwnListsHighlighter()
    {
        SetSharedKeywords(false);
        SetSharedIdentifiers(false);
    }
};
