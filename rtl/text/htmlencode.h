// Text made safe to stand inside HTML markup, as element text or as a quoted
// attribute value.
#pragma once

#include "rtl/export.h"

#include <QString>

// Text with "&", "<", ">" and the double quote written as the named
// references "&amp;", "&lt;", "&gt;" and "&quot;"; every other character
// stays as it is.
ORVANE_RTL_EXPORT QString HtmlEncode(const QString &Text);
