#include "schema/model/core/definitionkey.h"

#include "schema/model/core/definitiontext.h"
#include "schema/model/core/routinetext.h"

#include <QRegularExpression>
#include <QStringList>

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
        QStringLiteral(R"(^(CREATE (?:OR (?:ALTER|REPLACE) )?VIEW (?:"(?:[^"]|"")*"|[\w$.]+)) ?)"
                       R"(\(([^()]*)\) ?(AS\b.*)$)"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = view.match(Key);
    if (!match.hasMatch())
        return Key;
    const QString withoutList = match.captured(1) + u' ' + match.captured(3);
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

} // namespace

QString DefinitionKey(const QString &Text)
{
    return WithTriggerDefaults(WithoutOwnColumnList(SQLTextKey(Text)));
}
