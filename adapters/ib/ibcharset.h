// The character set in which a connection exchanges text with the engine
// (its lc_ctype): UTF8 or UNICODE_FSS, or a single-byte set such as
// ISO8859_1 or WIN1252. The engine converts the text of every column into
// it, except text in NONE, whose bytes come as stored and are read in this
// set as well, and OCTETS, which stays bytes.
#pragma once

#include "adapters/ib/export.h"

#include <QByteArray>
#include <QHash>
#include <QString>

inline const QString SIBCharSetNotSupported =
    QStringLiteral("Connection character set %1 is not supported: text is exchanged in UTF-8 "
                   "or in a single-byte character set");
inline const QString SIBCharacterNotInCharSet =
    QStringLiteral("The text holds the character \"%1\", which character set %2 does not have");

class ORVANE_ADAPTERS_IB_EXPORT TIBCharSet
{
public:
    // UTF8.
    TIBCharSet();
    // The set of a Firebird name (any case); raises EDatabaseError
    // (SIBCharSetNotSupported) for a set that is neither UTF8, UNICODE_FSS
    // nor a single-byte set of ASCII, ISO8859_n, WINnnnn, DOSnnn or KOI8R/U.
    explicit TIBCharSet(const QString &Name);

    const QString &Name() const { return FName; }
    QString Decode(const char *Data, qsizetype Length) const;
    QString Decode(const QByteArray &Bytes) const
    {
        return Decode(Bytes.constData(), Bytes.size());
    }
    // Raises EDatabaseError (SIBCharacterNotInCharSet) when Text holds a
    // character that the set does not have, rather than changing it.
    QByteArray Encode(const QString &Text) const;

private:
    QString FName;
    // The character of each byte of a single-byte set, U+FFFD where the set
    // has none; empty for UTF-8.
    QString FCharacters;
    QHash<char16_t, char> FBytes;
};
