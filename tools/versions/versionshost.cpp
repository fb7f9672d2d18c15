/*
 * Holds the one host pointer the version windows share, null until set and never deleted here, and
 * supplies the optional methods' defaults.
 */
#include "tools/versions/versionshost.h"

namespace {

TVersionsHost *theHost = nullptr;

} // namespace

TVersionsHost::~TVersionsHost() = default;

TFormHelperTabset *TVersionsHost::Panes()
{
    return nullptr;
}

TDovProperties *TVersionsHost::PropertySet(QObject *)
{
    return nullptr;
}

bool TVersionsHost::TabKeyInGrid()
{
    return true;
}

TVersionsHost *VersionsHost()
{
    return theHost;
}

void SetVersionsHost(TVersionsHost *Host)
{
    theHost = Host;
}
