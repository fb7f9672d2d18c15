/*
 * Streams a delimited file through a lexer and hands out its records one at a time by way of
 * ReadCsvRecord. What looks odd is gathered in two places: the lexer keeps its own findings, while
 * text after a closing quote is reported by each record and summed up in Read. Warnings and Report
 * tell only what has been read up to the call, so a caller that wants the whole file judged reads
 * to the end first.
 */
#include "tools/import/csvfile.h"

#include "rtl/streams/fileio.h"
#include "tools/import/csvlexer.h"

#include <QStringConverter>

#include <limits>

namespace {

constexpr int CsvBlockSize = 1024;
// The file is streamed, so its size has no limit.
constexpr qint64 CsvMaxFileSize = std::numeric_limits<qint64>::max();

} // namespace

TCsvFile::TCsvFile(const QString &FileName, const TCsvReadOptions &Options) : FFile(FileName)
{
    OpenFileForReading(FFile, CsvMaxFileSize);
    // Peeking leaves the bytes in the file, so the lexer still starts at the first one.
    const auto Encoding = QStringConverter::encodingForData(FFile.peek(4));
    if (Encoding && *Encoding != QStringConverter::Utf8)
        FEncoding = QString::fromLatin1(QStringConverter::nameForEncoding(*Encoding));
    FLexer = std::make_unique<TDovCSVLexer>(&FFile, CsvBlockSize);
    Options.Apply(*FLexer);
    FLexer->Reset();
}

TCsvFile::~TCsvFile() = default;

bool TCsvFile::Read(TCsvRecord &Record, int ColumnCount, int *OverflowColumn)
{
    const bool Any = ReadCsvRecord(*FLexer, Record, ColumnCount, OverflowColumn);
    // The sum is still zero only until the first such record, so this test must come before the
    // addition.
    if (Record.ValuesAfterQuote > 0 && FValuesAfterQuote == 0)
        FFirstValueAfterQuoteLine = Record.FirstValueAfterQuoteLine;
    FValuesAfterQuote += Record.ValuesAfterQuote;
    return Any;
}

QStringList TCsvFile::Warnings() const
{
    const TDovLexerFindings &Found = FLexer->Findings();
    QStringList Result;
    if (!FEncoding.isEmpty())
        Result.append(SCsvForeignEncoding.arg(FEncoding));
    if (FValuesAfterQuote > 0)
        Result.append(SCsvTextAfterQuote.arg(FValuesAfterQuote).arg(FFirstValueAfterQuoteLine));
    if (Found.QuotesAfterBlanks > 0)
        Result.append(
            SCsvQuoteAfterBlanks.arg(Found.QuotesAfterBlanks).arg(Found.FirstQuoteAfterBlanksLine));
    if (Found.MultiLineValues > 0)
        Result.append(SCsvMultiLineValues.arg(Found.MultiLineValues)
                          .arg(Found.FirstMultiLineStart)
                          .arg(Found.FirstMultiLineEnd));
    if (Found.UnclosedQuoteLine > 0)
        Result.append(SCsvUnclosedQuote.arg(Found.UnclosedQuoteLine)
                          .arg(FLexer->TextLine() - Found.UnclosedQuoteLine));
    if (Found.NulPosition >= 0)
        Result.append(SCsvNulByte.arg(Found.NulLine).arg(Found.NulPosition + 1).arg(FFile.size()));
    if (Found.InvalidTexts > 0)
        Result.append(SCsvInvalidText.arg(Found.InvalidTexts).arg(Found.FirstInvalidLine));
    return Result;
}

QStringList TCsvFile::Report(int Rows) const
{
    QStringList Result = Warnings();
    // GenerateCsvScript takes the size less one as the number of warnings, so the count line must
    // stay a single entry.
    if (!Result.isEmpty())
        Result.prepend(SCsvReadCount.arg(FLexer->TextLine()).arg(Rows));
    return Result;
}
