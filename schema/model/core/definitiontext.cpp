#include "schema/model/core/definitiontext.h"

#include "rtl/objects/stringlist.h"
#include "rtl/text/sysutils.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaitem.h"
#include "sql/sqltext.h"

#include <QRegularExpression>

void AddDefinitionText(TStrings *Definition, const QString &Text, TDefinitionJoin Join)
{
    switch (Join) {
    case TDefinitionJoin::djAppend:
        Definition->SetText(Definition->Text() + Text);
        break;
    case TDefinitionJoin::djInLine:
        Definition->SetText(TrimRight(Definition->Text()) + QLatin1Char(' ') + Text);
        break;
    case TDefinitionJoin::djText:
        Definition->SetText(TrimRight(Definition->Text()) + Text);
        break;
    }
}

QString QuotedObjectName(const TSchemaCollectionItem *Item, const QString &QuoteStyle)
{
    const TDatabaseSchema *schema = Item->GetSchema();
    return schema ? schema->QuoteObjectName(Item->GetName(), QuoteStyle) : Item->GetName();
}

namespace {

// The cast the engine writes after a quoted literal ('x'::text,
// 'public.s'::regclass, '2020-01-01'::timestamp without time zone), from the
// closing quote on.
const QRegularExpression &LiteralCast()
{
    static const QRegularExpression cast(
        QStringLiteral(R"(\s*::\s*[A-Za-z_][\w.]*(?:\s+(?:varying|precision|with|without|time|)"
                       R"(zone)\b)*(?:\s*\(\s*\d+\s*(?:,\s*\d+\s*)?\))?(?:\s*\[\s*\])*)"),
        QRegularExpression::CaseInsensitiveOption);
    return cast;
}

// The key without parentheses around the whole of it, which change nothing.
QString WithoutOuterParentheses(QString Key)
{
    while (Key.startsWith(u'(') && Key.endsWith(u')')) {
        int depth = 0;
        QChar quote;
        qsizetype closing = -1;
        for (qsizetype i = 0; i < Key.size() && closing < 0; ++i) {
            const QChar c = Key[i];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == u'\'' || c == u'"') {
                quote = c;
            } else if (c == u'(') {
                ++depth;
            } else if (c == u')' && --depth == 0) {
                closing = i;
            }
        }
        if (closing != Key.size() - 1)
            break;
        Key = Key.mid(1, Key.size() - 2);
    }
    return Key;
}

} // namespace

QString SQLTextKey(const QString &Text)
{
    const auto isWord = [](QChar Char) { return Char.isLetterOrNumber() || Char == u'_'; };
    QString key;
    key.reserve(Text.size());
    QChar quote;
    bool blank = false;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (!quote.isNull()) {
            key.append(c);
            if (c == quote) {
                // A cast of a literal is the engine's own addition.
                const auto cast =
                    c == u'\'' ? LiteralCast().match(Text, i + 1, QRegularExpression::NormalMatch,
                                                     QRegularExpression::AnchorAtOffsetMatchOption)
                               : QRegularExpressionMatch();
                if (cast.hasMatch())
                    i = cast.capturedEnd() - 1;
                quote = QChar();
            }
        } else if (c.isSpace()) {
            blank = true;
        } else if (const qsizetype end = SQLCommentEnd(Text, i); end > i) {
            // A comment is words only: what it holds quotes nothing.
            if (!key.isEmpty())
                key.append(u' ');
            key.append(Text.sliced(i, end - i).simplified());
            key.append(u' ');
            i = end - 1;
            blank = false;
        } else {
            if (blank && !key.isEmpty() && isWord(key.back()) && isWord(c))
                key.append(u' ');
            blank = false;
            if (c == u'\'' || c == u'"')
                quote = c;
            key.append(c.toUpper());
        }
    }
    // Whether a materialized view is made with its rows or without them is
    // no part of its text.
    static const QRegularExpression rows(QStringLiteral(R"( ?WITH (NO )?DATA$)"));
    if (key.contains(u"DATA"))
        key.remove(rows);
    return WithoutOuterParentheses(key);
}

void RenameInDefinitionHeader(TStrings *Definition, const QString &OldName, const QString &NewName)
{
    static const QRegularExpression header(
        QStringLiteral(
            R"(^\s*CREATE\s+(?:OR\s+(?:ALTER|REPLACE)\s+)?(?:MATERIALIZED\s+)?VIEW\s+)"
            R"((?:IF\s+NOT\s+EXISTS\s+)?((?:"(?:[^"]|"")*"|[\w$]+)(?:\.(?:"(?:[^"]|"")*"|[\w$]+))?))"),
        QRegularExpression::CaseInsensitiveOption);
    if (!Definition || OldName.isEmpty() || NewName.isEmpty())
        return;
    const QString text = Definition->Text();
    const QRegularExpressionMatch match = header.match(text);
    if (!match.hasMatch())
        return;
    const QString named = match.captured(1);
    const bool quoted = named.contains(u'"');
    QString unquoted = named;
    unquoted.remove(u'"');
    if (unquoted.compare(OldName, Qt::CaseInsensitive) != 0)
        return;
    QString name = NewName;
    if (quoted) {
        QStringList parts = NewName.split(u'.');
        for (QString &part : parts)
            part = u'"' + part.replace(u'"', QStringLiteral("\"\"")) + u'"';
        name = parts.join(u'.');
    }
    Definition->SetText(QString(text).replace(match.capturedStart(1), named.size(), name));
}
