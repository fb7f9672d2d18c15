// Helpers shared by the Assign and AssignTo operations of fields and indexes:
// items of the platform library that carry a published Name.
#pragma once

#include "schema/model/export.h"

#include "rtl/objects/collection.h"

struct TPropInfo;

// True for a collection item of the platform library with a published Name
// property; schema objects are not such items.
ORVANE_SCHEMA_MODEL_EXPORT bool IsNamedItem(const TPersistent *Object);

// A published property of the object; raises the platform's property error
// ("Property %s does not exist") when it has none of that name.
ORVANE_SCHEMA_MODEL_EXPORT const TPropInfo &RequiredProp(const QObject *Object,
                                                         const QString &Name);
