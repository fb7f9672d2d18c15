// A user profile kept as an INI file in a temporary folder, with the
// owner-only password file beside it.
#pragma once

#include "data/connections/passwordstore.h"

#include "ui/settings/appprofile.h"

#include "rtl/objects/stringlist.h"

#include <QTemporaryDir>

struct TProfileFolder
{
    QTemporaryDir Folder;
    TDovAppProfile Profile;

    TProfileFolder()
    {
        Profile.SetUserFolder(Folder.path());
        Profile.SetMachineFolders({});
        Profile.SetStoreIn(TDovAppProfile::psIniFile);
        Profile.SetRegIniPath("orvane.ini");
    }
    QString PasswordFile() const
    {
        return TDovFilePasswordStore::FileNameBeside(Profile.GetIniFileName());
    }
    // The lines of the section "Databases".
    void WriteDatabases(const QStringList &Lines)
    {
        TStringList lines;
        for (const QString &line : Lines)
            lines.Add(line);
        Profile.WriteSectionValues("Databases", &lines);
    }
    QString Databases()
    {
        TStringList lines;
        Profile.ReadSectionValues("Databases", &lines);
        return lines.Text();
    }
};
