// The document module's part in text editing: the edit and object file
// actions, the settings of the shared text search and what the syntax
// editors need of the options and the open schema.
#include "app/document/document.h"

#include "app/common/editorsettings.h"
#include "app/document/editactionlist.h"
#include "app/document/editactions.h"
#include "app/document/schemaactions.h"
#include "app/options/options.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "tools/sqleditor/editorinstall.h"
#include "tools/sqleditor/searchreplace.h"

void TdmSchema::CreateEditActions()
{
    FEditActions = new TEditActionList(FImages, this);
    for (TDovseEditAction *action : FEditActions->Actions())
        action->OnRun = [this](const std::function<void()> &Command) {
            FActions->Execute(Command);
        };
}

void TdmSchema::ApplySearchOptions(bool Histories)
{
    const TDesignerOptions *options = AppOptions();
    TSynSearchReplaceClass &search = SynSearchReplace();
    search.FindTextAtCursor = options->FFindTextAtCursor;
    search.MessageTextNotFound = options->FMessageTextNotFound;
    if (Histories) {
        search.FindHistory = options->FSearchHistory;
        search.ReplaceHistory = options->FReplaceHistory;
    }
}

TSyntaxEditorEnvironment TdmSchema::SyntaxEditorEnvironment() const
{
    TSyntaxEditorEnvironment environment;
    environment.Settings = EditorSettings();
    environment.Source.Schema = [this] { return FSchema; };
    environment.Source.Profile = [this] { return FindEngineProfile(FSchema->GetTargetDB()); };
    environment.Source.SchemaIcons = FSchemaIcons;
    return environment;
}

void TdmSchema::UpdateHighlighterWords()
{
    if (const TEngineProfilePtr profile = FindEngineProfile(FSchema->GetTargetDB()))
        SetEditorEngineProfile(nullptr, *profile);
}
