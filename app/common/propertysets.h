// The property definition sets of the schema objects: what the object
// inspector views show of each kind, with the categories, defaults and edit
// styles of the rows. The sets are components named as the document module
// knows them ("DovTableProps"); fourteen of them are listed for the users,
// the others serve as templates and for objects outside the schema lists.
#pragma once

#include "app/common/export.h"

#include <QList>
#include <QString>

struct QMetaObject;
class TComponent;

// One listed set: its caption, component and the class it describes.
struct TPropertySetRow
{
    QString DisplayName;
    QString Component;
    const QMetaObject *Class;
};

// The listed sets, in the order they are offered.
ORVANE_APP_COMMON_EXPORT const QList<TPropertySetRow> &ListedPropertySets();

// Makes every set as a component of Owner, named after its component and
// with its object class and definition lines, as loaded (not made at run
// time). The naming templates are made apart (app/namingtemplates.h).
ORVANE_APP_COMMON_EXPORT void CreatePropertySets(TComponent *Owner);

// The set that custom-object classes copy.
inline const QString SCustomObjectSet = QStringLiteral("DovCustomObject");
