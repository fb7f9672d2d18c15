// The export of a result set as comma-separated text: the options a console
// keeps, their check, and the lines of the exported columns.
#pragma once

#include "tools/console/export.h"

#include "rtl/data/fieldtype.h"

#include <QChar>
#include <QString>

#include <functional>

class TDataSet;
class TField;

inline const QString SSameSeparators = QStringLiteral(
    "The decimal separator must differ from the value separator: the values could not be told "
    "apart.");

struct ORVANE_TOOLS_CONSOLE_EXPORT TDataExportOptions
{
    QChar ValueSeparator = u',';
    QChar TextDelimiter = u'"';
    QChar DecimalSeparator;
    QString DateFormat;
    bool HasNames = true;
    // 0 a new editor tab, 1 a file, 2 the clipboard.
    int Destination = 0;
    // Lines end with CR LF, or with LF alone.
    bool CRLF = true;

    // The system's decimal separator and the engine profile's date format.
    static TDataExportOptions Defaults(const QString &EngineName);
};

// Raises SSameSeparators when the decimal separator is the value separator.
ORVANE_TOOLS_CONSOLE_EXPORT void CheckExportOptions(const TDataExportOptions &Options);
// Whether columns of that type are exported (blobs, bytes and the like are not).
ORVANE_TOOLS_CONSOLE_EXPORT bool IsExportedType(DB::TFieldType Type);
// The text of the field's value: NULL is an empty unquoted field; texts are
// quoted with their delimiters doubled; numbers take the decimal separator;
// dates the date format and times a time format.
ORVANE_TOOLS_CONSOLE_EXPORT QString ExportValueText(const TField *Field,
                                                    const TDataExportOptions &Options);
// Writes the exported columns (header line first, empty without names),
// from the first record to the last, each line with its ending.
ORVANE_TOOLS_CONSOLE_EXPORT void
ExportDataSet(TDataSet *DataSet, const TDataExportOptions &Options,
              const std::function<void(const QString &Text)> &Write);
