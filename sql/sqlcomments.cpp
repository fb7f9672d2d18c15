#include "sql/sqlcomments.h"

#include "rtl/text/exceptions.h"
#include "sql/sqllexer.h"

QString SQLWithoutComments(TSQLLexer &Lexer, const QString &Text)
{
    Lexer.ReadString(Text);
    QString result;
    qint64 copied = 0;   // where the text still to copy begins
    qint64 comment = -1; // where the comments being left out begin; -1: none
    // The comments up to To give way to the line breaks among them (a blank
    // where there is none), so that lines keep their numbers.
    const auto leaveOut = [&](qint64 To) {
        const qsizetype size = result.size();
        for (const QChar c : Lexer.GetText(comment, To))
            if (c == u'\r' || c == u'\n')
                result += c;
        if (result.size() == size)
            result += u' ';
        copied = To;
        comment = -1;
    };
    try {
        while (Lexer.NextToken() != TSQLLexer::tkEnd) {
            if (Lexer.TokenKind() != TSQLLexer::tkComment) {
                if (comment >= 0)
                    leaveOut(Lexer.TokenStart());
            } else if (comment < 0) {
                result += Lexer.GetText(copied, Lexer.TokenStart());
                comment = Lexer.TokenStart();
            }
        }
    } catch (const Exception &) {
        // An unclosed quoted token, where the lexer stands, runs to the end:
        // it is copied as it stands.
    }
    if (comment >= 0)
        leaveOut(Lexer.TokenStart());
    // Positions count the bytes of the lexer's UTF-8 copy.
    return result + Lexer.GetText(copied, Text.toUtf8().size());
}
