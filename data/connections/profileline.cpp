#include "data/connections/profileline.h"

#include "schema/model/core/schemaroutines.h"

#include "rtl/objects/stringlist.h"

namespace {

const QString EscapedMark = QStringLiteral("**");

QString EscapeField(const QString &Field)
{
    QString result;
    for (QChar c : Field) {
        switch (c.unicode()) {
        case u'%':
            result += QStringLiteral("%25");
            break;
        case u'|':
            result += QStringLiteral("%7C");
            break;
        case u'\r':
            result += QStringLiteral("%0D");
            break;
        case u'\n':
            result += QStringLiteral("%0A");
            break;
        default:
            result += c;
        }
    }
    return result;
}

QString UnescapeField(const QString &Field)
{
    QString result;
    for (qsizetype i = 0; i < Field.size(); ++i) {
        bool ok = false;
        const int code =
            Field.at(i) == u'%' && i + 2 < Field.size() ? Field.mid(i + 1, 2).toInt(&ok, 16) : 0;
        if (ok) {
            result += QChar(code);
            i += 2;
        } else {
            result += Field.at(i);
        }
    }
    return result;
}

} // namespace

QString ComposeProfileValue(const QStringList &Fields)
{
    QStringList escaped;
    for (const QString &field : Fields)
        escaped.append(EscapeField(field));
    return EscapedMark + escaped.join(u'|');
}

QStringList SplitProfileValue(const QString &Value)
{
    QStringList fields;
    const bool escaped = Value.startsWith(EscapedMark);
    int position = 1;
    if (escaped)
        position = 3;
    else if (Value.startsWith(u'*'))
        position = 2;
    else
        fields.append(QString()); // the oldest form names no adapter
    while (fields.size() < 7) {
        QString field = ExtractDelimited(Value, QStringLiteral("|"), position);
        fields.append(escaped ? UnescapeField(field) : field);
    }
    return fields;
}

bool IsPasswordParam(const QString &Name)
{
    return Name.trimmed().contains(QStringLiteral("password"), Qt::CaseInsensitive);
}

void ClearPasswordParams(TStrings *Params)
{
    for (int i = 0; i < Params->Count(); ++i)
        if (IsPasswordParam(Params->Names(i)))
            Params->Put(i, Params->Names(i) + u'=');
}
