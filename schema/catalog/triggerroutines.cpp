/*
 * Moves a routine of the catalog into the text of the trigger it belongs to, so the catalog's
 * trigger has the form of the schema's, whose text makes routine and trigger together. The
 * routine's name is parsed from the schema's trigger text, then looked up in the catalog. Schema
 * is only read; Catalog loses the routine object and its trigger gets the longer text.
 */
#include "schema/catalog/triggerroutines.h"

#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/storedproc.h"
#include "schema/model/objects/tabledefinition.h"
#include "schema/model/objects/triggerdefinition.h"

#include <QRegularExpression>

namespace {

// The name of the routine a trigger's text makes first, without quotes and
// without the database schema that may qualify it; none when the text makes
// none.
QString OwnRoutineName(const QString &Text)
{
    static const QString name = QStringLiteral(R"(("(?:[^"]|"")*"|[\w$]+))");
    // The qualifier's group captures nothing, so group 1 is the bare name: CREATE FUNCTION
    // app."a""b"() captures "a""b", returned as a"b.
    static const QRegularExpression header(
        QStringLiteral(R"(^\s*CREATE\s+(?:OR\s+REPLACE\s+)?(?:FUNCTION|PROCEDURE)\s+)"
                       R"((?:(?:"(?:[^"]|"")*"|[\w$]+)\s*\.\s*)?%1\s*\()")
            .arg(name),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = header.match(Text);
    if (!match.hasMatch())
        return QString();
    const QString named = match.captured(1);
    return named.startsWith(u'"') ? named.mid(1, named.size() - 2)
                                        .replace(QStringLiteral("\"\""), QStringLiteral("\""))
                                  : named;
}

} // namespace

int JoinTriggerRoutines(TDatabaseSchema *Schema, TDatabaseSchema *Catalog)
{
    int joined = 0;
    // Without either schema the loop never runs and the result is 0.
    TTableDefinitions *tables = Schema && Catalog ? Schema->GetTableDefs() : nullptr;
    for (int t = 0; tables && t < tables->Count(); ++t) {
        TTableDefinition *table = tables->GetItem(t);
        TTableDefinition *held = Catalog->FindTable(table->GetName());
        TTriggerDefinitions *triggers = table->GetTriggers();
        for (int i = 0; held && i < triggers->Count(); ++i) {
            const TTriggerDefinition *trigger = triggers->GetItem(i);
            if (!trigger->GetOwnRoutine())
                continue;
            const QString routineName = OwnRoutineName(trigger->GetDefinition());
            TTriggerDefinition *heldTrigger = held->GetTriggers()->Find(trigger->GetName());
            TStoredProcDefinition *routine =
                routineName.isEmpty() ? nullptr : Catalog->GetStoredProcs()->Find(routineName);
            // A routine that the schema also holds as an object of its own stays separate in the
            // catalog.
            if (!heldTrigger || !routine || Schema->GetStoredProcs()->Find(routineName))
                continue;
            // This copy outlives the routine deleted below; the semicolon keeps its statement
            // apart from the trigger's.
            QString text = routine->GetDefinition()->Text().trimmed();
            if (!text.endsWith(u';'))
                text += u';';
            heldTrigger->SetDefinition(text + u'\n' + heldTrigger->GetDefinition());
            delete routine;
            ++joined;
        }
    }
    return joined;
}
