// Where connection passwords are kept instead of the profile: a file beside
// the settings that only its owner may read.
#pragma once

#include "data/connections/export.h"

#include <QString>

#include <functional>
#include <memory>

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

// A store that makes the store it keeps passwords in when a password is
// first read or written: finding the desktop's secret store asks the session
// bus, which a program whose connections keep no password need never do.
class ORVANE_DATA_CONNECTIONS_EXPORT TDovDeferredPasswordStore : public TDovPasswordStore
{
public:
    using TCreate = std::function<std::unique_ptr<TDovPasswordStore>()>;
    explicit TDovDeferredPasswordStore(TCreate Create) : FCreate(std::move(Create)) {}
    ~TDovDeferredPasswordStore() override;

    QString Read(const QString &Key) override;
    void Write(const QString &Key, const QString &Password) override;

private:
    TDovPasswordStore &Store();

    TCreate FCreate;
    std::unique_ptr<TDovPasswordStore> FStore;
};
