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

// The documentation's name of a table's page (without extension) and of the
// anchor of its heading: "tbl_" and the table's safe name. The standard
// template names its table pages so, and the diagram maps link to them.
ORVANE_RTL_EXPORT QString ReportTableName(const QString &TableName);
