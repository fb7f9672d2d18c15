/*
 * Configures a TSQLLexer completely before the first read, then collects the statements it yields
 * in script order.
 */
#include "adapters/common/scriptstatements.h"

#include "sql/sqllexer.h"

QStringList SplitSQLScript(const QString &Script, const QString &CommentChars,
                           const QString &Delimiter, const QString &SetTermPhrase,
                           bool DollarQuoting)
{
    std::unique_ptr<TSQLLexer> lexer = TSQLLexer::CreateFromString(Script, CommentChars, Delimiter);
    lexer->SetSetTermPhrase(SetTermPhrase);
    lexer->SetDollarQuoting(DollarQuoting);
    lexer->SetEscapeStrings(true);
    QStringList statements;
    QString text;
    while (lexer->NextStatement(text)) {
        // An empty text is skipped but does not end the loop; only a false from NextStatement
        // does.
        if (!text.isEmpty())
            statements.append(text);
    }
    return statements;
}
