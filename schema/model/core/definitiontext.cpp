#include "schema/model/core/definitiontext.h"

#include "rtl/objects/stringlist.h"
#include "rtl/text/sysutils.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaitem.h"
#include "schema/model/core/sqlparentheses.h"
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

// The length of the cast the engine writes after a quoted literal ('x'::text,
// 'public.s'::regclass, '2020-01-01'::timestamp without time zone) from
// From, the position after its closing quote; 0 for none. The pattern is
// given only the characters a cast may hold, so that a text of many
// literals is read in time in line with its size.
qsizetype LiteralCastLength(const QString &Text, qsizetype From)
{
    static const QRegularExpression cast(
        QStringLiteral(R"(\s*::\s*[A-Za-z_][\w.]*(?:\s+(?:varying|precision|with|without|time|)"
                       R"(zone)\b)*(?:\s*\(\s*\d+\s*(?:,\s*\d+\s*)?\))?(?:\s*\[\s*\])*)"),
        QRegularExpression::CaseInsensitiveOption);
    qsizetype end = From;
    while (end < Text.size() && Text[end].isSpace())
        ++end;
    if (!QStringView(Text).sliced(end).startsWith(u"::"))
        return 0;
    while (end < Text.size() && (Text[end].isLetterOrNumber() || Text[end].isSpace() ||
                                 QStringView(u":._(),[]").contains(Text[end])))
        ++end;
    const QRegularExpressionMatch match =
        cast.match(QStringView(Text).sliced(From, end - From), 0, QRegularExpression::NormalMatch,
                   QRegularExpression::AnchorAtOffsetMatchOption);
    return match.hasMatch() ? match.capturedLength() : 0;
}

// The key without parentheses around the whole of it, which change nothing,
// in one pass however many there are.
QString WithoutOuterParentheses(const QString &Key)
{
    qsizetype opening = 0;
    while (opening < Key.size() && Key[opening] == u'(')
        ++opening;
    if (opening == 0 || !Key.endsWith(u')'))
        return Key;
    // Where each of the opening parentheses closes: the first parenthesis
    // after which the depth is below it.
    QList<qsizetype> closing(opening, -1);
    qsizetype depth = opening;
    qsizetype lowest = opening;
    QChar quote;
    for (qsizetype i = opening; i < Key.size(); ++i) {
        const QChar c = Key[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')' && --depth < lowest) {
            if (depth < 0)
                break;
            lowest = depth;
            closing[depth] = i;
        }
    }
    qsizetype outer = 0;
    while (outer < opening && closing.at(outer) == Key.size() - 1 - outer)
        ++outer;
    return Key.mid(outer, Key.size() - 2 * outer);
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
                if (c == u'\'')
                    i += LiteralCastLength(Text, i + 1);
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
    return WithoutNeedlessParentheses(WithoutOuterParentheses(key));
}

namespace {

// A name as SQL writes it, plain or quoted, with the schema that qualifies it.
const QString SQLObjectName = QStringLiteral(
    R"(((?:"(?:[^"]|"")*"|[\w$]+)(?:\.(?:"(?:[^"]|"")*"|[\w$]+))?))");

// NewName in place of the name Named of a text where it is OldName, quoted
// as Named was; Named itself when it is not OldName.
QString FollowedName(const QString &Named, const QString &OldName, const QString &NewName)
{
    QString unquoted = Named;
    unquoted.remove(u'"');
    if (unquoted.compare(OldName, Qt::CaseInsensitive) != 0)
        return Named;
    if (!Named.contains(u'"'))
        return NewName;
    QStringList parts = NewName.split(u'.');
    for (QString &part : parts)
        part = AnsiQuotedStr(part, u'"');
    return parts.join(u'.');
}

// The statements of a text that create a view, routine or trigger, from
// their CREATE (or Firebird's RECREATE) on, the object's name captured: the
// one a text begins with, and the others that follow a ";" (a trigger's text
// may make its trigger function first).
const QRegularExpression &CreateHeader()
{
    static const QRegularExpression header(
        QStringLiteral(R"((?:^|;)\s*(?:RE)?CREATE\s+(?:OR\s+(?:ALTER|REPLACE)\s+)?)"
                       R"((?:MATERIALIZED\s+|CONSTRAINT\s+)?(VIEW|FUNCTION|PROCEDURE|TRIGGER)\s+)"
                       R"((?:IF\s+NOT\s+EXISTS\s+)?)") +
            SQLObjectName,
        QRegularExpression::CaseInsensitiveOption);
    return header;
}

QList<QRegularExpressionMatch> AllMatches(const QRegularExpression &Pattern, const QString &Text)
{
    QList<QRegularExpressionMatch> matches;
    for (auto it = Pattern.globalMatch(Text); it.hasNext();)
        matches.append(it.next());
    return matches;
}

// Replaces, from the end backwards so that the offsets stay good, the
// captured names of Matches that name OldName by NewName; without either
// name the text stays as it is.
QString WithNamesFollowed(QString Text, const QList<QRegularExpressionMatch> &Matches, int Group,
                          const QString &OldName, const QString &NewName)
{
    if (OldName.isEmpty() || NewName.isEmpty())
        return Text;
    for (auto match = Matches.crbegin(); match != Matches.crend(); ++match)
        Text.replace(match->capturedStart(Group), match->capturedLength(Group),
                     FollowedName(match->captured(Group), OldName, NewName));
    return Text;
}

} // namespace

bool NamedInQuotes(const QString &Text, const QString &Name)
{
    for (const QRegularExpressionMatch &header : AllMatches(CreateHeader(), Text)) {
        // The object's own name, after the schema that may qualify it.
        QStringView named = header.capturedView(2);
        qsizetype start = 0;
        bool quoted = false;
        for (qsizetype i = 0; i < named.size(); ++i) {
            if (named[i] == u'"')
                quoted = !quoted;
            else if (named[i] == u'.' && !quoted)
                start = i + 1;
        }
        named = named.sliced(start);
        if (named.size() > 1 && named.startsWith(u'"') &&
            named.sliced(1, named.size() - 2)
                    .toString()
                    .replace(QStringLiteral("\"\""), QStringLiteral("\"")) == Name)
            return true;
    }
    return false;
}

QString RenamedInDefinitionHeader(const QString &Text, const QString &OldName,
                                  const QString &NewName)
{
    return WithNamesFollowed(Text, AllMatches(CreateHeader(), Text), 2, OldName, NewName);
}

void RenameInDefinitionHeader(TStrings *Definition, const QString &OldName, const QString &NewName)
{
    if (!Definition)
        return;
    const QString text = Definition->Text();
    const QString renamed = RenamedInDefinitionHeader(text, OldName, NewName);
    if (renamed != text)
        Definition->SetText(renamed);
}

QString RenamedTriggerRoutine(const QString &Text, const QString &OldName, const QString &NewName)
{
    static const QRegularExpression runs(
        QStringLiteral(R"(\bEXECUTE\s+(?:FUNCTION|PROCEDURE)\s+)") + SQLObjectName,
        QRegularExpression::CaseInsensitiveOption);
    return WithNamesFollowed(Text, AllMatches(runs, Text), 1, OldName, NewName);
}

QString RenamedTableInTriggerHeader(const QString &Text, const QString &OldTable,
                                    const QString &NewTable)
{
    // The table follows ON (FOR in Firebird's own form) after the trigger's
    // name and its moment and events, before FOR EACH ROW and the body.
    static const QRegularExpression table(
        QStringLiteral(R"(\b(?:ON|FOR)\s+(?!EACH\b))") + SQLObjectName,
        QRegularExpression::CaseInsensitiveOption);
    QList<QRegularExpressionMatch> tables;
    for (const QRegularExpressionMatch &header : AllMatches(CreateHeader(), Text)) {
        if (header.captured(1).compare(u"TRIGGER", Qt::CaseInsensitive) != 0)
            continue;
        const QRegularExpressionMatch on = table.match(Text, header.capturedEnd());
        if (on.hasMatch())
            tables.append(on);
    }
    return WithNamesFollowed(Text, tables, 1, OldTable, NewTable);
}
