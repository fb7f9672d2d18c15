#include "adapters/ib/ibparamblock.h"

#include "rtl/text/exceptions.h"

#include <QtEndian>

inline const QString SIBParameterTooLong =
    QStringLiteral("A connection parameter is longer than 255 bytes");

void TIBParamBlock::AddString(char Tag, const QByteArray &Value)
{
    if (Value.size() > 255)
        throw EDatabaseError(SIBParameterTooLong);
    FData.append(Tag);
    FData.append(char(Value.size()));
    FData.append(Value);
}

void TIBParamBlock::AddInteger(char Tag, qint32 Value)
{
    char bytes[4];
    qToLittleEndian(Value, bytes);
    FData.append(Tag);
    FData.append(char(sizeof(bytes)));
    FData.append(bytes, sizeof(bytes));
}
