// The CSV import over the input as a file: the preview, then the script of a
// new table whose columns are the preview's, with the reading options, the
// commit interval and the profile that the first byte picks.
#include "fuzzsupport.h"

#include "tools/import/csvimport.h"
#include "ui/log/log.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    if (Size == 0)
        return 0;
    const uint8_t pick = Data[0];
    TCsvScriptOptions options;
    options.FileName =
        FuzzFile(QByteArray(reinterpret_cast<const char *>(Data) + 1, qsizetype(Size) - 1),
                 QStringLiteral("csv"));
    options.Read.Separators = pick & 1 ? QStringLiteral(";\t ") : QStringLiteral(",");
    options.Read.QuoteChar = pick & 2 ? '\'' : '"';
    options.Read.HasNames = (pick & 4) == 0;
    options.CommitAfter = (pick >> 3) & 3;
    options.TableName = QStringLiteral("T");
    Guarded([&] {
        const TCsvPreview preview = ReadCsvPreview(options.FileName, options.Read);
        // The file's column names stand in the templates; the fields get
        // names of their own, which every profile takes.
        for (int column = 0; column < preview.Columns; ++column) {
            const QString name = preview.Rows.at(0).value(column);
            options.Columns.append({name, column % (ctDateMDY + 1)});
            options.Fields.append({QStringLiteral("F%1").arg(column), QStringLiteral("VARCHAR"),
                                   QStringLiteral("20"), false, u'[' + name + u']', QString()});
        }
        TDovLog log;
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        GenerateCsvScript(options, FuzzProfileOf(Data, Size), &out, &log);
    });
    return 0;
}
