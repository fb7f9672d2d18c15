/*
 * Copies a script from left to right, leaving out the default schema's qualifier where a name
 * starts. Comments and dollar-quoted bodies are tried first at each position, then text literals,
 * the qualifier and other quoted names, so that quotes inside a comment open no literal.
 */
#include "schema/ddl/ddlschemaqualifier.h"

#include "sql/sqltext.h"

namespace {

// The end of the comment or dollar-quoted body that starts at Start; Start
// itself when none starts there.
qsizetype VerbatimEnd(const QString &Text, qsizetype Start)
{
    if (const qsizetype end = SQLCommentEnd(Text, Start, true); end > Start)
        return end;
    const QStringView rest = QStringView(Text).mid(Start);
    // A "$" after a word character belongs to that word, as in a$b$, and opens no body.
    if (rest.startsWith(u'$') && (Start == 0 || !IsSQLWordChar(Text[Start - 1]))) {
        qsizetype i = 1;
        while (i < rest.size() && (rest[i].isLetterOrNumber() || rest[i] == u'_'))
            ++i;
        // A tag cannot begin with a digit: $1$ opens nothing, while $$ (i stays 1) and $a1$ do.
        if (i < rest.size() && rest[i] == u'$' && (i == 1 || !rest[1].isDigit())) {
            const QString tag = rest.left(i + 1).toString();
            const qsizetype end = Text.indexOf(tag, Start + tag.size());
            // A body that is never closed runs to the end of the text.
            return end < 0 ? Text.size() : end + tag.size();
        }
    }
    return Start;
}

} // namespace

QString DropDefaultSchemaQualifier(const QString &Text, const QString &Schema)
{
    if (Schema.isEmpty() || !Text.contains(Schema, Qt::CaseInsensitive))
        return Text;
    const QString plainPrefix = Schema + u'.';
    const QString quotedPrefix = u'"' + Schema + QStringLiteral("\".");
    QString result;
    result.reserve(Text.size());
    qsizetype i = 0;
    while (i < Text.size()) {
        const QChar c = Text[i];
        const QStringView rest = QStringView(Text).mid(i);
        // In public.public.t only the first qualifier goes, as the second follows a dot;
        // db.public.t and mypublic.t stay whole.
        const bool startsName = i == 0 || !(IsSQLWordChar(Text[i - 1]) || Text[i - 1] == u'.');
        if (const qsizetype end = VerbatimEnd(Text, i); end > i) {
            result += QStringView(Text).mid(i, end - i);
            i = end;
        } else if (c == u'\'') {
            const qsizetype end = SQLQuotedEnd(Text, i, c);
            QStringView literal = QStringView(Text).mid(i, end - i);
            // A relation named by text: nextval('public.s'::regclass).
            const bool relation =
                QStringView(Text).mid(end).trimmed().startsWith(u"::regclass", Qt::CaseInsensitive);
            if (relation && literal.mid(1).startsWith(plainPrefix, Qt::CaseInsensitive)) {
                result += u'\'';
                // For 'public.s' this skips the quote and the seven characters of the prefix,
                // leaving s'.
                literal = literal.mid(1 + plainPrefix.size());
            }
            result += literal;
            // The quoted form must match in case, unlike the plain one.
            i = end;
        } else if (startsName && rest.startsWith(quotedPrefix)) {
            i += quotedPrefix.size();
        } else if (startsName && rest.startsWith(plainPrefix, Qt::CaseInsensitive)) {
            i += plainPrefix.size();
        } else if (c == u'"') {
            const qsizetype end = SQLQuotedEnd(Text, i, c);
            result += QStringView(Text).mid(i, end - i);
            i = end;
        } else {
            result += c;
            ++i;
        }
    }
    return result;
}
