/*
 * Scans SQL text forward from an opening position to where the quoted text or comment ends, so
 * that a caller can pass over the whole stretch. The scans keep nothing between calls.
 */
#include "sql/sqltext.h"

namespace {

// Whether the string that starts at Start is an E'...' string: the word
// right before its quote is "E".
bool IsEscapeString(const QString &Text, qsizetype Start)
{
    // In nameE'x' the E ends a longer word, so the string is a plain one and its backslashes
    // escape nothing.
    return Start >= 1 && (Text[Start - 1] == u'E' || Text[Start - 1] == u'e') &&
           (Start == 1 || !IsSQLWordChar(Text[Start - 2]));
}

} // namespace

qsizetype SQLQuotedEnd(const QString &Text, qsizetype Start, QChar Closer, bool Doubling)
{
    const bool escapes = Closer == u'\'' && IsEscapeString(Text, Start);
    for (qsizetype end = Start + 1; end < Text.size(); ++end) {
        if (escapes && Text[end] == u'\\') {
            ++end;
            continue;
        }
        if (Text[end] != Closer)
            continue;
        if (Doubling && end + 1 < Text.size() && Text[end + 1] == Closer) {
            ++end;
            continue;
        }
        return end + 1;
    }
    return Text.size();
}

qsizetype SQLCommentEnd(const QString &Text, qsizetype Start, bool Nested)
{
    const QStringView rest = QStringView(Text).mid(Start);
    if (rest.startsWith(u"--")) {
        for (qsizetype end = Start + 2; end < Text.size(); ++end)
            if (Text[end] == u'\n' || Text[end] == u'\r')
                return end;
        return Text.size();
    }
    if (!rest.startsWith(u"/*"))
        return Start;
    int depth = 1;
    for (qsizetype end = Start + 2; end + 1 < Text.size(); ++end) {
        if (Text[end] == u'*' && Text[end + 1] == u'/') {
            if (--depth == 0)
                return end + 2;
            ++end;
        } else if (Nested && Text[end] == u'/' && Text[end + 1] == u'*') {
            ++depth;
            ++end;
        }
    }
    return Text.size();
}
