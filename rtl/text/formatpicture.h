// What the number and date-time pictures of FormatFloat and FormatDateTime
// share: quoted literal text.
#pragma once

#include <QChar>

inline bool IsPictureQuote(QChar c)
{
    return c == u'\'' || c == u'"';
}
