/*
 * Decides whether a value about to be built still fits the run, checking its own size limit first
 * and then the shared room.
 */
#include "script/engine/scriptmemory.h"

#include "rtl/data/variant.h"
#include "script/engine/script.h"
#include "script/engine/scripterrors.h"

void TDovScriptMemory::Start(qint64 Limit)
{
    FLimit = Limit;
    // Measured at the first reservation.
    FRoom = 0;
    FReserved = 0;
    FInCall = 0;
}

void TDovScriptMemory::ReserveText(qint64 Length, qint64 Added)
{
    if (Length > TDovScript::MaxStringLength)
        RaiseScriptError(SStringTooLong);
    Reserve(2 * Added);
}

void TDovScriptMemory::ReserveElements(qint64 Count)
{
    if (Count > TDovScript::MaxArrayElements)
        throw EVariantArrayCreateError(QStringLiteral("Error creating variant or safe array"));
    Reserve(Count * qint64(sizeof(TVariant)));
}

void TDovScriptMemory::Reserve(qint64 Bytes)
{
    if (FLimit <= 0 || Bytes <= 0)
        return;
    // With a limit of 1000 and 600 held, the room is 400: 300 fits, and 200 more causes a new
    // measurement before it can be refused.
    if (Bytes > FRoom - FReserved) {
        FRoom = FLimit - FMeasure();
        FReserved = FInCall;
        if (Bytes > FRoom - FReserved)
            RaiseScriptError(SOutOfMemory);
    }
    FReserved += Bytes;
    if (FNative)
        FInCall += Bytes;
}
