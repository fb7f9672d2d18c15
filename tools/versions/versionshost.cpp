#include "tools/versions/versionshost.h"

namespace {

TVersionsHost *theHost = nullptr;

} // namespace

TVersionsHost::~TVersionsHost() = default;

TVersionsHost *VersionsHost()
{
    return theHost;
}

void SetVersionsHost(TVersionsHost *Host)
{
    theHost = Host;
}
