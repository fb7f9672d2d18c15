// How a column or a property row follows its property definition: the edit
// type and value list a definition gives, and the test of an Enabled
// condition against the value of the property it names.
#pragma once

#include "ui/grids/export.h"

#include <QString>

class TDovGridItem;
class TDovPropInfo;

// Dialog definitions give etDialog; list definitions etCheck (list-only
// Boolean), etValueListOnly (list-only) or etValueList with the item's value
// list filled; any other etValue.
ORVANE_UI_GRIDS_EXPORT void ApplyDefinitionEditType(TDovGridItem &Item, const TDovPropInfo &Def);
// Whether Condition ("NAME=V1,V2,", as a definition keeps it) holds when the
// property it names has ControllingValue: the value trimmed, upper-cased and
// not empty, and one of the listed items. An item "T[]" holds for every array
// of T ("T[]", "T[3]", "T[][]").
ORVANE_UI_GRIDS_EXPORT bool EnabledByValue(const QString &Condition,
                                           const QString &ControllingValue);
// The name of the property a condition refers to.
ORVANE_UI_GRIDS_EXPORT QString ConditionProperty(const QString &Condition);
