/*
 * Keeps a trigger's SQL text in step with its name, its table and the routine it runs. The stored
 * definition is the only source: the header rewrites replace it, and whether the trigger makes its
 * own routine is worked out from it on each call. A routine made elsewhere is looked up by name in
 * the schema's stored procedures, so its text and signature follow the schema's present state.
 * Compare uses that text, so two triggers with the same definition can still differ through their
 * routines.
 */
#include "schema/model/objects/triggerdefinition.h"

#include "rtl/text/sysutils.h"
#include "schema/model/core/compareitem.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/definitiontext.h"
#include "schema/model/core/routinetext.h"
#include "schema/model/objects/storedproc.h"

#include <QRegularExpression>

TTriggerDefinition::TTriggerDefinition(TCollection *Collection) : TTableCollectionItem(Collection)
{}

bool TTriggerDefinition::OmitsCreateHeader() const
{
    const TDatabaseSchema *schema = GetSchema();
    // A trigger outside any schema counts as having no target, so its text gets no header either.
    const QString target = schema ? schema->GetTargetDB() : QString();
    return target.isEmpty() || SameText(target, QStringLiteral("DBISAM3")) ||
           SameText(target, QStringLiteral("DBISAM4")) ||
           SameText(target, QStringLiteral("Nexus1"));
}

QString TTriggerDefinition::GetDisplayName() const
{
    return GetName();
}

void TTriggerDefinition::SetPropValue(const QString &PropName, const QString &Value)
{
    // The line break goes in front of the added text, so adding to an empty definition leaves an
    // empty first line.
    if (SameText(PropName, QStringLiteral("AddDefinition")))
        FDefinition += sLineBreak + Value;
    else
        TTableCollectionItem::SetPropValue(PropName, Value);
}

QString TTriggerDefinition::GetSchemaClassName() const
{
    return QStringLiteral("Trigger");
}

bool TTriggerDefinition::Compare(TCompareItem *Node)
{
    auto *dest = qobject_cast<TTriggerDefinition *>(Node->Dest());
    // The routine texts are looked up only when the inherited comparison already found the two
    // equal.
    const bool equal = TTableCollectionItem::Compare(Node) &&
                       SameSQLText(QStringLiteral("RoutineDefinition"), GetRoutineDefinition(),
                                   dest->GetRoutineDefinition());
    Node->SetEqual(equal);
    return equal;
}

void TTriggerDefinition::UpdateDefinition(const QString &QuoteStyle)
{
    // An empty text stays empty instead of becoming a header without a body. The text is not
    // searched for an existing header, so each further call would add another.
    if (FDefinition.isEmpty() || OmitsCreateHeader())
        return;
    FDefinition = QStringLiteral("CREATE TRIGGER ") + QuotedObjectName(this, QuoteStyle) +
                  sLineBreak + FDefinition;
}

void TTriggerDefinition::NameChanged(const QString &OldName)
{
    // Asked before the header is rewritten, so the answer rests on the text as it was under the
    // old name.
    const bool ownRoutine = GetOwnRoutine();
    FDefinition = RenamedInDefinitionHeader(FDefinition, OldName, GetName());
    if (ownRoutine)
        FDefinition = RenamedTriggerRoutine(FDefinition, OldName, GetName());
}

void TTriggerDefinition::TableRenamed(const QString &OldTable, const QString &NewTable)
{
    FDefinition = RenamedTableInTriggerHeader(FDefinition, OldTable, NewTable);
}

QString TTriggerDefinition::GetRoutineSignature() const
{
    const QString routine = GetRoutineDefinition();
    return routine.isEmpty() ? QString() : RoutineSignature(routine);
}

TTriggerDefinitions::TTriggerDefinitions(TPersistent *AOwner)
    : TTableDefItemsCollection(AOwner, &TTriggerDefinition::staticMetaObject)
{}

bool TTriggerDefinition::GetOwnRoutine() const
{
    return CreatesRoutine(FDefinition);
}

QString TTriggerDefinition::GetRoutineDefinition() const
{
    // The routine's name, after the name of its database schema if given.
    static const QRegularExpression runs(
        QStringLiteral(R"(\bEXECUTE\s+(?:FUNCTION|PROCEDURE)\s+(?:(?:"[^"]+"|[\w$]+)\s*\.\s*)?)"
                       R"((?:("[^"]+")|([\w$]+))\s*\()"),
        QRegularExpression::CaseInsensitiveOption);
    const TDatabaseSchema *schema = GetSchema();
    const QRegularExpressionMatch match = runs.match(FDefinition);
    // A routine the definition itself creates is already part of that text, so it is not looked
    // up.
    if (!schema || !match.hasMatch() || GetOwnRoutine())
        return QString();
    const QString quoted = match.captured(1);
    // EXECUTE FUNCTION app."Log Row"( captures the nine characters "Log Row" with quotes, and
    // mid(1, 7) leaves Log Row; the app prefix is not captured.
    const QString name = quoted.isEmpty() ? match.captured(2) : quoted.mid(1, quoted.size() - 2);
    // The engine runs the routine of that name without arguments; the only
    // routine of the name stands for it where its parameters cannot be read.
    const TStoredProcDefinitions *routines = schema->GetStoredProcs();
    const TStoredProcDefinition *routine = routines->FindOverload(name, QStringLiteral("()"));
    // With two or more overloads and none without arguments the choice would be ambiguous, so the
    // result is empty.
    if (!routine && routines->FindAll(name).size() == 1)
        routine = routines->Find(name);
    return routine ? routine->GetDefinition()->Text() : QString();
}
