// The pictures that the expression panel's mini-HTML names: conditions,
// toggles, sort orders, tables, columns, parameters and menu images.
#pragma once

#include "tools/querybuilder/export.h"

#include <QIcon>
#include <QImage>
#include <memory>

// A copy of the named picture ("dov_table" ...); "blank" is an empty one;
// none for an unknown name.
ORVANE_TOOLS_QUERYBUILDER_EXPORT std::unique_ptr<QImage> QueryImage(const QString &Name);
// The same picture as an icon; an empty icon for an unknown name.
ORVANE_TOOLS_QUERYBUILDER_EXPORT QIcon QueryIcon(const char *Name);
