// What the statements that have the server read a schema's texts share: the
// one form in which values from a schema reach the server, and names as the
// server holds them.
#pragma once

#include "rtl/text/sysutils.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QString>

// Values as the hexadecimal digits of their compact JSON text, for a
// statement that decodes them (decode(..., 'hex')): nothing of them can end
// the literal or the statement, whatever the server's settings for strings.
inline QString ServerHexValues(const QJsonArray &Values)
{
    return QString::fromLatin1(QJsonDocument(Values).toJson(QJsonDocument::Compact).toHex());
}

// A name as written in a server's text ("Code", day) as the server holds it:
// a quoted one without its quotes, a plain one (ASCII letters only, as the
// server folds them) in lower case.
inline QString ServerHeldName(const QString &Name)
{
    return Name.startsWith(u'"') ? AnsiDequotedStr(Name, u'"') : Name.toLower();
}
