// The values of a statement's input parameters as the client library takes
// them: each value in the type that carries it whole (the engine converts it
// to the parameter's type), blobs written first and passed by their id.
#pragma once

#include "adapters/ib/export.h"

#include "adapters/common/boundvalues.h"

#include <ibase.h>

#include <QByteArray>

#include <vector>

class TIBCharSet;
class TIBRowBuffer;

inline const QString SIBValueTooLong =
    QStringLiteral("The value of parameter %1 is too long (%2 bytes)");

class ORVANE_ADAPTERS_IB_EXPORT TIBParams
{
public:
    TIBParams() = default;
    TIBParams(const TIBParams &) = delete;
    TIBParams &operator=(const TIBParams &) = delete;

    // Points every parameter that Input describes at Values, in order; blob
    // parameters get a new blob of the value, written within Transaction.
    // Text for text parameters and text blobs goes in CharSet, the
    // connection's.
    // Raises SDovParamCount when the counts differ. The memory stays with
    // this object until the next Fill.
    void Fill(TIBRowBuffer &Input, const TDovBoundValues &Values, isc_db_handle *Database,
              isc_tr_handle *Transaction, const TIBCharSet &CharSet);

private:
    std::vector<QByteArray> FData;
    std::vector<ISC_SHORT> FNullFlags;
};
