// The clickable parts of the mini-HTML sentences that show filter
// expressions. A link's reference is a command, ":" and the number of the
// query node it acts on (queryobjects.h); every text a user typed is encoded.
#pragma once

#include "data/query/export.h"

#include <QString>

class TDovQueryCollectionItem;

// An underlined edit link "command:number" showing Text with its blanks and
// line breaks collapsed and its markup characters encoded: maroon, or
// "[click to edit]" in blue when nothing remains of the text.
ORVANE_DATA_QUERY_EXPORT void FormatEditLink(const TDovQueryCollectionItem *Item,
                                             const QString &Command, const QString &Text,
                                             QString &Html);
// A green underlined link "command:number" showing Text encoded.
ORVANE_DATA_QUERY_EXPORT void FormatConditionLink(const TDovQueryCollectionItem *Item,
                                                  const QString &Command, const QString &Text,
                                                  QString &Html);
// The first MaxLength - 3 characters and "..." when Text is longer than MaxLength.
ORVANE_DATA_QUERY_EXPORT QString AbbreviateText(const QString &Text, int MaxLength);
// The operand's display text, abbreviated to 60, as an "@EditText" edit link.
ORVANE_DATA_QUERY_EXPORT void FormatOperandLink(const TDovQueryCollectionItem *Item, QString &Html);

// Splits a link reference "command:number" into its parts; false when it
// has no number after the last ":".
ORVANE_DATA_QUERY_EXPORT bool SplitLinkReference(const QString &Reference, QString &Command,
                                                 int &ObjectId);
