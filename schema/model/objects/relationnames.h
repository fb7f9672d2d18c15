// The names a detail field may have to refer to a table: made from the
// table's name (also without a plural "S") and one field of its primary key,
// such as CUSTOMER_ID or CUSTOMERID for the key ID of CUSTOMERS.
#pragma once

#include "schema/model/export.h"

#include <QString>
#include <QStringList>

// The upper-case names a detail field may have to refer to a table named
// TableName with the primary key PrimaryKey (one field), sorted, without
// duplicates; empty for a compound or missing key.
ORVANE_SCHEMA_MODEL_EXPORT QStringList RelationCandidates(const QString &TableName,
                                                          const QString &PrimaryKey);
