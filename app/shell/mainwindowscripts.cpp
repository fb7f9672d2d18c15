// The main window's part in the SQL script page and the script editor tabs:
// the script text commands, the schema's create and drop scripts and Pascal
// declarations generated into their tabs, and texts sent to the console of a
// connection through the connections window.
#include "app/shell/mainwindow.h"

#include "app/common/objecttext.h"
#include "app/connections/databasesform.h"
#include "app/document/document.h"
#include "app/pages/scripteditor.h"
#include "app/pages/scriptprops.h"
#include "schema/model/core/schemaitem.h"
#include "tools/console/sqlconsole.h"
#include "ui/editors/editor.h"
#include "ui/editors/editorlist.h"

#include <QPlainTextEdit>

// Replaces the whole text of the console. The result is false when there is no connections window
// or it gives no console, and the script editor receives it through OnOpenConsole.
bool TfrmSchemaEditor::ShowInConsole(TDovDatabaseDescription *Database, const QString &Text)
{
    TfrmSQLConsole *console = FConnections ? FConnections->OpenConsole(Database) : nullptr;
    if (!console)
        return false;
    console->Editor()->setPlainText(Text);
    return true;
}

void TfrmSchemaEditor::AddScriptTextCommands()
{
    // The table holds functions, not text objects, so each text is fetched when its command runs.
    const struct
    {
        const char *Name;
        const char *Caption;
        TObjectText *(*Text)();
    } commands[] = {
        {"actGenerateCreateSQL", "&Generate Create SQL Script...", CreateScriptText},
        {"actGenerateDropSQL", "Generate &Drop SQL Script...", DropScriptText},
        {"actExportDelphiDecl", "Generate D&elphi Declarations...", DelphiDeclText},
    };
    for (const auto &command : commands) {
        // The lambda copies this pointer, because the table is gone once the function returns.
        TObjectText *(*text)() = command.Text;
        AddCommand(command.Name, QString::fromLatin1(command.Caption), QString(), -1,
                   QKeySequence(), [this, text] { ShowScriptText(text()); });
    }
}

void TfrmSchemaEditor::ShowScriptText(TObjectText *Text)
{
    // An open tab keeps its text as it is; Refresh there generates it again.
    TDovEditorList *documents = FModule->DocumentEditors();
    if (TDovEditor *open = documents->FindEditorFor(Text)) {
        documents->ActivateEditor(open);
        return;
    }
    // The text is filled before the editor opens, so the new tab starts with the generated script.
    GenerateScriptText(Text);
    documents->OpenEditor(Text, true);
}

// Reaches only tabs that are already open, and only the create and drop scripts; the declarations
// are not in the list.
void TfrmSchemaEditor::ScriptTabsFollowTarget()
{
    for (TObjectText *text : {CreateScriptText(), DropScriptText()})
        if (TDovEditor *open = FModule->DocumentEditors()->FindEditorFor(text))
            if (auto *tab = qobject_cast<TfrmScriptEditor *>(open->GetForm()))
                tab->FollowTargetDBLater();
}

// Texts are told apart by address, so CreateScriptText and DropScriptText must return the same
// object each time. Whatever else comes in gets the Pascal declarations; a further kind of text
// needs its own branch.
void TfrmSchemaEditor::GenerateScriptText(TObjectText *Text)
{
    QString text;
    if (Text == CreateScriptText())
        FModule->GetCreateScript(text);
    else if (Text == DropScriptText())
        FModule->GetDropScript(text);
    else
        FModule->GetDelphiDeclarations(text);
    Text->SetText(text);
}

// Forms of other classes are ignored, and a page that is already connected keeps its handler, so
// repeated calls are harmless.
void TfrmSchemaEditor::ConnectScriptPage(TDovEditorForm *Form)
{
    auto *page = qobject_cast<TfrmScriptProps *>(Form);
    if (!page || page->OnExpandMacros)
        return;
    page->OnExpandMacros = [this](QObject *Item) {
        if (auto *item = qobject_cast<TSchemaCollectionItem *>(Item))
            FModule->ExpandMacrosInItem(item);
    };
}

// OnOpenConsole also marks the editor as connected, so both callbacks must be set together.
void TfrmSchemaEditor::ConnectScriptEditor(TDovEditorForm *Form)
{
    auto *editor = qobject_cast<TfrmScriptEditor *>(Form);
    if (!editor || editor->OnOpenConsole)
        return;
    editor->OnOpenConsole = [this](TDovDatabaseDescription *Database, const QString &Text) {
        return ShowInConsole(Database, Text);
    };
    editor->OnGenerate = [this](TObjectText *Text) { GenerateScriptText(Text); };
}
