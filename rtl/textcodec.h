// Text encodings of stored files: UTF-8 where valid, else Windows-1252.
#pragma once

#include <QString>

bool IsAsciiText(const QString &Text);
// Decodes bytes as UTF-8 when they are valid UTF-8, else as Windows-1252.
QString DecodeStoredText(const char *Data, qsizetype Count);
QString DecodeWindows1252(const char *Data, qsizetype Count);
