// A settings object: its published properties of simple kinds are loaded
// from and saved to the profile's main section, one key per property.
#pragma once

#include "ui/settings/export.h"

#include "rtl/objects/persistent.h"

class TDovAppProfile;

class ORVANE_UI_SETTINGS_EXPORT TDovAppSettings : public TPersistent
{
    Q_OBJECT
public:
    explicit TDovAppSettings(QObject *parent = nullptr) : TPersistent(parent) {}

    // A null profile means the one used last (nothing happens without one).
    virtual void LoadFromProfile(TDovAppProfile *Profile);
    virtual void SaveToProfile(TDovAppProfile *Profile);

    TDovAppProfile *Profile() const { return FProfile; }

private:
    TDovAppProfile *UseProfile(TDovAppProfile *Profile);

    TDovAppProfile *FProfile = nullptr;
};
