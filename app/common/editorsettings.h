// The syntax editors' settings from the program's options.
#pragma once

#include "app/common/export.h"

#include "tools/sqleditor/syntaxeditor.h"

// Smart tabs, font size and line numbers (EditorSmartTabs, EditorFontSize,
// EditorLineNumber).
ORVANE_APP_COMMON_EXPORT TSyntaxEditorSettings EditorSettings();
