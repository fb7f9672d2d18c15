#include "sql/sqlcomments.h"

#include "rtl/text/exceptions.h"
#include "sql/sqllexer.h"

QString SQLWithoutComments(TSQLLexer &Lexer, const QString &Text)
{
    // The lexer's positions count these bytes: the text is put together
    // from them and decoded once.
    const QByteArray bytes = Text.toUtf8();
    Lexer.ReadString(bytes);
    QByteArray result;
    result.reserve(bytes.size());
    qint64 copied = 0;   // where the text still to copy begins
    qint64 comment = -1; // where the comments being left out begin; -1: none
    // The comments up to To give way to the line breaks among them (a blank
    // where there is none), so that lines keep their numbers.
    const auto leaveOut = [&](qint64 To) {
        const qsizetype size = result.size();
        for (qint64 i = comment; i < To; ++i)
            if (bytes[i] == '\r' || bytes[i] == '\n')
                result += bytes[i];
        if (result.size() == size)
            result += ' ';
        copied = To;
        comment = -1;
    };
    try {
        while (Lexer.NextToken() != TSQLLexer::tkEnd) {
            if (Lexer.TokenKind() != TSQLLexer::tkComment) {
                if (comment >= 0)
                    leaveOut(Lexer.TokenStart());
            } else if (comment < 0) {
                result += QByteArrayView(bytes).sliced(copied, Lexer.TokenStart() - copied);
                comment = Lexer.TokenStart();
            }
        }
    } catch (const Exception &) {
        // An unclosed quoted token, where the lexer stands, runs to the end:
        // it is copied as it stands.
    }
    if (comment >= 0)
        leaveOut(Lexer.TokenStart());
    if (copied == 0)
        return Text;
    result += QByteArrayView(bytes).sliced(copied);
    return QString::fromUtf8(result);
}
