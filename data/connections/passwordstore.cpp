/*
 * Keeps passwords by key in an ini file that each call opens afresh, or behind a store that is
 * made on first use and then receives the calls.
 */
#include "data/connections/passwordstore.h"

#include "ui/settings/inifile.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString PasswordSection = QStringLiteral("Passwords");
}

TDovPasswordStore::~TDovPasswordStore() = default;

QString TDovFilePasswordStore::FileNameBeside(const QString &SettingsFile)
{
    const QFileInfo info(SettingsFile);
    // Only the last suffix is replaced: "app.user.ini" gives "app.user.passwords" in the same
    // directory.
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".passwords"));
}

QString TDovFilePasswordStore::Read(const QString &Key)
{
    return TMemIniFile(FFileName).ReadString(PasswordSection, Key, QString());
}

void TDovFilePasswordStore::Write(const QString &Key, const QString &Password)
{
    // The change is made in memory and reaches the disk with UpdateFile, so that call must come
    // last.
    TMemIniFile store(FFileName);
    if (Password.isEmpty())
        store.DeleteKey(PasswordSection, Key);
    else
        store.WriteString(PasswordSection, Key, Password);
    store.UpdateFile();
}

TDovDeferredPasswordStore::~TDovDeferredPasswordStore() = default;

TDovPasswordStore &TDovDeferredPasswordStore::Store()
{
    // The factory runs at the first access; later ones reuse its store.
    if (!FStore)
        FStore = FCreate();
    return *FStore;
}

QString TDovDeferredPasswordStore::Read(const QString &Key)
{
    return Store().Read(Key);
}

void TDovDeferredPasswordStore::Write(const QString &Key, const QString &Password)
{
    Store().Write(Key, Password);
}
