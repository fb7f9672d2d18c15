// A delimited text file read record by record, which counts what it read and
// tells what a well-formed file does not hold: text after a closing quote, a
// quote after blanks at the start of a value, a quoted value over several
// lines or without its closing quote, a NUL byte that ends the data early and
// text that is not UTF-8.
#pragma once

#include "tools/import/csvimport.h"
#include "tools/import/export.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <memory>

inline const QString SCsvReadCount = QStringLiteral("%1 line(s) of the file read as %2 row(s).");
inline const QString SCsvTextAfterQuote =
    QStringLiteral("Text follows the closing quote of %1 value(s), the first on line %2; "
                   "it was kept with the quoted text.");
inline const QString SCsvQuoteAfterBlanks =
    QStringLiteral("%1 value(s) begin with blanks and then a quote, the first on line %2; they "
                   "were read as text, with their blanks and quotes.");
inline const QString SCsvMultiLineValues = QStringLiteral(
    "%1 quoted value(s) run past the end of their line, the first from line %2 to line %3.");
inline const QString SCsvUnclosedQuote =
    QStringLiteral("The quoted value that starts on line %1 has no closing quote: it runs to "
                   "the end of the file, taking in %2 more line(s).");
inline const QString SCsvNulByte = QStringLiteral(
    "The data stops at a NUL byte on line %1 (byte %2 of %3); the rest of the file was not read.");
inline const QString SCsvForeignEncoding =
    QStringLiteral("The file is %1 text, but it is read as UTF-8.");
inline const QString SCsvInvalidText = QStringLiteral(
    "%1 value(s) hold bytes that are not UTF-8, the first on line %2; they are shown with "
    "replacement characters and are not imported.");

class ORVANE_TOOLS_IMPORT_EXPORT TCsvFile
{
public:
    // Opens a regular file of any size (never a device or a pipe, which could
    // block or never end); raises EFOpenError.
    TCsvFile(const QString &FileName, const TCsvReadOptions &Options);
    ~TCsvFile();
    TCsvFile(const TCsvFile &) = delete;
    TCsvFile &operator=(const TCsvFile &) = delete;

    // The next record, as ReadCsvRecord reads it.
    bool Read(TCsvRecord &Record, int ColumnCount = 0, int *OverflowColumn = nullptr);
    // What the reading so far met that a well-formed file does not hold.
    QStringList Warnings() const;
    // Empty for well-formed text; else the count of lines read as Rows rows,
    // then the warnings.
    QStringList Report(int Rows) const;

private:
    QFile FFile;
    std::unique_ptr<TDovCSVLexer> FLexer;
    QString FEncoding; // the file's encoding by its byte order mark, when not UTF-8
    int FValuesAfterQuote = 0;
    int FFirstValueAfterQuoteLine = 0;
};
