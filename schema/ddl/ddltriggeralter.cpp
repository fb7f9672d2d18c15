#include "schema/ddl/ddltriggeralter.h"

#include <QRegularExpression>

#include <utility>

namespace {

QRegularExpression Clause(const char *Pattern)
{
    return QRegularExpression(QString::fromLatin1(Pattern),
                              QRegularExpression::CaseInsensitiveOption);
}

// BEFORE or AFTER with the events.
const QRegularExpression &Events()
{
    static const QRegularExpression events = Clause(R"(\b(?:BEFORE|AFTER)\s+\w+(?:\s+OR\s+\w+)*)");
    return events;
}

// The header of a trigger's text (up to the word AS) and its body (from AS).
std::pair<QString, QString> HeaderAndBody(const QString &Text)
{
    static const QRegularExpression as = Clause(R"(\bAS\b)");
    const QRegularExpressionMatch match = as.match(Text);
    if (!match.hasMatch())
        return {Text, QString()};
    return {Text.left(match.capturedStart()), Text.mid(match.capturedStart())};
}

// Where a clause goes in a header that has none.
enum class TPlace { Nowhere, BeforeEvents, AfterEvents };

// Puts the clause that Alter gives in the place of the header's one.
void ReplaceClause(QString &Header, const QString &Alter, const QRegularExpression &Clause,
                   TPlace Place)
{
    const QRegularExpressionMatch given = Clause.match(Alter);
    if (!given.hasMatch())
        return;
    if (const QRegularExpressionMatch old = Clause.match(Header); old.hasMatch()) {
        Header.replace(old.capturedStart(), old.capturedLength(), given.captured());
        return;
    }
    const QRegularExpressionMatch events = Events().match(Header);
    if (!events.hasMatch() || Place == TPlace::Nowhere)
        return;
    if (Place == TPlace::BeforeEvents)
        Header.insert(events.capturedStart(), given.captured() + u' ');
    else
        Header.insert(events.capturedEnd(), u' ' + given.captured());
}

} // namespace

QString AlteredTriggerDefinition(const QString &Definition, const QString &Alter)
{
    static const QRegularExpression activity = Clause(R"(\b(?:IN)?ACTIVE\b)");
    static const QRegularExpression position = Clause(R"(\bPOSITION\s+\d+)");
    auto [header, body] = HeaderAndBody(Definition);
    const auto [alterHeader, alterBody] = HeaderAndBody(Alter);
    ReplaceClause(header, alterHeader, Events(), TPlace::Nowhere);
    ReplaceClause(header, alterHeader, activity, TPlace::BeforeEvents);
    ReplaceClause(header, alterHeader, position, TPlace::AfterEvents);
    return header + (alterBody.isEmpty() ? body : alterBody);
}
