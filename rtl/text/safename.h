// Names made from object names that become one file of a folder and the
// anchor of a link: the documentation pages and the links to them (page
// texts, diagram maps) make their names alike with this.
#pragma once

#include "rtl/export.h"

#include <QString>

// Name with blanks, control characters, folder separators, the characters
// file systems or links refuse ( : * ? " < > | # % ) and ".." replaced by
// "_": it never leaves the folder it is put in.
ORVANE_RTL_EXPORT QString SafeReportName(const QString &Name);
