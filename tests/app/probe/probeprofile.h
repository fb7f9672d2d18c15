// The profile of a probe program: the program's profile file in a folder of
// the probe's own, no machine-wide folders.
#pragma once

#include "ui/settings/appprofile.h"

inline void UseProbeFolder(TDovAppProfile &Profile, const QString &Folder)
{
    Profile.SetRegIniPath(QStringLiteral("Orvane3"));
    Profile.SetUserFolder(Folder);
    Profile.SetMachineFolders({});
}
