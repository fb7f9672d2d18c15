/*
 * Turns the fields of a connection profile into one line of text and back. Writing escapes the
 * characters that would break the line apart, then joins the fields with "|"; reading splits first
 * and unescapes after, so an escaped "|" does not separate fields. The "**" at the start of the
 * value tells the readers of both name and value whether escapes apply.
 */
#include "data/connections/profileline.h"

#include "schema/model/core/schemaroutines.h"

#include "rtl/objects/stringlist.h"

namespace {

const QString EscapedMark = QStringLiteral("**");

// A field, or with Name the connection's name, in the escaped form.
QString EscapeField(const QString &Field, bool Name = false)
{
    QString result;
    for (QChar c : Field) {
        switch (c.unicode()) {
        // The "%" is escaped too, or a field holding the text "%7C" would read back as "|";
        // written as "%257C" it returns unchanged.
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
        case 0:
            result += QStringLiteral("%00");
            break;
        // Only a name needs this: the value starts after the "=", so its fields may hold one as it
        // is.
        case u'=':
            result += Name ? QStringLiteral("%3D") : QStringLiteral("=");
            break;
        default:
            result += c;
        }
    }
    return result;
}

int HexDigit(QChar C)
{
    const char16_t c = C.unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// The text of an escaped field; a "%" without two hexadecimal digits after
// it stays as it is and sets Damaged.
QString UnescapeField(const QString &Field, bool *Damaged)
{
    QString result;
    for (qsizetype i = 0; i < Field.size(); ++i) {
        // Both digits must lie inside the field before either is read. "%7C" gives 7 * 16 + 12 =
        // 124, the code of "|".
        const int high =
            Field.at(i) == u'%' && i + 2 < Field.size() ? HexDigit(Field.at(i + 1)) : -1;
        const int low = high >= 0 ? HexDigit(Field.at(i + 2)) : -1;
        if (low >= 0) {
            result += QChar(char16_t(high * 16 + low));
            // With the loop's own step this passes the whole escape, so a decoded "%" is not taken
            // for the start of another one.
            i += 2;
            continue;
        }
        if (Field.at(i) == u'%' && Damaged)
            *Damaged = true;
        result += Field.at(i);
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

QString ComposeProfileLine(const QString &Name, const QStringList &Fields)
{
    return EscapeField(Name, true) + u'=' + ComposeProfileValue(Fields);
}

QStringList SplitProfileValue(const QString &Value, bool *Damaged)
{
    QStringList fields;
    if (Value.startsWith(EscapedMark)) {
        // Escaped fields hold no "|" and no NUL of their own: the value
        // splits at every "|".
        for (const QString &field : Value.mid(EscapedMark.size()).split(u'|'))
            if (fields.size() < 7)
                fields.append(UnescapeField(field, Damaged));
        // Callers can index seven fields: missing ones are added empty, and those after the
        // seventh were dropped above.
        while (fields.size() < 7)
            fields.append(QString());
        return fields;
    }
    // Positions count from 1, so starting at 2 skips the "*".
    int position = 1;
    if (Value.startsWith(u'*'))
        position = 2;
    else
        fields.append(QString()); // the oldest form names no adapter
    while (fields.size() < 7)
        fields.append(ExtractDelimited(Value, QStringLiteral("|"), position));
    return fields;
}

QString ProfileLineName(const QString &Name, const QString &Value, bool *Damaged)
{
    return Value.startsWith(EscapedMark) ? UnescapeField(Name, Damaged) : Name;
}

bool IsPasswordParam(const QString &Name)
{
    return Name.trimmed().contains(QStringLiteral("password"), Qt::CaseInsensitive);
}

// An entry keeps its name and its place and loses only the value, so the indexes hold during the
// loop.
void ClearPasswordParams(TStrings *Params)
{
    for (int i = 0; i < Params->Count(); ++i)
        if (IsPasswordParam(Params->Names(i)))
            Params->Put(i, Params->Names(i) + u'=');
}
