// The adapter libraries as the program loads them, for tests that reach
// databases through connection entries.
#pragma once

#include "adapters/common/dovadapter.h"

#include "data/connections/adapterregistry.h"
#include "data/connections/databases.h"

#include "rtl/objects/stringlist.h"
#include "tests/support/testpaths.h"

// The open connections of an adapter.
inline int OpenConnections(const QString &AdapterName)
{
    auto *adapter = dynamic_cast<TDovAdapter *>(FindDBAdapter(AdapterName, true).get());
    return adapter ? adapter->ConnectionCount() : -1;
}

// The adapter libraries mapped as the program maps them, and no entries.
inline void UseAdapterLibraries()
{
    DatabaseDescriptions().Clear();
    DBAdapterMap()->SetText(QStringLiteral("IB\\FB=%1\r\nBDE\\ODBC=%2")
                                .arg(TestPaths::Built("DovIB"), TestPaths::Built("DovBDE")));
}
