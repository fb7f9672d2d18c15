#include "adapters/ib/ibcharset.h"

#include "rtl/text/exceptions.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace {

constexpr int ByteValues = 256;

// The name of a single-byte Firebird character set in the converters of the
// platform; empty when it is none of them.
QString SingleByteCodec(const QString &Name)
{
    static const QList<std::pair<QRegularExpression, QString>> codecs = {
        {QRegularExpression(QStringLiteral("^ASCII$")), QStringLiteral("US-ASCII")},
        {QRegularExpression(QStringLiteral("^ISO8859_(\\d+)$")), QStringLiteral("ISO-8859-\\1")},
        {QRegularExpression(QStringLiteral("^WIN(\\d{4})$")), QStringLiteral("windows-\\1")},
        {QRegularExpression(QStringLiteral("^DOS(\\d{3})$")), QStringLiteral("IBM\\1")},
        {QRegularExpression(QStringLiteral("^KOI8([RU])$")), QStringLiteral("KOI8-\\1")},
    };
    for (const auto &[pattern, codec] : codecs) {
        const QRegularExpressionMatch match = pattern.match(Name);
        if (match.hasMatch())
            return QString(codec).replace(QStringLiteral("\\1"), match.captured(1));
    }
    return {};
}

} // namespace

TIBCharSet::TIBCharSet() : FName(QStringLiteral("UTF8")) {}

TIBCharSet::TIBCharSet(const QString &Name) : FName(Name.toUpper())
{
    if (FName == QStringLiteral("UTF8") || FName == QStringLiteral("UNICODE_FSS"))
        return;
    const QString codec = SingleByteCodec(FName);
    QStringDecoder decoder(codec.toLatin1().constData());
    QByteArray bytes(ByteValues, '\0');
    for (int value = 0; value < ByteValues; ++value)
        bytes[value] = char(value);
    if (!codec.isEmpty() && decoder.isValid())
        FCharacters = decoder.decode(bytes);
    if (FCharacters.size() != ByteValues)
        throw EDatabaseError(SIBCharSetNotSupported.arg(Name));
    for (int value = 0; value < ByteValues; ++value)
        if (FCharacters[value] != QChar::ReplacementCharacter)
            FBytes.insert(FCharacters[value].unicode(), char(value));
}

QString TIBCharSet::Decode(const char *Data, qsizetype Length) const
{
    if (FCharacters.isEmpty())
        return QString::fromUtf8(Data, Length);
    QString text(Length, Qt::Uninitialized);
    for (qsizetype i = 0; i < Length; ++i)
        text[i] = FCharacters[uchar(Data[i])];
    return text;
}

QByteArray TIBCharSet::Encode(const QString &Text) const
{
    if (FCharacters.isEmpty())
        return Text.toUtf8();
    QByteArray bytes(Text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const auto found = FBytes.constFind(Text[i].unicode());
        if (found == FBytes.constEnd()) {
            const qsizetype length = Text[i].isHighSurrogate() ? 2 : 1;
            throw EDatabaseError(SIBCharacterNotInCharSet.arg(Text.mid(i, length), FName));
        }
        bytes[i] = *found;
    }
    return bytes;
}
