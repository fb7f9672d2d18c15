/*
 * Splits SQL text into tokens and keeps those of the statement around a position, to answer
 * questions about table names there. The constructor does all the reading; the queries afterwards
 * only walk the token list and the count of tokens before the position. Both queries rest on
 * BeginsTableName, so a place where a table may be offered is also one where an alias may be
 * declared.
 */
#include "tools/sqleditor/completionstatement.h"

#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"
#include "schema/engine/engineprofile.h"
#include "schema/model/core/schemaroutines.h"
#include "sql/sqllexer.h"

namespace {

// The words that begin a clause, after which a "," no longer lists tables.
bool BeginsClause(const QString &Word)
{
    static const QStringList words = {
        QStringLiteral("SELECT"), QStringLiteral("WHERE"),    QStringLiteral("GROUP"),
        QStringLiteral("ORDER"),  QStringLiteral("HAVING"),   QStringLiteral("SET"),
        QStringLiteral("VALUES"), QStringLiteral("ON"),       QStringLiteral("USING"),
        QStringLiteral("LIMIT"),  QStringLiteral("RETURNING")};
    return words.contains(Word, Qt::CaseInsensitive);
}

} // namespace

TCompletionStatement::TCompletionStatement(const QString &Text, int Position,
                                           const TDBEngineProfile *Profile)
{
    const std::unique_ptr<TSQLLexer> lexer =
        TSQLLexer::CreateFromString(Text, Profile ? Profile->CommentChars() : QString(),
                                    Profile ? Profile->DefaultTerm() : QString());
    // The lexer must be set up for the engine before the first token is read.
    if (Profile)
        Profile->SetLexerReading(*lexer, true);
    // The lexer counts the bytes of its UTF-8 copy.
    const qint64 position = Text.left(Position).toUtf8().size();
    try {
        while (lexer->NextToken() != TSQLLexer::tkEnd) {
            const int kind = lexer->TokenKind();
            if (kind == TSQLLexer::tkDelimiter) {
                // A delimiter before the position starts a new statement, so the tokens so far are
                // dropped; one at or after it ends the statement. Tokens behind the caret are
                // kept, which lets "select o. from orders o" resolve o while the select list is
                // being typed.
                if (lexer->TokenStart() >= position)
                    break;
                FTokens.clear();
                FBefore = 0;
            } else if (kind != TSQLLexer::tkComment && kind != TSQLLexer::tkEndOfLine) {
                FTokens.append({kind, lexer->TokenText()});
                // A token counts by where it starts, so one that begins exactly at the position is
                // not included.
                if (lexer->TokenStart() < position)
                    FBefore = int(FTokens.size());
            }
        }
    } catch (const Exception &) {
        // An unclosed quoted token: the statement ends before it.
    }
}

bool TCompletionStatement::IsWord(int Index, const char *Word) const
{
    return Index >= 0 && Index < FTokens.size() && FTokens[Index].Kind == TSQLLexer::tkWord &&
           SameText(FTokens[Index].Text, QLatin1String(Word));
}

bool TCompletionStatement::BeginsTableName(int Index) const
{
    if (IsWord(Index, "FROM") || IsWord(Index, "JOIN") || IsWord(Index, "INTO") ||
        IsWord(Index, "UPDATE") || IsWord(Index, "TABLE"))
        return true;
    // Walking back from the comma, the nearest clause word decides: in "FROM a, b" FROM is met
    // first, while in "SELECT x, y" SELECT is met and the comma lists no tables.
    if (Index < 0 || Index >= FTokens.size() || FTokens[Index].Kind != ',')
        return false;
    // A "," of the FROM list: FROM is the last clause before it.
    for (int i = Index - 1; i >= 0; --i) {
        if (IsWord(i, "FROM"))
            return true;
        if (FTokens[i].Kind == TSQLLexer::tkWord && BeginsClause(FTokens[i].Text))
            return false;
    }
    return false;
}

bool TCompletionStatement::TableStandsAtPosition() const
{
    // With no token before the position the index is -1, which BeginsTableName rejects.
    return BeginsTableName(FBefore - 1);
}

QString TCompletionStatement::AliasedTable(const QString &Alias) const
{
    const auto isName = [this](int Index) {
        return Index < FTokens.size() && (FTokens[Index].Kind == TSQLLexer::tkWord ||
                                          FTokens[Index].Kind == TSQLLexer::tkName);
    };
    const QString alias = ExtractName(Alias);
    // A declaration needs at least three tokens: the introducing word, the table and the alias.
    // The first one that matches wins.
    for (int i = 0; i + 2 < FTokens.size(); ++i) {
        if (!BeginsTableName(i) || !isName(i + 1))
            continue;
        // In "JOIN orders AS o" the alias is three tokens after JOIN, without AS it is two. That
        // index may lie past the end, which isName checks.
        const int aliasIndex = IsWord(i + 2, "AS") ? i + 3 : i + 2;
        if (isName(aliasIndex) && SameText(ExtractName(FTokens[aliasIndex].Text), alias))
            return FTokens[i + 1].Text;
    }
    return {};
}
