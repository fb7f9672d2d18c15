// The status vector that every call of the Firebird client library fills,
// and the error raised from it.
#pragma once

#include "adapters/ib/export.h"

#include <ibase.h>

#include <QString>

#include <cstddef>

class ORVANE_ADAPTERS_IB_EXPORT TIBStatus
{
public:
    // The vector to pass to a client call.
    ISC_STATUS *Vector() { return FVector; }
    // True when the last call reported an error.
    bool Failed() const { return FVector[0] == 1 && FVector[1] != 0; }
    // The error code of the last call; 0 when it succeeded.
    ISC_STATUS ErrorCode() const { return Failed() ? FVector[1] : 0; }
    // The engine's message for the last call: every line of the vector,
    // joined by line breaks.
    QString Message() const;
    // True when the last call failed because the link to the server or the
    // database is gone (a network error, a lost connection, a shutdown).
    bool ConnectionLost() const;
    // True when the last call failed because the server refused the login.
    bool LoginFailed() const;
    // Raises EDatabaseError with Message() when the last call failed,
    // EDovConnectionLost when the link is gone.
    void Check() const;

private:
    // Whether one of the vector's error codes is in Codes.
    template <std::size_t N> bool HasCode(const ISC_STATUS (&Codes)[N]) const;

    ISC_STATUS_ARRAY FVector = {};
};
