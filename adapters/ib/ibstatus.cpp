#include "adapters/ib/ibstatus.h"

#include "rtl/exceptions.h"

#include <QStringList>

QString TIBStatus::Message() const
{
    QStringList lines;
    const ISC_STATUS *next = FVector;
    char buffer[1024];
    while (fb_interpret(buffer, sizeof(buffer), &next) > 0)
        lines.append(QString::fromUtf8(buffer));
    return lines.join(u'\n');
}

void TIBStatus::Check() const
{
    if (Failed())
        throw EDatabaseError(Message());
}
