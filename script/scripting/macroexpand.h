// SQL macro regions. An SQL text holds definitions of script methods between
// comment lines with "$$DEFINE_MACRO" and "$$DEFINE_MACRO_END", and
// insertions: a comment line with "$$INSERT_MACRO" and a script expression,
// the generated lines, and a comment line with "$$INSERT_MACRO_END". The
// expansion replaces the generated lines with the expression's value.
#pragma once

#include "script/scripting/export.h"

#include <QString>
#include <QStringList>

class TDovScript;

// Line trimmed of blanks, then without a leading "--", then without a
// leading "/*", then without a closing "*/" that ends the text.
ORVANE_SCRIPT_SCRIPTING_EXPORT void StripMacroCommentMarks(const QString &Line, QString &Text);

// Rewrites Lines in place, evaluating each insertion with Script (whose
// GlobalObject the caller sets). The definitions before an insertion are its
// scope. A failed insertion gives the line "Error: <message>"; the messages
// are returned in the order of the insertions.
ORVANE_SCRIPT_SCRIPTING_EXPORT QStringList ExpandMacroLines(TDovScript *Script, QStringList &Lines);
