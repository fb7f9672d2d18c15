// Whether a reference that may outlive its object points to a destroyed
// schema item, asked without touching the memory behind it.
#pragma once

#include "schema/model/export.h"

// True when a schema item was destroyed at that address and no schema item
// lives there now.
ORVANE_SCHEMA_MODEL_EXPORT bool IsDestroyedSchemaItem(const void *Object);
// Another object that editors may open (a collection, a schema, a diagram
// page or shape) now lives at that address: it no longer counts as destroyed.
ORVANE_SCHEMA_MODEL_EXPORT void ForgetDestroyedSchemaItem(const void *Object);
