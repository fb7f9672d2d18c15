/*
 * Turns the status vector of a client call into a message, a cause and an exception. Check raises
 * the exception, and picks its type by having ConnectionLost search the vector through HasCode.
 */
#include "adapters/ib/ibstatus.h"

#include "adapters/common/connectionlost.h"

#include "rtl/text/exceptions.h"

#include <QStringList>

#include <algorithm>

QString TIBStatus::Message() const
{
    QStringList lines;
    const ISC_STATUS *next = FVector;
    char buffer[1024];
    // fb_interpret moves next past the part it has put into words and returns 0 at the end. The
    // vector itself stays unchanged, so Message can be called again.
    while (fb_interpret(buffer, sizeof(buffer), &next) > 0)
        lines.append(QString::fromUtf8(buffer));
    return lines.join(u'\n');
}

template <std::size_t N> bool TIBStatus::HasCode(const ISC_STATUS (&Codes)[N]) const
{
    // The vector holds clusters of an argument type and its value (a
    // counted string takes two values); error codes are those of type
    // isc_arg_gds.
    for (int i = 0; i < ISC_STATUS_LENGTH - 1 && FVector[i] != isc_arg_end;
         i += FVector[i] == isc_arg_cstring ? 3 : 2) {
        // All error clusters are searched, not just the first: in gds, A, string, pointer, gds, B
        // the steps visit 0, 2 and 4 and compare both A and B.
        if (FVector[i] == isc_arg_gds &&
            std::find(std::begin(Codes), std::end(Codes), FVector[i + 1]) != std::end(Codes))
            return true;
    }
    return false;
}

bool TIBStatus::ConnectionLost() const
{
    static constexpr ISC_STATUS lostLink[] = {
        isc_network_error, isc_net_read_err, isc_net_write_err, isc_lost_db_connection,
        isc_conn_lost,     isc_shutdown,     isc_att_shutdown};
    return HasCode(lostLink);
}

bool TIBStatus::LoginFailed() const
{
    static constexpr ISC_STATUS refused[] = {isc_login};
    return HasCode(refused);
}

void TIBStatus::Check() const
{
    if (!Failed())
        return;
    if (ConnectionLost())
        throw EDovConnectionLost(Message());
    throw EDatabaseError(Message());
}
