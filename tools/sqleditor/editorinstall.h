// Installing a syntax editor in place of a form's plain text box, and the
// accessors through which forms read and change their syntax editors.
#pragma once

#include "tools/sqleditor/export.h"

#include "tools/sqleditor/codecompletion.h"
#include "tools/sqleditor/syntaxeditor.h"

#include <QPoint>

class QPlainTextEdit;
class TDatabaseSchema;
class TDBEngineProfile;
class TStrings;

// What a program gives its syntax editors: the editor settings of the
// options and, for the completion of SQL editors, the open schema.
struct TSyntaxEditorEnvironment
{
    TSyntaxEditorSettings Settings;
    TSchemaSource Source;
};

// Replaces Memo by a syntax editor of Kind (0 Pascal, 1 SQL, 2 HTML, any
// other value without highlighter) in the same place of Form: the memo's
// parent, layout position or geometry, size policy, tab order, name, text,
// read-only state and pop-up menu policy; the focus when the memo had it.
// An SQL editor uses the shared word lists when SharedLists is set, lists of
// its own otherwise, and gets the code completion. The memo is freed and
// Memo names the editor afterwards.
ORVANE_TOOLS_SQLEDITOR_EXPORT TSyntaxEditor *
InstallSyntaxEditor(QWidget *Form, QPlainTextEdit *&Memo, int Kind, bool SharedLists,
                    const TSyntaxEditorEnvironment &Environment);

// Loads the profile's SQL types (as data types) and the words of its
// statement templates (as keywords) into Editor's SQL highlighter, or with a
// null Editor into the shared lists; an editor with another highlighter is
// left alone.
ORVANE_TOOLS_SQLEDITOR_EXPORT void SetEditorEngineProfile(QPlainTextEdit *Editor,
                                                          const TDBEngineProfile &Profile);
// Loads the names of the schema's tables (views included), stored
// procedures, domains, sequences and relationships as object names into
// Editor's SQL highlighter, or with a null Editor into the shared list.
ORVANE_TOOLS_SQLEDITOR_EXPORT void SetEditorSchemaNames(QPlainTextEdit *Editor,
                                                        const TDatabaseSchema &Schema);

// The accessors of a syntax editor (or any plain-text editor).
ORVANE_TOOLS_SQLEDITOR_EXPORT void GetEditorWordAtCaret(QPlainTextEdit *Editor, QString &Word);
ORVANE_TOOLS_SQLEDITOR_EXPORT void GetEditorSelText(QPlainTextEdit *Editor, QString &Text);
ORVANE_TOOLS_SQLEDITOR_EXPORT void GetEditorText(QPlainTextEdit *Editor, QString &Text);
// The editor's lines as a list: changes to it go straight into the editor.
// Owned by the editor.
ORVANE_TOOLS_SQLEDITOR_EXPORT TStrings *GetEditorLines(QPlainTextEdit *Editor);
ORVANE_TOOLS_SQLEDITOR_EXPORT bool GetEditorModified(QPlainTextEdit *Editor);
ORVANE_TOOLS_SQLEDITOR_EXPORT void SetEditorModified(QPlainTextEdit *Editor, bool Value);
// The caret as (column, line), both 1-based.
ORVANE_TOOLS_SQLEDITOR_EXPORT void GetEditorCaretXY(QPlainTextEdit *Editor, QPoint &Point);
ORVANE_TOOLS_SQLEDITOR_EXPORT void SetEditorCaretXY(QPlainTextEdit *Editor, QPoint Point);
