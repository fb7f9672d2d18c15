/*
 * Wraps a built query in a view definition, reusing the head already written where there is one.
 */
#include "app/pages/objects/viewbuilder.h"

namespace {

// Text upper-cased except between quotes ("", ``, [] and ''), where the
// case of a name or a string is what it means.
QString UpperOutsideQuotes(const QString &Text)
{
    QString result;
    result.reserve(Text.size());
    // Holds the character that ends the current quote, or 0 outside quotes. A doubled quote closes
    // and reopens at once, so the text after it stays untouched.
    char16_t closing = 0;
    for (const QChar c : Text) {
        if (closing) {
            result += c;
            if (c.unicode() == closing)
                closing = 0;
            continue;
        }
        if (c == u'"' || c == u'`' || c == u'\'')
            closing = c.unicode();
        else if (c == u'[')
            closing = u']';
        result += closing ? c : c.toUpper();
    }
    return result;
}

} // namespace

QString ViewStatementHead(const QString &Definition, const QString &QuotedName)
{
    const qsizetype select = Definition.toUpper().indexOf(QStringLiteral("SELECT"));
    if (select >= 0)
        return UpperOutsideQuotes(Definition.left(select));
    return QStringLiteral("CREATE VIEW %1 AS (").arg(QuotedName) + QStringLiteral("\n");
}

QString BuildViewStatement(const QString &Head, const QString &QuerySQL)
{
    // "CREATE VIEW V AS (" has one open and no closed parenthesis, so ")" is added; "CREATE VIEW V
    // (A, B) AS " balances and gets none.
    const bool open = Head.count(QLatin1Char('(')) > Head.count(QLatin1Char(')'));
    return Head + QuerySQL + (open ? QStringLiteral(")") : QString());
}
