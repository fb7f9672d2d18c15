// What filter conditions use of the expression panel that shows their
// sentences. The panel is a window of the SQL tools; conditions reach it
// only through this interface, which that window implements.
#pragma once

#include "data/query/export.h"

#include <QStringList>

class ORVANE_DATA_QUERY_EXPORT TDovExprPanel
{
public:
    virtual ~TDovExprPanel();
    // Shows a menu under the active link with one item per caption carrying
    // the value of the same index (a single "None" item without captions);
    // choosing an item assigns its value to the clicked link's property.
    virtual void PopupValueMenu(const QStringList &Captions, const QStringList &Values) = 0;
};
