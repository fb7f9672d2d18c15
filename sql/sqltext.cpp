#include "sql/sqltext.h"

qsizetype SQLQuotedEnd(const QString &Text, qsizetype Start, QChar Closer, bool Doubling)
{
    qsizetype end = Start + 1;
    while (true) {
        end = Text.indexOf(Closer, end);
        if (end < 0)
            return Text.size();
        if (Doubling && end + 1 < Text.size() && Text.at(end + 1) == Closer) {
            end += 2;
            continue;
        }
        return end + 1;
    }
}

qsizetype SQLCommentEnd(const QString &Text, qsizetype Start)
{
    const QStringView rest = QStringView(Text).mid(Start);
    if (rest.startsWith(u"--")) {
        const qsizetype end = Text.indexOf(u'\n', Start);
        return end < 0 ? Text.size() : end;
    }
    if (rest.startsWith(u"/*")) {
        const qsizetype end = Text.indexOf(QLatin1String("*/"), Start + 2);
        return end < 0 ? Text.size() : end + 2;
    }
    return Start;
}
