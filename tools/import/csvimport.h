// Turning a delimited text file into an SQL script: reading its records into
// columns, converting values by column type, and writing an optional CREATE
// TABLE with one INSERT per data record and COMMIT statements at an interval
// (each run of rows begun by the engine's statement that begins a
// transaction, where it has one).
#pragma once

#include "tools/import/export.h"

#include "sql/sqlstring.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QIODevice;
class TDBEngineProfile;
class TDovCSVLexer;
class TDovLog;

inline const QString SCsvSelectFile = QStringLiteral("Please select a file");
inline const QString SCsvTableNameEmpty = QStringLiteral("Table name cannot be empty.");
inline const QString SCsvNoFields = QStringLiteral("No fields are specified for import.");
inline const QString SCsvFieldNameEmpty = QStringLiteral("Field name cannot be empty.");
inline const QString SCsvFieldNeedsValue =
    QStringLiteral("Warning! Field \"%1\" must have a value.");
inline const QString SCsvProceedWithWarnings =
    QStringLiteral("There are warnings. Proceed anyway ?");
inline const QString SCsvStoppedWithWarnings =
    QStringLiteral("Generate stopped with warnings. See log for details.");
inline const QString SCsvIllegalName = QStringLiteral("Name %1 contains illegal characters.");
inline const QString SCsvImportError = QStringLiteral("Data import error at row: %1, col: %2");
inline const QString SCsvInvalidValue =
    QStringLiteral("Row %1, column %2 of the file holds bytes that are not UTF-8; nothing was "
                   "imported. Save the file as UTF-8 text and import it again.");
inline const QString SCsvImportStarted = QStringLiteral("Import data from file %1 started");
inline const QString SCsvFinishedWithErrors = QStringLiteral("Import finished with %1 error(s)");
inline const QString SCsvFinishedWithWarnings =
    QStringLiteral("Import finished with %1 warning(s)");
inline const QString SCsvFinishedSuccessfully = QStringLiteral("Import finished successfully");
inline const QString SCsvRowsImported = QStringLiteral("%1 row(s) imported");

// Value types of a column.
enum TCsvColumnType : int {
    ctGeneral = 0,
    ctText = 1,
    ctNumeric = 2,
    ctDateDMY = 3,
    ctDateYMD = 4,
    ctDateMDY = 5
};
ORVANE_TOOLS_IMPORT_EXPORT QString CsvColumnTypeName(int Type);
// The data type a column of that type gets in a new table.
ORVANE_TOOLS_IMPORT_EXPORT QString CsvColumnFieldType(int Type);

struct ORVANE_TOOLS_IMPORT_EXPORT TCsvReadOptions
{
    QString Separators = QStringLiteral(",");
    char QuoteChar = '"'; // 0 for none
    bool HasNames = true; // the first record holds the column names
    void Apply(TDovCSVLexer &Lexer) const;
};

// One record: a value per column; Present is false where the record has no
// value (an empty field or a short record).
struct ORVANE_TOOLS_IMPORT_EXPORT TCsvRecord
{
    QStringList Values;
    QList<bool> Present;
    int Count = 0; // columns seen: the last value's column + 1
    // Values that followed a closing quote with no separator between, each
    // kept with the quoted value before it, and the text line of the first.
    int ValuesAfterQuote = 0;
    int FirstValueAfterQuoteLine = 0;
    // The first column whose value holds bytes that are not UTF-8; -1 for none.
    int InvalidColumn = -1;
};

// Reads the next record; values are placed by the separators before them.
// Returns false at the end of the data when nothing was read. With a
// ColumnCount above 0, a value beyond it stops reading and sets OverflowColumn.
ORVANE_TOOLS_IMPORT_EXPORT bool ReadCsvRecord(TDovCSVLexer &Lexer, TCsvRecord &Record,
                                              int ColumnCount = 0, int *OverflowColumn = nullptr);

// The first records of a file for the preview: the names row first (read
// from the file, or "Field%d" when the file has none), then up to MaxRows
// data records. Columns is the first record's column count; Report, what the
// reading met that a well-formed file does not hold (empty when nothing).
struct ORVANE_TOOLS_IMPORT_EXPORT TCsvPreview
{
    QList<QStringList> Rows;
    int Columns = 0;
    QStringList Report;
};
ORVANE_TOOLS_IMPORT_EXPORT TCsvPreview ReadCsvPreview(const QString &FileName,
                                                      const TCsvReadOptions &Options,
                                                      int MaxRows = 20);

// Conversion of source values by column type into SQL literals.
struct ORVANE_TOOLS_IMPORT_EXPORT TCsvValueFormat
{
    QChar SourceDecimalSeparator = u'.';
    QChar SourceDateSeparator = u'/';
    QChar DecimalSeparator = u'.';
    QChar DateSeparator = u'-';
    QString DateFormat = QStringLiteral("yyyy-mm-dd");
    QString DateConvert = QStringLiteral("'%s'");
    // The engine's expression of one character by its code ("chr(%d)"): a
    // carriage return in a text is written with it, joined by "||", since
    // the editors a script passes through keep no carriage return of their
    // own; empty: the character stays in the literal.
    QString CharCode;
    // How the engine reads a backslash in a string (the engine profile's).
    TSQLStringForm StringForm = TSQLStringForm::Plain;
    // The SQL text of Value, or false when it does not read as the type
    // (a missing value gives NULL).
    bool Convert(const QString &Value, int Type, QString &Result) const;
    // Whether Value reads as the type, without producing text.
    bool Test(const QString &Value, int Type) const;
};

// One row of the field mapping.
struct ORVANE_TOOLS_IMPORT_EXPORT TCsvFieldMap
{
    QString Name;
    QString SqlFieldType;
    QString Size;
    bool Required = false;
    QString Source; // a template: "[column]" stands for that column's value
    QString DefaultExpression;
};

struct ORVANE_TOOLS_IMPORT_EXPORT TCsvColumn
{
    QString Name;
    int Type = ctGeneral;
};

struct ORVANE_TOOLS_IMPORT_EXPORT TCsvScriptOptions
{
    QString FileName;
    TCsvReadOptions Read;
    TCsvValueFormat Format;
    QList<TCsvColumn> Columns;
    QList<TCsvFieldMap> Fields;
    bool NewTable = true;
    QString TableName;
    int CommitAfter = 0; // 0: one COMMIT at the end
};

// A name checked for length and for the characters no name may hold, then
// quoted by the profile.
ORVANE_TOOLS_IMPORT_EXPORT QString CsvCheckedName(const TDBEngineProfile &Profile,
                                                  const QString &Name);

// Checks the mapping (raising the first fault) and returns its warnings
// ("Warning! Field ..."), which the caller confirms before generating.
ORVANE_TOOLS_IMPORT_EXPORT QStringList CheckCsvMapping(const TCsvScriptOptions &Options);

struct ORVANE_TOOLS_IMPORT_EXPORT TCsvScriptResult
{
    int Rows = 0;
    int Errors = 0;
    int Warnings = 0; // of the reading, logged before the run ends
};

// Writes the script to Out as it reads the file; conversion failures give
// NULL and an information line in Log, as do the reading's warnings at its
// end. OnRow is told the data rows written.
ORVANE_TOOLS_IMPORT_EXPORT TCsvScriptResult GenerateCsvScript(
    const TCsvScriptOptions &Options, const TDBEngineProfile &Profile, QIODevice *Out, TDovLog *Log,
    const std::function<void(int Rows)> &OnRow = std::function<void(int)>());
