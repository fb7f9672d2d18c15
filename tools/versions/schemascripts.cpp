/*
 * Runs and prints the scripts attached to a schema, builds the full create or drop script, and
 * expands macros in the schema's SQL texts. Execution and printing both take their scripts from
 * PhaseScripts, so they agree on which ones belong to a phase and in what order. Macro expansion
 * goes from ExpandSchemaMacros through ExpandMacrosInItem to ExpandMacrosInText, which hands the
 * lines to the caller's expander; each level reports whether a text changed, and changed texts are
 * written back into the schema.
 */
#include "tools/versions/schemascripts.h"

#include "data/connections/databasedescription.h"
#include "rtl/objects/stringlist.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"

namespace {

// The items are cast without a check, so the collection must hold TSchemaCollectionItem objects.
template <class TCollectionType, class TProc>
void ForEachItem(TCollectionType *Collection, TProc Proc)
{
    for (int i = 0; i < Collection->Count(); ++i)
        Proc(static_cast<TSchemaCollectionItem *>(Collection->Items(i)));
}

// The scripts of the schema that belong to Phase, in order.
QList<TSQLScript *> PhaseScripts(TDatabaseSchema *Schema, int Phase)
{
    QList<TSQLScript *> scripts;
    ForEachItem(Schema->GetScripts(), [&](TSchemaCollectionItem *Item) {
        auto *script = static_cast<TSQLScript *>(Item);
        // Scripts with an empty definition are left out, so they are neither sent to the database
        // nor printed as an empty block. The list borrows its pointers from the schema.
        if (script->GetWhen(Phase) && !script->GetDefinition().isEmpty())
            scripts.append(script);
    });
    return scripts;
}

// Expands a text held in a string list; true when it changed.
bool ExpandLines(TStrings *Lines, const QString &Owner, const TSQLMacroExpander &Expander)
{
    QString text = Lines->Text();
    // The marker test comes first so that texts without macros neither reach the expander nor
    // cause its warning. The text is set only after a real change.
    if (!ContainsMacro(text) || !ExpandMacrosInText(text, Owner, Expander))
        return false;
    Lines->SetText(text);
    return true;
}

// Expands a text read and written through a getter and a setter.
template <class TGet, class TSet>
bool ExpandValue(TGet Get, TSet Set, const QString &Owner, const TSQLMacroExpander &Expander)
{
    QString text = Get();
    if (!ContainsMacro(text) || !ExpandMacrosInText(text, Owner, Expander))
        return false;
    Set(text);
    return true;
}

} // namespace

void ExecuteSchemaScripts(TDatabaseSchema *Schema, TDovDatabaseDescription *Database, int Phase)
{
    // Without a database there is nothing to run, and the call ends quietly.
    if (!Database)
        return;
    for (TSQLScript *script : PhaseScripts(Schema, Phase)) {
        try {
            Database->ExecuteSQL(script->GetDefinition());
        } catch (...) {
            // An error is swallowed only for a script that is marked to ignore it, and the next
            // script then runs. Otherwise the exception leaves the loop: if the second of three
            // scripts fails, the first has run and the third never starts.
            if (!script->GetIgnoreSQLError())
                throw;
        }
    }
}

QString GetSchemaScriptsText(TDatabaseSchema *Schema, int Phase)
{
    QString text;
    for (TSQLScript *script : PhaseScripts(Schema, Phase)) {
        const QString name = script->GetName();
        // Each block begins with its own line break, so a phase without scripts gives an entirely
        // empty text.
        text += QStringLiteral("\r\n") + SScriptBegin.arg(name) + script->GetDefinition() +
                SScriptEnd.arg(name);
    }
    return text;
}

QString GetSchemaScript(TDatabaseSchema *Schema, bool Drop, const QString &Today)
{
    const TEngineProfilePtr profile = GetEngineProfile(Schema->GetTargetDB());
    const bool quote = Schema->GetEncloseIdentifiersInQuotes();
    const QString body = (Drop ? profile->GetDropSchemaSQL(Schema, quote)
                               : profile->GetCreateSchemaSQL(Schema, quote))
                             .trimmed();
    // When the engine has nothing to create or drop, the result is empty and the attached scripts
    // are left out too.
    if (body.isEmpty())
        return QString();
    const QString crlf = QStringLiteral("\r\n");
    const QString title = Drop ? SDropScriptTitle : SCreateScriptTitle;
    // The parts follow the order of execution: title with date, engine header, the scripts for
    // before, the generated body, the scripts for after. The Drop flag must pick the same side for
    // the body and both script phases.
    return title.arg(Schema->GetSchemaName(), Schema->GetVersionLabel()) + Today + crlf +
           profile->GetScriptHeader() + crlf +
           GetSchemaScriptsText(Schema, Drop ? spBeforeDrop : spBeforeCreate) + crlf + body + crlf +
           GetSchemaScriptsText(Schema, Drop ? spAfterDrop : spAfterCreate);
}

bool ContainsMacro(const QString &Text)
{
    return Text.contains(SMacroMarker);
}

bool ExpandMacrosInText(QString &Text, const QString &Owner, const TSQLMacroExpander &Expander)
{
    // Having no expander is not an error: the text stays as it is, a warning names its owner, and
    // false tells the caller that nothing changed.
    if (!Expander) {
        qWarning("%s", qPrintable(SMacrosNotExpanded.arg(Owner)));
        return false;
    }
    TStringList lines;
    lines.SetText(Text);
    QStringList input;
    for (int i = 0; i < lines.Count(); ++i)
        input.append(lines.Strings(i));
    const QStringList output = Expander(input);
    // Unchanged lines return before the text is rebuilt, so its original line breaks survive.
    if (output == input)
        return false;
    // Joining puts breaks only between lines, so a final one has to be noted before Text is
    // overwritten. For example, "a" and "b" each ended by a line feed, with "a" expanding to "x",
    // become "x" and "b" each ended by "\r\n".
    const bool lineBreakAtEnd =
        Text.endsWith(QLatin1Char('\n')) || Text.endsWith(QLatin1Char('\r'));
    Text =
        output.join(QStringLiteral("\r\n")) + (lineBreakAtEnd ? QStringLiteral("\r\n") : QString());
    return true;
}

bool ExpandMacrosInItem(TSchemaCollectionItem *Item, const TSQLMacroExpander &Expander)
{
    const QString owner = Item->GetName();
    if (auto *view = qobject_cast<TViewDefinition *>(Item))
        return ExpandLines(view->GetDefinition(), owner, Expander);
    if (auto *procedure = qobject_cast<TStoredProcDefinition *>(Item))
        return ExpandLines(procedure->GetDefinition(), owner, Expander);
    if (auto *table = qobject_cast<TTableDefinition *>(Item)) {
        // A table's own definition is expanded only when it is a view; its triggers and
        // constraints are handled in both cases.
        bool changed = table->GetIsView() && ExpandLines(table->GetDefinition(), owner, Expander);
        const auto expandPart = [&](TSchemaCollectionItem *Part) {
            // The call stands before the "or" on purpose. With changed first, short-circuiting
            // would skip every part after the first one that changed.
            changed = ExpandMacrosInItem(Part, Expander) || changed;
        };
        ForEachItem(table->GetTriggers(), expandPart);
        ForEachItem(table->GetConstraints(), expandPart);
        return changed;
    }
    if (auto *trigger = qobject_cast<TTriggerDefinition *>(Item))
        return ExpandValue([&] { return trigger->GetDefinition(); },
                           [&](const QString &Text) { trigger->SetDefinition(Text); }, owner,
                           Expander);
    if (auto *script = qobject_cast<TSQLScript *>(Item))
        return ExpandValue([&] { return script->GetDefinition(); },
                           [&](const QString &Text) { script->SetDefinition(Text); }, owner,
                           Expander);
    if (auto *check = qobject_cast<TTableConstraint *>(Item))
        return ExpandValue([&] { return check->GetCheck(); },
                           [&](const QString &Text) { check->SetCheck(Text); }, owner, Expander);
    if (auto *custom = qobject_cast<TCustomObject *>(Item))
        return ExpandValue([&] { return custom->GetDefinition(); },
                           [&](const QString &Text) { custom->SetDefinition(Text); }, owner,
                           Expander);
    // Items of other classes hold no text that is expanded here and count as unchanged.
    return false;
}

bool ExpandSchemaMacros(TDatabaseSchema *Schema, const TSQLMacroExpander &Expander)
{
    bool changed = false;
    const auto expand = [&](TSchemaCollectionItem *Item) {
        // As with the table parts, the expansion comes first so that an earlier change does not
        // stop later items from being expanded.
        changed = ExpandMacrosInItem(Item, Expander) || changed;
    };
    // Triggers and constraints need no pass of their own, because they are reached through their
    // tables.
    ForEachItem(Schema->GetModules(), expand);
    ForEachItem(Schema->GetStoredProcs(), expand);
    ForEachItem(Schema->GetTableDefs(), expand);
    ForEachItem(Schema->GetCustomObjects(), expand);
    ForEachItem(Schema->GetScripts(), expand);
    return changed;
}
