// The schema tester's checks of what a script for the target engine can
// carry as it stands: names that the engine reads as written only in quotes
// while the schema writes names without them, and routines and triggers
// written for another engine (RoutineForm and TriggerForm of the profile: the
// form the engine's own definitions take, as a regular expression matched
// against the definition without its comments; an engine without routines
// gives one that nothing matches), and defaults of columns the engine cannot
// read as written (DefaultForm: SQLite reads a function call only in
// parentheses).
#include "schema/checks/schematest.h"

#include "rtl/text/sysutils.h"
#include "schema/engine/engineprofile.h"
#include "schema/model/core/schemaroutines.h"
#include "schema/model/objects/fielddefinition.h"
#include "sql/sqlcomments.h"
#include "sql/sqltext.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// A name the engine reads as it is written: a letter or "_" first, then
// letters, digits, "_" and "$".
bool IsPlainIdentifier(const QString &Name)
{
    return !Name.isEmpty() && (Name.front().isLetter() || Name.front() == u'_') &&
           std::all_of(Name.begin(), Name.end(), IsSQLWordChar);
}

} // namespace

bool TDBSchemaTester::NeedsQuotes(const QString &Name) const
{
    if (!FProfile || FProfile->EncloseNames().isEmpty())
        return false;
    QString schema, local = Name;
    if (FProfile->SchemaNames())
        SplitSchemaName(Name, schema, local);
    for (const QString &part : {schema, local})
        if (!part.isEmpty() &&
            (!IsPlainIdentifier(part) || FProfile->FoldIdentifier(part) != part ||
             FReservedWords.count(part)))
            return true;
    return false;
}

void TDBSchemaTester::CheckDefinitionForm(TSchemaCollectionItem *Item,
                                          TDBSchemaMessageObject ObjectType,
                                          const QString &Definition)
{
    // Its only message is a warning: nothing to read when warnings are not
    // shown (the tests before an export or an update count errors).
    if (!FShowWarnings || !FProfile || Trim(Definition).isEmpty())
        return;
    const bool trigger = ObjectType == smoTrigger;
    const QRegularExpression &pattern = trigger ? FTriggerForm : FRoutineForm;
    if (pattern.pattern().isEmpty())
        return;
    TFormAnswer &answer = FFormAnswers[Item];
    if (answer.Trigger != trigger || answer.Definition != Definition) {
        // Words in comments say nothing of the form. A match that the
        // pattern engine gave up on (its limits reached) is no answer: the
        // check is passed over rather than read as "no match".
        const QRegularExpressionMatch match =
            pattern.match(SQLWithoutComments(*FDefinitionReader, Definition));
        answer = {Definition, trigger, !match.isValid() || match.hasMatch()};
    }
    answer.Run = FFormRun;
    if (!answer.OwnForm)
        AddMessage(smcDefinitionOfOtherEngine, ObjectType, smsWarning, Item,
                   FProfile->GetEngineName());
}

void TDBSchemaTester::CheckDefaultForm(TFieldDefinition *Item)
{
    const QString value = Trim(Item->GetDefaultExpression());
    if (!FShowWarnings || !FProfile || value.isEmpty() || FDefaultForm.pattern().isEmpty())
        return;
    const QRegularExpressionMatch match = FDefaultForm.match(value);
    if (match.isValid() && !match.hasMatch())
        AddMessage(smcDefaultOfOtherEngine, smoField, smsWarning, Item, value);
}
