#include "adapters/ib/ibstatus.h"

#include "rtl/exceptions.h"

#include <QStringList>

QString TIBStatus::Message() const
{
    QStringList Lines;
    const ISC_STATUS *Next = FVector;
    char Buffer[1024];
    while (fb_interpret(Buffer, sizeof(Buffer), &Next) > 0)
        Lines.append(QString::fromUtf8(Buffer));
    return Lines.join(u'\n');
}

void TIBStatus::Check() const
{
    if (Failed())
        throw EDatabaseError(Message());
}
