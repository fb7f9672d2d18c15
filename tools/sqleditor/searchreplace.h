// TSynSearchReplaceClass: the one text search of the program. It runs find,
// find next and replace with the options of TReplaceClass on a text editor,
// asks before each replacement when told to, and reports a search text that
// is not found.
#pragma once

#include "tools/sqleditor/export.h"

#include "tools/sqleditor/editorsearch.h"
#include "tools/sqleditor/searchoptions.h"

inline const QString SReplaceOccurrence = QStringLiteral("Replace this occurence of %1?");
inline const QString SSearchNotFound = QStringLiteral("Search string '%1' not found");

class ORVANE_TOOLS_SQLEDITOR_EXPORT TSynSearchReplaceClass : public TReplaceClass
{
public:
    // The word at the caret becomes the search text when FindTextAtCursor
    // is on; then the "Find Text" dialog and the search. False when the
    // dialog is cancelled or nothing is found.
    bool Find(QWidget *Control) override;
    // The same search again, always from the caret.
    bool FindNext(QWidget *Control) override;
    // The "Replace Text" dialog, then the replacement.
    bool Replace(QWidget *Control) override;

    // The editor's search options for the option byte.
    static TSynSearchOptions ToSearchOptions(int Options);

private:
    bool Run(QWidget *Control, TSynSearchOptions SearchOptions);
    TSynReplaceAction AskReplace(QWidget *Control, const QString &Search) const;
};

// The search that every syntax editor shares.
ORVANE_TOOLS_SQLEDITOR_EXPORT TSynSearchReplaceClass &SynSearchReplace();
