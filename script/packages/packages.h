// The standard packages of the script engine. Placing a package component
// (on the scripting data module) makes sure its bindings are registered;
// constructing one registers them once.
#pragma once

#include "script/packages/export.h"

#include "rtl/objects/component.h"

// Lists, string lists, collections, streams and iterators.
class ORVANE_SCRIPT_PACKAGES_EXPORT TDovPkgClasses : public TComponent
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TDovPkgClasses(TComponent *AOwner = nullptr);
    static void Register();
};

// The system functions and constants.
class ORVANE_SCRIPT_PACKAGES_EXPORT TDovPkgSysUtils : public TComponent
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TDovPkgSysUtils(TComponent *AOwner = nullptr);
    static void Register();
};
