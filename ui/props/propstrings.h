// Text routines of the property definitions: splitting a definition into its
// type and attributes, Name=Value lines, tokenizing delimited lists, and the
// class-qualified lines ("Table.Size=Integer") that carry definitions and
// defaults for one object class.
#pragma once

#include "ui/props/export.h"

#include <QString>

class TStrings;

// Splits "Type(Attributes)" into the type name (as written, up to the first
// "(") and the attribute text (trimmed, one closing ")" at its end removed).
// Without "(" the whole definition is the type name.
ORVANE_UI_PROPS_EXPORT void SplitPropDef(const QString &Definition, QString &TypeName,
                                         QString &Attributes);
// The text after the first "=" of a line (the whole line when it has none);
// empty for a negative index.
ORVANE_UI_PROPS_EXPORT QString StrValueAt(const TStrings *Strings, int Index);
// The text before the first "=" of a line (the whole line when it has none).
ORVANE_UI_PROPS_EXPORT QString StrNameAt(const TStrings *Strings, int Index);
// Fills List with the tokens of Text, split at the list's delimiter; a token
// may be enclosed in the list's quote character (doubled inside). Unquoted
// tokens keep inner blanks and end at the delimiter or a control character;
// every token is trimmed. A text ending in the delimiter ends with an empty
// token, one starting with it starts with one.
ORVANE_UI_PROPS_EXPORT void SplitDelimited(TStrings *List, const QString &Text);

// True when Line starts with ObjClass followed by "." (letter case ignored),
// Rest then being what follows; an empty ObjClass matches every line whole.
// A line that does not match gives False and an empty Rest.
ORVANE_UI_PROPS_EXPORT bool MatchClassPrefix(const QString &Line, const QString &ObjClass,
                                             QString &Rest);
// Appends to Dest the Rest of every line of Source qualified with ObjClass.
ORVANE_UI_PROPS_EXPORT void ExtractClassLines(const TStrings *Source, TStrings *Dest,
                                              const QString &ObjClass);
// The Rest of the first line qualified with ObjClass; empty when none.
ORVANE_UI_PROPS_EXPORT QString FindClassLine(const TStrings *Strings, const QString &ObjClass);
// Replaces the first line qualified with ObjClass by ObjClass + "." + Value.
ORVANE_UI_PROPS_EXPORT void ReplaceClassLine(TStrings *List, const QString &Value,
                                             const QString &ObjClass);
