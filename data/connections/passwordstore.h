// Where connection passwords are kept instead of the profile: a file beside
// the settings that only its owner may read.
#pragma once

#include "data/connections/export.h"

#include <QString>

class ORVANE_DATA_CONNECTIONS_EXPORT TDovPasswordStore
{
public:
    virtual ~TDovPasswordStore();
    // The password kept under Key, or an empty text.
    virtual QString Read(const QString &Key) = 0;
    // Keeps Password under Key; an empty password removes the key.
    virtual void Write(const QString &Key, const QString &Password) = 0;
};

class ORVANE_DATA_CONNECTIONS_EXPORT TDovFilePasswordStore : public TDovPasswordStore
{
public:
    explicit TDovFilePasswordStore(const QString &FileName) : FFileName(FileName) {}
    // The store beside a settings file: its name with ".passwords".
    static QString FileNameBeside(const QString &SettingsFile);

    QString Read(const QString &Key) override;
    void Write(const QString &Key, const QString &Password) override;

private:
    QString FFileName;
};
