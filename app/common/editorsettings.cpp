/*
 * Builds a fresh settings value from the current program options on each call.
 */
#include "app/common/editorsettings.h"

#include "app/options/options.h"

TSyntaxEditorSettings EditorSettings()
{
    const TDesignerOptions *options = AppOptions();
    return {options->FEditorSmartTabs, options->FEditorFontSize, options->FEditorLineNumber};
}
