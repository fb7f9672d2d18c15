/*
 * Splits a text at its line breaks and wraps each piece in a comment format.
 */
#include "schema/engine/sqlcomment.h"

#include <QRegularExpression>
#include <QStringList>

QString CommentLines(const QString &Format, const QString &Text)
{
    // CR LF stands first, so the pair makes one break, not two.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|[\r\n\v\f\u0085\u2028\u2029]"));
    const qsizetype place = Format.indexOf(QLatin1String("%s"));
    const QString before = place < 0 ? Format : Format.left(place);
    const QString after = place < 0 ? QString() : Format.mid(place + 2);
    const QString closing = after.trimmed();
    const QString brokenClosing = closing.left(1) + QLatin1Char(' ') + closing.mid(1);
    QStringList lines = Text.split(lineBreak);
    for (QString &line : lines) {
        if (!closing.isEmpty())
            line.replace(closing, brokenClosing);
        line = before + line + after;
    }
    return lines.join(QStringLiteral("\r\n"));
}
