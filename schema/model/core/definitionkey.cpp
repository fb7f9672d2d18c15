#include "schema/model/core/definitionkey.h"

#include "schema/model/core/definitiontext.h"
#include "schema/model/core/routinetext.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace {

// A name of a key without its quotes.
QString Unquoted(const QString &Name)
{
    return Name.startsWith(u'"') && Name.endsWith(u'"') && Name.size() > 1
               ? Name.mid(1, Name.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""))
               : Name;
}

// The name a column of a select list (as SQLTextKey writes it) gets: its
// alias, or the name of the column it shows; none for an expression
// without an alias.
QString ColumnName(const QString &Column)
{
    static const QRegularExpression named(QStringLiteral(
        R"(^(?:.*\s(?:AS\s)?|(?:(?:"[^"]*"|[\w$]+)\.)*)("(?:[^"]|"")*"|[A-Z_][\w$]*)$)"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = named.match(Column);
    return match.hasMatch() ? Unquoted(match.captured(1)) : QString();
}

QString WithoutOwnColumnList(const QString &Key)
{
    static const QRegularExpression view(
        QStringLiteral(R"(^(CREATE (?:OR (?:ALTER|REPLACE) )?VIEW(?: ?"(?:[^"]|"")*"| [\w$.]+)) ?)"
                       R"(\(([^()]*)\) ?(AS\b.*)$)"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = view.match(Key);
    if (!match.hasMatch())
        return Key;
    // A quoted name stands next to AS without a blank, as SQLTextKey writes it.
    const QString head = match.captured(1);
    const QString withoutList =
        head.endsWith(u'"') ? head + match.captured(3) : head + u' ' + match.captured(3);
    const QStringList columns = SelectColumnKeys(withoutList);
    const QStringList listed = match.captured(2).split(u',');
    if (columns.size() != listed.size())
        return Key;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QString name = ColumnName(columns[i]);
        if (name.isEmpty() || name != Unquoted(listed[i].trimmed()))
            return Key;
    }
    return withoutList;
}

QString WithTriggerDefaults(const QString &Key)
{
    static const QRegularExpression trigger(QStringLiteral(
        R"(^(CREATE (?:OR ALTER )?TRIGGER (?:"(?:[^"]|"")*"|[\w$]+) FOR (?:"(?:[^"]|"")*"|[\w$]+) ))"
        R"((?:(ACTIVE|INACTIVE) )?((?:BEFORE|AFTER) [A-Z ]+?)(?: POSITION (\d+))? (AS\b.*)$)"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = trigger.match(Key);
    if (!match.hasMatch())
        return Key;
    const QString state = match.captured(2).isEmpty() ? QStringLiteral("ACTIVE") : match.captured(2);
    const QString position =
        match.captured(4).isEmpty() ? QStringLiteral("0") : match.captured(4);
    return match.captured(1) + state + u' ' + match.captured(3) + QStringLiteral(" POSITION ") +
           position + u' ' + match.captured(5);
}

// A trigger of the form CREATE TRIGGER name timing event OR event ... ON
// table with its events in one order (INSERT, DELETE, UPDATE [OF columns],
// TRUNCATE, as the engine writes them back): the order a script lists them
// in makes no other trigger.
QString WithEventsInOneOrder(const QString &Key)
{
    static const QString name = QStringLiteral(R"((?:"(?:[^"]|"")*"|[\w$]+))");
    static const QString event =
        QStringLiteral(R"((?:INSERT|DELETE|UPDATE(?: OF ?%1(?: ?, ?%1)*)?|TRUNCATE))").arg(name);
    static const QRegularExpression trigger(
        QStringLiteral(R"(^CREATE (?:OR REPLACE )?(?:CONSTRAINT )?TRIGGER ?%1 ?)"
                       R"((?:BEFORE|AFTER|INSTEAD OF) ?(%2(?: ?OR %2)+ ?)ON\b)")
            .arg(name, event));
    static const QRegularExpression events(QStringLiteral(R"((?:^| ?OR )(%1))").arg(event));
    const QRegularExpressionMatch match = trigger.match(Key);
    if (!match.hasMatch())
        return Key;
    QStringList listed;
    for (auto it = events.globalMatch(match.captured(1).trimmed()); it.hasNext();)
        listed.append(it.next().captured(1));
    static const QStringList order = {QStringLiteral("INSERT"), QStringLiteral("DELETE"),
                                      QStringLiteral("UPDATE"), QStringLiteral("TRUNCATE")};
    const auto rank = [](const QString &Event) {
        return std::find_if(order.cbegin(), order.cend(),
                            [&Event](const QString &Word) { return Event.startsWith(Word); }) -
               order.cbegin();
    };
    std::stable_sort(listed.begin(), listed.end(),
                     [&rank](const QString &A, const QString &B) { return rank(A) < rank(B); });
    // A quoted column's name ends the list without a blank before ON.
    QString ordered = listed.join(QStringLiteral(" OR "));
    if (!ordered.endsWith(u'"'))
        ordered += u' ';
    return QString(Key).replace(match.capturedStart(1), match.capturedLength(1), ordered);
}

// The statement without the terminator that may end it, and a view's
// without the OR REPLACE that makes no other view.
QString WithoutTerminator(QString Key)
{
    while (Key.endsWith(u';'))
        Key.chop(1);
    static const QLatin1String replacing("CREATE OR REPLACE VIEW ");
    if (Key.startsWith(replacing))
        Key.replace(0, replacing.size(), QStringLiteral("CREATE VIEW "));
    return Key;
}

// Key without Qualifier and the full stop after it where it stands before
// a name, outside quotes.
QString WithoutQualifier(const QString &Key, const QString &Qualifier)
{
    const QString prefix = Qualifier + u'.';
    QString result;
    result.reserve(Key.size());
    for (qsizetype i = 0; i < Key.size(); ++i) {
        const QChar c = Key[i];
        const bool starts =
            i == 0 || !(Key[i - 1].isLetterOrNumber() || Key[i - 1] == u'_' || Key[i - 1] == u'$' ||
                        Key[i - 1] == u'.' || Key[i - 1] == u'"');
        if (starts && QStringView(Key).sliced(i).startsWith(prefix) &&
            i + prefix.size() < Key.size()) {
            i += prefix.size() - 1;
            continue;
        }
        result.append(c);
        if (c == u'\'' || c == u'"') {
            const qsizetype close = Key.indexOf(c, i + 1);
            const qsizetype end = close < 0 ? Key.size() : close + 1;
            result.append(QStringView(Key).sliced(i + 1, end - i - 1));
            i = end - 1;
        }
    }
    return result;
}

// A view's text that reads one table and holds no other query, without
// that table's name or alias before the names of its columns: the engine
// writes "SELECT t.a FROM t" where the script says "SELECT a FROM t", which
// is the same view only while no other table or query could give a column
// of that name.
QString WithoutOwnTableQualifier(const QString &Key)
{
    static const QString name = QStringLiteral(R"((?:"(?:[^"]|"")*"|[\w$]+))");
    static const QString clauses =
        QStringLiteral("WHERE|GROUP|HAVING|WINDOW|ORDER|LIMIT|OFFSET|FETCH|UNION|INTERSECT|"
                       "EXCEPT|JOIN|INNER|LEFT|RIGHT|FULL|CROSS|NATURAL|ON|USING");
    static const QRegularExpression view(
        QStringLiteral(
            R"(^CREATE (?:MATERIALIZED )?VIEW \S+ AS SELECT\b.*[^\w$]FROM (?:%1\.)?(%1)(?: (?:AS )?)"
            R"((?!(?:%2)\b)(%1))?(?: ?(?:WHERE|GROUP|HAVING|ORDER|LIMIT|OFFSET|FETCH)\b.*)?$)")
            .arg(name, clauses),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression select(QStringLiteral(R"(\bSELECT\b)"));
    if (Key.count(select) != 1)
        return Key;
    const QRegularExpressionMatch match = view.match(Key);
    if (!match.hasMatch())
        return Key;
    QString key = WithoutQualifier(Key, match.captured(1));
    return match.capturedLength(2) > 0 ? WithoutQualifier(key, match.captured(2)) : key;
}

} // namespace

QString DefinitionKey(const QString &Text)
{
    qsizetype rest = -1;
    if (QString routine = LeadingRoutineKey(Text, rest); !routine.isEmpty())
        return rest < 0 ? routine : routine + u';' + DefinitionKey(Text.sliced(rest));
    return WithEventsInOneOrder(WithTriggerDefaults(
        WithoutOwnTableQualifier(WithoutOwnColumnList(WithoutTerminator(SQLTextKey(Text))))));
}
