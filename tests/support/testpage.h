// A component class that diagram files hold but the reading side does not
// know: the tests write it and check that reading passes it over.
#pragma once

#include "rtl/objects/component.h"

class TTestPage : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER Caption)
public:
    Q_INVOKABLE explicit TTestPage(TComponent *AOwner = nullptr) : TComponent(AOwner) {}
    QString Caption;
};
