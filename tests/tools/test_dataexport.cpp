// The export of a result set as comma-separated text: quoting, the columns
// left out, dates and times, NULLs, the line ends, the separators' check and
// a file that SQLite's own import reads back to the same rows.
#include "tests/support/testpaths.h"
#include "tools/console/dataexport.h"

#include "data/memory/dovdataset.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"
#include "schema/engine/engineprofileregistry.h"

#include "tests/support/errors.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using DB::TFieldType;

namespace {

// Two rows: names with delimiters, a blob, a float, a date-time, a time; the
// second row all NULL.
std::unique_ptr<TDovDataSet> Sample()
{
    auto dataSet = std::make_unique<TDovDataSet>();
    dataSet->FieldDefs().Add(QStringLiteral("NAME"), TFieldType::ftString, 40);
    dataSet->FieldDefs().Add(QStringLiteral("PICTURE"), TFieldType::ftBlob);
    dataSet->FieldDefs().Add(QStringLiteral("PRICE"), TFieldType::ftFloat);
    dataSet->FieldDefs().Add(QStringLiteral("SOLD"), TFieldType::ftDateTime);
    dataSet->FieldDefs().Add(QStringLiteral("AT"), TFieldType::ftTime);
    dataSet->FieldDefs().Add(QStringLiteral("QTY"), TFieldType::ftInteger);
    dataSet->Open();
    dataSet->Append();
    dataSet->Fields(0)->SetAsString(QStringLiteral("O'Hara \"Jr\""));
    dataSet->Fields(1)->SetValue(TVariant::FromBytes(QByteArray("\x01\x02", 2)));
    dataSet->Fields(2)->SetAsFloat(2.5);
    dataSet->Fields(3)->SetAsDateTime(EncodeDate(2024, 3, 5) + EncodeTime(14, 30, 0, 0));
    dataSet->Fields(4)->SetAsDateTime(EncodeTime(9, 15, 0, 0));
    dataSet->Fields(5)->SetAsInteger(3);
    dataSet->Post();
    dataSet->Append();
    dataSet->Post();
    return dataSet;
}

QString Exported(TDataSet *DataSet, const TDataExportOptions &Options)
{
    QString text;
    ExportDataSet(DataSet, Options, [&](const QString &Line) { text += Line; });
    return text;
}

} // namespace

TEST(DataExport, Cases)
{
    auto dataSet = Sample();
    TDataExportOptions options;
    options.DecimalSeparator = u'.';
    options.DateFormat = QStringLiteral("yyyy-mm-dd");
    EXPECT_EQ(Exported(dataSet.get(), options),
              QStringLiteral("\"NAME\",\"PRICE\",\"SOLD\",\"AT\",\"QTY\"\r\n"
                             "\"O'Hara \"\"Jr\"\"\",2.5,2024-03-05,09:15:00,3\r\n"
                             ",,,,\r\n"));
    EXPECT_TRUE(dataSet->Eof());

    // The apostrophe as delimiter, no names (an empty first line), LF ends,
    // the semicolon between values and the comma in numbers.
    options.TextDelimiter = u'\'';
    options.HasNames = false;
    options.CRLF = false;
    options.ValueSeparator = u';';
    options.DecimalSeparator = u',';
    options.DateFormat.clear();
    EXPECT_EQ(Exported(dataSet.get(), options),
              QStringLiteral("\n'O''Hara \"Jr\"';2,5; 2:30:00 PM;09:15:00;3\n;;;;\n"));
    dataSet->First();
    dataSet->Edit();
    dataSet->Fields(3)->SetAsDateTime(EncodeDate(2024, 3, 5));
    dataSet->Post();
    EXPECT_TRUE(Exported(dataSet.get(), options).contains(QStringLiteral(";2,5;;09:15:00;")));
}

TEST(DataExport, SeparatorsMustDiffer)
{
    TDataExportOptions options;
    options.DecimalSeparator = u',';
    EXPECT_EQ(ErrorOf([&] { CheckExportOptions(options); }), SSameSeparators);
    options.DecimalSeparator = u'.';
    EXPECT_EQ(ErrorOf([&] { CheckExportOptions(options); }), QString());
    LoadEngineProfiles(nullptr, TestPaths::Dbdefs());
    EXPECT_TRUE(TDataExportOptions::Defaults(QStringLiteral("SQLite")).HasNames);
}

TEST(DataExport, SQLiteImportReadsTheSameRows)
{
    auto dataSet = Sample();
    TDataExportOptions options;
    options.DecimalSeparator = u'.';
    options.DateFormat = QStringLiteral("yyyy-mm-dd");
    QTemporaryDir folder;
    const QString csv = folder.filePath(QStringLiteral("rows.csv"));
    {
        QFile file(csv);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ExportDataSet(dataSet.get(), options,
                      [&](const QString &Line) { file.write(Line.toUtf8()); });
    }
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {folder.filePath(QStringLiteral("back.db"))});
    ASSERT_TRUE(sqlite.waitForStarted());
    sqlite.write(
        QStringLiteral("CREATE TABLE T (NAME TEXT, PRICE REAL, SOLD TEXT, AT TEXT, QTY "
                       "INTEGER);\n.import --csv --skip 1 %1 T\n"
                       "SELECT NAME, PRICE, SOLD, AT, QTY, QTY IS NULL, NAME = '' FROM T;\n")
            .arg(csv)
            .toUtf8());
    sqlite.closeWriteChannel();
    ASSERT_TRUE(sqlite.waitForFinished());
    // The shell's import reads an empty field as an empty text: CSV has no NULL.
    EXPECT_EQ(QString::fromUtf8(sqlite.readAllStandardOutput()).toStdString(),
              "O'Hara \"Jr\"|2.5|2024-03-05|09:15:00|3|0|0\n|||||0|1\n")
        << sqlite.readAllStandardError().toStdString();
}
