// Character references of the XML form of component streams, and the small
// text routines that the XML and mini-HTML readers share.
#pragma once

#include "schema/files/export.h"

#include <QHash>
#include <QString>
#include <QStringView>

// Named references that DecodeXmlText knows: the name (without "&" and ";")
// and the code of the character it stands for. Names are matched exactly.
using TXmlEntityNames = QHash<QString, char32_t>;

// Text with every character written as a numeric reference ("&#" decimal
// code ";") that is a control character, "<", "&", a character from code 128
// on, or a blank followed by another blank or ending the text. Characters
// beyond the 16-bit range are written with their full code.
ORVANE_SCHEMA_FILES_EXPORT QString EncodeXmlText(const QString &Text);
// The same rule applied to each UTF-16 code unit on its own, so that a text
// with unpaired surrogates survives.
ORVANE_SCHEMA_FILES_EXPORT QString EncodeXmlWideText(const QString &Text);

// Text with its references decoded: "&#" and a decimal number (or "x" and a
// hexadecimal one) is the character of that code; "&" and a name found in
// Names is the character the name stands for; a ";" right after the reference
// is consumed. A reference that cannot be decoded (no name list, unknown
// name, no number, a code beyond 0x10FFFF) leaves its "&" as it is.
ORVANE_SCHEMA_FILES_EXPORT QString DecodeXmlText(const QString &Text,
                                                 const TXmlEntityNames *Names = nullptr);
// Texts are Unicode here, so decoding wide text is the same as decoding text.
inline QString DecodeXmlWideText(const QString &Text, const TXmlEntityNames *Names = nullptr)
{
    return DecodeXmlText(Text, Names);
}

// Every carriage return made a blank, every other control character removed,
// and blanks at the start or after another blank removed: runs of blanks
// shrink to one, leading blanks go and one trailing blank may remain.
ORVANE_SCHEMA_FILES_EXPORT QString RemoveExtraSpaces(const QString &Text);
// Every character 31 (a hard space) made a blank.
ORVANE_SCHEMA_FILES_EXPORT QString ReplaceHardSpaces(const QString &Text);
// The part of Text from the 0-based index Pos up to the first character that
// is one of Chars (or the end); Pos is left on that character (or the end).
ORVANE_SCHEMA_FILES_EXPORT QString ExtractUntilChars(const QString &Text, QStringView Chars,
                                                     qsizetype &Pos);
