// Search and replace in a plain-text editor: the search engine that the
// shared text search runs on every syntax editor.
#pragma once

#include "tools/sqleditor/export.h"

#include <QFlags>
#include <QString>

#include <functional>

class QPlainTextEdit;

enum TSynSearchOption {
    ssoMatchCase = 1,
    ssoWholeWord = 2,
    ssoBackwards = 4,
    ssoEntireScope = 8,
    ssoPrompt = 16,
    ssoReplace = 32,
    ssoReplaceAll = 64
};
Q_DECLARE_FLAGS(TSynSearchOptions, TSynSearchOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TSynSearchOptions)

enum TSynReplaceAction { raCancel, raSkip, raReplace, raReplaceAll };

// Asked for each hit (selected in the editor) while prompting.
using TReplaceTextEvent = std::function<TSynReplaceAction(const QString &Search)>;

// Searches Editor for Search from the caret (from the start, or the end
// backwards, with ssoEntireScope). Without ssoReplace the first hit is
// selected. With ssoReplace the first hit is replaced, with ssoReplaceAll
// every hit, each one asked through OnReplaceText first when ssoPrompt is
// set (an answer of raReplaceAll replaces the rest without asking). Returns
// the number of hits found (0: none); the replacements are one undo step.
ORVANE_TOOLS_SQLEDITOR_EXPORT int SearchReplace(QPlainTextEdit *Editor, const QString &Search,
                                                const QString &Replace, TSynSearchOptions Options,
                                                const TReplaceTextEvent &OnReplaceText = {});
