// Binding values to the "?" markers of an ODBC statement: each value in the
// C type that carries it whole, with the SQL type the driver converts it to.
#pragma once

#include "adapters/bde/export.h"

#include "adapters/common/boundvalues.h"

#include <vector>

class TODBCHandle;

class ORVANE_ADAPTERS_BDE_EXPORT TODBCParams
{
public:
    TODBCParams() = default;
    TODBCParams(const TODBCParams &) = delete;
    TODBCParams &operator=(const TODBCParams &) = delete;

    // Binds Values to the markers of Statement in order; the memory stays
    // with this object, which must outlive the statement's execution.
    // Errors raise EDatabaseError naming SQL.
    void Bind(const TODBCHandle &Statement, const TDovBoundValues &Values, const QString &SQL);

private:
    std::vector<QByteArray> FData;
    std::vector<long> FLengths;
};
