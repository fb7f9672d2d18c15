// Text encodings of stored files: UTF-8 where valid, else Windows-1252.
#pragma once

#include "rtl/export.h"

#include <QString>

ORVANE_RTL_EXPORT bool IsAsciiText(const QString &Text);
// Decodes bytes as UTF-8 when they are valid UTF-8, else as Windows-1252.
ORVANE_RTL_EXPORT QString DecodeStoredText(const char *Data, qsizetype Count);
ORVANE_RTL_EXPORT QString DecodeWindows1252(const char *Data, qsizetype Count);
