/*
 * Copies a text one character at a time and writes a named reference for each of the four
 * characters that HTML markup gives a meaning.
 */
#include "rtl/text/htmlencode.h"

QString HtmlEncode(const QString &Text)
{
    QString result;
    result.reserve(Text.size());
    for (const QChar c : Text) {
        switch (c.unicode()) {
        // The input is read only once, so the ampersands of references written here aren't escaped
        // again.
        case u'&':
            result += QLatin1String("&amp;");
            break;
        case u'<':
            result += QLatin1String("&lt;");
            break;
        case u'>':
            result += QLatin1String("&gt;");
            break;
        case u'"':
            result += QLatin1String("&quot;");
            break;
        default:
            result += c;
        }
    }
    return result;
}
