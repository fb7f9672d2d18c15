#include "sql/sqlcomments.h"

#include "rtl/text/exceptions.h"
#include "sql/sqllexer.h"

QString SQLWithoutComments(const QString &Text, const QString &CommentChars)
{
    std::unique_ptr<TSQLLexer> lexer = TSQLLexer::CreateFromString(Text, CommentChars);
    lexer->SetDollarQuoting(true);
    QString result;
    qint64 copied = 0;   // where the text still to copy begins
    qint64 comment = -1; // where the comments being left out begin; -1: none
    // The comments up to To give way to the line breaks among them (a blank
    // where there is none), so that lines keep their numbers.
    const auto leaveOut = [&](qint64 To) {
        const qsizetype size = result.size();
        for (const QChar c : lexer->GetText(comment, To))
            if (c == u'\r' || c == u'\n')
                result += c;
        if (result.size() == size)
            result += u' ';
        copied = To;
        comment = -1;
    };
    try {
        while (lexer->NextToken() != TSQLLexer::tkEnd) {
            if (lexer->TokenKind() != TSQLLexer::tkComment) {
                if (comment >= 0)
                    leaveOut(lexer->TokenStart());
            } else if (comment < 0) {
                result += lexer->GetText(copied, lexer->TokenStart());
                comment = lexer->TokenStart();
            }
        }
    } catch (const Exception &) {
        // An unclosed quoted token, where the lexer stands, runs to the end:
        // it is copied as it stands.
    }
    if (comment >= 0)
        leaveOut(lexer->TokenStart());
    // Positions count the bytes of the lexer's UTF-8 copy.
    return result + lexer->GetText(copied, Text.toUtf8().size());
}
